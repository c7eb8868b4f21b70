/*
 * Checks the word-drill store: filling a drill table from a lesson's words in order or shuffled,
 * formatting meanings, requeueing or removing the current row, and keeping an unfinished drill
 * across sessions. Each test gets a fresh TestHome and three databases from init: the source word
 * file, a disk file that saved drill tables are copied into, and an in-memory scratch database for
 * the drill queries. saveOnClose records progress as settings keys and, for some module and mode
 * pairs, as a disk table or a remaining-list file. resumeCheck later reads these back, asks
 * through FakeDialogs, and then either restores the drill or starts fresh.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "WordFixture.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/db/Query.h"
#include "data/db/Table.h"
#include "data/WordDrillStore.h"

#include <QFile>
#include <QSet>
#include <QtTest>

using namespace vezi;
using namespace vezi::WordDrill;

namespace {
const QString kLesson = QStringLiteral("第1课");

// Collects the DanCi of every row in drill order, then moves back to the first row so callers can
// keep reading that row's fields.
QStringList words(Query &drill)
{
    QStringList out;
    for (drill.first(); !drill.eof(); drill.next())
        out << drill.text(QStringLiteral("DanCi"));
    drill.first();
    return out;
}
} // namespace

class TestWordDrillStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so no settings, files or tables carry over between tests. Both file
    // databases are created if they are missing.
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        m_source = std::make_unique<Database>(QStringLiteral("TestSource"));
        m_source->setFileName(m_home->file(QStringLiteral("words.dat")));
        m_source->setCreateIfMissing(true);
        m_disk = std::make_unique<Database>(QStringLiteral("TestDisk"));
        m_disk->setFileName(m_home->file(QStringLiteral("TempDB.dat")));
        m_disk->setCreateIfMissing(true);
        m_scratch = std::make_unique<Database>(Database::InMemory{});
    }
    // Releases the databases before the TestHome that holds their files.
    void cleanup()
    {
        m_scratch.reset();
        m_disk.reset();
        m_source.reset();
        m_home.reset();
    }

    // Pins the FirstMemory script to 16 lines, from dropping WordTemp to selecting from it. It
    // also checks that other variants name their own tables and column lines.
    void scriptVariants()
    {
        const QStringList first = tableScript(Variant::FirstMemory);
        QCOMPARE(first.size(), 16);
        QCOMPARE(first.first(), QStringLiteral("Drop table if exists WordTemp;"));
        QCOMPARE(first[5], QStringLiteral("  CiXing TEXT,"));
        QCOMPARE(first.last(), QStringLiteral("select * from WordTemp;"));
        QCOMPARE(tableScript(Variant::Review)[6], QStringLiteral("  CiYi TEXT,"));
        QCOMPARE(tableScript(Variant::Mini)[1], QStringLiteral("Create table WordMiniTemp("));
        QCOMPARE(tableScript(Variant::Sound).last(), QStringLiteral("select * from SoundTemp;"));
    }

    // Across 200 seeds, each shuffle of 12 entries holds every entry exactly once, and each entry
    // comes first under some seed. An empty order shuffles to an empty list.
    void shuffleIsPermutation()
    {
        const QStringList order = orderList(12);
        QSet<QString> firsts;
        for (quint32 seed = 1; seed <= 200; ++seed) {
            QRandomGenerator rng(seed);
            const QStringList s = shuffledOrder(order, rng);
            QCOMPARE(s.size(), 12);
            QCOMPARE(QSet<QString>(s.begin(), s.end()), QSet<QString>(order.begin(), order.end()));
            firsts.insert(s.first());
        }
        QCOMPARE(firsts.size(), 12); // every entry can come first
        QRandomGenerator rng(1);
        QVERIFY(shuffledOrder({}, rng).isEmpty());
    }

    void fillInOrderAndShuffled()
    {
        test::addWords(*m_source, kLesson, 6);
        // The three words of another lesson must not appear in the drill.
        test::addWords(*m_source, QStringLiteral("其他"), 3, 100);
        Query drill(m_scratch.get());
        int before = -1;
        // The callback receives the row total, here 6. The unshuffled fill leaves the cursor on
        // record 1 with the lesson's words in their stored order.
        const FillResult r = fill(test::settings(), drill, *m_source, kLesson, false, Variant::FirstMemory,
                                  [&](int total) { before = total; });
        QCOMPARE(r.total, 6);
        QCOMPARE(before, 6);
        QCOMPARE(drill.recNo(), 1);
        QCOMPARE(words(drill), (QStringList{"단어1", "단어2", "단어3", "단어4", "단어5", "단어6"}));
        // These reads come from row 1 because words() returns there. The fixture's first word has
        // meaning 词1, recording qw-1 and GD_Flag 0.
        QCOMPARE(drill.text("CiYi"), QStringLiteral("词1"));
        QCOMPARE(drill.blob("Sound_Qw"), QByteArray("qw-1"));
        QCOMPARE(drill.text("GD_Flag"), QStringLiteral("0"));
        QCOMPARE(drill.text("Lesson"), kLesson);

        QRandomGenerator rng(7);
        // Refilling the same query with shuffling on replaces its rows. The returned order lists
        // the entries, and the drill rows must follow that order exactly.
        const FillResult s = fill(test::settings(), drill, *m_source, kLesson, true, Variant::FirstMemory, rng);
        QStringList expected;
        for (const QString &e : s.order)
            expected << QStringLiteral("단어") + e;
        QCOMPARE(words(drill), expected);
        QVERIFY(drill.isWritable());
    }

    void emptyLessonAndNulls()
    {
        test::addWords(*m_source, kLesson, 1);
        // This row has only its lesson set, so its word and meaning columns are null.
        m_source->execute(QStringLiteral("insert into TB_Word (Lesson) values (:l)"), {{"l", kLesson}});
        Query drill(m_scratch.get());
        // An unknown lesson yields a total of 0 and an empty drill.
        QCOMPARE(fill(test::settings(), drill, *m_source, QStringLiteral("无此课"), false).total, 0);
        QVERIFY(drill.isEmpty());
        fill(test::settings(), drill, *m_source, kLesson, false);
        // The row without a word was inserted last and the fill is unshuffled, so it is the last
        // drill row.
        drill.last();
        QVERIFY(drill.isNull("DanCi"));
        QVERIFY(drill.isNull("CiYi"));
        QCOMPARE(meaningText(drill), QStringLiteral("无"));
    }

    // A part of speech is shown in brackets before the meaning. A null meaning gives 无 even when a
    // part of speech is present, and so does an empty meaning with an empty part of speech.
    void meaning_data()
    {
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pos") << "n." << "书" << false << "[n.] 书";
        QTest::newRow("no pos") << "" << "书" << false << "书";
        QTest::newRow("null") << "n." << "" << true << "无";
        QTest::newRow("empty") << "" << "" << false << "无";
    }
    void meaning()
    {
        QFETCH(QString, pos);
        QFETCH(QString, meaning);
        QFETCH(bool, null);
        QFETCH(QString, expected);
        QCOMPARE(meaningText(pos, meaning, null), expected);
    }

    void requeueKeepsRecordings()
    {
        test::addWords(*m_source, kLesson, 3);
        Query drill(m_scratch.get());
        fill(test::settings(), drill, *m_source, kLesson, false);
        // Marks the first row so the test can check that GD_Flag survives the move.
        drill.edit();
        drill.setValue("GD_Flag", "1");
        drill.post();
        const qint64 oldId = drill.integer("ID");
        bool flag = false;
        bool flagDuringScroll = false;
        int scrolls = 0;
        // Records whether flag was set during any scroll the requeue causes, because it is cleared
        // again by the time requeueCurrent returns.
        connect(&drill, &Dataset::afterScroll, this, [&] {
            ++scrolls;
            flagDuringScroll = flagDuringScroll || flag;
        });
        // The first row, 단어1, goes to the end as a new row with a higher ID and keeps both
        // recordings and its GD_Flag. The cursor stays on record 1, which is now 단어2.
        requeueCurrent(drill, flag);
        QVERIFY(!flag);
        QCOMPARE(drill.recNo(), 1);
        QCOMPARE(drill.text("DanCi"), QStringLiteral("단어2"));
        drill.last();
        QCOMPARE(drill.text("DanCi"), QStringLiteral("단어1"));
        QVERIFY(drill.integer("ID") > oldId);
        QCOMPARE(drill.blob("Sound_Qw"), QByteArray("qw-1"));
        QCOMPARE(drill.blob("Sound_Chi"), QByteArray("chi-1"));
        QCOMPARE(drill.text("GD_Flag"), QStringLiteral("1"));
        QVERIFY(flagDuringScroll);
        // Rereading from the table confirms that the new order 2, 3, 1 was stored and not only
        // shown.
        drill.refresh(); // the stored rows agree
        QCOMPARE(words(drill), (QStringList{"단어2", "단어3", "단어1"}));

        // The only row, requeued, is again the first.
        removeCurrent(drill);
        // Removing the current row twice drops 단어2 and then 단어3, leaving 단어1 alone.
        removeCurrent(drill);
        QCOMPARE(drill.recordCount(), 1);
        requeueCurrent(drill, flag);
        QCOMPARE(drill.recordCount(), 1);
        QCOMPARE(drill.recNo(), 1);
        QCOMPARE(drill.blob("Sound_Qw"), QByteArray("qw-1"));
    }

    // module 0 is FirstMemory and 1 is Review, and rows is how many drill rows remain at close.
    // wz, finish and residual are the stored UnfinishedWZ, FinishProgress and ResidualRecordCount,
    // with -1 meaning the readInteger default came back. copied says whether the drill table
    // reached the disk database.
    void saveOnClose_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("wz");
        QTest::addColumn<int>("finish");
        QTest::addColumn<int>("residual");
        QTest::addColumn<bool>("copied");
        // Browse mode stores no keys, no empty drill is copied, and follow-read stores no residual
        // count.
        QTest::newRow("browse") << 0 << 1 << 5 << -1 << -1 << -1 << false;
        QTest::newRow("follow-read") << 0 << 2 << 5 << 2 << 1 << -1 << true;
        QTest::newRow("follow-read empty") << 0 << 2 << 0 << 3 << 0 << 0 << false;
        QTest::newRow("word-by-word") << 0 << 3 << 5 << 3 << 1 << 5 << true;
        QTest::newRow("word-by-word empty") << 0 << 3 << 0 << 4 << 0 << 0 << false;
        QTest::newRow("spelling empty") << 0 << 4 << 0 << 1 << 0 << 0 << false;
        QTest::newRow("recall") << 1 << 1 << 4 << 1 << 1 << 4 << true;
        QTest::newRow("dictation empty") << 1 << 3 << 0 << 1 << 0 << 0 << false;
    }
    void saveOnClose()
    {
        QFETCH(int, module);
        QFETCH(int, mode);
        QFETCH(int, rows);
        QFETCH(int, wz);
        QFETCH(int, finish);
        QFETCH(int, residual);
        QFETCH(bool, copied);
        const Module m = module ? Module::Review : Module::FirstMemory;
        test::addWords(*m_source, kLesson, 5);
        Query drill(m_scratch.get());
        fill(test::settings(), drill, *m_source, kLesson, false);
        // Trims the five filled rows down to the count for this case.
        while (drill.recordCount() > rows)
            drill.remove();
        // For five rows this moves from record 1 to record 3, which matches the RecordWZ of 3
        // checked for follow-read below.
        if (rows)
            drill.moveBy(2);
        IniFile &ini = test::settings();
        const QString sec = section(m);
        WordDrill::saveOnClose(m, mode, drill, ini, *m_disk);
        QCOMPARE(ini.readInteger(sec, "UnfinishedWZ", -1), wz);
        QCOMPARE(ini.readInteger(sec, "FinishProgress", -1), finish);
        QCOMPARE(ini.readInteger(sec, "ResidualRecordCount", -1), residual);
        QCOMPARE(m_disk->tableExists(diskTable(m)), copied);
        if (copied && m == Module::FirstMemory && mode == 2)
            QCOMPARE(ini.readInteger(sec, "RecordWZ", -1), 3);
    }

    // An empty string means no question is asked. In FirstMemory mode 3, four words get no
    // question while five do.
    void resumeQuestions()
    {
        QCOMPARE(resumeQuestion(Module::FirstMemory, 2, 0), QStringLiteral("上次未学完，要接着学完吗？"));
        QCOMPARE(resumeQuestion(Module::FirstMemory, 3, 4), QString());
        QCOMPARE(resumeQuestion(Module::FirstMemory, 3, 5), QStringLiteral("上次有 5 个单词未学完，要继续学完吗？"));
        QCOMPARE(resumeQuestion(Module::FirstMemory, 4, 1), QStringLiteral("上次有 1 个单词未学完，要继续学完吗？"));
        QCOMPARE(resumeQuestion(Module::Review, 2, 4), QString());
        QCOMPARE(resumeQuestion(Module::Review, 1, 2), QStringLiteral("上次有 2 个单词未学完，要继续学完吗？"));
    }

    void saveAndResume()
    {
        test::FakeDialogs dialogs;
        test::addWords(*m_source, kLesson, 8);
        Query drill(m_scratch.get());
        fill(test::settings(), drill, *m_source, kLesson, false);
        drill.remove();
        drill.remove(); // 6 left
        IniFile &ini = test::settings();
        // Closing in mode 4 with 단어3 to 단어8 left copies those six rows to the disk database.
        WordDrill::saveOnClose(Module::FirstMemory, 4, drill, ini, *m_disk);
        fill(test::settings(), drill, *m_source, kLesson, false); // the memory table changes meanwhile

        dialogs.answers = {true};
        // Answering yes restores the six saved rows, starting at 단어3 with its recording. It also
        // resets FinishProgress to 0 and UnfinishedWZ to 1, while the disk table stays in place.
        const ResumeResult r = resumeCheck(Module::FirstMemory, 4, drill, ini, *m_disk, dialogs);
        QCOMPARE(int(r.outcome), int(ResumeOutcome::Restored));
        QCOMPARE(r.total, 6);
        QCOMPARE(drill.text("DanCi"), QStringLiteral("단어3"));
        QCOMPARE(drill.blob("Sound_Qw"), QByteArray("qw-3"));
        QCOMPARE(dialogs.shown.last().text, QStringLiteral("上次有 6 个单词未学完，要继续学完吗？"));
        QCOMPARE(ini.readInteger("WordSteno", "FinishProgress", -1), 0);
        QCOMPARE(ini.readInteger("WordSteno", "UnfinishedWZ", -1), 1);
        QVERIFY(m_disk->tableExists("UnFinishedWord1")); // left in place
        // Asked once: the keys were reset.
        QCOMPARE(int(resumeCheck(Module::FirstMemory, 4, drill, ini, *m_disk, dialogs).outcome),
                 int(ResumeOutcome::NotStored));
    }

    // With 3 rows left in mode 3, resumeCheck starts fresh without showing a question and clears
    // the progress keys to 0.
    void fewWordsLoadFresh()
    {
        test::FakeDialogs dialogs;
        test::addWords(*m_source, kLesson, 5);
        Query drill(m_scratch.get());
        fill(test::settings(), drill, *m_source, kLesson, false);
        drill.remove();
        drill.remove(); // 3 left
        IniFile &ini = test::settings();
        WordDrill::saveOnClose(Module::FirstMemory, 3, drill, ini, *m_disk);
        QCOMPARE(ini.readInteger("WordSteno", "UnfinishedWZ", -1), 3);
        const ResumeResult r = resumeCheck(Module::FirstMemory, 3, drill, ini, *m_disk, dialogs);
        QCOMPARE(int(r.outcome), int(ResumeOutcome::Fresh));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(ini.readInteger("WordSteno", "FinishProgress", -1), 0);
        QCOMPARE(ini.readInteger("WordSteno", "ResidualRecordCount", -1), 0);
        QCOMPARE(ini.readInteger("WordSteno", "RecordWZ", -1), 0);
    }

    // The settings claim a saved drill, but the disk database has no such table. After a yes, the
    // check falls back to a fresh fill, returns an error text instead of showing one, and resets
    // RecordWZ.
    void missingDiskTableFallsBack()
    {
        test::FakeDialogs dialogs;
        IniFile &ini = test::settings();
        ini.writeInteger("WordSteno", "FinishProgress", 1);
        ini.writeInteger("WordSteno", "RecordWZ", 4);
        dialogs.answers = {true};
        Query drill(m_scratch.get());
        const ResumeResult r = resumeCheck(Module::FirstMemory, 2, drill, ini, *m_disk, dialogs);
        QCOMPARE(int(r.outcome), int(ResumeOutcome::Fresh));
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(ini.readInteger("WordSteno", "RecordWZ", -1), 0);
        QCOMPARE(dialogs.shown.size(), 1); // the question only, no error box
    }

    // Review mode 2 keeps the remaining row list in a file, one entry per line, each ended by CR
    // LF. A yes restores that list, and total is its length.
    void listeningRemainingList()
    {
        test::FakeDialogs dialogs;
        test::addWords(*m_source, kLesson, 8);
        Query drill(m_scratch.get());
        fill(test::settings(), drill, *m_source, kLesson, false);
        IniFile &ini = test::settings();
        const QStringList remaining{"3", "8", "1", "5", "6", "2"};
        WordDrill::saveOnClose(Module::Review, 2, drill, ini, *m_disk, remaining);
        QFile f(Paths::resolve(remainingListFile()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("3\r\n8\r\n1\r\n5\r\n6\r\n2\r\n"));
        f.close();
        dialogs.answers = {true};
        ResumeResult r = resumeCheck(Module::Review, 2, drill, ini, *m_disk, dialogs);
        QCOMPARE(int(r.outcome), int(ResumeOutcome::Restored));
        QCOMPARE(r.remaining, remaining);
        QCOMPARE(r.total, 6);

        // An unreadable list falls back to a fresh fill.
        WordDrill::saveOnClose(Module::Review, 2, drill, ini, *m_disk, remaining);
        QVERIFY(QFile::remove(Paths::resolve(remainingListFile())));
        dialogs.answers = {true};
        r = resumeCheck(Module::Review, 2, drill, ini, *m_disk, dialogs);
        QCOMPARE(int(r.outcome), int(ResumeOutcome::Fresh));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
    // The lesson words that fill reads from.
    std::unique_ptr<Database> m_source;
    // Holds the drill tables that saveOnClose copies and resumeCheck reads back.
    std::unique_ptr<Database> m_disk;
    std::unique_ptr<Database> m_scratch; // the drill tables
};

QTEST_GUILESS_MAIN(TestWordDrillStore)
#include "tst_WordDrillStore.moc"
