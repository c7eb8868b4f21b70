/*
 * Turns a sheet into library entries: planImport cuts the rows into named groups, and run inserts
 * them through one prepared statement, committing every batchSize rows. importSummary and
 * changedRowsNote word the outcome for the learner. m_result moves forward only at commits, so
 * after a throw progress() shows what was kept.
 */
#include "LibraryImport.h"

#include "UserLibrary.h"
#include "data/ItemCipher.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <optional>

namespace vezi {

std::vector<PlannedGroup> planImport(const ImportRequest &request, int sheetRows)
{
    std::vector<PlannedGroup> out;
    // With skipHeader, sheet row 0 is left out; a sheet holding only that row, or none, gives no
    // groups.
    const int first = request.skipHeader ? 1 : 0;
    if (sheetRows <= first)
        return out;
    if (!request.group.isEmpty()) {
        out.push_back({request.group, first, sheetRows - first});
        return out;
    }
    // A groupSize of zero or less counts as 1, so the loop always advances. Example: skipHeader,
    // 32 rows, size 15 give rows 1–15 to group 1, rows 16–30 to group 2 and row 31 alone to group
    // 3.
    const int size = std::max(1, request.groupSize);
    int number = 1;
    for (int row = first; row < sheetRows; row += size, ++number)
        out.push_back({UserLibrary::numberedGroup(request.unit, number), row,
                       std::min(size, sheetRows - row)});
    return out;
}

LibraryImporter::LibraryImporter(const IniFile &settings, Database &db, ItemKind kind)
    : m_settings(settings)
    , m_db(db)
    , m_kind(kind)
{
}

QString importSummary(const std::vector<PlannedGroup> &groups, const QString &noun, int namedGroups)
{
    int total = 0;
    for (const PlannedGroup &g : groups)
        total += g.rowCount;
    QStringList lines{QStringLiteral("共导入%1个%2，分在%3个组：").arg(total).arg(noun).arg(groups.size())};
    // After namedGroups lines the rest are counted in one line: 10 groups with namedGroups 8 give
    // 8 named lines, then "……以及其他2个组".
    for (int i = 0; i < int(groups.size()); ++i) {
        if (i == namedGroups) {
            lines << QStringLiteral("……以及其他%1个组").arg(int(groups.size()) - namedGroups);
            break;
        }
        lines << QStringLiteral("  %1：%2个").arg(groups[size_t(i)].lesson).arg(groups[size_t(i)].rowCount);
    }
    return lines.join(u'\n');
}

ImportResult LibraryImporter::run(const SheetData &sheet, const ImportRequest &request)
{
    const LibraryConfig &config = LibraryConfig::of(m_kind);
    const bool words = m_kind == ItemKind::Word;
    const ImportColumns &cols = request.columns;
    // A sheet with no columns still lets column 0 through; its row count is then 0, the plan is
    // empty and nothing is inserted.
    if (cols.text < 0 || cols.text >= std::max(1, sheet.columns))
        throw SpreadsheetError(QStringLiteral("请选择要导入") + config.entryNoun + QStringLiteral("的字段!"));
    if (cols.meaning < 0 || cols.meaning >= std::max(1, sheet.columns))
        throw SpreadsheetError(words ? QStringLiteral("请选择要导入词意的字段!")
                                     : QStringLiteral("请选择要导入句意的字段!"));
    if (request.unit.isEmpty())
        throw SpreadsheetError(QStringLiteral("单元名称不能为空！"));

    const std::vector<PlannedGroup> plan = planImport(request, sheet.rows);
    int total = 0;
    for (const PlannedGroup &g : plan)
        total += g.rowCount;

    // The field key is derived once for the whole import.
    const ItemCipher cipher(m_settings, m_kind);
    UserLibrary library(m_settings, m_db, m_kind);

    m_result = ImportResult{};
    ImportResult &result = m_result; // kept up to date for progress() when this throws
    // A batch's row notes join the result only when that batch commits, so changedRows matches
    // what is stored.
    QStringList pendingChanges;      // rows of the open batch
    std::optional<Transaction> tx;
    int inBatch = 0;
    int done = 0;

    Query insert(&m_db);
    {
        QString columns = QStringLiteral("Book, Unit, Lesson, ") + config.textField + QStringLiteral(", ")
            + config.meaningField;
        QString values = QStringLiteral(":Book, :Unit, :Lesson, :Text, :Meaning");
        if (words) {
            columns += QStringLiteral(", ") + config.posField + QStringLiteral(", HanZi");
            values += QStringLiteral(", :Pos, :HanZi");
            library.addHanZiColumn();
        }
        insert.addLine(QStringLiteral("insert into ") + config.entryTable + QStringLiteral(" (")
                       + columns + QStringLiteral(") values (") + values + QStringLiteral(")"));
        insert.setParam(QStringLiteral("Book"), config.book);
        insert.setParam(QStringLiteral("Unit"), request.unit);
    }

    for (const PlannedGroup &group : plan) {
        // A commit at a batch boundary resets tx, so it is reopened lazily here and before each
        // row; a new group's insert thus shares a transaction with its first rows.
        if (!tx)
            tx.emplace(m_db);
        // An empty owner means the group is new, and it is created under the requested unit. A
        // group already in this unit is appended to; one owned by another unit stops the import
        // with earlier batches kept.
        const QString owner = library.unitOfGroup(group.lesson);
        if (owner.isEmpty()) {
            Query g(&m_db);
            g.addLine(QStringLiteral("insert into ") + config.groupTable
                      + QStringLiteral(" (Book, Unit, Lesson) values (:Book, :Unit, :Lesson)"));
            g.setParam(QStringLiteral("Book"), config.book);
            g.setParam(QStringLiteral("Unit"), request.unit);
            g.setParam(QStringLiteral("Lesson"), group.lesson);
            g.exec();
            ++result.groupsCreated;
        } else if (owner != request.unit) {
            throw DbError(QStringLiteral("组『") + group.lesson + QStringLiteral("』属于单元『") + owner
                          + QStringLiteral("』，不能导入到单元『") + request.unit + QStringLiteral("』。"));
        }
        insert.setParam(QStringLiteral("Lesson"), group.lesson);
        for (int row = group.firstRow; row < group.firstRow + group.rowCount; ++row) {
            if (!tx)
                tx.emplace(m_db);
            const QString text = sheet.cell(row, cols.text);
            const QString meaning = sheet.cell(row, cols.meaning);
            // row + 1 turns the 0-based index into the sheet's own row number: index 4 is noted as
            // "第5行".
            const QString change = UserLibrary::storedChange(text, meaning);
            if (!change.isEmpty())
                pendingChanges << QStringLiteral("第%1行：").arg(row + 1) + change;
            insert.setParam(QStringLiteral("Text"), cipher.storedText(text));
            insert.setParam(QStringLiteral("Meaning"), cipher.storedMeaning(meaning));
            if (words) {
                insert.setParam(QStringLiteral("Pos"), cols.partOfSpeech >= 0
                                    ? sheet.cell(row, cols.partOfSpeech) : QString());
                insert.setParam(QStringLiteral("HanZi"), library.hanZiFor(text.trimmed(), meaning.trimmed()));
            }
            insert.exec();
            ++inBatch;
            ++done;
            // With batchSize 500, rows 1–500 commit together, then rows 501–1000; written moves
            // forward only here, at a stop and at the end.
            if (inBatch >= batchSize) {
                tx->commit();
                tx.reset();
                result.written = done;
                result.changedRows += pendingChanges;
                pendingChanges.clear();
                inBatch = 0;
            }
            // On a stop the open batch is committed too, so every row done so far stays.
            if (m_progress && !m_progress(done, total)) {
                if (tx)
                    tx->commit();
                result.written = done;
                result.changedRows += pendingChanges;
                result.stopped = true;
                return result;
            }
        }
    }
    if (tx)
        tx->commit();
    result.written = done;
    result.changedRows += pendingChanges;
    return result;
}

QString changedRowsNote(const QStringList &changedRows, int listed)
{
    if (changedRows.isEmpty())
        return {};
    // Example: 13 changed rows with listed 10 name the first 10 and end with "……等共13行".
    QString note = QStringLiteral("以下%1行含有不能保存的字符，已改为“?”保存：").arg(changedRows.size());
    for (int i = 0; i < changedRows.size() && i < listed; ++i)
        note += QStringLiteral("\n") + changedRows.at(i);
    if (changedRows.size() > listed)
        note += QStringLiteral("\n……等共%1行").arg(changedRows.size());
    return note;
}

} // namespace vezi
