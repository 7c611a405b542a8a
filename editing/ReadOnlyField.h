#pragma once
// A value that a dialog works out and shows but that is not typed: a clip's Stop, Source and Size
// (or Duration), Repeat Clip's Clip and Total times, Set Range's Size, a title track's seconds per
// screen. A read-only line edit drawn on the dialog's own colour, not on the white of a field that
// takes typing, and left out of the focus chain, so that Tab moves only between the fields that
// can be edited. Its text can still be selected with the mouse and copied from its menu.
//
// The colour follows the dialog's palette whenever that changes.
#include <QLineEdit>

class CReadOnlyField : public QLineEdit
{
    Q_OBJECT

public:
    explicit CReadOnlyField(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The field's base colour becomes its window colour (the dialog's), in every colour group.
    void FollowWindowColour();
};
