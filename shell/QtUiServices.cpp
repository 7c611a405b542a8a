#include "shell/QtUiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "platform/DescriptorHeadroom.h"

namespace {

// What drawing a message box may open: the window system's buffers, fonts, an icon theme.
constexpr int kDescriptorsForABox = 8;

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The window the user is looking at, so that a box or dialog never lies under it: the modal window
// on top, else the active window, else the main window (no window is active right after a file
// dialog closes, and a box without a parent may come up anywhere, the main window over it).
QWidget* BoxParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    return nullptr;
}

QStringList SplitFilter(const QString& filter)
{
    return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

// Sets up the dialog from the request; the filter index is 1-based, anything else selects the first.
void Prepare(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setWindowTitle(request.caption);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    const QStringList filters = SplitFilter(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        dialog.selectNameFilter(filters.at(index));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
}

void TakeFilter(const QFileDialog& dialog, FileDialogRequest& request)
{
    const int index = int(SplitFilter(request.filter).indexOf(dialog.selectedNameFilter()));
    if (index >= 0)
        request.filterIndex = index + 1;
}

} // namespace

int CQtUiServices::AnswerUnattended(std::function<void(const QString&)> untold)
{
    m_untold = std::move(untold);
    if (!m_untold)
        m_untold = [](const QString&) {};
    int answered = 0;
    // Each dialog's own loop ends as its caller gets control back, innermost first.
    // A progress window counts even while it stands aside for a box.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(window)) {
            if (!progress->wasCanceled()) {
                progress->cancel();
                ++answered;
            }
        } else if (window->isVisible()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog)
                continue;
            dialog->reject();
            ++answered;
        }
    }
    return answered;
}

MsgAnswer CQtUiServices::ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    // With nobody to answer, a message's text is kept for the next start and the box dismissed.
    const auto unattended = [&] {
        if (buttons == MsgButtons::Ok)
            m_untold(text);
        return DismissAnswer(buttons);
    };
    if (m_untold)
        return unattended();
    // A box that the window system cannot draw would hold the program in its modal loop for good:
    // with the descriptors used up, the message goes to the log and the box counts as dismissed.
    if (!HasDescriptorHeadroom(kDescriptorsForABox)) {
        qWarning("%s: %s (not shown: no file descriptor left to draw it)", qPrintable(caption), qPrintable(text));
        return DismissAnswer(buttons);
    }

    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    QMessageBox::StandardButton first = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok:
        break;
    case MsgButtons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        first = QMessageBox::Yes;
        escape = QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        first = QMessageBox::Yes;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::RetryCancel:
        standard = QMessageBox::Retry | QMessageBox::Cancel;
        first = QMessageBox::Retry;
        escape = QMessageBox::Cancel;
        break;
    }

    QMessageBox box(ToQtIcon(icon), caption, text, standard, BoxParent());
    // Texts may hold file names and other outside text: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(first);
    box.setEscapeButton(escape);
    box.exec();
    // Answered for nobody while it was open: the run is ending.
    if (m_untold)
        return unattended();

    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return DismissAnswer(buttons);
    }
}

QStringList CQtUiServices::ShowOpenFileDialog(FileDialogRequest& request)
{
    if (m_untold)
        return {};
    QFileDialog dialog(BoxParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    TakeFilter(dialog, request);
    QStringList names;
    for (const QString& name : dialog.selectedFiles())
        names.append(QDir::toNativeSeparators(name));
    return names;
}

QString CQtUiServices::ShowSaveFileDialog(FileDialogRequest& request)
{
    if (m_untold)
        return {};
    QFileDialog dialog(BoxParent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    TakeFilter(dialog, request);
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QString CQtUiServices::ShowDirectoryDialog(const QString& caption, const QString& directory)
{
    if (m_untold)
        return {};
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(BoxParent(), caption, directory));
}

void CQtUiServices::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUiServices::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
