/*
 * Checks LessonMenus and LessonPopupMenu. One test writes an encrypted catalogue: a menu database
 * with books A and B and their units and lessons, plus empty user and book files. It then drives
 * LessonMenus with a FakeClient that logs each call and reads the stored lesson key at that
 * moment, which proves the order of names, settings keys, stop and load. Menu rebuilds finish
 * asynchronously and are awaited through the menuRebuilt signal. The other test fills a large
 * in-memory tree to check that sub-menus are built only when they open.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "shell/LessonClient.h"
#include "app/LessonMenus.h"
#include "data/MainDatabases.h"
#include "core/IniFile.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "shell/LessonPopupMenu.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace vezi;

namespace {
// Set from Secrets at the start of buildCheckAndChoose, before the fixture files are written;
// every fixture database and the LessonMenus path callback use it.
QByteArray kPassword;

void insert(Database &db, const QString &sql, const QVariantMap &params)
{
    db.execute(sql, params);
}

// Books: "A" (units A1 with lessons L1, L2; A2 with L3) and "B" (unit B1, lesson L1).
void makeCatalogue(const QString &menuFile, const QString &userFile, const QString &bookFile)
{
    Database menu("FixtureMenu");
    menu.setFileName(menuFile);
    menu.setPassword(kPassword);
    menu.setCreateIfMissing(true);
    Schema::createCatalogue(menu, true);
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence})
        for (const char *book : {"A", "B"})
            insert(menu, "insert into " + bookTable(kind) + " (Book, DBFileName) values (:b, 'a.dat')",
                   {{"b", book}});
    const QList<QStringList> lessons{{"A", "A1", "L1"}, {"A", "A1", "L2"}, {"A", "A2", "L3"}, {"B", "B1", "L1"}};
    QString lastUnit;
    // A unit row is inserted only when the unit differs from the previous one, so the lesson list
    // must keep each unit's lessons next to each other; here that gives A1, A2 and B1 once each.
    for (const QStringList &l : lessons) {
        if (l[1] != lastUnit)
            insert(menu, "insert into TB_cUnit (Book, Unit) values (:b, :u)", {{"b", l[0]}, {"u", l[1]}});
        lastUnit = l[1];
        insert(menu, "insert into TB_cLesson (Book, Unit, Lesson) values (:b, :u, :l)",
               {{"b", l[0]}, {"u", l[1]}, {"l", l[2]}});
    }
    // The fixture connection is closed so that LessonMenus can open the same file itself.
    menu.disconnect();
    for (const QString &file : {userFile, bookFile}) {
        Database other("FixtureOther");
        other.setFileName(file);
        other.setPassword(kPassword);
        other.setCreateIfMissing(true);
        Schema::createCatalogue(other, false);
        other.disconnect();
    }
}

// While wordsOnly is set, lessonSlot offers a slot only for words. The starting names A/A1/L2 are
// what the first build must show checked.
struct FakeClient : LessonClient
{
    QStringList calls;
    LessonNames names{"A", "A1", "L2"};
    bool wordsOnly = true;
    std::optional<Slot> lessonSlot(ItemKind kind) const override
    {
        if (wordsOnly && kind != ItemKind::Word)
            return std::nullopt;
        return Slot{"WordSteno", ""};
    }
    LessonNames currentLesson(ItemKind) const override { return names; }
    void showChosenLesson(ItemKind, const LessonChoice &c) override
    {
        calls << "show " + c.lessonName;
        // The keys are written after the names are taken.
        calls << "key " + test::settings().readString("WordSteno", "LessonName", "-");
        names = {c.bookName, c.unitName, c.lessonName};
    }
    void stopForLessonChange(ItemKind) override
    {
        // The stored key read here shows that the new lesson name has been written by the time
        // stop is called.
        calls << "stop " + test::settings().readString("WordSteno", "LessonName", "-");
    }
    void loadChosenLesson(ItemKind) override { calls << "load"; }
};

// At each level the checked actions' texts are collected. A checked sub-menu is opened by emitting
// aboutToShow so that lazily built entries exist. If several entries are checked, the walk goes on
// into the last of them.
QStringList checkedPath(QMenu *menu)
{
    // Opens the sub-menus on the way, like a learner hovering them.
    QStringList out;
    QMenu *level = menu;
    while (level) {
        QMenu *next = nullptr;
        for (QAction *a : level->actions()) {
            if (!a->isChecked())
                continue;
            out << a->text();
            if (a->menu()) {
                Q_EMIT a->menu()->aboutToShow();
                next = a->menu();
            }
        }
        level = next;
    }
    return out;
}
} // namespace

class TestLessonMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildCheckAndChoose()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        kPassword = Secrets::databasePassword(test::settings());
        makeCatalogue(home.file("m.dat"), home.file("u.dat"), home.file("data/a.dat"));
        MainDatabases databases(test::settings());
        // The menu database is pointed at the fixture file before any rebuild opens it.
        databases.menuDatabase->setFileName(home.file("m.dat"));
        databases.menuDatabase->setPassword(kPassword);
        Database &wordData = *databases.wordDatabase;

        QWidget owner;
        FakeClient client;
        LessonClient *active = &client;
        // The client provider lambda reads active on every call, so setting active to null later
        // takes the client out without rebuilding LessonMenus.
        LessonMenus menus(test::settings(), databases, dialogs, [&] { return active; }, &owner,
                          [&](QString *m, QString *u, QByteArray *p) {
                              *m = home.file("m.dat");
                              *u = home.file("u.dat");
                              *p = kPassword;
                          });
        QSignalSpy rebuilt(&menus, &LessonMenus::menuRebuilt);
        menus.rebuild(ItemKind::Word);
        QVERIFY(rebuilt.wait(10000));
        LessonPopupMenu *word = menus.wordMenu();
        QCOMPARE(word->actions().size(), 2);
        QCOMPARE(word->actions()[0]->text(), QString("1.A"));
        QCOMPARE(word->actions()[0]->toolTip(), QString("A"));
        // Entries are numbered by position: L2 is the second lesson of A1, which gives "2.L2".
        QCOMPARE(checkedPath(word), (QStringList{"1.A", "1.A1", "2.L2"}));

        // Choose B / B1 / L1: names, keys, stop and load in that order.
        const auto choice = word->choiceAt(1, 0, 0);
        QVERIFY(choice);
        menus.choose(ItemKind::Word, *choice);
        QCOMPARE(client.calls, (QStringList{"show L1", "key -", "stop L1", "load"}));
        // Book and lesson are stored by index, and the unit by its name.
        QCOMPARE(test::settings().readInteger("WordSteno", "BookIdx", -1), 1);
        QCOMPARE(test::settings().readString("WordSteno", "UnitName", ""), QString("B1"));
        QCOMPARE(test::settings().readInteger("WordSteno", "LessonIdx", -1), 0);
        // The book is opened and the menu rebuilt with the new check marks;
        // the lesson name L1 occurs twice but only one path is checked.
        QCOMPARE(wordData.fileName(), home.file("data/a.dat"));
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(rebuilt.wait(10000));
        // Only B's L1 is checked, although A1 also has an L1.
        QCOMPARE(checkedPath(menus.wordMenu()), (QStringList{"2.B", "1.B1", "1.L1"}));
        QCOMPARE(menus.lastBuilt(), menus.wordMenu());

        // A frame that uses neither menu: only the selection and the book.
        client.calls.clear();
        active = nullptr;
        // Book 0, unit 1, lesson 0 is A / A2 / L3.
        menus.choose(ItemKind::Word, *word->choiceAt(0, 1, 0));
        QVERIFY(client.calls.isEmpty());
        QCOMPARE(menus.selection().lessonName, QString("L3"));
        QVERIFY(rebuilt.wait(10000));
        // With no client there is no current lesson, so nothing in the rebuilt menu is checked.
        QVERIFY(checkedPath(menus.wordMenu()).isEmpty());
    }

    void bigCatalogueAttachesLazily()
    {
        LessonMenuTree tree;
        // The tree holds 100 books × 10 units × 10 lessons, 10,000 lessons in all, and only 100
        // top entries should be built at first.
        for (int b = 0; b < 100; ++b) {
            LessonMenuTree::Book book{QString("Book %1").arg(b), {}};
            for (int u = 0; u < 10; ++u) {
                QStringList lessons;
                for (int l = 0; l < 10; ++l)
                    lessons << QString("L %1-%2-%3").arg(b).arg(u).arg(l);
                book.units.push_back({QString("U %1-%2").arg(b).arg(u), lessons});
            }
            tree.books.push_back(book);
        }
        LessonPopupMenu menu;
        menu.setTree(std::make_shared<const LessonMenuTree>(tree), std::nullopt);
        // Only the book level exists until a sub-menu opens.
        QCOMPARE(menu.actions().size(), 100);
        QMenu *units = menu.actions()[42]->menu();
        // The unit menu stays empty until aboutToShow fills it.
        QVERIFY(units->isEmpty());
        Q_EMIT units->aboutToShow();
        QCOMPARE(units->actions().size(), 10);
        QMenu *lessons = units->actions()[3]->menu();
        Q_EMIT lessons->aboutToShow();
        QCOMPARE(lessons->actions()[9]->toolTip(), QString("L 42-3-9"));
        // A lesson click reports its whole path.
        QSignalSpy chosen(&menu, &LessonPopupMenu::lessonChosen);
        lessons->actions()[9]->trigger();
        QCOMPARE(chosen.size(), 1);
        // The signal's second argument carries the LessonChoice: book index 42, the name of unit
        // 3, "U 42-3", and lesson index 9.
        const auto c = chosen[0][1].value<LessonChoice>();
        QCOMPARE(c.bookIdx, 42);
        QCOMPARE(c.unitName, QString("U 42-3"));
        QCOMPARE(c.lessonIdx, 9);
    }
};

QTEST_MAIN(TestLessonMenus)
#include "tst_LessonMenus.moc"
