#pragma once

namespace vezi {

// The status bar's backup and restore of the learner's library (registered
// as the Backup and Restore commands).  Both work on the registered
// "User_Data" database and talk through the Dialogs interface.
void backupUserLibrary();
void restoreUserLibrary();

} // namespace vezi
