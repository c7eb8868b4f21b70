/*
 * Implements the two dictionaries. HanjaTable keeps readings in a hash from Hangul word to list;
 * HanjaLookupFile answers the same lookups from an SQLite file with one row per word. The build
 * fills a HanjaTable, then write() stores each word's readings packed into one text column.
 * Lookups unpack that text through one statement prepared at construction and reused every time.
 */
#include "HanjaDictionary.h"

#include "core/Paths.h"
#include "data/DatabaseFile.h"
#include "data/Schema.h"
#include "data/db/Database.h"
#include "data/db/Statement.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace vezi {

// ------------------------------------------------------------ in memory

void HanjaTable::add(const QString &hangul, const HanjaReading &reading)
{
    // Duplicates are judged by hanja alone, so a second Simplified form for the same hanja is
    // dropped and the reading count does not grow.
    auto &list = m_entries[hangul];
    for (const HanjaReading &r : list)
        if (r.hanja == reading.hanja)
            return;
    list.push_back(reading);
    ++m_readings;
}

std::vector<HanjaReading> HanjaTable::readings(const QString &hangul)
{
    // A word with no entry gives an empty list.
    return m_entries.value(hangul);
}

// ------------------------------------------------------------ the lookup file

namespace {

// A word's readings in one text: one reading a line, "HANJA" alone when the
// Simplified form is the same, else "HANJA<TAB>SIMPLIFIED".
QString packed(const std::vector<HanjaReading> &readings)
{
    // For example, 學校/学校 and 自由/自由 pack to "學校<TAB>学校", a newline, then "自由"; unpacked() turns
    // this back into both readings.
    QStringList lines;
    for (const HanjaReading &r : readings)
        lines << (r.simplified == r.hanja ? r.hanja : r.hanja + u'\t' + r.simplified);
    return lines.join(u'\n');
}

std::vector<HanjaReading> unpacked(const QString &text)
{
    std::vector<HanjaReading> out;
    // Empty lines are skipped, so an empty text gives no readings; a line without a tab is a
    // reading whose Simplified form equals its hanja.
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            out.push_back({line, line});
        else
            out.push_back({line.left(tab), line.mid(tab + 1)});
    }
    return out;
}

std::unique_ptr<Database> openFile(const QString &path)
{
    auto db = std::make_unique<Database>(QStringLiteral("Hanja"));
    db->setFileName(QFileInfo(path).absoluteFilePath());
    db->connect();
    return db;
}

} // namespace

HanjaLookupFile::HanjaLookupFile(const QString &path)
    : m_db(openFile(path))
{
    m_find = std::make_unique<Statement>(m_db->handle(),
                                         QStringLiteral("select Readings from Hanja where Hangul = ?1"));
}

HanjaLookupFile::~HanjaLookupFile()
{
    // The prepared statement must be finalized while its connection is still open.
    m_find.reset(); // before its connection closes
}

std::unique_ptr<HanjaLookupFile> HanjaLookupFile::openShipped()
{
    const QString path = Paths::resolve(QString::fromLatin1(RelativePath));
    if (!QFileInfo(path).isFile())
        return nullptr;
    try {
        return std::make_unique<HanjaLookupFile>(path);
    } catch (const DbError &) {
        return nullptr;
    }
}

std::vector<HanjaReading> HanjaLookupFile::readings(const QString &hangul)
{
    // Reset before binding, since the statement may still hold the previous lookup. Reset again
    // after the one row is read, so it is not left mid-step between lookups.
    sqlite3_reset(m_find->get());
    m_find->bind(1, hangul);
    std::vector<HanjaReading> out;
    if (m_find->step())
        out = unpacked(m_find->column(0).toString());
    sqlite3_reset(m_find->get());
    return out;
}

bool HanjaLookupFile::write(const QString &path, const HanjaTable &table, const QString &source, QString *error)
{
    // Public data: the file is not enciphered.
    return writeDatabaseFile(path, {}, [&](Database &db) {
        Schema::createHanjaTables(db);
        db.execute(QStringLiteral("insert into Source (Stamp) values (:Stamp)"), {{QStringLiteral("Stamp"), source}});
        // In key order, so the index is written in one sweep.
        QStringList keys = table.entries().keys();
        keys.sort();
        Statement insert(db.handle(), QStringLiteral("insert into Hanja (Hangul, Readings) values (?1, ?2)"));
        for (const QString &key : keys) {
            insert.bind(1, key);
            insert.bind(2, packed(table.entries().value(key)));
            // Reset after each row so the same statement can be bound and run again.
            insert.run();
            sqlite3_reset(insert.get());
        }
    }, error);
}

QString HanjaLookupFile::sourceOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    try {
        auto db = openFile(path);
        Statement q(db->handle(), QStringLiteral("select Stamp from Source"));
        return q.step() ? q.column(0).toString() : QString();
    } catch (const DbError &) {
        return {};
    }
}

} // namespace vezi
