/*
 * Maps an ItemKind to its table names and user book, provides one-call cipher helpers, and reads
 * the lesson catalogue and a lesson's items. LessonCatalog holds references to the catalogue and
 * user databases. books and fileNameOf always read the catalogue; units and lessons go through
 * unitSource, which picks the user database for the user library's book. readLessonItems runs one
 * query on a book database and deciphers every row with a single ItemCipher.
 */
#include "LessonData.h"

#include "ItemCipher.h"
#include "data/db/Query.h"

namespace vezi {

namespace DataFiles {
QString defaultBook() { return QStringLiteral("vivodu"); }
QString defaultUnit() { return QStringLiteral("vivodu(一)"); }
QString defaultLesson() { return QStringLiteral("vivodu(一) 第1课"); }
} // namespace DataFiles

namespace {
QString prefixed(ItemKind kind, const char *rest)
{
    // Word tables take the prefix "TB_c" and sentence tables "TB_j"; for example
    // bookTable(ItemKind::Sentence) gives "TB_jBook".
    return (kind == ItemKind::Word ? QStringLiteral("TB_c") : QStringLiteral("TB_j"))
        + QString::fromLatin1(rest);
}
} // namespace

QString bookTable(ItemKind kind) { return prefixed(kind, "Book"); }
QString unitTable(ItemKind kind) { return prefixed(kind, "Unit"); }
QString lessonTable(ItemKind kind) { return prefixed(kind, "Lesson"); }
QString itemTable(ItemKind kind)
{
    return kind == ItemKind::Word ? QStringLiteral("TB_Word") : QStringLiteral("TB_Sentence");
}
bool isUserBook(ItemKind kind, const QString &book)
{
    // An exact comparison with the user library's book name of that kind, decoded from UTF-8; a
    // word book never matches the sentence name.
    return book == QString::fromUtf8(kind == ItemKind::Word ? DataFiles::UserWordBook
                                                           : DataFiles::UserSentenceBook);
}

QString encipherItemText(const IniFile &settings, ItemKind kind, const QString &text)
{
    // Each of these helpers builds a fresh ItemCipher, so every call derives the field key from
    // the settings again.
    return ItemCipher(settings, kind).storedText(text);
}
QString encipherItemMeaning(const IniFile &settings, ItemKind kind, const QString &text)
{
    return ItemCipher(settings, kind).storedMeaning(text);
}
QString decipherItemText(const IniFile &settings, ItemKind kind, const QString &stored)
{
    return ItemCipher(settings, kind).text(stored);
}
QString decipherItemMeaning(const IniFile &settings, ItemKind kind, const QString &stored)
{
    return ItemCipher(settings, kind).meaning(stored);
}

LessonCatalog::LessonCatalog(Database &menuData, Database &userData)
    : m_menu(menuData)
    , m_user(userData)
{
}

Database &LessonCatalog::unitSource(ItemKind kind, const QString &book)
{
    // The user library keeps its own units and lessons in the user database; every other book is
    // read from the catalogue.
    return isUserBook(kind, book) ? m_user : m_menu;
}

std::vector<BookEntry> LessonCatalog::books(ItemKind kind)
{
    Query q(&m_menu);
    q.addLine(QStringLiteral("select * from ") + bookTable(kind));
    q.open();
    std::vector<BookEntry> out;
    // No Order by here, so books come in the engine's order, unlike units and lessons, which are
    // sorted by ID.
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("Book")), q.text(QStringLiteral("DBFileName"))});
    return out;
}

QString LessonCatalog::fileNameOf(ItemKind kind, const QString &book)
{
    Query q(&m_menu);
    q.addLine(QStringLiteral("select *"));
    q.addLine(QStringLiteral("From ") + bookTable(kind));
    // ":dept1" is a named parameter bound below, so the book name is passed as a value and never
    // spliced into the SQL.
    q.addLine(QStringLiteral("Where Book=:dept1"));
    q.setParam(QStringLiteral("dept1"), book);
    q.open();
    // An empty result means the catalogue has no row for this book, and gives an empty name.
    return q.isEmpty() ? QString() : q.text(QStringLiteral("DBFileName"));
}

QStringList LessonCatalog::units(ItemKind kind, const QString &book)
{
    Query q(&unitSource(kind, book));
    q.addLine(QStringLiteral("select * from ") + unitTable(kind));
    q.addLine(QStringLiteral("Where Book=:dept1"));
    // ID is an autoincrement column, so ordering by it lists units in the order they were
    // inserted.
    q.addLine(QStringLiteral("Order by ID"));
    q.setParam(QStringLiteral("dept1"), book);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Unit"));
    return out;
}

QStringList LessonCatalog::lessons(ItemKind kind, const QString &book, const QString &unit)
{
    Query q(&unitSource(kind, book));
    q.addLine(QStringLiteral("select * from ") + lessonTable(kind));
    // Lessons are filtered by both book and unit, so a unit name that recurs in another book does
    // not pull in that book's lessons.
    q.addLine(QStringLiteral("Where Book=:dept1 and Unit=:dept2"));
    q.addLine(QStringLiteral("Order by ID"));
    q.setParam(QStringLiteral("dept1"), book);
    q.setParam(QStringLiteral("dept2"), unit);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Lesson"));
    return out;
}

std::vector<LessonEntry> LessonCatalog::lessons(ItemKind kind, const QString &book)
{
    std::vector<LessonEntry> out;
    // One units query plus one lessons query per unit, flattened unit by unit; for example, 2
    // units with 3 and 4 lessons give 7 entries from 3 queries.
    for (const QString &unit : units(kind, book))
        for (const QString &lesson : lessons(kind, book, unit))
            out.push_back({unit, lesson});
    return out;
}

std::vector<LessonItem> readLessonItems(const IniFile &settings, Database &bookData, ItemKind kind,
                                        const QString &lesson)
{
    Query q(&bookData);
    q.addLine(QStringLiteral("select *"));
    q.addLine(QStringLiteral("From ") + itemTable(kind));
    q.addLine(QStringLiteral("Where Lesson=:dept1"));
    q.setParam(QStringLiteral("dept1"), lesson);
    q.open();
    const bool words = kind == ItemKind::Word;
    // The field key is derived once for the lesson, not for every field.
    const ItemCipher cipher(settings, kind);
    std::vector<LessonItem> out;
    out.reserve(size_t(q.recordCount()));
    // Books built before words had their hanja lack the column.
    const bool hasHanZi = words && q.fieldIndex(QStringLiteral("HanZi")) >= 0;
    for (q.first(); !q.eof(); q.next()) {
        LessonItem item;
        item.id = q.integer(QStringLiteral("ID"));
        item.text = cipher.text(q.text(words ? QStringLiteral("DanCi") : QStringLiteral("JuZi")));
        item.meaning = cipher.meaning(q.text(words ? QStringLiteral("CiYi") : QStringLiteral("JuYi")));
        if (words) {
            item.romanisation = q.text(QStringLiteral("YinBiao"));
            item.partOfSpeech = q.text(QStringLiteral("CiXing"));
            if (hasHanZi)
                item.hanZi = q.text(QStringLiteral("HanZi"));
        }
        // Both sound columns are read for either kind, and the blob bytes are kept as stored.
        item.soundKorean = q.blob(QStringLiteral("Sound_Qw"));
        item.soundChinese = q.blob(QStringLiteral("Sound_Chi"));
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace vezi
