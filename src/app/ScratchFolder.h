#pragma once

#include <QString>

namespace vezi {

// Empties the scratch folder: every file in it and in its sub-folders is made
// writable and deleted; the folders themselves are kept, and folders whose
// name begins with "." are left alone.  Symbolic links are removed as links,
// never followed.  The walk stops at the first file that cannot be deleted.
// Returns true when the folder existed and was walked to the end.
bool emptyScratchFolder(const QString &dir);

} // namespace vezi
