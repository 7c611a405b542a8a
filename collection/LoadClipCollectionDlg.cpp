/*
 * Uses the shared missing-source dialog as it is, adding only its title and passing the texts to
 * SetTexts.
 */
#include "collection/LoadClipCollectionDlg.h"

CLoadClipCollectionDlg::CLoadClipCollectionDlg(QWidget* parent)
    : CMissingSrcDlg(QStringLiteral("Load Clip Collection"), parent)
{
}

void CLoadClipCollectionDlg::SetFileNames(const QString& missingFile, const QString& initialPath)
{
    SetTexts(missingFile, initialPath);
}
