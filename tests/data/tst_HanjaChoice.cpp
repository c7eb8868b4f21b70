// Which hanja reading a word gets from its meaning, how readings are stored,
// and how the words' HanZi column reaches old libraries, old books and the
// drills.
#include "TestHome.h"

#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/WordDrillStore.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/hanja/HanjaChoice.h"
#include "data/hanja/HanjaDictionary.h"
#include "data/hanja/WordHanZi.h"
#include "data/library/UserLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;

namespace {

// A few words as libhangul's dictionary has them, homophones included.
HanjaTable dictionary()
{
    // Each row holds a Hangul word, its hanja form and its simplified form. Homophones repeat the
    // Hangul key, and the readings keep the order in which they were added, which the tests rely
    // on.
    HanjaTable t;
    const QList<std::array<const char16_t *, 3>> rows{
        {u"학교", u"學校", u"学校"}, {u"학교", u"學敎", u"学教"},
        {u"사랑", u"舍廊", u"舍廊"},
        {u"기차", u"汽車", u"汽车"}, {u"기차", u"起差", u"起差"},
        {u"도서관", u"圖書館", u"图书馆"},
        {u"운동", u"運動", u"运动"}, {u"운동", u"雲同", u"云同"},
        {u"소화기", u"消火器", u"消火器"}, {u"소화기", u"小火器", u"小火器"}, {u"소화기", u"消化器", u"消化器"},
        {u"두발", u"頭髮", u"头发"}, {u"두발", u"頭發", u"头发"},
        {u"한옥", u"韓屋", u"韩屋"},
        {u"산", u"山", u"山"}, {u"산", u"産", u"产"},
        {u"일", u"一", u"一"}, {u"일", u"日", u"日"},
        {u"사", u"謝", u"谢"}, {u"과", u"過", u"过"}, {u"사과", u"沙果", u"沙果"},
        {u"숙제", u"宿題", u"宿题"},
    };
    for (const auto &r : rows)
        t.add(QString::fromUtf16(r[0]), {QString::fromUtf16(r[1]), QString::fromUtf16(r[2])});
    return t;
}

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Old files: TB_Word as it was before words had their hanja.
const QString kOldWordTable = QStringLiteral(
    "create table TB_Word (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT, Lesson TEXT, DanCi TEXT, "
    "YinBiao TEXT, CiXing TEXT, CiYi TEXT, Sound_Qw BLOB, Sound_Chi BLOB)");

void addOldWord(Database &db, const QString &lesson, const QString &text, const QString &meaning)
{
    // Text and meaning are enciphered the way real library files store them, so a TestHome must be
    // alive for test::settings().
    db.execute(QStringLiteral("insert into TB_Word (Book, Unit, Lesson, DanCi, CiYi) values ('B', 'U', :L, :T, :M)"),
               {{QStringLiteral("L"), lesson},
                {QStringLiteral("T"), encipherItemText(test::settings(), ItemKind::Word, text)},
                {QStringLiteral("M"), encipherItemMeaning(test::settings(), ItemKind::Word, meaning)}});
}

} // namespace

class TestHanjaChoice : public QObject
{
    Q_OBJECT

private slots:
    void choices_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        // The matches show that a meaning must share every character of a reading's simplified
        // form. With 火车 and 汽车, the single shared 车 is not enough.
        QTest::addColumn<QString>("shown"); // the stored form; empty for none
        QTest::newRow("reading that shares the meaning") << u("학교") << u("学校") << u("学校（學校）");
        QTest::newRow("three syllables") << u("도서관") << u("图书馆") << u("图书馆（圖書館）");
        QTest::newRow("native word with a homophone") << u("사랑") << u("爱") << QString();
        QTest::newRow("one shared character of two is not enough") << u("기차") << u("火车") << QString();
        QTest::newRow("no word in the dictionary") << u("아버지") << u("父亲") << QString();
        QTest::newRow("a meaning that matches no reading") << u("학교") << u("书包") << QString();
        QTest::newRow("stem of a 하다 verb") << u("운동하다") << u("运动；锻炼") << u("运动（運動）");
        // 灭火器 shares 火器 with both 消火器 and 小火器, so neither reading wins and nothing is shown.
        QTest::newRow("tie between two words") << u("소화기") << u("灭火器") << QString();
        // Both spellings simplify to 头发, and the one added first, 頭髮, is the reading shown.
        QTest::newRow("two spellings of one word") << u("두발") << u("头发") << u("头发（頭髮）");
        QTest::newRow("notes in brackets do not count") << u("한옥") << u("传统房屋（韩屋）") << QString();
        QTest::newRow("single syllable without a hint") << u("산") << u("山") << QString();
        // A single-syllable hint is shown as just the character, without the bracketed hanja.
        QTest::newRow("hint of a single syllable") << u("일(日)") << u("号") << u("日");
        QTest::newRow("hint whatever the meaning") << u("학교(學校)") << u("school") << u("学校（學校）");
        QTest::newRow("hint in full-width brackets") << u("학교（學敎）") << u("学校") << u("学教（學敎）");
        // The dictionary only has 沙果 for 사과, so the hint is taken syllable by syllable (사 as 謝, 과
        // as 過), which gives the simplified 谢过.
        QTest::newRow("hint that is no reading, syllable by syllable") << u("사과(謝過)") << u("道歉")
                                                                       << u("谢过（謝過）");
        QTest::newRow("a bracket of Hangul is no hint") << u("숙제(를) 하다") << u("做作业") << QString();
    }
    void choices()
    {
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QFETCH(QString, shown);
        HanjaTable table = dictionary();
        const HanjaReading r = HanjaChoice::choose(table, word, meaning);
        QCOMPARE(r.display(), shown);
        // line() adds the 汉字词： prefix only when there is something to show, and it is empty
        // otherwise.
        QCOMPARE(r.line(), shown.isEmpty() ? QString() : u("汉字词：") + shown);
        // The stored form reads back as the same reading.
        QCOMPARE(HanjaReading::fromStored(r.display()), r);
    }

    void matchesListTheChosenReadingFirst()
    {
        HanjaTable table = dictionary();
        // 消化器 shares three characters with the meaning and 消火器 shares two, 消 and 器. 小火器 shares
        // only 器 and is not listed.
        const auto m = HanjaChoice::matching(table, u("소화기"), u("消化器官"));
        QVERIFY(m.chosen);
        QCOMPARE(m.readings.front().hanja, u("消化器")); // all three characters, then 消火器 with two
        QCOMPARE(m.readings.size(), size_t(2));
        const auto none = HanjaChoice::matching(table, u("사랑"), u("爱"));
        QVERIFY(!none.chosen);
        QVERIFY(none.readings.empty());
        // Without a meaning: every reading, in the dictionary's order.
        const auto all = HanjaChoice::readings(table, u("학교"));
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(all[1].hanja, u("學敎"));
    }

    // A library of an earlier version opens with the column added and its
    // words worked out; a word stored afterwards is worked out as it is
    // stored, and worked out again when it changes.
    void oldLibraryGetsTheColumnAndItsWordsTheirHanja()
    {
        test::TestHome home;
        QTemporaryDir dir;
        const QString path = dir.filePath("u_Data.dat");
        {
            Database db(QStringLiteral("Old"));
            db.setFileName(path);
            db.setPassword(Secrets::databasePassword(test::settings()));
            db.setCreateIfMissing(true);
            db.connect();
            Schema::createCatalogue(db, false);
            db.execute(kOldWordTable);
            addOldWord(db, u("我的单词第1组"), u("학교"), u("学校"));
            addOldWord(db, u("我的单词第1组"), u("사랑"), u("爱"));
        }
        // The upgrade adds the HanZi column and works out a reading for each word already stored.
        UserFolder::upgradeUserLibrary(test::settings(), path);

        Database db(QStringLiteral("User"));
        db.setFileName(path);
        db.setPassword(Secrets::databasePassword(test::settings()));
        QVERIFY(WordHanZi::hasColumn(db));
        UserLibrary library(test::settings(), db, ItemKind::Word);
        auto entries = library.entries(u("我的单词第1组"));
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[0].hanZi, u("学校（學校）"));
        // 사랑 with the meaning 爱 has no reading, so it is stored as an empty string.
        QCOMPARE(entries[1].hanZi, QString());
        // "" (looked at, none) is not NULL (not looked at yet).
        Query q(&db);
        q.addLine(QStringLiteral("select count(*) as n from TB_Word where HanZi is null"));
        q.open();
        // Every old row was looked at during the upgrade, so no HanZi value is left NULL.
        QCOMPARE(q.integer(QStringLiteral("n")), 0);
        q.close();

        // The padded word still finds 도서관, so surrounding spaces do not block the lookup.
        const qint64 id = library.addEntry(u("我的单词"), u("我的单词第1组"), {0, u(" 도서관 "), {}, u("图书馆")});
        // Updating the second entry works its reading out again from the new word and meaning,
        // replacing the empty value with 汽车（汽車）.
        library.updateEntry(entries[1].id, u("我的单词"), u("我的单词第1组"), {0, u("기차"), {}, u("汽车")});
        entries = library.entries(u("我的单词第1组"));
        QCOMPARE(entries[1].hanZi, u("汽车（汽車）"));
        QCOMPARE(entries[2].id, id);
        QCOMPARE(entries[2].hanZi, u("图书馆（圖書館）"));
    }

    // A book built before the column still fills the drills, which carry
    // the column for the pages; a new book's readings reach them.
    void drillsTakeTheReadingAndOldBooksStillFill()
    {
        test::TestHome home;
        // One in-memory drill database is reused for both books, so after the loop it holds the
        // row from the new book.
        Database mem(Database::InMemory{});
        Query drill(&mem);
        for (const bool old : {true, false}) {
            Database book(Database::InMemory{});
            if (old)
                book.execute(kOldWordTable);
            else
                Schema::createItems(book, ItemKind::Word);
            addOldWord(book, u("L"), u("학교"), u("学校"));
            // Only the current schema has the HanZi column, so the reading is set directly instead
            // of being worked out.
            if (!old)
                book.execute(QStringLiteral("update TB_Word set HanZi = :H"), {{QStringLiteral("H"), u("学校（學校）")}});
            const auto filled = WordDrill::fill(test::settings(), drill, book, u("L"), false);
            QCOMPARE(filled.total, 1);
            // A book without the column fills the drill with an empty reading instead of failing.
            QCOMPARE(WordHanZi::ofCurrentRow(drill).display(), old ? QString() : u("学校（學校）"));
            const auto items = readLessonItems(test::settings(), book, ItemKind::Word, u("L"));
            QCOMPARE(items.at(0).hanZi, old ? QString() : u("学校（學校）"));
        }
        // The setting hides the line; the reading stays.
        QCOMPARE(WordHanZi::shownLine(test::settings(), drill), u("汉字词：学校（學校）"));
        // Turning ShowHanZi off empties the shown line, but the reading stays in the drill row.
        test::settings().writeBool(QStringLiteral("SystemSet"), QStringLiteral("ShowHanZi"), false);
        QCOMPARE(WordHanZi::shownLine(test::settings(), drill), QString());
    }
};

QTEST_GUILESS_MAIN(TestHanjaChoice)
#include "tst_HanjaChoice.moc"
