/*
 * Exercises UserLibrary, which keeps user units, groups and entries for either words or sentences,
 * against a fresh database from LibraryFixture. Each test builds its own fixture and library, so
 * no state passes between tests. The count helper reads tables directly to check what the library
 * wrote beneath its own API. The tests pin down the naming rules: a new unit gets one group named
 * after it, and group names are unique in the whole library. They also check that renames and
 * deletes carry groups and entries along or undo everything, and that stored text is trimmed and
 * kept in a form different from the typed text.
 */
#include "LibraryFixture.h"
#include "TestHome.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "data/library/UserLibrary.h"

#include <QtTest>

using namespace vezi;

namespace {
// Runs one query and returns its column n as an int, so the SQL must alias its count as n. The
// parameter is bound as :p only when param is non-null; the default {} is a null QString, so a
// query without a :p placeholder just omits the argument.
int count(Database &db, const QString &sql, const QString &param = {})
{
    Query q(&db);
    q.addLine(sql);
    if (!param.isNull())
        q.setParam(QStringLiteral("p"), param);
    q.open();
    return int(q.integer(QStringLiteral("n")));
}

// Fills only the three text fields of a LibraryEntry and leaves every other field at its default;
// pos defaults to a null string for entries with no part of speech.
LibraryEntry entry(const QString &text, const QString &meaning, const QString &pos = {})
{
    LibraryEntry e;
    e.text = text;
    e.meaning = meaning;
    e.partOfSpeech = pos;
    return e;
}
} // namespace

// Each slot is one QtTest case; a slot ending in _data supplies rows to the slot of the same name
// without the suffix.
class TestUserLibrary : public QObject
{
    Q_OBJECT
private slots:
    void newUnitStartsWithOneGroup_data();
    void newUnitStartsWithOneGroup();
    void duplicateNamesRefused();
    void renameUnitCarriesGroupsAndEntries_data();
    void renameUnitCarriesGroupsAndEntries();
    void failedRenameChangesNothing();
    void deleteUnitRemovesEverythingButNotTheLast();
    void deleteGroupRules();
    void renameGroupMovesEntries();
    void entriesStoredTrimmedAndEnciphered();
    void duplicateTestComparesStoredText();
    void wordsAndSentencesAreSeparate();
};

void TestUserLibrary::newUnitStartsWithOneGroup_data()
{
    // The kind column is carried as an int and cast back to ItemKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("unit");
    QTest::newRow("words") << int(ItemKind::Word) << QStringLiteral("复习");
    QTest::newRow("sentences") << int(ItemKind::Sentence) << QStringLiteral("句型");
}

void TestUserLibrary::newUnitStartsWithOneGroup()
{
    QFETCH(int, kind);
    QFETCH(QString, unit);
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind(kind));
    // A fresh library already holds one seed unit, and its name differs between the word and the
    // sentence library.
    const QString seed = kind == int(ItemKind::Word) ? UserFolder::seedWordUnit() : UserFolder::seedSentenceUnit();
    QCOMPARE(lib.units(), QStringList{seed});
    lib.addUnit(unit);
    // The added unit is listed after the seed unit.
    QCOMPARE(lib.units(), (QStringList{seed, unit}));
    // addUnit creates exactly one group, named by appending 第1组 to the unit, so 复习 gives 复习第1组,
    // and unitOfGroup maps that name back to its unit.
    QCOMPARE(lib.groups(unit), QStringList{unit + QStringLiteral("第1组")});
    QCOMPARE(lib.unitOfGroup(unit + QStringLiteral("第1组")), unit);
}

void TestUserLibrary::duplicateNamesRefused()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("生活"));
    // A repeated unit name throws DbError rather than being ignored.
    QVERIFY_THROWS_EXCEPTION(DbError, lib.addUnit(QStringLiteral("生活")));
    lib.addGroup(QStringLiteral("生活"), QStringLiteral("生活第2组"));
    QVERIFY_THROWS_EXCEPTION(DbError, lib.addGroup(QStringLiteral("生活"), QStringLiteral("生活第2组")));
    // Group names are unique in the whole library: unit 生 cannot make 生活第1组 a second time.
    lib.addUnit(QStringLiteral("生"));
    QVERIFY_THROWS_EXCEPTION(DbError, lib.addGroup(QStringLiteral("生"), QStringLiteral("生活第1组")));
    // Renaming a unit onto a name that is already taken is refused in the same way.
    QVERIFY_THROWS_EXCEPTION(DbError, lib.renameUnit(QStringLiteral("生"), QStringLiteral("生活")));
    // After the refused calls 生活 still has exactly its two groups, so the failed calls left
    // nothing half-written.
    QCOMPARE(lib.groups(QStringLiteral("生活")), (QStringList{"生活第1组", "生活第2组"}));
}

void TestUserLibrary::renameUnitCarriesGroupsAndEntries_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("复习 to 旧词") << QStringLiteral("复习") << QStringLiteral("旧词");
    QTest::newRow("1 to 2") << QStringLiteral("1") << QStringLiteral("2");
    // The old name inside a group name is only replaced at its start.
    QTest::newRow("prefix only") << QStringLiteral("a") << QStringLiteral("b");
}

void TestUserLibrary::renameUnitCarriesGroupsAndEntries()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(from);
    // The second group's name holds the old unit name at its start and again at its end, so
    // prefix-only replacement shows: with from a and to b, a第2组a becomes b第2组a, not b第2组b.
    lib.addGroup(from, from + QStringLiteral("第2组") + from);
    lib.addEntry(from, from + QStringLiteral("第1组"), entry(QStringLiteral("사과"), QStringLiteral("苹果")));
    lib.addEntry(from, from + QStringLiteral("第2组") + from, entry(QStringLiteral("배"), QStringLiteral("梨")));

    lib.renameUnit(from, to);

    // The renamed unit stays last in the list, where it was added.
    QCOMPARE(lib.units().last(), to);
    QVERIFY(!lib.unitExists(from));
    QCOMPARE(lib.groups(to), (QStringList{to + "第1组", to + "第2组" + from}));
    QCOMPARE(lib.entries(to + "第1组").size(), size_t(1));
    QCOMPARE(lib.entries(to + "第1组").front().text, QStringLiteral("사과"));
    QCOMPARE(lib.entries(to + "第2组" + from).front().meaning, QStringLiteral("梨"));
    // The Unit column of both TB_Word rows follows the rename: none are left under the old name
    // and two are under the new one.
    QCOMPARE(count(*f.db, "select count(*) as n from TB_Word where Unit=:p", from), 0);
    QCOMPARE(count(*f.db, "select count(*) as n from TB_Word where Unit=:p", to), 2);
}

void TestUserLibrary::failedRenameChangesNothing()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("复习"));
    lib.addEntry(QStringLiteral("复习"), QStringLiteral("复习第1组"), entry(QStringLiteral("사과"), QStringLiteral("苹果")));
    // The last step of the rename fails: the steps before it are undone.
    f.db->execute(QStringLiteral("create trigger stop_rename before update on TB_cUnit "
                                 "begin select raise(abort, 'stopped'); end"));
    // The trigger aborts any update of TB_cUnit, so the rename throws at its final step.
    QVERIFY_THROWS_EXCEPTION(DbError, lib.renameUnit(QStringLiteral("复习"), QStringLiteral("旧词")));
    // Groups, entries and the raw TB_Word row still carry the old name, which shows that the
    // earlier steps were rolled back.
    QCOMPARE(lib.groups(QStringLiteral("复习")), QStringList{QStringLiteral("复习第1组")});
    QCOMPARE(lib.entries(QStringLiteral("复习第1组")).size(), size_t(1));
    QCOMPARE(count(*f.db, "select count(*) as n from TB_Word where Unit=:p", QStringLiteral("复习")), 1);
    // A depth of 0 shows that the failed rename closed its transaction instead of leaving it open
    // around later calls.
    QCOMPARE(f.db->transactionDepth(), 0);
}

void TestUserLibrary::deleteUnitRemovesEverythingButNotTheLast()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    const QString seed = UserFolder::seedWordUnit();
    // The seed is the only unit, and deleting the last unit is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, lib.deleteUnit(seed));
    QCOMPARE(lib.units(), QStringList{seed});

    lib.addUnit(QStringLiteral("生活"));
    lib.addGroup(QStringLiteral("生活"), QStringLiteral("生活第2组"));
    lib.addEntry(QStringLiteral("生活"), QStringLiteral("生活第2组"), entry(QStringLiteral("집"), QStringLiteral("家")));
    // The unit being deleted has a second group and an entry, and the raw counts below show that
    // its rows in TB_cLesson and TB_Word are gone.
    lib.deleteUnit(QStringLiteral("生活"));
    QCOMPARE(lib.units(), QStringList{seed});
    QCOMPARE(count(*f.db, "select count(*) as n from TB_cLesson where Unit=:p", QStringLiteral("生活")), 0);
    QCOMPARE(count(*f.db, "select count(*) as n from TB_Word where Unit=:p", QStringLiteral("生活")), 0);
}

void TestUserLibrary::deleteGroupRules()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    const QString unit = QStringLiteral("生活");
    lib.addUnit(unit);
    lib.addEntry(unit, unit + "第1组", entry(QStringLiteral("집"), QStringLiteral("家")));
    // The only group stays, emptied.
    QVERIFY(!lib.deleteGroup(unit, unit + "第1组"));
    // deleteGroup returns false when it can only empty the group, because the unit would otherwise
    // have none.
    QCOMPARE(lib.groups(unit), QStringList{unit + "第1组"});
    QVERIFY(lib.entries(unit + "第1组").empty());

    lib.addGroup(unit, unit + "第2组");
    lib.addEntry(unit, unit + "第2组", entry(QStringLiteral("물"), QStringLiteral("水")));
    // With two groups in the unit, deleteGroup returns true and removes the group; the count of 0
    // also shows that the entry emptied out of 第1组 earlier is gone.
    QVERIFY(lib.deleteGroup(unit, unit + "第2组"));
    QCOMPARE(lib.groups(unit), QStringList{unit + "第1组"});
    QCOMPARE(count(*f.db, "select count(*) as n from TB_Word where Unit=:p", unit), 0);
}

void TestUserLibrary::renameGroupMovesEntries()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Sentence);
    const QString unit = QStringLiteral("句型");
    lib.addUnit(unit);
    lib.addEntry(unit, unit + "第1组", entry(QStringLiteral("안녕하세요."), QStringLiteral("你好。")));
    lib.renameGroup(unit, unit + "第1组", unit + "问候");
    QCOMPARE(lib.groups(unit), QStringList{unit + "问候"});
    QCOMPARE(lib.entries(unit + "问候").front().text, QStringLiteral("안녕하세요."));
    // No entries remain under the old group name.
    QVERIFY(lib.entries(unit + "第1组").empty());
}

void TestUserLibrary::entriesStoredTrimmedAndEnciphered()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    const QString unit = UserFolder::seedWordUnit();
    const QString group = unit + "第1组";
    // Every field is stored trimmed of spaces and tabs; the returned id is the new row's ID, used
    // here to read the raw row back.
    const qint64 id = lib.addEntry(unit, group, entry(QStringLiteral("  사과 "), QStringLiteral(" 苹果\t"), QStringLiteral(" 名 ")));
    Query q(f.db.get());
    q.addLine(QStringLiteral("select * from TB_Word where ID=:p"));
    q.setParam(QStringLiteral("p"), id);
    q.open();
    // DanCi and CiYi hold the stored form, which storedText and storedMeaning reproduce; the check
    // on the next lines shows that it is not the plain typed text.
    QCOMPARE(q.text("DanCi"), lib.storedText(QStringLiteral("사과")));
    QCOMPARE(q.text("CiYi"), lib.storedMeaning(QStringLiteral("苹果")));
    QCOMPARE(q.text("CiXing"), QStringLiteral("名"));
    // Every entry the user library writes carries Book 用户词库.
    QCOMPARE(q.text("Book"), QStringLiteral("用户词库"));
    QVERIFY(q.text("DanCi") != QStringLiteral("사과"));

    lib.updateEntry(id, unit, group, entry(QStringLiteral("사과"), QStringLiteral("苹果树")));
    QCOMPARE(lib.entries(group).front().meaning, QStringLiteral("苹果树"));
    lib.removeEntry(id);
    QVERIFY(lib.entries(group).empty());
    // Updating an ID that no longer exists throws instead of silently changing no row.
    QVERIFY_THROWS_EXCEPTION(DbError, lib.updateEntry(id, unit, group, entry("x", "y")));
}

void TestUserLibrary::duplicateTestComparesStoredText()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    const QString unit = UserFolder::seedWordUnit();
    lib.addGroup(unit, unit + "第2组");
    lib.addEntry(unit, unit + "第1组", entry(QStringLiteral("사과"), QStringLiteral("苹果")));
    // hasEntry trims the probe text, so " 사과 " matches the stored 사과, and the lookup is limited to
    // the named group.
    QVERIFY(lib.hasEntry(unit + "第1组", QStringLiteral(" 사과 ")));
    QVERIFY(!lib.hasEntry(unit + "第1组", QStringLiteral("배")));
    QVERIFY(!lib.hasEntry(unit + "第2组", QStringLiteral("사과")));
}

void TestUserLibrary::wordsAndSentencesAreSeparate()
{
    test::LibraryFixture f;
    // Two libraries of different kinds share one database but see separate units and entries.
    UserLibrary words(test::settings(), *f.db, ItemKind::Word);
    UserLibrary sentences(test::settings(), *f.db, ItemKind::Sentence);
    words.addUnit(QStringLiteral("旅行"));
    // The same unit name is allowed once in each kind.
    sentences.addUnit(QStringLiteral("旅行"));
    QVERIFY(sentences.units().contains(QStringLiteral("旅行")));
    sentences.addEntry("旅行", "旅行第1组", entry(QStringLiteral("어디예요?"), QStringLiteral("在哪里？")));
    // The word library's group of the same name is empty, because the sentence entry went only to
    // the sentence library.
    QVERIFY(words.entries("旅行第1组").empty());
    QCOMPARE(sentences.entries("旅行第1组").front().meaning, QStringLiteral("在哪里？"));
}

// QTEST_GUILESS_MAIN runs every slot without creating a GUI application, since no widgets are used
// here.
QTEST_GUILESS_MAIN(TestUserLibrary)
#include "tst_UserLibrary.moc"
