/*
 * Tests the lesson menu code on small fixture files. makeFixture writes a catalogue and a user
 * database of known shape. buildLessonMenuTree reads both into a tree of books, units and lessons.
 * readLessonNames and writeLessonKeys store and recall a module's chosen lesson in the settings,
 * falling back to another module's choice when a module has none. LessonMenuService builds trees
 * in the background and delivers them through its treeReady signal.
 */
#include "TestHome.h"
#include "core/IniFile.h"
#include "data/LessonMenu.h"
#include "data/Schema.h"
#include "data/db/Database.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace vezi;

namespace {
// Both fixture files are written with this password; the error test opens them with a different
// one.
const QByteArray kPassword = "test password";

// Inserts each row with named parameters. Columns Book and Unit become :Book and :Unit, and row[i]
// is bound to columns[i], so every row needs at least as many entries as there are columns.
void addRows(Database &db, const QString &table, const QStringList &columns,
             const QList<QStringList> &rows)
{
    for (const QStringList &row : rows) {
        QVariantMap params;
        QStringList names;
        for (int i = 0; i < columns.size(); ++i) {
            names << ":" + columns[i];
            params.insert(columns[i], row[i]);
        }
        db.execute("insert into " + table + " (" + columns.join(", ") + ") values (" + names.join(", ") + ")",
                   params);
    }
}

// A catalogue with the book A (two units, the second without lessons), the
// book B without units and the user library; the user database holds one
// unit with two groups.
void makeFixture(const QString &menuFile, const QString &userFile)
{
    Database menu("FixtureMenu");
    menu.setFileName(menuFile);
    menu.setPassword(kPassword);
    menu.setCreateIfMissing(true);
    // The flag is true here and false for the user file. The user file then receives rows only in
    // its unit and lesson tables.
    Schema::createCatalogue(menu, true);
    addRows(menu, "TB_cBook", {"Book", "DBFileName"},
            {{"A", "a.dat"}, {"B", "b.dat"}, {QString::fromUtf8("用户词库"), "u_Data.dat"}});
    addRows(menu, "TB_cUnit", {"Book", "Unit"}, {{"A", "A1"}, {"A", "A2"}});
    addRows(menu, "TB_cLesson", {"Book", "Unit", "Lesson"},
            {{"A", "A1", "A1 L1"}, {"A", "A1", "A1 L2"}});
    // Closes the connection so the tests open the finished file afresh with their own connections.
    menu.disconnect();

    Database user("FixtureUser");
    user.setFileName(userFile);
    user.setPassword(kPassword);
    user.setCreateIfMissing(true);
    Schema::createCatalogue(user, false);
    addRows(user, "TB_cUnit", {"Book", "Unit"}, {{QString::fromUtf8("用户词库"), "Mine"}});
    addRows(user, "TB_cLesson", {"Book", "Unit", "Lesson"},
            {{QString::fromUtf8("用户词库"), "Mine", "Mine1"}, {QString::fromUtf8("用户词库"), "Mine", "Mine2"}});
    user.disconnect();
}
} // namespace

class TestLessonMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeFollowsTheCatalogueAndTheUserLibrary()
    {
        test::TestHome home;
        makeFixture(home.file("m.dat"), home.file("u.dat"));
        // Books come in catalogue order: A, B, then the user library. A2 has no lessons and B has
        // no units, yet both still appear. The user library's unit and lessons come from the user
        // file, not the catalogue.
        const LessonMenuTree tree = buildLessonMenuTree(ItemKind::Word, home.file("m.dat"),
                                                        home.file("u.dat"), kPassword);
        QVERIFY2(tree.error.isEmpty(), qPrintable(tree.error));
        QCOMPARE(tree.books.size(), size_t(3));
        QCOMPARE(tree.books[0].name, QString("A"));
        QCOMPARE(tree.books[0].units.size(), size_t(2));
        QCOMPARE(tree.books[0].units[0].lessons, (QStringList{"A1 L1", "A1 L2"}));
        QVERIFY(tree.books[0].units[1].lessons.isEmpty());
        QVERIFY(tree.books[1].units.empty());
        QCOMPARE(tree.books[2].units.size(), size_t(1));
        QCOMPARE(tree.books[2].units[0].name, QString("Mine"));
        QCOMPARE(tree.books[2].units[0].lessons, (QStringList{"Mine1", "Mine2"}));
    }

    void unreadableCatalogueGivesAnError()
    {
        test::TestHome home;
        makeFixture(home.file("m.dat"), home.file("u.dat"));
        // With the wrong password the tree carries an error text and no books, not a partial tree.
        const LessonMenuTree tree = buildLessonMenuTree(ItemKind::Word, home.file("m.dat"),
                                                        home.file("u.dat"), "wrong");
        QVERIFY(!tree.error.isEmpty());
        QVERIFY(tree.books.empty());
    }

    void keysAreWrittenAndRead()
    {
        test::TestHome home;
        IniFile &ini = test::settings();
        // Before any write, the j keys read back the default lesson.
        LessonNames names = readLessonNames(ini, "VoiceRepeat", "j");
        QCOMPARE(names.lesson, QString::fromUtf8("vivodu(一) 第1课"));
        // The list holds an index and a name for the book, unit and lesson in turn. The lesson
        // index is stored under the prefix joined to LessonIdx, here jLessonIdx.
        writeLessonKeys(ini, "VoiceRepeat", "j", {1, "B", 2, "U", 3, "L"});
        names = readLessonNames(ini, "VoiceRepeat", "j");
        QCOMPARE(names.book, QString("B"));
        QCOMPARE(names.unit, QString("U"));
        QCOMPARE(names.lesson, QString("L"));
        QCOMPARE(ini.readInteger("VoiceRepeat", "jLessonIdx", 0), 3);
        // Writing the j keys leaves the c side on its default book.
        QCOMPARE(readLessonNames(ini, "VoiceRepeat", "c").book, QString("vivodu"));
    }

    void moduleWithoutALessonStartsOnTheLastChosen()
    {
        test::TestHome home;
        IniFile &ini = test::settings();
        writeLessonKeys(ini, "WordSteno", "", {0, "B", 1, "U", 2, "L2"});
        writeLessonKeys(ini, "Sentence", "", {0, "SB", 0, "SU", 4, "S5"});
        // Word modules without a lesson of their own take the last word lesson…
        QCOMPARE(readLessonNames(ini, "WordReview", "").lesson, QString("L2"));
        QCOMPARE(readLessonNames(ini, "Game01", "").book, QString("B"));
        QCOMPARE(readLessonNames(ini, "VoiceRepeat", "c").unit, QString("U"));
        // …sentence modules the last sentence lesson.
        QCOMPARE(readLessonNames(ini, "VoiceRepeat", "j").lesson, QString("S5"));
        // A module that has its own keeps it, whatever was chosen later elsewhere.
        writeLessonKeys(ini, "Game01", "", {0, "B", 0, "U", 0, "L1"});
        writeLessonKeys(ini, "WordReview", "", {0, "B", 2, "U", 5, "L6"});
        // Trace: Game01 keeps its own L1 and WordSteno its own L2. MiniWord has none of its own,
        // so it takes L6 from WordReview, the word lesson written last.
        QCOMPARE(readLessonNames(ini, "Game01", "").lesson, QString("L1"));
        QCOMPARE(readLessonNames(ini, "WordSteno", "").lesson, QString("L2"));
        QCOMPARE(readLessonNames(ini, "MiniWord", "").lesson, QString("L6"));
    }

    void serviceBuildsOffTheUiThread()
    {
        test::TestHome home;
        makeFixture(home.file("m.dat"), home.file("u.dat"));
        // The callback fills in the menu file, user file and password a build uses; here they are
        // the fixture's.
        LessonMenuService service([&](QString *m, QString *u, QByteArray *p) {
            *m = home.file("m.dat");
            *u = home.file("u.dat");
            *p = kPassword;
        });
        QSignalSpy spy(&service, &LessonMenuService::treeReady);
        QVERIFY(service.ready());
        // startBuild returns whether the request was taken. ready() stays false while a build
        // runs.
        QVERIFY(service.startBuild(ItemKind::Word));
        QVERIFY(!service.ready());
        // A second request while the first runs does nothing.
        QVERIFY(!service.startBuild(ItemKind::Word));
        // A request for the other kind is still taken, so two trees are expected.
        QVERIFY(service.startBuild(ItemKind::Sentence));
        // One wait may return after only the first signal, hence the second wait when fewer than
        // two signals have arrived.
        QVERIFY(spy.wait(10000));
        if (spy.size() < 2)
            QVERIFY(spy.wait(10000));
        QCOMPARE(spy.size(), 2);
        QVERIFY(service.ready());
        // Each signal carries a shared, read-only tree. The two differ in kind, so one came from
        // each request, in whichever order they finished.
        const auto first = spy.at(0).at(0).value<std::shared_ptr<const LessonMenuTree>>();
        const auto second = spy.at(1).at(0).value<std::shared_ptr<const LessonMenuTree>>();
        QVERIFY(first && second);
        QVERIFY(first->kind != second->kind);
        // Once both builds have ended, the service takes a new request again.
        QVERIFY(service.startBuild(ItemKind::Word)); // a new build after the last ended
        QVERIFY(spy.wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestLessonMenu)
#include "tst_LessonMenu.moc"
