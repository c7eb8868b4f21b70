#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace vezi {

class Database;
class Dialogs;
class Dataset;
class IniFile;
class Query;

// The private working copy of one lesson that every word drill empties word
// by word (the drill table), with the steps the word modules share: the
// lesson fill, remove and requeue of the current word, the meaning text and
// the unfinished-word store with its resume check.
namespace WordDrill {

enum class Variant {
    FirstMemory, // WordTemp
    Review,      // WordTemp
    Mini,        // WordMiniTemp
    Sound,       // SoundTemp (second table of the line game)
};

QString tableName(Variant variant);
// The script that drops and recreates the drill table and selects it.
QStringList tableScript(Variant variant);

// The order list "1" … "n" (1-based row numbers).
QStringList orderList(int n);
// Draws entries from the list as the fill does: a uniform number in 0 … n−1
// (n the full length), drawn again while it is not below the entries left.
// Every entry is moved exactly once, so the result is a permutation.
QStringList shuffledOrder(const QStringList &order, QRandomGenerator &rng);

struct FillResult
{
    int total = 0;     // rows of the lesson
    QStringList order; // the order the rows were copied in
};

// Fills the drill query with the words of a lesson of the word database
// `source` (TB_Word), deciphering DanCi and CiYi, in stored order or
// shuffled (the field key comes from the settings).  The copy takes one pass
// over the lesson.  The drill table is made in the drill query's own database
// (the program's scratch database); the query ends open on
// "select * from <table>" at its first row; its controls are disabled during
// the copy.  `beforeCreate` runs with the lesson total just
// before the table is recreated.
FillResult fill(const IniFile &settings, Query &drill, Database &source, const QString &lesson,
                bool randomOrder, Variant variant = Variant::FirstMemory,
                const std::function<void(int total)> &beforeCreate = {});
// The same with a generator of the caller (tests).
FillResult fill(const IniFile &settings, Query &drill, Database &source, const QString &lesson,
                bool randomOrder, Variant variant, QRandomGenerator &rng,
                const std::function<void(int total)> &beforeCreate = {});

// Deletes the current row; the next row becomes current.
void removeCurrent(Dataset &drill);
// Moves the current row to the end (a new ID; every other column of the
// table, recordings included, goes with it) and then goes to the first row.
// Works on any drill table with an ID column.  `requeuing` is
// set while the row moves, so the module's scroll handler stays silent.
void requeueCurrent(Dataset &drill, bool &requeuing);

// The display form of a meaning: "无" when the meaning is null or empty,
// the meaning alone without a part of speech, else "[pos] meaning".
QString meaningText(const QString &partOfSpeech, const QString &meaning, bool meaningNull);
QString meaningText(const Dataset &drill);

// The unfinished-word store.
enum class Module { FirstMemory, Review };
QString section(Module module);        // WordSteno / WordReview
QString diskTable(Module module);      // UnFinishedWord1 / UnFinishedWord2
QString remainingListFile();           // data/WZStrList.dat (relative)

// Saves the drill as the module closes in `mode` (1-based).  `remaining` is
// the remaining list of the review module's listening-choice mode.  Copies
// of the drill table go from the drill query's database into `disk`
// (UnFinishedDB).  Errors while copying are thrown (DbError)
// and leave nothing stored; the store is marked complete only at the end.
void saveOnClose(Module module, int mode, Query &drill, IniFile &settings, Database &disk,
                 const QStringList &remaining = {});

// The question the resume check asks, or an empty text when it asks none.
QString resumeQuestion(Module module, int mode, int residual);

enum class ResumeOutcome { NotStored, Fresh, Restored };
struct ResumeResult
{
    ResumeOutcome outcome = ResumeOutcome::NotStored;
    int total = 0;          // rows of the restored table
    QStringList remaining;  // restored remaining list (listening-choice mode)
    QString error;          // why a restore accepted by the learner fell back
};
// The resume check at the start of a lesson load.  Asks through dialogs.
// NotStored: nothing was stored (or the first memorisation module is in its
// browse mode), the caller fills as usual.  Fresh: keys reset, the caller
// fills.  Restored: the drill query is open on the restored table, copied
// into its database.  A
// restore that cannot be done (the disk table or list is missing or
// unreadable) falls back to Fresh with `error` set.
ResumeResult resumeCheck(Module module, int mode, Query &drill, IniFile &settings, Database &disk,
                         Dialogs &dialogs);

} // namespace WordDrill
} // namespace vezi
