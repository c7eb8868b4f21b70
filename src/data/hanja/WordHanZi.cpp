/*
 * Maintains the HanZi column of TB_Word. It detects and adds the column, computes the value a word
 * stores through HanjaChoice, fills NULL rows in one transaction, and reads the stored display
 * form back for a data set's current row.
 */
#include "WordHanZi.h"

#include "HanjaChoice.h"
#include "HanjaDictionary.h"
#include "core/SystemSettings.h"
#include "data/ItemCipher.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Dataset.h"
#include "data/db/Statement.h"

#include <sqlite3.h>

#include <vector>

namespace vezi::WordHanZi {

namespace {
const QString kColumn = QString::fromLatin1(Column);
} // namespace

bool hasColumn(Database &db)
{
    Statement info(db.handle(), QStringLiteral("PRAGMA table_info(TB_Word)"));
    while (info.step())
        if (info.column(1).toString().compare(kColumn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool addColumn(Database &db)
{
    if (!db.tableExists(itemTable(ItemKind::Word)) || hasColumn(db))
        return false;
    db.execute(QStringLiteral("alter table TB_Word add column HanZi TEXT"));
    return true;
}

QVariant storedValue(HanjaDictionary *dictionary, const QString &text, const QString &meaning)
{
    if (!dictionary)
        return {};
    // display() is an empty text when choose() finds no reading, which keeps "looked at, none"
    // apart from the NULL returned without a dictionary.
    return HanjaChoice::choose(*dictionary, text, meaning).display();
}

int fillMissing(const IniFile &settings, Database &db, HanjaDictionary &dictionary)
{
    struct Row
    {
        qint64 id;
        QString text;
        QString meaning;
    };
    std::vector<Row> rows;
    const ItemCipher cipher(settings, ItemKind::Word);
    {
        Statement q(db.handle(), QStringLiteral("select ID, DanCi, CiYi from TB_Word where HanZi is null"));
        while (q.step())
            rows.push_back({q.column(0).toLongLong(), cipher.text(q.column(1).toString()),
                            cipher.meaning(q.column(2).toString())});
    }
    if (rows.empty())
        return 0;
    Transaction tx(db);
    Statement update(db.handle(), QStringLiteral("update TB_Word set HanZi = ?1 where ID = ?2"));
    for (const Row &row : rows) {
        update.bind(1, storedValue(&dictionary, row.text, row.meaning));
        update.bind(2, row.id);
        update.run();
        sqlite3_reset(update.get());
    }
    tx.commit();
    // Every selected row is written, including rows set to an empty text.
    return int(rows.size());
}

HanjaReading ofCurrentRow(const Dataset &rows)
{
    if (!rows.isActive() || rows.isEmpty() || rows.fieldIndex(kColumn) < 0)
        return {};
    return HanjaReading::fromStored(rows.text(kColumn));
}

QString shownLine(const IniFile &settings, const Dataset &rows)
{
    return SystemSettings::ShowHanja.read(settings) ? ofCurrentRow(rows).line() : QString();
}

} // namespace vezi::WordHanZi
