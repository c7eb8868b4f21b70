#pragma once

namespace vezi {

class Database;
class Dialogs;
class IniFile;

// The status bar's backup and restore of the learner's library (registered
// as the Backup and Restore commands).  Both work on the learner's user
// database (User_Data) and talk to the learner through dialogs; a backup
// remembers its folder in settings (SystemSet/BackupPath).
void backupUserLibrary(Database &user, Dialogs &dialogs, IniFile &settings);
void restoreUserLibrary(Database &user, Dialogs &dialogs, const IniFile &settings);

} // namespace vezi
