#pragma once

#include "Spreadsheet.h"
#include "data/LessonData.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vezi {

class Database;

// Which sheet column (0-based) holds which field; -1 for none.  Sentences
// use text and meaning only.
struct ImportColumns
{
    int text = -1;
    int partOfSpeech = -1;
    int meaning = -1;
};

struct ImportRequest
{
    QString unit;
    // The full name of the one group to fill; empty: split the rows into the
    // unit's numbered groups (unit + "第n组") of groupSize entries.
    QString group;
    int groupSize = 15;
    bool skipHeader = false;
    ImportColumns columns;
};

// One group of a unit import: its full name and the sheet rows it takes.
struct PlannedGroup
{
    QString lesson;
    int firstRow = 0;
    int rowCount = 0;
};

// Splits the rows of a sheet into the groups they go to.
std::vector<PlannedGroup> planImport(const ImportRequest &request, int sheetRows);

// What a finished import tells the learner: how many entries (noun: "单词"
// or "句子") went into which groups, the first groups by name and the rest
// counted.
QString importSummary(const std::vector<PlannedGroup> &groups, const QString &noun, int namedGroups = 8);

struct ImportResult
{
    int written = 0;       // entries written and committed
    int groupsCreated = 0;
    bool stopped = false;  // the progress callback asked to stop
    // Rows whose texts hold characters the stored code pages cannot keep:
    // "第n行：『사과(苹果)』→『사과(?果)』" (n the sheet's own row number).
    QStringList changedRows;
};

// The import message's part about changedRows (empty when there are none);
// the first `listed` rows by name, the rest counted.
QString changedRowsNote(const QStringList &changedRows, int listed = 10);

// Appends the rows of a sheet to the user library.  Rows are committed in
// batches of batchSize, each batch one transaction (with the groups it
// creates), so an import that stops or fails keeps every batch it finished
// and never a half-written row.  Cell texts are stored as they are.
class LibraryImporter
{
public:
    static constexpr int batchSize = 500;
    // Called after every row with the sheet row just written (1-based count
    // of rows done) and the total; return false to stop after that row.
    using Progress = std::function<bool(int done, int total)>;

    // settings: where the field keys come from.
    LibraryImporter(const IniFile &settings, Database &db, ItemKind kind);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Throws SpreadsheetError for an unusable request (a missing column) and
    // DbError when the database fails; batches finished before stay.
    ImportResult run(const SheetData &sheet, const ImportRequest &request);
    // What the last run committed so far, kept when run throws.
    const ImportResult &progress() const { return m_result; }

private:
    const IniFile &m_settings;
    Database &m_db;
    ItemKind m_kind;
    Progress m_progress;
    ImportResult m_result;
};

} // namespace vezi
