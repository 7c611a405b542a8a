#pragma once
// Where the editor keeps a project that nobody could be asked about: a run that ends with no one
// to answer "Save changes?" (a signal at a logout or a shutdown) writes the modified project here
// as a recovery copy, never over the user's own file.
//
// The folder is $XDG_DATA_HOME/strovander/recovery ($XDG_DATA_HOME defaults to ~/.local/share),
// made when first needed. A copy is an ordinary project file named after its project; a name is
// taken by creating its file exclusively, so that no copy ever replaces an earlier one, not even
// one that another editor writes at the same moment. Callers write the copy over the empty file
// they were given (atomically, as every project is written) and remove it when that fails.
#include <QString>

class CRecoveryFolder
{
public:
    // The most names tried for one project before giving up.
    static constexpr int kMaxNamesTried = 1000;

    // $XDG_DATA_HOME/strovander/recovery; a relative $XDG_DATA_HOME is ignored, as the base
    // directory rules say.
    static QString DefaultPath();

    explicit CRecoveryFolder(QString path = DefaultPath());

    const QString& Path() const { return m_path; }
    // "<name>.svl" for the project file "<name>.svl" ("Untitled.svl" for a project without a file),
    // else "<name> (2).svl", "<name> (3).svl", ...: the first name nothing holds, made as an empty
    // file only this user may read. Empty, with reason set, when none could be made.
    QString ReserveCopyName(const QString& projectPath, QString& reason) const;

private:
    QString m_path;
};
