/*
 * Provides the shared body of the missing-source prompts: a warning icon, the missing file's text,
 * a layout that derived dialogs fill, and a row of buttons. Derived dialogs call SetTexts before
 * exec. showEvent shortens the text again once the label's real width is known. Browse ends the
 * dialog with kResultChosen only after a regular file is picked. Skip and Skip All end it with
 * their own codes. reject routes every other way out to kResultSkip.
 */
#include "collection/MissingSrcDlg.h"

#include "model/file/ProjectPaths.h"
#include "model/file/RegularFiles.h"
#include "model/panes/CompactPath.h"
#include "platform/UiServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CMissingSrcDlg::CMissingSrcDlg(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* caption = new QLabel(QStringLiteral("Can not open source file:"), this);
    m_pFileText = new QLabel(this);
    m_pFileText->setObjectName(QStringLiteral("fileText"));
    // The fixed width is the width the file text is shortened to.
    m_pFileText->setFixedWidth(kFileTextWidth);
    m_pFileText->setTextFormat(Qt::PlainText);

    auto* texts = new QVBoxLayout;
    texts->addWidget(caption);
    texts->addWidget(m_pFileText);
    m_pExtraArea = new QVBoxLayout;
    texts->addLayout(m_pExtraArea);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    m_pButtons = buttons;
    // The stretch at index 0 pushes the buttons to the right; AddButton inserts at index 1, just
    // after it.
    buttons->addStretch(1);

    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    auto* skip = new QPushButton(QStringLiteral("Skip"), this);
    skip->setObjectName(QStringLiteral("skipButton"));
    auto* skipAll = new QPushButton(QStringLiteral("Skip All"), this);
    skipAll->setObjectName(QStringLiteral("skipAllButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {browse, skip, skipAll, cancel}) {
        // No button becomes the default by taking focus, so only a button a derived dialog makes
        // default answers Enter.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(browse, &QPushButton::clicked, this, &CMissingSrcDlg::OnBrowse);
    connect(skip, &QPushButton::clicked, this, [this] { done(kResultSkip); });
    connect(skipAll, &QPushButton::clicked, this, [this] { done(kResultSkipAll); });
    connect(cancel, &QPushButton::clicked, this, &CMissingSrcDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void CMissingSrcDlg::SetTexts(const QString& missingFile, const QString& initialPath)
{
    m_strMissingFile = missingFile;
    m_strInitialPath = initialPath;
    // The tooltip keeps the whole text while the label shows it shortened.
    m_pFileText->setToolTip(missingFile);
    UpdateFileText();
}

void CMissingSrcDlg::AddButton(QPushButton* button)
{
    button->setAutoDefault(false);
    m_pButtons->insertWidget(1, button);
}

void CMissingSrcDlg::SetChosen(const QString& path, const QString& directory)
{
    m_strChosenPath = path;
    m_strChosenDir = directory;
}

QString CMissingSrcDlg::GetShownFileText() const
{
    return m_pFileText->text();
}

QString CMissingSrcDlg::GetFileTextToolTip() const
{
    return m_pFileText->toolTip();
}

void CMissingSrcDlg::reject()
{
    done(kResultSkip);
}

void CMissingSrcDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The text is shortened again here because only a shown dialog has its final label width.
    UpdateFileText();
}

void CMissingSrcDlg::UpdateFileText()
{
    // Before layout the contents width can be 0; the fixed width is used then so the text is still
    // shortened.
    const int width = m_pFileText->contentsRect().width() > 0 ? m_pFileText->contentsRect().width() : kFileTextWidth;
    m_pFileText->setText(CompactPathToWindow(m_strMissingFile, width, m_pFileText->fontMetrics()));
}

void CMissingSrcDlg::OnBrowse()
{
    // The earlier choice is cleared first, so a cancelled or failed browse leaves no old path
    // behind.
    m_strChosenPath.clear();
    m_strChosenDir.clear();
    FileDialogRequest request;
    request.caption = QStringLiteral("Open Clip");
    // The initial path is split into the folder the dialog opens in and the file name it
    // preselects.
    request.directory = DirectoryWithSeparator(m_strInitialPath);
    request.fileName = LastPathComponent(m_strInitialPath);
    // Names keep their case here: the one pattern in both cases.
    request.filter = QStringLiteral("Clips (*.AVI *.avi)");
    // A name typed without an extension gets ".AVI".
    request.defaultSuffix = QStringLiteral("AVI");
    const QStringList names = UiServices().GetOpenFileNames(request);
    if (names.isEmpty())
        return; // cancelled: the dialog stays open
    const QString path = names.constFirst();
    // A name that is not a regular file, such as a typed name that does not exist, brings up a
    // message and leaves the dialog open.
    if (!IsRegularFile(path)) {
        UiServices().MessageBox(QStringLiteral("Can't find file\n ") + path, QStringLiteral("Open Clip"), MsgIcon::None,
                                MsgButtons::Ok);
        return;
    }
    SetChosen(path, DirectoryWithSeparator(path));
    done(kResultChosen);
}
