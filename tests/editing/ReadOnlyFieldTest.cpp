// The fields a dialog works out and shows but that take no typing (a clip's Stop, Source and Size,
// Repeat Clip's Clip and Total, Set Range's Size, a title track's seconds per screen): drawn on the
// dialog's colour, never reached by Tab, while Tab still goes round every field that can be edited.
#include "editing/AddTitleTrackDlg.h"
#include "editing/AudioClipPropertiesDlg.h"
#include "editing/ImageClipPropertiesDlg.h"
#include "editing/MovableTitleClipPropertiesDlg.h"
#include "editing/ReadOnlyField.h"
#include "editing/RepeatClipDlg.h"
#include "editing/SetRangeDlg.h"
#include "editing/SlideShowClipPropertiesDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TitleTrackSettingsDlg.h"
#include "editing/VideoClipPropertiesDlg.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The colour a line edit fills its inside with: the most frequent one inside its frame (the text
// covers less of it).
QColor InsideColour(QLineEdit& edit)
{
    const QImage picture = edit.grab().toImage();
    const QRect inside = picture.rect().adjusted(4, 4, -4, -4);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    QRgb most = 0;
    int best = -1;
    for (const auto& [rgb, count] : counts) {
        if (count > best) {
            best = count;
            most = rgb;
        }
    }
    return QColor::fromRgb(most);
}

std::vector<QLineEdit*> ReadOnlyEdits(const QDialog& dialog)
{
    std::vector<QLineEdit*> edits;
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->isReadOnly())
            edits.push_back(edit);
    }
    return edits;
}

// Brings the pages that hold a field to the front (a tab page of the title track settings).
void BringForward(QWidget* field, QWidget* top)
{
    for (QWidget* w = field; w && w != top; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
}

TEST(ReadOnlyField, IsDrawnOnTheDialogsColourAndFollowsIt)
{
    QDialog dialog;
    auto* shown = new CReadOnlyField(&dialog);
    auto* typed = new CTimeCodeEdit(&dialog);
    shown->setGeometry(10, 10, 120, 24);
    typed->setGeometry(10, 40, 120, 24);
    dialog.resize(150, 80);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(InsideColour(*shown), dialog.palette().color(QPalette::Window)) << "the dialog's colour";
    EXPECT_EQ(InsideColour(*typed), dialog.palette().color(QPalette::Base)) << "a field that takes typing stays white";
    ASSERT_NE(dialog.palette().color(QPalette::Window), dialog.palette().color(QPalette::Base));

    QPalette changed = dialog.palette();
    changed.setColor(QPalette::Window, QColor(200, 120, 40));
    dialog.setPalette(changed);
    QApplication::processEvents();
    EXPECT_EQ(InsideColour(*shown), QColor(200, 120, 40)) << "a new dialog colour reaches the field";
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_EQ(shown->focusPolicy() & Qt::TabFocus, 0);
}

TEST(ReadOnlyField, EveryDialogsShownValuesLookReadOnlyAndTabPassesThem)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::size_t readOnly; // the fields the dialog shows but does not take typing in
    };
    const Case cases[] = {
        {"Audio Clip Properties", [] { return std::make_unique<CAudioClipPropertiesDlg>(); }, 3},
        {"Video Clip Properties", [] { return std::make_unique<CVideoClipPropertiesDlg>(); }, 3},
        {"Single Image", [] { return std::make_unique<CImageClipPropertiesDlg>(); }, 1},
        {"Slide Show", [] { return std::make_unique<CSlideShowClipPropertiesDlg>(); }, 1},
        {"Movable Title", [] { return std::make_unique<CMovableTitleClipPropertiesDlg>(); }, 1},
        {"Repeat Clip", [] { return std::make_unique<CRepeatClipDlg>(); }, 2},
        {"Set Range",
         [] {
             return std::make_unique<CSetRangeDlg>(QStringLiteral("00:00:01:000"), QStringLiteral("00:00:03:000"),
                                                   20000.0);
         },
         1},
        {"Add New Title Track", [] { return std::make_unique<CAddTitleTrackDlg>(); }, 1},
        {"Title Track Settings", [] { return std::make_unique<CTitleTrackSettingsDlg>(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        const std::vector<QLineEdit*> shownOnly = ReadOnlyEdits(*dialog);
        ASSERT_EQ(shownOnly.size(), c.readOnly);
        for (QLineEdit* field : shownOnly)
            BringForward(field, dialog.get());
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        const QColor window = dialog->palette().color(QPalette::Window);
        for (QLineEdit* field : shownOnly) {
            SCOPED_TRACE(field->text().toStdString());
            EXPECT_EQ(InsideColour(*field), window) << "drawn on the dialog's colour, not as a field to type in";
        }

        // Tab round the dialog from its first field: the read-only fields never take the focus,
        // every time field that can be typed in does.
        std::set<QWidget*> reached;
        if (!QApplication::focusWidget())
            dialog->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        const int steps = int(dialog->findChildren<QWidget*>().size()) + 2;
        for (int i = 0; i < steps; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            reached.insert(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (QLineEdit* field : shownOnly)
            EXPECT_EQ(reached.count(field), 0u) << "Tab passes over a field that takes no typing";
        for (CTimeCodeEdit* edit : dialog->findChildren<CTimeCodeEdit*>()) {
            if (edit->isVisible() && edit->isEnabled()) {
                EXPECT_EQ(reached.count(edit), 1u) << "Tab reaches a time field that takes typing";
            }
        }

        const QString dir = qEnvironmentVariable("STROVANDER_SCREENSHOT_DIR");
        if (!dir.isEmpty() && std::string(c.name) == "Audio Clip Properties") {
            EXPECT_TRUE(dialog->grab().save(QDir(dir).filePath(QStringLiteral("audioClipProperties.png"))));
        }
    }
}

} // namespace
