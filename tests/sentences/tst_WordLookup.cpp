// The offline dictionary of the read-and-translate pane: Korean forms back to
// their dictionary form, the lookup of whole sentences, and the word books
// and own library it reads.

#include "TestHome.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/hanja/HanjaDictionary.h"
#include "sentences/WordLookup.h"
#include "data/library/UserLibrary.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vezi;

namespace {

// Built to hold traps: 사과 beside 사 for the 과 particle, 사 beside 살다 for 사는, and entries with spaces
// and bracketed hints.
WordDictionary sampleDictionary()
{
    WordDictionary d;
    for (const DictionaryEntry &e : std::initializer_list<DictionaryEntry>{
             {"저", "代", "我（谦称）"},
             {"학교(學校)", "名", "学校"},
             {"가다", "动", "去"},
             {"사과", "名", "苹果"},
             {"사", "数", "四"},
             {"먹다", "动", "吃"},
             {"공부하다", "动", "学习；用功"},
             {"안녕히 가세요", "", "再见（对离开的人说）"},
             {"숙제(를) 하다", "", "做作业"},
             {"친구", "名", "朋友"},
             {"춥다", "形", "冷"},
             {"살다", "动", "生活；住"},
         })
        d.add(e);
    return d;
}

QStringList headwords(const QList<WordMatch> &matches)
{
    QStringList out;
    for (const WordMatch &m : matches)
        out << (m.found() ? m.headwords.join(u'/') : QStringLiteral("?") + m.form);
    return out;
}

// Writes a database file of our own with a word table (and, for the
// catalogue, the book tables); a book of an older build has no HanZi column.
enum class BookBuild { Current, BeforeHanja };
void writeWords(Database &db, const QList<DictionaryEntry> &words, BookBuild build = BookBuild::Current)
{
    // The older build drops the column definition that starts with "HanZi " from the word-table
    // schema.
    QStringList columns = Schema::itemColumns(ItemKind::Word);
    if (build == BookBuild::BeforeHanja)
        columns.removeIf([](const QString &c) { return c.startsWith(QStringLiteral("HanZi ")); });
    db.execute(QStringLiteral("create table TB_Word (") + columns.join(QStringLiteral(", ")) + u')');
    for (const DictionaryEntry &w : words) {
        // Word and meaning are stored enciphered, the part of speech in plain text.
        QVariantMap values{{QStringLiteral("DanCi"), encipherItemText(test::settings(), ItemKind::Word, w.word)},
                           {QStringLiteral("CiXing"), w.partOfSpeech},
                           {QStringLiteral("CiYi"), encipherItemMeaning(test::settings(), ItemKind::Word, w.meaning)}};
        QString sql = QStringLiteral("insert into TB_Word (Book, Unit, Lesson, DanCi, YinBiao, CiXing, CiYi) "
                                     "values ('b', 'u', 'u 第1课', :DanCi, '', :CiXing, :CiYi)");
        // Only the current build names HanZi in the insert, since the older table has no such
        // column.
        if (build == BookBuild::Current) {
            sql = QStringLiteral("insert into TB_Word (Book, Unit, Lesson, DanCi, YinBiao, CiXing, CiYi, HanZi) "
                                 "values ('b', 'u', 'u 第1课', :DanCi, '', :CiXing, :CiYi, :HanZi)");
            values.insert(QStringLiteral("HanZi"), w.hanZi);
        }
        db.execute(sql, values);
    }
}

// A small hanja lookup: each word with its readings, hanja and Simplified.
HanjaTable hanjaTable(const QList<std::pair<QString, QStringList>> &words)
{
    HanjaTable table;
    for (const auto &[hangul, readings] : words)
        for (qsizetype i = 0; i + 1 < readings.size(); i += 2)
            table.add(hangul, {readings.at(i), readings.at(i + 1)});
    return table;
}

} // namespace

class TestWordLookup : public QObject
{
    Q_OBJECT

private slots:
    void dictionaryForms_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("form");
        // particles and the copula
        QTest::newRow("topic") << "저는" << "저";
        QTest::newRow("place") << "학교에" << "학교";
        // Particles stack, so 에서 and 는 both come off.
        QTest::newRow("stacked") << "학교에서는" << "학교";
        QTest::newRow("object after consonant") << "책을" << "책";
        QTest::newRow("with") << "친구하고" << "친구";
        QTest::newRow("toward after consonant") << "집으로" << "집";
        QTest::newRow("toward after vowel") << "학교로" << "학교";
        QTest::newRow("until") << "서울까지" << "서울";
        QTest::newRow("copula after consonant") << "학생이에요" << "학생";
        QTest::newRow("copula after vowel") << "의자예요" << "의자";
        QTest::newRow("formal copula") << "선생님입니다" << "선생님";
        // endings back to -다
        QTest::newRow("-아요 merged") << "가요" << "가다";
        QTest::newRow("-어요") << "먹어요" << "먹다";
        QTest::newRow("-아요 adjective") << "좋아요" << "좋다";
        QTest::newRow("-해요") << "공부해요" << "공부하다";
        QTest::newRow("past -았어요") << "갔어요" << "가다";
        QTest::newRow("past -었어요") << "먹었어요" << "먹다";
        QTest::newRow("past -했어요") << "했어요" << "하다";
        QTest::newRow("-습니다") << "먹습니다" << "먹다";
        QTest::newRow("-ㅂ니다") << "공부합니다" << "공부하다";
        QTest::newRow("past -습니다") << "공부했습니다" << "공부하다";
        QTest::newRow("-고") << "가고" << "가다";
        QTest::newRow("-지만") << "좋지만" << "좋다";
        QTest::newRow("-세요") << "가세요" << "가다";
        QTest::newRow("-으세요") << "읽으세요" << "읽다";
        QTest::newRow("honorific past") << "가셨어요" << "가다";
        QTest::newRow("오 + 아") << "봐요" << "보다";
        QTest::newRow("우 + 어") << "배웠어요" << "배우다";
        QTest::newRow("이 + 어") << "마셔요" << "마시다";
        QTest::newRow("되 + 어") << "돼요" << "되다";
        QTest::newRow("으 drops") << "써요" << "쓰다";
        QTest::newRow("으 drops after 아") << "바빠요" << "바쁘다";
        QTest::newRow("ㅂ irregular") << "추워요" << "춥다";
        QTest::newRow("르 irregular") << "몰라요" << "모르다";
        QTest::newRow("ㄷ irregular") << "들어요" << "듣다";
        QTest::newRow("ㄹ drops") << "사세요" << "살다";
        QTest::newRow("ㄹ drops before ㅂ") << "압니다" << "알다";
        QTest::newRow("future -ㄹ까요") << "갈까요" << "가다";
    }

    void dictionaryForms()
    {
        QFETCH(QString, word);
        QFETCH(QString, form);
        const QStringList forms = WordLookup::baseForms(word);
        // baseForms lists the word itself first; the expected form need only appear somewhere
        // among the candidates.
        QCOMPARE(forms.first(), word);
        QVERIFY2(forms.contains(form), qPrintable(forms.join(u' ')));
    }

    void particlesFollowTheSound()
    {
        // 과 follows a consonant, 와 a vowel: 사과 is an apple, not 사 + 과.
        QVERIFY(!WordLookup::nounForms(QStringLiteral("사과")).contains(QStringLiteral("사")));
        // 를 follows a vowel, so 책를 is not split into 책 plus a particle.
        QVERIFY(!WordLookup::nounForms(QStringLiteral("책를")).contains(QStringLiteral("책")));
        // A word with no particle gives only itself.
        QCOMPARE(WordLookup::nounForms(QStringLiteral("학교")), QStringList{QStringLiteral("학교")});
    }

    void headwordsAndWords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("headword");
        QTest::newRow("hanja hint") << "학교(學校)" << "학교";
        // Bracketed hints, in ASCII or full-width brackets, are removed and spaces trimmed and
        // collapsed.
        QTest::newRow("particle hint") << "숙제(를) 하다" << "숙제 하다";
        QTest::newRow("wide brackets") << "씨（氏）" << "씨";
        QTest::newRow("plain") << " 안녕히  가세요 " << "안녕히 가세요";
    }

    void headwordsAndWords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, headword);
        QCOMPARE(WordLookup::headwordOf(stored), headword);
    }

    void koreanWordsOfAText()
    {
        QCOMPARE(WordLookup::koreanWords(QStringLiteral("저는 학교에 가요. (學校) OK, 3시에!\n친구")),
                 (QStringList{"저는", "학교에", "가요", "시에", "친구"}));
        QVERIFY(WordLookup::koreanWords(QStringLiteral("我去学校。abc 123")).isEmpty());
    }

    void looksUpASentence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // "?form": not in the dictionary
        QTest::newRow("sentence") << "저는 학교에 가요." << QStringList{"저", "학교", "가다"};
        QTest::newRow("unknown word") << "저는 은행에 가요." << QStringList{"저", "?은행에", "가다"};
        // Each headword is listed once, in the order of its first appearance.
        QTest::newRow("each word once") << "학교에 가요. 학교에서 갔어요." << QStringList{"학교", "가다"};
        QTest::newRow("set phrase") << "안녕히 가세요!" << QStringList{"안녕히 가세요"};
        // 숙제를 and 했어요 together match the two-word entry through their base forms.
        QTest::newRow("phrase with endings") << "친구하고 숙제를 했어요." << QStringList{"친구", "숙제 하다"};
        QTest::newRow("phrase written as one") << "숙제하다" << QStringList{"숙제하다"};
        // 사과 is found as written, ahead of splitting it into 사 plus 과.
        QTest::newRow("exact first") << "사과 먹었어요" << QStringList{"사과", "먹다"};
        // 사는 is both 사 plus 는 and 살다 with ㄹ dropped, so one match carries both headwords.
        QTest::newRow("noun and verb") << "사는" << QStringList{"사/살다"};
        QTest::newRow("ㅂ irregular") << "오늘은 추워요" << QStringList{"?오늘은", "춥다"};
        QTest::newRow("nothing korean") << "我去学校。" << QStringList{};
    }

    void looksUpASentence()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(headwords(sampleDictionary().lookUp(text)), found);
    }

    void showsOneMeaningALine()
    {
        WordDictionary d = sampleDictionary();
        // The identical entry gives no second line; the new meaning of 가다 gets its own.
        d.add({QStringLiteral("가다"), QStringLiteral("动"), QStringLiteral("去")}); // the same again
        d.add({QStringLiteral("가다"), QStringLiteral("动"), QStringLiteral("走；离开")});
        // A line is the word, an arrow and the stored headword when they differ, then "[part]
        // meaning"; a word not found gets "词典中没有".
        QCOMPARE(WordLookup::format(d.lookUp(QStringLiteral("저는 학교에 가요. 은행"))),
                 QStringLiteral("저는 → 저 — [代] 我（谦称）\n"
                                "학교에 → 학교(學校) — [名] 学校\n"
                                "가요 → 가다 — [动] 去\n"
                                "가요 → 가다 — [动] 走；离开\n"
                                "은행 — 词典中没有"));
        QCOMPARE(WordLookup::format(d.lookUp(QStringLiteral("안녕히 가세요"))),
                 QStringLiteral("안녕히 가세요 — 再见（对离开的人说）"));
    }

    // A word found in a book shows the reading its book stores; a word in
    // no book only a hint from the hanja lookup, marked as one and never in
    // the place of a meaning.
    void hanjaAfterTheMeaningOrAsAHint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("line");
        // Up to three hint readings are listed, then "等"; a Simplified reading equal to its hanja
        // gets no bracket, as 工夫 shows.
        QTest::newRow("book word with a reading") << "학교에" << true << "학교에 → 학교(學校) — [名] 学校　汉字词：学校（學校）";
        QTest::newRow("book word without") << "친구하고" << true << "친구하고 → 친구 — [名] 朋友";
        QTest::newRow("one reading") << "도서관에서" << true << "도서관에서 — 词典中没有　汉字：图书馆（圖書館）（汉字提示，非释义）";
        QTest::newRow("several readings") << "은행" << true
                                          << "은행 — 词典中没有　可能的汉字：银行（銀行）、银杏（銀杏）（汉字提示，非释义）";
        QTest::newRow("more than three") << "공부" << true
                                         << "공부 — 词典中没有　可能的汉字：工夫、贡赋（貢賦）、工部 等（汉字提示，非释义）";
        // 운동해요 loses its 해요 ending so the lookup finds 운동.
        QTest::newRow("verb in 하다") << "운동해요" << true << "운동해요 — 词典中没有　汉字：运动（運動）（汉字提示，非释义）";
        // A single syllable gets no hint even though 책 is in the lookup.
        QTest::newRow("single syllable") << "책" << true << "책 — 词典中没有";
        QTest::newRow("not in the lookup") << "오늘" << true << "오늘 — 词典中没有";
        QTest::newRow("hidden: book word") << "학교" << false << "학교(學校) — [名] 学校";
        QTest::newRow("hidden: hint") << "도서관" << false << "도서관 — 词典中没有";
    }

    void hanjaAfterTheMeaningOrAsAHint()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(QString, line);
        WordDictionary d;
        d.add({QStringLiteral("학교(學校)"), QStringLiteral("名"), QStringLiteral("学校"), QStringLiteral("学校（學校）")});
        d.add({QStringLiteral("친구"), QStringLiteral("名"), QStringLiteral("朋友")});
        // 학교 has homophones in the lookup: a book word keeps its book's reading.
        HanjaTable hanja = hanjaTable({
            {QStringLiteral("학교"), {"學校", "学校", "學敎", "学教"}},
            {QStringLiteral("친구"), {"親舊", "亲旧"}},
            {QStringLiteral("도서관"), {"圖書館", "图书馆"}},
            {QStringLiteral("은행"), {"銀行", "银行", "銀杏", "银杏"}},
            {QStringLiteral("공부"), {"工夫", "工夫", "貢賦", "贡赋", "工部", "工部", "公府", "公府"}},
            {QStringLiteral("운동"), {"運動", "运动"}},
            {QStringLiteral("책"), {"冊", "册"}},
        });
        // Hidden leaves out both the stored reading and the hint.
        const WordLookup::Hanja show = shown ? WordLookup::Hanja::Shown : WordLookup::Hanja::Hidden;
        QCOMPARE(WordLookup::format(d.lookUp(text, &hanja), show), line);
    }

    void readsTheWordBooksAndTheOwnLibrary()
    {
        test::TestHome home;
        QVERIFY(UserFolder::prepare(test::settings()));
        // The old value is kept to put back at the end; the empty folder means only the books
        // written here are read.
        const QByteArray previousShare = qgetenv("VEZI_SHARE");
        QTemporaryDir share; // no shipped books: only ours
        qputenv("VEZI_SHARE", share.path().toUtf8());
        {
            // Inner scope, so these handles close before the loader opens the same files.
            Database menu(QStringLiteral("TestMenu"));
            menu.setFileName(home.file(QStringLiteral("data/m_Data.dat")));
            menu.setPassword(Secrets::databasePassword(test::settings()));
            menu.setCreateIfMissing(true);
            // The catalogue lists four books: a current one, a broken file, an older build and the
            // own word book.
            Schema::createCatalogue(menu, true);
            Schema::addBook(menu, ItemKind::Word, QStringLiteral("课本"), QStringLiteral("kb_c.dat"));
            Schema::addBook(menu, ItemKind::Word, QStringLiteral("坏书"), QStringLiteral("broken_c.dat"));
            Schema::addBook(menu, ItemKind::Word, QStringLiteral("旧书"), QStringLiteral("old_c.dat"));
            Schema::addBook(menu, ItemKind::Word, QString::fromUtf8(DataFiles::UserWordBook),
                            QString::fromLatin1(DataFiles::UserFileName));
            Database book(QStringLiteral("TestBook"));
            book.setFileName(home.file(QStringLiteral("data/kb_c.dat")));
            book.setPassword(Secrets::databasePassword(test::settings()));
            book.setCreateIfMissing(true);
            writeWords(book, {{"저", "代", "我（谦称）"}, {"학교(學校)", "名", "学校", "学校（學校）"}});
            Database old(QStringLiteral("TestOldBook"));
            old.setFileName(home.file(QStringLiteral("data/old_c.dat")));
            old.setPassword(Secrets::databasePassword(test::settings()));
            old.setCreateIfMissing(true);
            writeWords(old, {{"친구", "名", "朋友"}}, BookBuild::BeforeHanja);
            QFile broken(home.file(QStringLiteral("data/broken_c.dat")));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' are no database, so this book fails to load.
            broken.write(QByteArray(4096, 'x'));
        }
        Database menu(QStringLiteral("Menu"));
        menu.setFileName(QString::fromLatin1(DataFiles::MenuFile));
        menu.setPassword(Secrets::databasePassword(test::settings()));
        Database user(QStringLiteral("User"));
        user.setFileName(QString::fromLatin1(DataFiles::UserFile));
        user.setPassword(Secrets::databasePassword(test::settings()));
        UserLibrary library(test::settings(), user, ItemKind::Word);
        const QString unit = UserFolder::seedWordUnit();
        library.addEntry(unit, UserLibrary::numberedGroup(unit, 1),
                         {0, QStringLiteral("가다"), QStringLiteral("动"), QStringLiteral("去")});

        QStringList problems;
        const WordDictionary d = WordDictionary::load(test::settings(), menu, user, &problems);
        // Four entries: 저 and 학교 from the current book, 친구 from the older one, 가다 from the own
        // library.
        QCOMPARE(d.size(), 4);
        QCOMPARE(headwords(d.lookUp(QStringLiteral("저는 학교에 가요."))), (QStringList{"저", "학교", "가다"}));
        QCOMPARE(d.find(QStringLiteral("학교")).value(0).meaning, QStringLiteral("学校"));
        // The reading the book stores comes with the word; a book built
        // before the column still gives its words.
        QCOMPARE(d.find(QStringLiteral("학교")).value(0).hanZi, QStringLiteral("学校（學校）"));
        QCOMPARE(d.find(QStringLiteral("저")).value(0).hanZi, QString());
        QCOMPARE(d.find(QStringLiteral("친구")).value(0).meaning, QStringLiteral("朋友"));
        // The unreadable book is named; the others still count.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(QStringLiteral("坏书：")), qPrintable(problems.first()));

        // Without any catalogue the own library is still looked in.
        menu.disconnect();
        QVERIFY(QFile::remove(home.file(QStringLiteral("data/m_Data.dat"))));
        problems.clear();
        const WordDictionary own = WordDictionary::load(test::settings(), menu, user, &problems);
        QCOMPARE(headwords(own.lookUp(QStringLiteral("가요"))), QStringList{"가다"});
        QCOMPARE(problems.size(), 1);
        qputenv("VEZI_SHARE", previousShare);
    }

    void theShippedBooksKnowTheFirstLessons()
    {
        // Skipped when the shipped data has not been built.
        if (!QFile::exists(test::shippedDir() + QStringLiteral("/data/m_Data.dat")))
            QSKIP("the shipped folder has not been built");
        test::TestHome home;
        QVERIFY(UserFolder::prepare(test::settings()));
        qputenv("VEZI_SHARE", test::shippedDir().toUtf8());
        Database menu(QStringLiteral("Menu"));
        menu.setFileName(QString::fromLatin1(DataFiles::MenuFile));
        menu.setPassword(Secrets::databasePassword(test::settings()));
        Database user(QStringLiteral("User"));
        user.setFileName(QString::fromLatin1(DataFiles::UserFile));
        user.setPassword(Secrets::databasePassword(test::settings()));
        QStringList problems;
        const WordDictionary d = WordDictionary::load(test::settings(), menu, user, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // 가요 is also a noun of the books (a pop song): both are offered.
        const QStringList found = headwords(d.lookUp(QStringLiteral("저는 학교에 가요.")));
        // Three results, the third possibly naming both the noun and 가다.
        QCOMPARE(found.size(), 3);
        QCOMPARE(found.mid(0, 2), (QStringList{"저", "학교"}));
        QVERIFY2(found.at(2).split(u'/').contains(QStringLiteral("가다")), qPrintable(found.at(2)));
    }
};

QTEST_MAIN(TestWordLookup)
#include "tst_WordLookup.moc"
