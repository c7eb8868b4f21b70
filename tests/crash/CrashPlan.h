#pragma once

#include "data/db/Database.h"
#include "data/library/Spreadsheet.h"
#include "data/WordDrillStore.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace vezi {
class IniFile;
}

// What the crash worker does and how a user folder it left behind is judged.
// The worker and the test share this file, so both compute the same "state
// tokens": a short text that names what is committed for one operation (the
// number of imported entries, the current unit name, a hash of the library,
// ...).  The data every step writes is a function of the step's sequence
// number alone, so a token read from disk tells which step it came from.
//
// After every committed step the worker prints one line
//     <operation> <seq> <now> <next>
// where <now> is the token of what is committed now and <next> the token the
// following step will commit.  Before its first line the worker changes
// nothing a token covers (it only prepares its own fixtures), so after a
// kill the folder holds <now> or <next> of the last line (a "-" as <now>
// stands for the state the folder had before this run).
namespace vezi::crash {

enum class Op { Import, Rename, Backup, Restore, Setting, Drill, Grade };

const QList<Op> &allOps();
QString opName(Op op);
std::optional<Op> opFromName(const QString &name);

struct Report
{
    QString op;
    qint64 seq = 0;
    QString now;
    QString next;
};
QString formatReport(Op op, qint64 seq, const QString &now, const QString &next);
std::optional<Report> parseReport(const QString &line);

// Files of a user folder.
QString userFile(const QString &home);   // data/u_Data.dat
QString configFile(const QString &home); // Config.ini
QString tempDbFile(const QString &home); // data/TempDB.dat (the unfinished-word store)
QString remainingListFile(const QString &home);
QString backupFolder(const QString &home);
QString sourcesFolder(const QString &home); // restore sources and the drill's word book

// The user database (or any file of its kind) opened privately with the
// program's password.
std::unique_ptr<Database> openUser(const QString &path, const QString &name);

// Empty when PRAGMA integrity_check answers "ok", else what it said.
QString integrityFault(Database &db);
// Empty when the file opens as a user database (password and tables) and
// passes the integrity check.
QString userDatabaseFault(const QString &path);
// Empty when both user books are consistent: units and groups unique, every
// group's unit present, every unit with a group, every entry's group and unit
// present.
QString libraryFault(Database &db);
// A hash of every unit, group and entry of both user books.
QString libraryToken(Database &db);

// Spreadsheet import: step seq imports importSheet(seq) into the new unit
// importUnit(seq), then deletes the units of earlier steps.
int importRows(qint64 seq);
QString importUnit(qint64 seq);
SheetData importSheet(qint64 seq);
// The token: entries in the user word book.
QString importToken(Database &user);

// Unit rename: one unit with renameGroups groups of renameEntries entries,
// created as "改名初" and renamed to renameTarget(seq) by step seq.
inline constexpr int renameGroups = 8;
inline constexpr int renameEntries = 60;
QString renameSetupName();
QString renameTarget(qint64 seq);
// "none", the unit's name, or "bad:..." when it is not whole.
QString renameToken(Database &user);

// Backup: step seq adds the entry backupMarker(seq) to the seeded word group
// and writes a backup named backupName(seq) into the backup folder.
QString backupName(qint64 seq);
QString backupMarker(qint64 seq);
// Empty when the backup file holds the marker of step seq.
QString backupMarkerFault(const QString &file, qint64 seq);

// Restore: four source libraries (A, A after a rename, B, B after a rename).
// Step seq restores A (seq % 4 == 0) or B (seq % 4 == 2); the odd steps edit
// the library in one long transaction, renaming the big unit of A or B back
// and forth ("甲" <-> "甲改", "乙" <-> "乙改").  The token is libraryToken().
inline constexpr int restoreSources = 4;
QString restoreSourceFile(const QString &home, int index);
// Writes the missing source files, each through a temporary name.
void prepareRestoreSources(const QString &home);
// The library tokens of the four sources, in source order.
QStringList restoreSourceTokens(const QString &home);

// Settings: step seq writes settingValue(seq) into [Crash] Value.  A set of
// filler keys written once must stay.
QString settingValue(qint64 seq);
inline constexpr int settingFillers = 24;
QString fillerValue(int index);
void writeFillers(IniFile &settings);
// The seq of the stored value, "none", or "bad:...".
QString settingToken(const IniFile &settings);

// Unfinished-word store: step seq takes back what module(seq) stored (when
// anything) and saves a new drill of generation seq in mode drillMode(seq).
WordDrill::Module drillModule(qint64 seq);
int drillMode(qint64 seq);
QString drillLesson(qint64 seq);
int drillLessonSize(const QString &lesson);
int drillRows(qint64 seq); // rows left in the saved drill
QString drillWordBook(const QString &home);
void prepareDrillWordBook(const QString &home);
// "none", "g<seq>" or "bad:..." for one module.
QString drillModuleToken(WordDrill::Module module, const IniFile &settings, Database &disk,
                         const QString &home);
QString drillToken(const QString &firstMemory, const QString &review);
QString drillToken(const IniFile &settings, Database &disk, const QString &home);

// Grading: step seq grades gradeItem(seq) with gradeRating(seq) at
// gradeTime(seq), writing the memory state and the log row together.
QString gradeItem(qint64 seq);
int gradeRating(qint64 seq);
qint64 gradeTime(qint64 seq);
// The number of log rows, or "bad:..." when the states, the log and its sums
// disagree.
QString gradeToken(Database &user);

} // namespace vezi::crash
