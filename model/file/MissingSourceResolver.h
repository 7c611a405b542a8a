#pragma once
// How the project reader asks the user about a source whose file is gone: "Load Clip Collection"
// (browse for it) when no file of its name was found elsewhere, "Load Project" (pick one of the
// candidates, or browse) when some were.
//
// The collection's Qt dialogs implement it and the shell installs them; tests install their own.
// Without one installed, every missing source is skipped.
#include <QString>
#include <QStringList>

struct MissingSourceAnswer
{
    static constexpr int kChosen = 1;      // a file was chosen: path and directory are set
    static constexpr int kSkip = 2;        // "Skip", or the dialog was cancelled
    static constexpr int kSkipAll = 55555; // "Skip All"

    int result = kSkip;
    QString path;      // the chosen file's full path
    QString directory; // the chosen path up to and including its last "/"
};

class IMissingSourceResolver
{
public:
    virtual ~IMissingSourceResolver() = default;
    // "Load Clip Collection": the missing file's text, and the initial path of the file dialog.
    virtual MissingSourceAnswer BrowseForMissingSource(const QString& missingFile, const QString& initialPath) = 0;
    // "Load Project": the same, with the files of the same name found in directories chosen
    // earlier during the same open, in order.
    virtual MissingSourceAnswer ChooseMissingSourceCandidate(const QString& missingFile, const QString& initialPath,
                                                             const QStringList& candidates) = 0;
};

// The installed resolver; never null (the default one answers Skip).
IMissingSourceResolver& MissingSourceResolver();
// Installs a resolver (not owned) and returns the previous one (nullptr for the default); nullptr
// puts the default back.
IMissingSourceResolver* InstallMissingSourceResolver(IMissingSourceResolver* resolver);
