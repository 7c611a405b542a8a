/*
 * Answers the project reader's questions about a missing source with a modal dialog.
 * BrowseForMissingSource shows CLoadClipCollectionDlg, and ChooseMissingSourceCandidate shows
 * CLoadProjectDlg filled with the candidates. Both end in AnswerOf, which runs the dialog and
 * collects its result code and the chosen path and directory.
 */
#include "collection/QtMissingSourceResolver.h"

#include "collection/LoadClipCollectionDlg.h"
#include "collection/LoadProjectDlg.h"

namespace {

// The path and directory are read after exec() returns whatever the result code, so the caller
// decides from result whether to use them.
MissingSourceAnswer AnswerOf(CMissingSrcDlg& dialog)
{
    MissingSourceAnswer answer;
    answer.result = dialog.exec();
    answer.path = dialog.GetChosenPath();
    answer.directory = dialog.GetChosenDir();
    return answer;
}

} // namespace

MissingSourceAnswer CQtMissingSourceResolver::BrowseForMissingSource(const QString& missingFile, const QString& initialPath)
{
    CLoadClipCollectionDlg dialog;
    dialog.SetFileNames(missingFile, initialPath);
    return AnswerOf(dialog);
}

MissingSourceAnswer CQtMissingSourceResolver::ChooseMissingSourceCandidate(const QString& missingFile,
                                                                           const QString& initialPath,
                                                                           const QStringList& candidates)
{
    CLoadProjectDlg dialog;
    dialog.SetCandidates(candidates, missingFile, initialPath);
    return AnswerOf(dialog);
}
