#pragma once

namespace vezi {

class Dialogs;
class IniFile;

// The status bar's backup and restore of the learner's library (registered
// as the Backup and Restore commands).  Both work on the registered
// "User_Data" database and talk to the learner through dialogs; a backup
// remembers its folder in settings (SystemSet/BackupPath).
void backupUserLibrary(Dialogs &dialogs, IniFile &settings);
void restoreUserLibrary(Dialogs &dialogs, const IniFile &settings);

} // namespace vezi
