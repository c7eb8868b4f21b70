/*
 * Drives the user word and sentence library screens and their import dialogs through their
 * widgets. FakeDialogs receives every message box and input box: a test queues replies in
 * dialogs.inputs and dialogs.answers before a click, then reads what was shown from dialogs.shown
 * and texts(). Screen starts a frame over a fresh LibraryFixture database and waits until its
 * lists are loaded, because loading runs on timers. Tests that change the library behind the frame
 * restart m_loadUnitsTimer or m_loadEntriesTimer and poll with QTRY_*. Import dialogs are driven
 * either standalone over their own fixture or, when the frame opens them modally, from a
 * zero-delay timer that runs inside the dialog's event loop.
 */
#include "FakeDialogs.h"
#include "ProgramShell.h"
#include "Screenshots.h"
#include "TestHome.h"
#include "LibraryFixture.h"
#include "XlsxFixture.h"
#include "app/ProgramServices.h"
#include "core/SystemSettings.h"
#include "media/VirtualAudioBackend.h"
#include "shell/ModuleRegistry.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "data/library/KoreanText.h"
#include "userlib/LibraryImportDialog.h"
#include "userlib/UserLibraryFrame.h"
#include "shell/BalloonHint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <QHeaderView>

using namespace vezi;

namespace {
// Returns the texts of all rows, top to bottom.
QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A started frame over a fresh user library.
struct Screen
{
    // Members are built in declaration order, so the database and dialogs exist before services
    // takes the dialogs' address, and owner exists before frame is parented to it.
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    ProgramServices services{test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs};
    QWidget owner;
    // The frame is declared after owner, so it is destroyed first and leaves owner's children
    // before owner could delete it a second time.
    std::unique_ptr<UserLibraryFrame> frame;

    // The owner is sized and shown before start(). start() returns before its lists are filled, so
    // the QTRY checks poll until the group list has rows and the entry query is open.
    explicit Screen(ItemKind kind)
    {
        owner.resize(900, 600);
        if (kind == ItemKind::Word)
            frame = std::make_unique<UserWordLibraryFrame>(services, &owner);
        else
            frame = std::make_unique<UserSentenceLibraryFrame>(services, &owner);
        frame->resize(890, 590);
        owner.show();
        frame->start();
        QTRY_VERIFY(frame->m_groupList->count() > 0);
        QTRY_VERIFY(frame->m_entryQuery->isActive());
    }
    // cleanUp runs while the frame and the database are both still alive.
    ~Screen() { frame->cleanUp(); }

    // Each call opens a new UserLibrary on the frame's database, of the kind the frame shows, so a
    // test can seed or read data behind the frame.
    UserLibrary library() { return UserLibrary(test::settings(), *data.db, frame->config().kind); }
    template<typename T>
    T *child(const char *name) const
    {
        return frame->findChild<T *>(QString::fromLatin1(name));
    }
    // Tries a QLineEdit first and otherwise expects a QPlainTextEdit with that name.
    QString text(const char *name) const
    {
        if (auto *e = child<QLineEdit>(name))
            return e->text();
        return child<QPlainTextEdit>(name)->toPlainText();
    }
    // Sets the whole text at once with the same fallback as text(), so unlike QTest::keyClicks no
    // key events are sent and no key handling runs.
    void type(const char *name, const QString &text)
    {
        if (auto *e = child<QLineEdit>(name))
            e->setText(text);
        else
            child<QPlainTextEdit>(name)->setPlainText(text);
    }
    // Lets 20 ms of events run so that layout changes after a resize take effect.
    void settle() { QTest::qWait(20); }
};
} // namespace

class TestUserLibraryFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without this, closing a test's last window would quit the application between tests.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void registeredModules();
    void startShowsTheLibrary();
    void addUnitWithQuestions();
    void renameUnitCarriesItsGroups();
    void namedListsAddAndRename_data();
    void namedListsAddAndRename();
    void lastUnitCannotBeDeleted();
    void deletingTheOnlyGroupEmptiesIt();
    void addWordAndDuplicateQuestion();
    void koreanFieldTypesHangulOnLatinKeys_data();
    void koreanFieldTypesHangulOnLatinKeys();
    void editingOnlyTheMeaningAsksNothing();
    void enterMovesThroughTheEditor();
    void editInEmptyGroupStartsNewEntry();
    void cancelShowsTheLastRow();
    void sentenceLibrary();
    void unitImportThroughTheDialog();
    void deckImportShowsItsUnits();
    void headerRowPicksTheColumns_data();
    void headerRowPicksTheColumns();
    void importDialogHints();
    void importOneRowWithHeader();
    void editorRefusesCharactersItCannotKeep_data();
    void editorRefusesCharactersItCannotKeep();
    void importReportsChangedRows();
    void partlyFailedImportRefreshesTheLibrary();
    void brokenWorkbookClearsTheFile();
    void gridHeadersReachTheRightEdge_data();
    void gridHeadersReachTheRightEdge();
    void importFooterUsesTheDialogFont();
    void hanjaColumnFollowsTheSetting_data();
    void hanjaColumnFollowsTheSetting();
};

void TestUserLibraryFrame::registeredModules()
{
    // These services get no dialogs object, since only the registry is looked at here.
    ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>());
    const ModuleRegistry &modules = services.modules();
    const auto word = modules.find(ModuleCode::UserWordFrame);
    QVERIFY(word);
    QCOMPARE(word->caption, QStringLiteral("用户单词"));
    QCOMPARE(word->frameName, QStringLiteral("UserWordFrame"));
    const auto sentence = modules.find(ModuleCode::UserSentenceFrame);
    QVERIFY(sentence);
    QCOMPARE(sentence->caption, QStringLiteral("用户句子"));
    QWidget owner;
    // The created frame is parented to owner, but the unique_ptr is declared later and deletes the
    // frame first.
    std::unique_ptr<ModuleFrame> frame(sentence->createFrame(services, &owner));
    QCOMPARE(frame->objectName(), QStringLiteral("UserSentenceFrame"));
    // The registry also offers the backup and restore commands.
    QVERIFY(modules.hasCommand(QString::fromLatin1(ModuleRegistry::BackupCommand)));
    QVERIFY(modules.hasCommand(QString::fromLatin1(ModuleRegistry::RestoreCommand)));
}

void TestUserLibraryFrame::startShowsTheLibrary()
{
    Screen s(ItemKind::Word);
    const QString unit = UserFolder::seedWordUnit();
    // A fresh word screen lists only the seed unit and its one group. With one unit, delete is
    // off; nothing is being edited, so save and cancel are off and the word field is read-only.
    QCOMPARE(items(s.frame->m_unitList), QStringList{unit});
    QCOMPARE(items(s.frame->m_groupList), QStringList{unit + "第1组"});
    QVERIFY(!s.frame->m_deleteUnitButton->isEnabled());
    QVERIFY(!s.frame->m_saveButton->isEnabled());
    QVERIFY(!s.frame->m_cancelButton->isEnabled());
    QVERIFY(s.child<QLineEdit>("sEdit1")->isReadOnly());
    // Column 2 of the entry grid holds the meaning.
    QCOMPARE(s.frame->m_entryGrid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("词意"));
}

void TestUserLibraryFrame::addUnitWithQuestions()
{
    Screen s(ItemKind::Word);
    const QString seed = UserFolder::seedWordUnit();
    // Empty name: refused; existing name: refused and asked again.
    s.dialogs.inputs = {QStringLiteral("  ")};
    s.frame->m_addUnitButton->click();
    QCOMPARE(s.dialogs.texts().last(), QStringLiteral("单元名称不能为空！"));
    // Two replies are queued: the taken seed name is refused with a message and the prompt appears
    // again, then " 복习 " is used after trimming to 复习.
    s.dialogs.inputs = {seed, QStringLiteral(" 复习 ")};
    s.frame->m_addUnitButton->click();
    QVERIFY(s.dialogs.texts().contains(QStringLiteral("『 ") + seed + QStringLiteral(" 』已经存在，请重新输入！")));
    QCOMPARE(items(s.frame->m_unitList), (QStringList{seed, "复习"}));
    // The new unit becomes current, and with two units deleting is allowed.
    QCOMPARE(s.frame->currentUnit(), QStringLiteral("复习"));
    QVERIFY(s.frame->m_deleteUnitButton->isEnabled());
    // The group list is reloaded on a timer, hence the polling.
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{"复习第1组"});
}

void TestUserLibraryFrame::renameUnitCarriesItsGroups()
{
    Screen s(ItemKind::Word);
    UserLibrary lib = s.library();
    lib.addUnit(QStringLiteral("复习"));
    lib.addGroup(QStringLiteral("复习"), QStringLiteral("复习第2组"));
    LibraryEntry e;
    e.text = QStringLiteral("사과");
    e.meaning = QStringLiteral("苹果");
    lib.addEntry(QStringLiteral("复习"), QStringLiteral("复习第2组"), e);
    // The unit was added behind the frame, so the unit timer is restarted to reload the list.
    s.frame->m_loadUnitsTimer->start();
    QTRY_COMPARE(s.frame->m_unitList->count(), 2);
    // Row 1 is the added unit, below the seed.
    s.frame->m_unitList->setCurrentRow(1);
    QTRY_COMPARE(items(s.frame->m_groupList), (QStringList{"复习第1组", "复习第2组"}));

    s.dialogs.inputs = {QStringLiteral("旧词")};
    s.frame->m_renameUnitButton->click();
    // The renamed unit keeps its row and stays selected.
    QCOMPARE(s.frame->m_unitList->item(1)->text(), QStringLiteral("旧词"));
    QCOMPARE(s.frame->m_unitList->currentRow(), 1);
    // Both groups are renamed by their unit prefix, and the entry follows its group.
    QTRY_COMPARE(items(s.frame->m_groupList), (QStringList{"旧词第1组", "旧词第2组"}));
    QCOMPARE(lib.entries(QStringLiteral("旧词第2组")).front().text, QStringLiteral("사과"));
}

// The unit list and the group list: an empty or taken name is refused, a new
// one is listed under its full name (a group's begins with its unit's) and
// chosen, and a rename changes the chosen item in place.
void TestUserLibraryFrame::namedListsAddAndRename_data()
{
    QTest::addColumn<bool>("groups");
    QTest::addColumn<QString>("nameLabel");
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<QString>("renameTitle");
    QTest::addColumn<QString>("renameLabel");
    QTest::newRow("units") << false << "单元名称" << "单元名称不能为空！" << "单元名改名" << "新单元名称";
    QTest::newRow("groups") << true << "组名称" << "组名称不能为空！" << "组名改名" << "新组称";
}

void TestUserLibraryFrame::namedListsAddAndRename()
{
    QFETCH(bool, groups);
    QFETCH(QString, nameLabel);
    QFETCH(QString, emptyText);
    QFETCH(QString, renameTitle);
    QFETCH(QString, renameLabel);
    Screen s(ItemKind::Word);
    UserLibrary lib = s.library();
    const QString unit = s.frame->currentUnit();
    QListWidget *list = groups ? s.frame->m_groupList : s.frame->m_unitList;
    QToolButton *add = groups ? s.frame->m_addGroupButton : s.frame->m_addUnitButton;
    QToolButton *rename = groups ? s.frame->m_renameGroupButton : s.frame->m_renameUnitButton;
    // full gives the name the list shows: a typed group name is prefixed with the current unit, so
    // typing 复习 in unit U lists U复习; a unit name is listed as typed.
    auto full = [&](const QString &typed) { return groups ? unit + typed : typed; };
    auto stored = [&](const QString &typed) {
        return groups ? lib.groups(unit).contains(full(typed)) : lib.unitExists(typed);
    };
    // The seed group is the unit name plus 第1组, so typing 第1组 collides for groups; for units the
    // current unit's name collides.
    const QString taken = groups ? QStringLiteral("第1组") : unit;
    const QString takenText = QStringLiteral("『 ") + taken + QStringLiteral(" 』已经存在，请重新输入！");
    const QStringList before = items(list);

    // A blank reply: the input box titled 请输入 with nameLabel comes first, then the empty-name
    // message, and the list is unchanged.
    s.dialogs.inputs = {QStringLiteral("  ")};
    add->click();
    QCOMPARE(s.dialogs.shown.first().kind, QStringLiteral("input"));
    QCOMPARE(s.dialogs.shown.first().title, QStringLiteral("请输入"));
    QCOMPARE(s.dialogs.shown.first().text, nameLabel);
    QCOMPARE(s.dialogs.texts().last(), emptyText);
    QCOMPARE(items(list), before);

    s.dialogs.shown.clear();
    s.dialogs.inputs = {taken, QStringLiteral(" 复习 ")};
    add->click();
    // Prompt, taken-name message, prompt again: a taken name sends the user back to the input box
    // until a free name is typed.
    QCOMPARE(s.dialogs.texts(), (QStringList{nameLabel, takenText, nameLabel}));
    // The new name is appended after the existing items and selected.
    QCOMPARE(items(list), before + QStringList{full(QStringLiteral("复习"))});
    QCOMPARE(list->currentItem()->text(), full(QStringLiteral("复习")));
    QVERIFY(stored(QStringLiteral("复习")));

    s.dialogs.shown.clear();
    s.dialogs.inputs = {taken, QStringLiteral("旧名")};
    rename->click();
    // Renaming repeats the same loop with its own label, and the repeated prompt carries the
    // rename title.
    QCOMPARE(s.dialogs.texts(), (QStringList{renameLabel, takenText, renameLabel}));
    QCOMPARE(s.dialogs.shown.last().title, renameTitle);
    // The new name replaces 复习 in place, so the list is still one item longer than before.
    QCOMPARE(items(list), before + QStringList{full(QStringLiteral("旧名"))});
    QVERIFY(stored(QStringLiteral("旧名")));
    QVERIFY(!stored(QStringLiteral("复习")));
}

void TestUserLibraryFrame::lastUnitCannotBeDeleted()
{
    Screen s(ItemKind::Word);
    s.dialogs.inputs = {QStringLiteral("生活")};
    s.frame->m_addUnitButton->click();
    QVERIFY(s.frame->m_deleteUnitButton->isEnabled());
    // The queued true answers the delete confirmation.
    s.dialogs.answers = {true};
    s.frame->m_deleteUnitButton->click();
    // The confirmation names the unit whose data is removed.
    QCOMPARE(s.dialogs.texts().last(), QStringLiteral("确认要删除『 生活 』的所有数据吗？"));
    QCOMPARE(items(s.frame->m_unitList), QStringList{UserFolder::seedWordUnit()});
    // With one unit left, delete is disabled again.
    QVERIFY(!s.frame->m_deleteUnitButton->isEnabled());
    QVERIFY(!s.library().unitExists(QStringLiteral("生活")));
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{UserFolder::seedWordUnit() + "第1组"});
}

void TestUserLibraryFrame::deletingTheOnlyGroupEmptiesIt()
{
    Screen s(ItemKind::Word);
    // On a fresh screen the current group is the seed unit's 第1组.
    const QString group = s.frame->currentGroup();
    LibraryEntry e;
    e.text = QStringLiteral("물");
    e.meaning = QStringLiteral("水");
    s.library().addEntry(s.frame->currentUnit(), group, e);
    s.frame->m_loadEntriesTimer->start();
    QTRY_COMPARE(s.frame->m_entryQuery->recordCount(), 1);
    s.dialogs.answers = {true};
    // The only group is deleted with a yes answer; per the library's rule it stays, emptied.
    s.frame->m_deleteGroupButton->click();
    QCOMPARE(items(s.frame->m_groupList), QStringList{group});
    // The entry query is refreshed straight away, without polling.
    QCOMPARE(s.frame->m_entryQuery->recordCount(), 0);
    QVERIFY(s.library().entries(group).empty());
}

// Without a Korean input method: the Korean field composes Hangul from Latin
// keys, and "保存" takes the syllable still being typed.
void TestUserLibraryFrame::koreanFieldTypesHangulOnLatinKeys_data()
{
    QTest::addColumn<ItemKind>("kind");
    QTest::newRow("words") << ItemKind::Word;
    QTest::newRow("sentences") << ItemKind::Sentence;
}
void TestUserLibraryFrame::koreanFieldTypesHangulOnLatinKeys()
{
    QFETCH(ItemKind, kind);
    Screen s(kind);
    s.frame->m_addEntryButton->click();
    // The Korean field is sEdit1 on the word screen and sMemo1 on the sentence screen; the meaning
    // field is sMemo1 and sMemo2 respectively.
    auto *korean = s.frame->findChild<QWidget *>(kind == ItemKind::Word ? QStringLiteral("sEdit1") : QStringLiteral("sMemo1"));
    // Real key events are sent here, unlike with s.type, so the Latin-key composition runs and is
    // expected to give 사과.
    QTest::keyClicks(korean, QStringLiteral("tkrhk"));
    s.type(kind == ItemKind::Word ? "sMemo1" : "sMemo2", QStringLiteral("苹果"));
    // No Return or focus change comes before the save, so the save must take in the syllable still
    // being composed.
    s.frame->m_saveButton->click();
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Browse);
    QCOMPARE(s.frame->m_entryGrid->model()->index(0, 0).data().toString(), QStringLiteral("사과"));
}

void TestUserLibraryFrame::addWordAndDuplicateQuestion()
{
    Screen s(ItemKind::Word);
    s.frame->m_addEntryButton->click();
    // Adding mode locks the add button, the grid and the unit list, so the selection cannot change
    // under the editor.
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Adding);
    QVERIFY(!s.frame->m_addEntryButton->isEnabled());
    QVERIFY(!s.frame->m_entryGrid->isEnabled());
    QVERIFY(!s.frame->m_unitList->isEnabled());
    s.type("sEdit1", QStringLiteral(" 사과 "));
    s.type("sEdit2", QStringLiteral("名"));
    // No meaning yet: the save is refused, and the hint at the meaning box says why.
    s.frame->m_saveButton->click();
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Adding);
    // A refused save shows no dialog, only the balloon hint.
    QVERIFY(s.dialogs.shown.isEmpty());
    QCOMPARE(s.services.hint().text(), QStringLiteral("请输入词意，没有词意的单词不能保存！"));
    // With the word cleared as well, the hint names the word, so the word is checked before the
    // meaning.
    s.type("sEdit1", QString());
    s.frame->m_saveButton->click();
    QCOMPARE(s.services.hint().text(), QStringLiteral("请输入韩语单词！"));
    s.services.hint().hideHint();
    s.type("sEdit1", QStringLiteral(" 사과 "));
    s.type("sMemo1", QStringLiteral("苹果"));
    s.frame->m_saveButton->click();
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Browse);
    // The word is stored and shown trimmed, and the editor then shows the trimmed form too.
    QCOMPARE(s.frame->m_entryQuery->recordCount(), 1);
    QCOMPARE(s.frame->m_entryGrid->model()->index(0, 0).data().toString(), QStringLiteral("사과"));
    QCOMPARE(s.frame->m_entryGrid->model()->index(0, 2).data().toString(), QStringLiteral("苹果"));
    QCOMPARE(s.text("sEdit1"), QStringLiteral("사과"));

    s.frame->m_addEntryButton->click();
    s.type("sEdit1", QStringLiteral("사과"));
    s.type("sMemo1", QStringLiteral("苹果树"));
    // The duplicate question is answered no: the frame stays in Adding mode and keeps the typed
    // meaning.
    s.dialogs.answers = {false};
    s.frame->m_saveButton->click();
    QCOMPARE(s.dialogs.texts().last(), QStringLiteral("单词『사과』已经存在，是否还要增加到单词库中？"));
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Adding);
    QCOMPARE(s.text("sMemo1"), QStringLiteral("苹果树"));
    // Answered yes, the duplicate is added, giving two rows.
    s.dialogs.answers = {true};
    s.frame->m_saveButton->click();
    QCOMPARE(s.frame->m_entryQuery->recordCount(), 2);
}

void TestUserLibraryFrame::editingOnlyTheMeaningAsksNothing()
{
    Screen s(ItemKind::Word);
    LibraryEntry e;
    e.text = QStringLiteral("사과");
    e.meaning = QStringLiteral("苹果");
    s.library().addEntry(s.frame->currentUnit(), s.frame->currentGroup(), e);
    e.text = QStringLiteral("배");
    // 사과 is added first and is the current row after loading, so the edit below changes its
    // meaning.
    s.library().addEntry(s.frame->currentUnit(), s.frame->currentGroup(), e);
    s.frame->m_loadEntriesTimer->start();
    QTRY_COMPARE(s.frame->m_entryQuery->recordCount(), 2);
    s.frame->m_editEntryButton->click();
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Editing);
    s.type("sMemo1", QStringLiteral("苹果（水果）"));
    s.frame->m_saveButton->click();
    // Changing only the meaning of the current entry asks no question.
    QVERIFY(s.dialogs.shown.isEmpty());
    QCOMPARE(s.library().entries(s.frame->currentGroup()).front().meaning, QStringLiteral("苹果（水果）"));
    // Changing the word to one the group has asks first.
    s.frame->m_editEntryButton->click();
    s.type("sEdit1", QStringLiteral("배"));
    s.frame->m_saveButton->click();
    QCOMPARE(s.dialogs.texts().last(), QStringLiteral("单词『배』已经存在，是否将修改后的单词保存？"));
    // After the question the frame stays in Editing mode.
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Editing);
}

void TestUserLibraryFrame::enterMovesThroughTheEditor()
{
    Screen s(ItemKind::Word);
    // hasFocus is true only in the active window, so the window is activated before focus is
    // checked.
    s.frame->window()->activateWindow();
    s.frame->m_addEntryButton->click();
    auto *word = s.child<QLineEdit>("sEdit1");
    auto *pos = s.child<QLineEdit>("sEdit2");
    auto *meaning = s.child<QPlainTextEdit>("sMemo1");
    // Return moves focus from the word to the part of speech, then to the meaning.
    QTest::keyClick(word, Qt::Key_Return);
    QTRY_VERIFY(pos->hasFocus());
    QTest::keyClick(pos, Qt::Key_Return);
    QTRY_VERIFY(meaning->hasFocus());
    QTest::keyClicks(meaning, QStringLiteral("ab"));
    // In the meaning box Return adds no newline: the text stays ab and focus moves to the save
    // button.
    QTest::keyClick(meaning, Qt::Key_Return);
    QCOMPARE(meaning->toPlainText(), QStringLiteral("ab"));
    QTRY_VERIFY(s.frame->m_saveButton->hasFocus());
}

void TestUserLibraryFrame::editInEmptyGroupStartsNewEntry()
{
    Screen s(ItemKind::Word);
    s.frame->m_editEntryButton->click();
    // Edit in an empty group switches to Adding mode with empty fields.
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Adding);
    QCOMPARE(s.text("sEdit1"), QString());
    s.type("sEdit1", QStringLiteral("집"));
    s.type("sMemo1", QStringLiteral("家"));
    s.frame->m_saveButton->click();
    QCOMPARE(s.library().entries(s.frame->currentGroup()).size(), size_t(1));
}

void TestUserLibraryFrame::cancelShowsTheLastRow()
{
    Screen s(ItemKind::Word);
    for (const char *w : {"하나", "둘"}) {
        LibraryEntry e;
        e.text = QString::fromUtf8(w);
        e.meaning = QStringLiteral("数");
        s.library().addEntry(s.frame->currentUnit(), s.frame->currentGroup(), e);
    }
    s.frame->m_loadEntriesTimer->start();
    QTRY_COMPARE(s.frame->m_entryQuery->recordCount(), 2);
    // After loading, the editor shows the first row.
    QCOMPARE(s.text("sEdit1"), QStringLiteral("하나"));
    s.frame->m_addEntryButton->click();
    s.type("sEdit1", QStringLiteral("셋"));
    // Cancel discards 셋, and the editor then shows the last row, 둘, with nothing saved.
    s.frame->m_cancelButton->click();
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Browse);
    QCOMPARE(s.text("sEdit1"), QStringLiteral("둘"));
    QCOMPARE(s.library().entries(s.frame->currentGroup()).size(), size_t(2));
}

void TestUserLibraryFrame::sentenceLibrary()
{
    Screen s(ItemKind::Sentence);
    QCOMPARE(items(s.frame->m_unitList), QStringList{UserFolder::seedSentenceUnit()});
    s.dialogs.inputs = {QStringLiteral("句型")};
    s.frame->m_addUnitButton->click();
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{"句型第1组"});
    s.frame->window()->activateWindow();
    s.frame->m_addEntryButton->click();
    auto *sentence = s.child<QPlainTextEdit>("sMemo1");
    auto *meaning = s.child<QPlainTextEdit>("sMemo2");
    // gks typed on Latin keys is expected to compose 한; Return moves focus to the meaning and adds
    // no newline to the sentence.
    QTest::keyClicks(sentence, QStringLiteral("gks"));
    QTest::keyClick(sentence, Qt::Key_Return);
    QTRY_VERIFY(meaning->hasFocus());
    QCOMPARE(sentence->toPlainText(), QStringLiteral("한"));
    // setPlainText replaces the composed text before saving.
    s.type("sMemo1", QStringLiteral("안녕하세요."));
    s.type("sMemo2", QStringLiteral("你好。"));
    s.frame->m_saveButton->click();
    QCOMPARE(s.library().entries(QStringLiteral("句型第1组")).front().meaning, QStringLiteral("你好。"));
    s.frame->m_addEntryButton->click();
    s.type("sMemo1", QStringLiteral("안녕하세요."));
    s.type("sMemo2", QStringLiteral("您好。"));
    s.frame->m_saveButton->click();
    // The duplicate question for sentences names the sentence library.
    QCOMPARE(s.dialogs.texts().last(), QStringLiteral("句子『안녕하세요.』已经存在，是否还要增加到句子库中？"));
}

void TestUserLibraryFrame::unitImportThroughTheDialog()
{
    Screen s(ItemKind::Word);
    QTemporaryDir dir;
    // An upper-case extension is accepted.
    const QString path = dir.filePath(QStringLiteral("words.XLSX"));
    QVERIFY(test::writeFile(path, test::makeXlsx({test::wordSheet(100)})));
    s.dialogs.inputs = {QStringLiteral("生活")};
    s.frame->m_addUnitButton->click();
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{"生活第1组"});

    bool seen = false;
    QString footer;
    // The import dialog is modal, so click() blocks in its event loop; the zero-delay timer fires
    // inside that loop to drive the dialog, and seen shows that it ran.
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<LibraryImportDialog *>(QApplication::activeModalWidget());
        if (!form)
            return;
        seen = true;
        QCOMPARE(form->windowTitle(), QStringLiteral("单词批量导入(单元)"));
        QCOMPARE(form->m_unitLabel->text(), QStringLiteral("生活"));
        // The unit import offers groups of 15 by default, with skip header off.
        QCOMPARE(form->m_groupSizeBox->value(), 15);
        QVERIFY(!form->m_skipHeaderBox->isChecked());
        // The file chooser takes its path from the queued input.
        s.dialogs.inputs = {path};
        form->m_chooseFileButton->click();
        footer = form->m_previewFooter->text();
        // Index 0 comes before the column names, so A1 is at index 1 and the three sheet columns
        // take indexes 1 to 3.
        QCOMPARE(form->m_textColumnBox->count(), 4);
        QCOMPARE(form->m_textColumnBox->itemText(1), QStringLiteral("A1"));
        form->m_skipHeaderBox->setChecked(true);
        form->m_textColumnBox->setCurrentIndex(1);
        form->m_secondColumnBox->setCurrentIndex(2);
        form->m_wordMeaningColumnBox->setCurrentIndex(3);
        form->m_importButton->click();
    });
    s.frame->m_importIntoUnitButton->click();
    QVERIFY(seen);
    QCOMPARE(footer, QStringLiteral("记录数:100"));
    // The end says how many words went into which groups.
    const QString said = s.dialogs.texts().last();
    // 100 words in groups of 15: six full groups take 90 and the seventh holds the last 10, so 7
    // groups.
    QVERIFY2(said.startsWith(QStringLiteral("单词批量已导入完成!\n\n共导入100个单词，分在7个组：\n  生活第1组：15个")),
             qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("  生活第7组：10个")), qPrintable(said));
    QStringList groups;
    for (int g = 1; g <= 7; ++g)
        groups << QStringLiteral("生活第%1组").arg(g);
    QTRY_COMPARE(items(s.frame->m_groupList), groups);
    // The first group is shown, with its 15 rows.
    QTRY_COMPARE(s.frame->m_entryQuery->recordCount(), 15);
    QCOMPARE(s.text("sEdit1"), QStringLiteral("단어1"));
    QCOMPARE(s.library().entries(QStringLiteral("生活第7组")).size(), size_t(10));
}

// An Anki package imported by its decks makes units: the unit list shows
// them as soon as the dialog closes, and the unit the import started from
// stays chosen.
void TestUserLibraryFrame::deckImportShowsItsUnits()
{
    Screen s(ItemKind::Word);
    s.dialogs.inputs = {QStringLiteral("生活")};
    s.frame->m_addUnitButton->click();
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{"生活第1组"});

    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<LibraryImportDialog *>(QApplication::activeModalWidget());
        if (!form)
            return;
        seen = true;
        // chooseFile is called directly with the package, instead of through the file prompt.
        form->chooseFile(QStringLiteral(VEZI_TEST_FIXTURES "/anki/legacy2.apkg"));
        // With the deck box checked, the decks become units rather than groups of the chosen unit.
        form->m_ankiDeckUnitBox->setChecked(true);
        form->m_importButton->click();
    });
    s.frame->m_importIntoUnitButton->click();
    QVERIFY(seen);
    QVERIFY2(s.dialogs.texts().last().startsWith(QStringLiteral("单词批量已导入完成!")), qPrintable(s.dialogs.texts().last()));
    // The package's decks 第1课 and 第2课 are appended as units after those that already existed.
    QCOMPARE(items(s.frame->m_unitList),
             (QStringList{UserFolder::seedWordUnit(), QStringLiteral("生活"), QStringLiteral("第1课"), QStringLiteral("第2课")}));
    // The unit the import started from stays current.
    QCOMPARE(s.frame->currentUnit(), QStringLiteral("生活"));
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{"生活第1组"});

    // The new unit opens with its words.
    s.frame->m_unitList->setCurrentRow(2);
    QTRY_COMPARE(items(s.frame->m_groupList), QStringList{"第1课第1组"});
    // The deck unit's first group holds 4 words.
    QTRY_COMPARE(s.frame->m_entryQuery->recordCount(), 4);
}

// A header row naming the columns maps them and is left out of the import.
void TestUserLibraryFrame::headerRowPicksTheColumns_data()
{
    QTest::addColumn<bool>("words");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("boxes"); // the Korean box, then the part of speech (words) and the meaning
    QTest::addColumn<bool>("header");

    // Header names are matched case-insensitively and by name rather than position; e.g.
    // meaning,KOREAN,Pos maps the Korean box to A2, the part of speech to A3 and the meaning to
    // A1.
    QTest::newRow("单词/词性/词意") << true << "单词,词性,词意\n사과,名,苹果\n" << QStringList{"A1", "A2", "A3"} << true;
    QTest::newRow("English, other order and case") << true << "meaning,KOREAN,Pos\n苹果,사과,名\n"
                                                   << QStringList{"A2", "A3", "A1"} << true;
    QTest::newRow("韩语/中文, no part of speech") << true << "韩语,中文\n사과,苹果\n" << QStringList{"A1", "", "A2"} << true;
    QTest::newRow("句子/句意") << false << "句子,句意\n안녕하세요,你好\n" << QStringList{"A1", "A2"} << true;
    QTest::newRow("Meaning/Sentence") << false << "Meaning,Sentence\n你好,안녕하세요\n" << QStringList{"A2", "A1"} << true;
    // Without recognised header names, no box is chosen and skip header stays off.
    QTest::newRow("no header") << true << "사과,名,苹果\n" << QStringList{"", "", ""} << false;
}

void TestUserLibraryFrame::headerRowPicksTheColumns()
{
    QFETCH(bool, words);
    QFETCH(QString, csv);
    QFETCH(QStringList, boxes);
    QFETCH(bool, header);
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    std::unique_ptr<LibraryImportDialog> form;
    if (words)
        form = std::make_unique<WordUnitImportDialog>(test::settings(), *data.db, dialogs, hint, UserFolder::seedWordUnit());
    else
        form = std::make_unique<SentenceUnitImportDialog>(test::settings(), *data.db, dialogs, hint, UserFolder::seedSentenceUnit());
    QTemporaryDir dir;
    const QString headed = dir.filePath(QStringLiteral("headed.csv"));
    // headed.csv has a recognised header, so choosing it first would preset the boxes and skip
    // header.
    QVERIFY(test::writeFile(headed, words ? QByteArray("单词,词性,词意\n") : QByteArray("句子,句意\n")));
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(test::writeFile(path, csv.toUtf8()));
    // What one file proposed does not stay for the next.
    form->chooseFile(headed);
    form->chooseFile(path);

    // An empty text means the box has no column chosen.
    QStringList chosen{form->m_textColumnBox->currentText(), form->m_secondColumnBox->currentText()};
    if (words)
        chosen << form->m_wordMeaningColumnBox->currentText();
    QCOMPARE(chosen, boxes);
    QCOMPARE(form->m_skipHeaderBox->isChecked(), header);
    // The no-header row stops here, because with no column chosen there is nothing to import.
    if (!header)
        return;
    form->m_importButton->click();
    QVERIFY2(dialogs.texts().last().contains(QStringLiteral("共导入1个")), qPrintable(dialogs.texts().last()));
    const QString group = (words ? UserFolder::seedWordUnit() : UserFolder::seedSentenceUnit()) + QStringLiteral("第1组");
    const auto entries = UserLibrary(test::settings(), *data.db, words ? ItemKind::Word : ItemKind::Sentence).entries(group);
    QCOMPARE(entries.size(), size_t(1));
    // The text holds Hangul and the meaning does not, so the columns were not swapped.
    QVERIFY(containsHangul(entries.front().text));
    QVERIFY(!containsHangul(entries.front().meaning));
}

void TestUserLibraryFrame::importDialogHints()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    SentenceGroupImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的句子"), QStringLiteral("我的句子第1组"));
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("句子批量导入(组)"));
    // A group import goes into one named group, so the group size box is hidden.
    QVERIFY(!form.m_groupSizeBox->isVisible());
    // Import without a file gives only a hint.
    form.m_importButton->click();
    QCOMPARE(hint.text(), QStringLiteral("请选择Execl句子文件!"));

    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    // A file of blank lines gives nothing to import, which is reported in a dialog.
    QVERIFY(test::writeFile(empty, QByteArray("\n\n")));
    form.chooseFile(empty);
    form.m_importButton->click();
    QCOMPARE(dialogs.texts().last(), QStringLiteral("没有可用的句子进行导入！"));

    const QString good = dir.filePath(QStringLiteral("s.csv"));
    QVERIFY(test::writeFile(good, QByteArray("안녕,你好\n")));
    form.chooseFile(good);
    // The hints come in order: the sentence column is checked first, then the meaning column.
    form.m_importButton->click();
    QCOMPARE(hint.text(), QStringLiteral("请选择要导入句子的字段!"));
    form.m_textColumnBox->setCurrentIndex(1);
    form.m_importButton->click();
    QCOMPARE(hint.text(), QStringLiteral("请选择要导入句意的字段!"));
    form.m_secondColumnBox->setCurrentIndex(2);
    form.m_importButton->click();
    QVERIFY(dialogs.texts().last().startsWith(QStringLiteral("句子批量已导入完成!")));
    QCOMPARE(UserLibrary(test::settings(), *data.db, ItemKind::Sentence).entries(QStringLiteral("我的句子第1组")).front().meaning,
             QStringLiteral("你好"));

    // A broken workbook is reported and leaves an empty preview.
    const QString broken = dir.filePath(QStringLiteral("broken.xls"));
    QVERIFY(test::writeFile(broken, QByteArray("not a workbook")));
    form.chooseFile(broken);
    // The broken file brings a warning and leaves a preview with 0 rows.
    QCOMPARE(dialogs.shown.last().icon, Dialogs::Icon::Warning);
    QCOMPARE(form.preview().rows, 0);
    hint.hideHint();
}

void TestUserLibraryFrame::importOneRowWithHeader()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.xlsx"));
    // wordSheet(0) gives a sheet whose footer counts 0 records; with skip header on, nothing is
    // imported, imported() stays false and TB_Word stays empty.
    QVERIFY(test::writeFile(path, test::makeXlsx({test::wordSheet(0)})));
    form.chooseFile(path);
    QCOMPARE(form.m_previewFooter->text(), QStringLiteral("记录数:0"));
    form.m_skipHeaderBox->setChecked(true);
    form.m_textColumnBox->setCurrentIndex(1);
    form.m_wordMeaningColumnBox->setCurrentIndex(3);
    form.m_importButton->click();
    QVERIFY(!form.imported());
    Query q(data.db.get());
    q.addLine(QStringLiteral("select count(*) as n from TB_Word"));
    q.open();
    QCOMPARE(q.integer("n"), 0);
}

// The stored code pages cannot hold every character; the editor names the
// ones it cannot keep instead of saving "?" in their place.
void TestUserLibraryFrame::editorRefusesCharactersItCannotKeep_data()
{
    QTest::addColumn<bool>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("named"); // empty: saved as typed
    // The simplified 苹 is named as a character that cannot be kept in the word field.
    QTest::newRow("simplified hanzi in a word") << true << QString::fromUtf8("사과(苹果)") << QString::fromUtf8("苹果")
                                               << QString::fromUtf8("“苹”");
    QTest::newRow("Korean in a meaning") << true << QString::fromUtf8("사과") << QString::fromUtf8("苹果，사과")
                                         << QString::fromUtf8("“사”、“과”");
    QTest::newRow("emoji in a sentence") << false << QString::fromUtf8("좋아요😀") << QString::fromUtf8("好")
                                         << QString::fromUtf8("“😀”");
    // When everything can be kept, no dialog appears and text and meaning are stored exactly as
    // typed.
    QTest::newRow("all kept") << true << QString::fromUtf8("사과(沙果)") << QString::fromUtf8("苹果（水果）") << QString();
}

void TestUserLibraryFrame::editorRefusesCharactersItCannotKeep()
{
    QFETCH(bool, words);
    QFETCH(QString, text);
    QFETCH(QString, meaning);
    QFETCH(QString, named);
    Screen s(words ? ItemKind::Word : ItemKind::Sentence);
    s.frame->m_addEntryButton->click();
    s.type(words ? "sEdit1" : "sMemo1", text);
    s.type(words ? "sMemo1" : "sMemo2", meaning);
    s.frame->m_saveButton->click();
    // The fresh screen saves into the first group of the first unit.
    const QString group = s.library().groups(s.library().units().front()).front();
    if (named.isEmpty()) {
        QVERIFY(s.dialogs.shown.isEmpty());
        QCOMPARE(s.library().entries(group).front().text, text);
        QCOMPARE(s.library().entries(group).front().meaning, meaning);
        return;
    }
    // Exactly one dialog names the characters that cannot be kept.
    QCOMPARE(s.dialogs.shown.size(), 1);
    QVERIFY2(s.dialogs.shown[0].text.contains(named), qPrintable(s.dialogs.shown[0].text));
    QCOMPARE(s.frame->mode(), UserLibraryFrame::Mode::Adding); // still typing, nothing lost
    QCOMPARE(s.text(words ? "sEdit1" : "sMemo1"), text);
    QVERIFY(s.library().entries(group).empty());
}

void TestUserLibraryFrame::importReportsChangedRows()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    WordGroupImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"), QStringLiteral("我的单词第1组"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.csv"));
    // Row 1 can be stored as is; rows 2 and 3 hold characters that are stored as ?.
    QVERIFY(test::writeFile(path, QString::fromUtf8("배,n.,梨\n사과(苹果),n.,苹果\n포도,n.,葡萄 포도\n").toUtf8()));
    form.chooseFile(path);
    form.m_textColumnBox->setCurrentIndex(1);
    form.m_wordMeaningColumnBox->setCurrentIndex(3);
    form.m_importButton->click();
    const QString told = dialogs.texts().last();
    // The report gives each changed row's number and its text before and after, e.g. 苹 in row 2
    // becomes ?.
    QVERIFY2(told.contains(QString::fromUtf8("第2行：『사과(苹果)』→『사과(?果)』")), qPrintable(told));
    QVERIFY2(told.contains(QString::fromUtf8("第3行：『葡萄 포도』→『葡萄 ??』")), qPrintable(told));
    QVERIFY(!told.contains(QString::fromUtf8("第1行")));
    // The report uses the warning icon.
    QCOMPARE(dialogs.shown.last().icon, Dialogs::Icon::Warning);
}

// Batches committed before a failure are shown by the library screen, and
// the learner is told how many were kept.
void TestUserLibraryFrame::partlyFailedImportRefreshesTheLibrary()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    // The trigger aborts any insert once TB_Word already holds 599 rows, so inserting the 600th
    // row fails.
    data.db->execute(QStringLiteral("create trigger no_600 before insert on TB_Word "
                                    "when (select count(*) from TB_Word) >= 599 "
                                    "begin select raise(abort, 'disk full'); end"));
    BalloonHint hint;
    WordGroupImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"), QStringLiteral("我的单词第1组"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.csv"));
    QByteArray rows;
    for (int i = 1; i <= 700; ++i)
        rows += QStringLiteral("단어%1,n.,词%1\n").arg(i).toUtf8();
    QVERIFY(test::writeFile(path, rows));
    form.chooseFile(path);
    form.m_textColumnBox->setCurrentIndex(1);
    form.m_wordMeaningColumnBox->setCurrentIndex(3);
    form.m_importButton->click();
    // Of 700 rows, the 600th insert fails; the batch holding it is dropped while earlier committed
    // batches stay, and the message reports 500 words kept.
    QVERIFY2(dialogs.texts().last().contains(QStringLiteral("已经导入的500个单词已保存")), qPrintable(dialogs.texts().last()));
    // imported() is true after a partial import, so the caller knows to refresh the library.
    QVERIFY(form.imported());
}

void TestUserLibraryFrame::brokenWorkbookClearsTheFile()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    // Two sheets fill the sheet box with two entries.
    QVERIFY(test::writeFile(good, test::makeXlsx({test::wordSheet(3), test::wordSheet(2)})));
    form.chooseFile(good);
    QCOMPARE(form.m_sheetBox->count(), 2);
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    QVERIFY(test::writeFile(broken, QByteArray("not a workbook")));
    // A broken file clears the sheet box, the file field and the preview, instead of leaving the
    // previous workbook's state.
    form.chooseFile(broken);
    QCOMPARE(dialogs.shown.last().icon, Dialogs::Icon::Warning);
    QCOMPARE(form.m_sheetBox->count(), 0);
    QCOMPARE(form.m_fileEdit->text(), QString());
    QCOMPARE(form.preview().rows, 0);
}

// QTEST_MAIN builds the QApplication that the widgets here need and runs every slot of the class.
QTEST_MAIN(TestUserLibraryFrame)
#include "tst_UserLibraryFrame.moc"

// The column titles run to the grid's right edge: no bare strip is left
// beside the last title, however wide the row numbers are.  A sheet wider
// than the grid keeps every column at its full width.
void TestUserLibraryFrame::gridHeadersReachTheRightEdge_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("sheetColumns"); // import preview only
    QTest::newRow("word library") << "words" << 0;
    QTest::newRow("sentence library") << "sentences" << 0;
    QTest::newRow("import preview, two columns") << "import" << 2;
    QTest::newRow("import preview, wider than the grid") << "import" << 9;
}

void TestUserLibraryFrame::gridHeadersReachTheRightEdge()
{
    QFETCH(QString, grid);
    QFETCH(int, sheetColumns);
    // check finds the visually last column. When the other columns leave room in the viewport, the
    // last section must end exactly at the viewport's right edge; when they do not, only the
    // minimum width of the last section is required.
    auto check = [&](QTableView *view, int minimumLast) {
        QVERIFY(view->isVisible());
        QHeaderView *header = view->horizontalHeader();
        QVERIFY(header->count() > 0);
        const int last = header->logicalIndex(header->count() - 1);
        const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
        if (header->length() - header->sectionSize(last) < view->viewport()->width())
            QCOMPARE(right, view->viewport()->width());
        QVERIFY2(header->sectionSize(last) >= minimumLast, qPrintable(QString::number(header->sectionSize(last))));
    };
    if (grid != QLatin1String("import")) {
        Screen s(grid == QLatin1String("words") ? ItemKind::Word : ItemKind::Sentence);
        auto *view = s.child<QTableView>("DBGridEh1");
        // Row numbers of every width: 1 row, then many.
        for (int width : {890, 640, 1200}) {
            s.frame->resize(width, 590);
            s.settle();
            check(view, 20);
            // A failed QVERIFY inside the lambda only returns from the lambda, so the test checks
            // currentTestFailed and stops itself.
            if (QTest::currentTestFailed())
                return;
        }
        return;
    }
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    form.resize(900, 560);
    form.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    QByteArray csv;
    // 30 rows of sheetColumns cells each, e.g. 단어0-0,단어0-1 for two columns.
    for (int r = 0; r < 30; ++r) {
        QStringList cells;
        for (int c = 0; c < sheetColumns; ++c)
            cells << QStringLiteral("단어%1-%2").arg(r).arg(c);
        csv += cells.join(u',').toUtf8() + "\n";
    }
    QVERIFY(test::writeFile(path, csv));
    form.chooseFile(path);
    QTest::qWait(20);
    // The cells hold no header names, so the grid shows exactly sheetColumns columns.
    QCOMPARE(form.m_previewGrid->horizontalHeader()->count(), sheetColumns);
    // In the preview the last column must keep at least 206 pixels.
    check(form.m_previewGrid, 206);
}

// "记录数:" is written in the dialog's own font like its other captions.
void TestUserLibraryFrame::importFooterUsesTheDialogFont()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    for (const bool words : {true, false}) {
        std::unique_ptr<LibraryImportDialog> form;
        if (words)
            form = std::make_unique<WordUnitImportDialog>(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
        else
            form = std::make_unique<SentenceGroupImportDialog>(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的句子"),
                                                               QStringLiteral("我的句子第1组"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.csv"));
        QVERIFY(test::writeFile(path, QByteArray("안녕,你好\n감사,谢谢\n")));
        form->show();
        form->chooseFile(path);
        QCOMPARE(form->m_previewFooter->text(), QStringLiteral("记录数:1"));
        QLabel *sheetCaption = nullptr;
        // The footer's font is compared with the 工作表: caption, found by its text.
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("工作表:"))
                sheetCaption = l;
        QVERIFY(sheetCaption);
        QCOMPARE(form->m_previewFooter->font().family(), sheetCaption->font().family());
        QCOMPARE(form->m_previewFooter->font().families(), sheetCaption->font().families());
        QCOMPARE(form->m_previewFooter->font().pointSize(), sheetCaption->font().pointSize());
    }
}

void TestUserLibraryFrame::hanjaColumnFollowsTheSetting_data()
{
    QTest::addColumn<bool>("showHanja");
    QTest::newRow("显示汉字词 on") << true;
    QTest::newRow("显示汉字词 off") << false;
}

// The word grid shows each word's stored hanja reading in "汉字词" (nothing
// for a native word) while "显示汉字词" is on; at the program's usual window
// size no header or cell is cut short, and the columns fill the grid.
void TestUserLibraryFrame::hanjaColumnFollowsTheSetting()
{
    QFETCH(bool, showHanja);
    // The shell's settings are written with ShowHanja set to the row's value before the program
    // starts.
    test::ProgramShell shell(QString(), [showHanja](IniFile &ini) { SystemSettings::ShowHanja.write(ini, showHanja); });
    {
        // The library lives in its own scope, so it is gone before the frame opens the same
        // database.
        UserLibrary library(test::settings(), *shell.databases().userDatabase, ItemKind::Word);
        const QString unit = UserFolder::seedWordUnit();
        const QString group = UserLibrary::numberedGroup(unit, 1);
        // The brace lists give a leading 0, then text, part of speech and meaning; the third entry
        // has no part of speech.
        library.addEntry(unit, group, {0, QStringLiteral("대학교"), QStringLiteral("名"), QStringLiteral("大学")});
        library.addEntry(unit, group, {0, QStringLiteral("오늘"), QStringLiteral("名"), QStringLiteral("今天")});
        library.addEntry(unit, group, {0, QStringLiteral("안녕히 계세요"), QString(),
                                       QStringLiteral("再见（对留下的人说，离开的人用）")});
    }
    shell.form->resize(1002, 666);
    shell.form->show();
    auto *frame = qobject_cast<UserLibraryFrame *>(shell.form->host().openModule(ModuleCode::UserWordFrame));
    QVERIFY(frame);
    QTRY_COMPARE(frame->m_entryQuery->recordCount(), 3);
    test::settle();
    // Screenshots are saved only when VEZI_SHOTS names a folder, one file per setting.
    if (const QByteArray shots = qgetenv("VEZI_SHOTS"); !shots.isEmpty())
        test::saveScreenshot(shell.form.get(), QStringLiteral("%1/user-words-hanja-%2.png")
                                                   .arg(QString::fromLocal8Bit(shots), showHanja ? "on" : "off"));

    QTableView *grid = frame->m_entryGrid;
    QAbstractItemModel *model = grid->model();
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("词意"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("汉字词"));
    // The hanja column shows 大学校（大學校） for 대학교 and nothing for 오늘.
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("大学校（大學校）"));
    QCOMPARE(model->index(1, 3).data().toString(), QString());
    // The column exists whatever the setting; it is only hidden when the setting is off.
    QCOMPARE(grid->isColumnHidden(3), !showHanja);

    QHeaderView *header = grid->horizontalHeader();
    int right = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const QString name = model->headerData(column, Qt::Horizontal).toString();
        const int width = header->sectionSize(column);
        // A header needs its text's advance plus the header margin on each side.
        const int headerNeeds = header->fontMetrics().horizontalAdvance(name)
            + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QVERIFY2(headerNeeds <= width, qPrintable(name));
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, column);
            QVERIFY2(grid->sizeHintForIndex(cell).width() <= width,
                     qPrintable(name + QStringLiteral(": ") + cell.data().toString()));
        }
        // right tracks the end of the last visible column, which must meet the viewport's right
        // edge.
        right = header->sectionViewportPosition(column) + width;
    }
    QCOMPARE(right, grid->viewport()->width());
    // The frame is closed through the host, which opened it.
    shell.form->host().closeActiveFrame();
}
