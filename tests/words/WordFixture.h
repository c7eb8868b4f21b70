#pragma once

#include "data/LessonData.h"
#include "TestHome.h"
#include "data/Schema.h"
#include "data/db/Database.h"
#include "data/db/Statement.h"

#include <QString>
#include <sqlite3.h>

namespace vezi::test {

// Fills TB_Word of a word database with `count` words of one lesson: word i
// (1-based) is "단어i" with meaning "词i", part of speech "n." for odd i,
// and recordings "qw-i" / "chi-i".
inline void addWords(Database &db, const QString &lesson, int count, int firstNumber = 1)
{
    if (!db.tableExists(QStringLiteral("TB_Word")))
        Schema::createItems(db, ItemKind::Word);
    Transaction tx(db);
    Statement insert(db.handle(), QStringLiteral(
        "INSERT INTO TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Qw, Sound_Chi, Lesson, Unit, Book) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'U', 'B')"));
    for (int i = firstNumber; i < firstNumber + count; ++i) {
        insert.bind(1, encipherItemText(test::settings(), ItemKind::Word, QStringLiteral("단어%1").arg(i)));
        insert.bind(2, QStringLiteral("dan-eo%1").arg(i));
        insert.bind(3, i % 2 ? QStringLiteral("n.") : QString(""));
        insert.bind(4, encipherItemMeaning(test::settings(), ItemKind::Word, QStringLiteral("词%1").arg(i)));
        insert.bind(5, QByteArray("qw-") + QByteArray::number(i));
        insert.bind(6, QByteArray("chi-") + QByteArray::number(i));
        insert.bind(7, lesson);
        insert.run();
        sqlite3_reset(insert.get());
    }
    tx.commit();
}

} // namespace vezi::test
