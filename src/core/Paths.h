#pragma once

#include <QString>

namespace vezi {

// Where the program finds its files.  The shipped folder holds what the build
// produced (data files, sounds, help); the user folder holds what the learner
// owns (Config.ini, the user library, scratch files, backups).  A "program
// folder + relative name" of the original Windows layout ("data\u_Data.dat",
// "OK.wav") resolves through resolve(): backslashes become slashes, names
// match without regard to case, the user folder is looked in first.
namespace Paths {

// $VEZI_SHARE, else <executable dir>/../share/vezi when it exists, else the
// executable's own folder.
QString shippedDir();
// $VEZI_HOME, else $XDG_DATA_HOME/vezi, else ~/.local/share/vezi; created on demand.
QString userDir();
QString configFile();
QString tempDir();     // user folder + "Temp"
QString backupDir();   // user folder + "Backup"

// The existing file for a relative name (user folder first, then the shipped
// folder), matched case-insensitively; when neither has it, the path the
// file would have in the user folder.
QString resolve(const QString &relative);
// The path a write of this relative name goes to: always inside the user
// folder, reusing the spelling of an existing file or folder; parent folders
// are created.
QString writable(const QString &relative);
// Looks a relative name up under one base folder only; empty when absent.
QString findIn(const QString &base, const QString &relative);

// Backslashes to slashes, no leading slash, no "." or ".." components.
QString normalise(const QString &relative);

} // namespace Paths
} // namespace vezi
