#pragma once
// Where one control of a tabbed dialog lives: its identifier, the tab page that shows it and its
// cell in that page's grid (column, row, columns spanned, rows spanned).
//
// The dialog keeps one per control in a map keyed by the identifier, places each control by it and
// finds its controls through it.
#include <QRect>

class QWidget;

class CTabPagePlacement
{
public:
    CTabPagePlacement() = default;
    CTabPagePlacement(int controlId, int page, const QRect& cell, QWidget* control)
        : m_nControlId(controlId), m_nPage(page), m_cell(cell), m_pControl(control)
    {
    }

    int m_nControlId = 0;
    int m_nPage = 0;
    QRect m_cell;                  // x column, y row, width and height the spans
    QWidget* m_pControl = nullptr; // observed; a child of the dialog
};
