/*
 * Builds the drill table of one lesson in an in-memory database. load reads the lesson's items,
 * reorders them through rowOrder and passes them to fill. fill runs createScript to drop and
 * recreate the table, then inserts one row per item inside a single transaction. The table name
 * and the column layout depend on the target and on whether the items are words or sentences.
 */
#include "LessonTextTable.h"

#include "data/db/Database.h"
#include "data/db/Query.h"

namespace vezi::LessonTextTable {

QString tableName(Target target)
{
    return target == Target::SentenceReading ? QStringLiteral("TextTemp") : QString::fromLatin1(TableName);
}

QStringList createScript(ItemKind kind, Target target)
{
    const QString table = tableName(target);
    QStringList lines;
    lines << QStringLiteral("Drop table if exists %1;").arg(table) << QStringLiteral("Create table %1(").arg(table)
          << QStringLiteral("  ID INTEGER PRIMARY KEY AUTOINCREMENT,");
    if (kind == ItemKind::Word) {
        lines << QStringLiteral("  DanCi TEXT,") << QStringLiteral("  YinBiao TEXT,")
              << QStringLiteral("  CiXing TEXT,") << QStringLiteral("  CiYi TEXT,");
    } else {
        lines << QStringLiteral("  JuZi TEXT,") << QStringLiteral("  JuYi TEXT,");
    }
    // SoundCode closes the column list without a comma, and the insert statements below never fill
    // it.
    lines << QStringLiteral("  Sound_Qw BLOB,") << QStringLiteral("  Sound_Chi BLOB,")
          << QStringLiteral("  Lesson TEXT,") << QStringLiteral("  SoundCode TEXT") << QStringLiteral("  );")
          << QStringLiteral("select * from %1;").arg(table);
    return lines;
}

std::vector<int> rowOrder(int count, bool shuffle, QRandomGenerator &random)
{
    std::vector<int> remaining;
    for (int i = 0; i < count; ++i)
        remaining.push_back(i);
    // With fewer than two rows, or with no shuffle, the stored order is kept and no random numbers
    // are drawn.
    if (!shuffle || count < 2)
        return remaining;
    std::vector<int> order;
    order.reserve(size_t(count));
    while (!remaining.empty()) {
        // Draws stay in 0 … count−1 even as fewer rows remain, so draws out of range are retried.
        // With count 3: pick 1 takes row 1 (rows 0 and 2 remain), pick 2 is retried, pick 0 takes
        // row 0, and then only a draw of 0 can take row 2, giving 1, 0, 2.
        const int pick = int(random.bounded(quint32(count)));
        if (pick >= int(remaining.size()))
            continue;
        order.push_back(remaining[size_t(pick)]);
        remaining.erase(remaining.begin() + pick);
    }
    return order;
}

QString textField(ItemKind kind)
{
    return kind == ItemKind::Word ? QStringLiteral("DanCi") : QStringLiteral("JuZi");
}

QString meaningField(ItemKind kind)
{
    return kind == ItemKind::Word ? QStringLiteral("CiYi") : QStringLiteral("JuYi");
}

void fill(Database &memory, ItemKind kind, const QString &lesson, const std::vector<LessonItem> &items,
          Target target)
{
    Query create(&memory);
    for (const QString &line : createScript(kind, target))
        create.addLine(line);
    // Opening and closing the query runs the whole script, so the table exists before any insert.
    create.open();
    create.close();

    const bool words = kind == ItemKind::Word;
    const QString insert = (words
        ? QStringLiteral("insert into %1 (DanCi, YinBiao, CiXing, CiYi, Sound_Qw, Sound_Chi, Lesson) "
                         "values (:text, :roman, :pos, :meaning, :qw, :chi, :lesson)")
        : QStringLiteral("insert into %1 (JuZi, JuYi, Sound_Qw, Sound_Chi, Lesson) "
                         "values (:text, :meaning, :qw, :chi, :lesson)")).arg(tableName(target));
    // All inserts run inside one transaction, committed only after the last row.
    Transaction transaction(memory);
    for (const LessonItem &item : items) {
        QVariantMap params{{QStringLiteral("text"), item.text},
                           {QStringLiteral("meaning"), item.meaning},
                           {QStringLiteral("qw"), item.soundKorean},
                           {QStringLiteral("chi"), item.soundChinese},
                           {QStringLiteral("lesson"), lesson}};
        if (words) {
            // Only words bind the romanisation and the part of speech, matching the extra columns
            // of the word insert.
            params.insert(QStringLiteral("roman"), item.romanisation);
            // A missing part of speech stays null, so the meaning text can tell.
            params.insert(QStringLiteral("pos"), item.partOfSpeech.isEmpty() ? QVariant() : QVariant(item.partOfSpeech));
        }
        memory.execute(insert, params);
    }
    transaction.commit();
}

int load(const IniFile &settings, Database &bookData, ItemKind kind, const QString &lesson, bool shuffle,
         Database &memory, QRandomGenerator &random, Target target)
{
    const std::vector<LessonItem> stored = readLessonItems(settings, bookData, kind, lesson);
    std::vector<LessonItem> ordered;
    ordered.reserve(stored.size());
    for (int row : rowOrder(int(stored.size()), shuffle, random))
        ordered.push_back(stored[size_t(row)]);
    fill(memory, kind, lesson, ordered, target);
    return int(ordered.size());
}

int load(const IniFile &settings, Database &bookData, ItemKind kind, const QString &lesson, bool shuffle,
         Database &memory, Target target)
{
    return load(settings, bookData, kind, lesson, shuffle, memory, *QRandomGenerator::global(), target);
}

} // namespace vezi::LessonTextTable
