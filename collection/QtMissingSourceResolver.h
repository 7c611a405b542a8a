#pragma once
// The missing-source dialogs as the project reader's resolver; the shell installs one
// (InstallMissingSourceResolver) while the main window exists.
#include "model/file/MissingSourceResolver.h"

class CQtMissingSourceResolver : public IMissingSourceResolver
{
public:
    MissingSourceAnswer BrowseForMissingSource(const QString& missingFile, const QString& initialPath) override;
    MissingSourceAnswer ChooseMissingSourceCandidate(const QString& missingFile, const QString& initialPath,
                                                     const QStringList& candidates) override;
};
