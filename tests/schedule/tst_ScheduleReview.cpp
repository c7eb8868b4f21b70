/*
 * Tests the daily review feature end to end: the today-review button's remaining count and its
 * empty-day message, the review dialog's reveal-then-grade flow over an overdue card and a new
 * card, the choice between a bundled recording and speech, the statistics entry points from the
 * bar menu and the home row, and the schedule settings dialog. Each test builds its own fixture
 * (LibraryFixture, ProgramShell or TestHome) and a FakeDialogs, whose collected message texts are
 * what the assertions read. Where a test seeds data, it does so inside an inner scope, so the
 * ReviewStore and UserLibrary objects are destroyed before ProgramServices and the dialog read the
 * same database.
 */
#include "../userlib/LibraryFixture.h"
#include "ProgramShell.h"

#include "app/BarFrames.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "shell/FrameBar.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/schedule/ReviewStore.h"
#include "data/library/UserLibrary.h"
#include "core/Dialogs.h"
#include "shell/ModuleRegistry.h"
#include "core/IniFile.h"
#include "words/ScheduleReviewDialog.h"
#include "words/ScheduleSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vezi;

// Qt Test case; QTEST_MAIN runs each private slot as one test, in declaration order.
class TestScheduleReview : public QObject
{
    Q_OBJECT
private slots:
    void emptyDaySaysSo();
    void sessionGradesWithFourButtons();
    void speaksRecordingElseSpeech();
    void barMenuOpensReviewAndStatistics();
    void homeRowRunsTheStatisticsCommand();
    void settingsDialogStoresOnOk();
};

// With nothing graded and no user entries, the button counts 0 and openSession reports the empty
// day through FakeDialogs.
void TestScheduleReview::emptyDaySaysSo()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    TodayReviewButton button(services);
    button.refresh();
    QCOMPARE(button.text(), QStringLiteral("今日复习\n剩余 0"));
    button.openSession();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("今天没有需要复习的内容。")});
}

void TestScheduleReview::sessionGradesWithFourButtons()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    {
        ReviewStore store(test::settings(), *f.db);
        FsrsParameters p;
        // Fuzz off, so the due date stored for this rating and time is fixed rather than
        // randomised.
        p.fuzz = false;
        // Forty days back, so the Easy card is overdue today; the count of 2 below relies on this.
        const qint64 past = QDateTime::currentMSecsSinceEpoch() - 40 * Fsrs::MsPerDay;
        store.grade({ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第1课"), QStringLiteral("사과")},
                    QStringLiteral("苹果"), Rating::Easy, past, 0, Fsrs(p));
        // The learner's own sentence waits as a new card.
        const QString unit = UserFolder::seedSentenceUnit();
        UserLibrary(test::settings(), *f.db, ItemKind::Sentence)
            .addEntry(unit, UserLibrary::numberedGroup(unit, 1), {0, QStringLiteral("안녕하세요."), {}, QStringLiteral("你好。")});
    }
    ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    TodayReviewButton button(services);
    button.refresh();
    // Two remain: the overdue word plus the learner's new sentence.
    QCOMPARE(button.text(), QStringLiteral("今日复习\n剩余 2"));

    ScheduleReviewDialog dialog(services, *f.db);
    // start() must succeed, because both cards are waiting.
    QVERIFY(dialog.start());
    auto *word = dialog.findChild<QLabel *>(QStringLiteral("ReviewWordLabel"));
    auto *meaning = dialog.findChild<QLabel *>(QStringLiteral("ReviewMeaningLabel"));
    auto *reveal = dialog.findChild<QPushButton *>(QStringLiteral("ShowAnswerButton"));
    auto *again = dialog.findChild<QPushButton *>(QStringLiteral("GradeAgainButton"));
    auto *good = dialog.findChild<QPushButton *>(QStringLiteral("GradeGoodButton"));
    auto *easy = dialog.findChild<QPushButton *>(QStringLiteral("GradeEasyButton"));
    QVERIFY(word && meaning && reveal && again && good && easy);
    dialog.show();

    // The overdue review first: the meaning waits for "显示答案".
    QCOMPARE(word->text(), QStringLiteral("사과"));
    // Before the answer is revealed, the meaning is hidden and the grade buttons are disabled.
    QVERIFY(meaning->isHidden());
    QVERIFY(!good->isEnabled());
    QVERIFY(again->text().startsWith(QStringLiteral("重来\n")));
    // Each grade button shows its label, then the next interval on a second line; Again on this
    // review card gives ten minutes.
    QCOMPARE(again->text(), QStringLiteral("重来\n10分钟"));
    // Easy's interval grows with the card's stability, so the test accepts either a month or a day
    // unit.
    QVERIFY(easy->text().endsWith(QStringLiteral("个月")) || easy->text().endsWith(QStringLiteral("天")));
    reveal->click();
    QVERIFY(!meaning->isHidden());
    QCOMPARE(meaning->text(), QStringLiteral("苹果"));
    // Grading moves the dialog straight to the next card in the same labels.
    good->click();

    // Then the new sentence of the learner's own library.
    QCOMPARE(word->text(), QStringLiteral("안녕하세요."));
    // For a new card, Hard shows the short learning step rather than a day interval.
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("GradeHardButton"))->text(), QStringLiteral("困难\n6分钟"));
    reveal->click();
    easy->click();
    // After the last card, the completion notice goes through FakeDialogs.
    QVERIFY(dialogs.texts().contains(QStringLiteral("今日复习已完成！")));

    ReviewStore store(test::settings(), *f.db);
    // Three log entries: the seeded Easy grade plus the two grades made in this session.
    QCOMPARE(store.logCount(), qint64(3));
    // An empty fault string means the store found its records consistent.
    QCOMPARE(store.consistencyFault(), QString());
    // refresh() recounts from the store, which now has nothing left for today.
    button.refresh();
    QCOMPARE(button.text(), QStringLiteral("今日复习\n剩余 0"));
}

// A bundled word plays its recording from the book, as the drills do; the
// learner's own word, which has none, is spoken by the speech engine.
void TestScheduleReview::speaksRecordingElseSpeech()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    // Opens the menu database with the program's password, only to find which data file holds the
    // default book's words.
    Database menu(QString::fromLatin1(DataFiles::MenuData));
    menu.setFileName(QString::fromLatin1(DataFiles::MenuFile));
    menu.setPassword(Secrets::databasePassword(test::settings()));
    const QString book = DataFiles::defaultBook();
    const QString lesson = QStringLiteral("vivodu(一) 第1课");
    LessonItem bundled;
    {
        const QString fileName = LessonCatalog(menu, *f.db).fileNameOf(ItemKind::Word, book);
        QVERIFY(!fileName.isEmpty());
        Database data(QStringLiteral("Book"));
        data.setFileName(Paths::resolve(QStringLiteral("data/") + fileName));
        data.setPassword(Secrets::databasePassword(test::settings()));
        // Keeps the first word of the lesson that has a Korean recording, so the review has audio
        // to play.
        for (const LessonItem &item : readLessonItems(test::settings(), data, ItemKind::Word, lesson))
            if (!item.soundKorean.isEmpty() && bundled.text.isEmpty())
                bundled = item;
    }
    QVERIFY(!bundled.text.isEmpty());
    {
        ReviewStore store(test::settings(), *f.db);
        FsrsParameters p;
        p.fuzz = false;
        // Graded Good forty days ago, so this bundled word is due and shown before the user's new
        // word.
        store.grade({ItemKind::Word, book, lesson, bundled.text}, bundled.meaning, Rating::Good,
                    QDateTime::currentMSecsSinceEpoch() - 40 * Fsrs::MsPerDay, 0, Fsrs(p));
        const QString unit = UserFolder::seedWordUnit();
        UserLibrary(test::settings(), *f.db, ItemKind::Word)
            .addEntry(unit, UserLibrary::numberedGroup(unit, 1), {0, QStringLiteral("사과"), QStringLiteral("n."), QStringLiteral("苹果")});
    }
    ProgramServices about(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    // The dialog writes the recording it plays to this temporary file.
    const QString played = Paths::writable(QStringLiteral("Temp/Sound.mp3"));
    ScheduleReviewDialog dialog(about, *f.db);
    QVERIFY(dialog.start());
    auto *word = dialog.findChild<QLabel *>(QStringLiteral("ReviewWordLabel"));
    QCOMPARE(word->text(), bundled.text);
    QFile recording(played);
    QVERIFY(recording.open(QIODevice::ReadOnly));
    // The file's bytes equal the book's recording, so the recording itself was played.
    QVERIFY(recording.readAll() == bundled.soundKorean);
    recording.close();
    QVERIFY(about.soundPlay()->isLoaded(3));

    dialog.findChild<QPushButton *>(QStringLiteral("ShowAnswerButton"))->click();
    dialog.findChild<QPushButton *>(QStringLiteral("GradeEasyButton"))->click();
    QCOMPARE(word->text(), QStringLiteral("사과"));
    // The temporary file is gone once the user's word is shown, yet the same sound slot is loaded
    // with a positive duration, which is the speech engine's audio.
    QVERIFY(!QFile::exists(played));
    QVERIFY(about.soundPlay()->isLoaded(3));
    QVERIFY(about.soundPlay()->durationMs(3) > 0);
}

// The bar's "单词复习" carries "今日复习" and "学习统计" in its menu; both open
// over the main window.
void TestScheduleReview::barMenuOpensReviewAndStatistics()
{
    // Builds the whole program window; the empty string is the shell's start argument.
    test::ProgramShell shell{QString()};
    QVERIFY(shell.form);
    test::FakeDialogs &dialogs = shell.dialogs;
    std::unique_ptr<ProgramServices> &about = shell.services;
    std::unique_ptr<MainWindow> &form = shell.form;
    form->show();
    // Opens the bar's group first, and processEvents lets that take effect before BarFrame2 is
    // looked up.
    form->findChild<FrameBar *>(QStringLiteral("sFrameLookBar1"))->openGroup(1);
    QCoreApplication::processEvents();
    auto *bar = form->findChild<BarFrame *>(QStringLiteral("BarFrame2"));
    QVERIFY(bar);
    QToolButton *review = bar->button(2);
    QCOMPARE(review->text(), QStringLiteral("单词复习"));
    QVERIFY(review->menu());
    auto *today = review->menu()->findChild<QAction *>(QStringLiteral("TodayReviewAction"));
    auto *stats = review->menu()->findChild<QAction *>(QStringLiteral("StatisticsAction"));
    QVERIFY(today && stats);
    QCOMPARE(today->text(), QStringLiteral("今日复习"));
    QCOMPARE(stats->text(), QStringLiteral("学习统计"));

    // Nothing due on a first day: the session says so.
    today->trigger();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("今天没有需要复习的内容。")});

    QString opened;
    QWidget *parentWindow = nullptr;
    // Queued before the trigger, this runs inside the modal form's own event loop: it records the
    // form's name and owning window, then closes the form so the trigger returns.
    QTimer::singleShot(0, form.get(), [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            parentWindow = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
            modal->close();
        }
    });
    stats->trigger();
    QCOMPARE(opened, QStringLiteral("StatisticsForm"));
    QCOMPARE(parentWindow, form.get());
    // The window is reset before the services it was built with.
    form.reset();
    about.reset();
}

// The home page's "学习统计" goes through the program's statistics command
// (the word module knows nothing of the statistics page).
void TestScheduleReview::homeRowRunsTheStatisticsCommand()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    QWidget home;
    // The row is parented to home, which also serves as the context object for the timer below.
    QWidget *row = makeTodayReviewRow(services, &home);
    auto *stats = row->findChild<QPushButton *>(QStringLiteral("StatisticsButton"));
    QVERIFY(stats);
    QCOMPARE(stats->text(), QStringLiteral("学习统计"));
    QString opened;
    QTimer::singleShot(0, &home, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    stats->click();
    // With no command registered, the button opens the statistics form itself.
    QCOMPARE(opened, QStringLiteral("StatisticsForm"));

    // The button runs whatever the program registers under that name.
    int runs = 0;
    // Registering a command under StatisticsCommand takes over the button: no timer is armed for
    // this click, so it must run the lambda and open no modal form.
    services.modules().addCommand(QString::fromLatin1(ModuleRegistry::StatisticsCommand), [&runs] { ++runs; });
    stats->click();
    QCOMPARE(runs, 1);
}

void TestScheduleReview::settingsDialogStoresOnOk()
{
    // A fresh home, so the dialog starts from the default settings.
    test::TestHome home;
    test::FakeDialogs dialogs;
    {
        ScheduleSettingsDialog dialog(test::settings(), dialogs);
        // Defaults: 20 new cards a day, 200 reviews a day, retention 0.90.
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("NewPerDaySpin"))->value(), 20);
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("ReviewsPerDaySpin"))->value(), 200);
        auto *retention = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("RetentionSpin"));
        QCOMPARE(retention->value(), 0.90);
        retention->setValue(0.99); // held to the allowed range
        // 0.97 is the spin box's maximum.
        QCOMPARE(retention->value(), 0.97);
        dialog.findChild<QSpinBox *>(QStringLiteral("NewPerDaySpin"))->setValue(35);
        dialog.findChild<QCheckBox *>(QStringLiteral("FuzzCheck"))->setChecked(false);
        // Cancel drops every edit, so no schedule key is written.
        dialog.findChild<QPushButton *>(QStringLiteral("ScheduleCancelButton"))->click();
        QVERIFY(!test::settings().hasKey(QStringLiteral("Schedule"), QStringLiteral("NewPerDay")));
    }
    ScheduleSettingsDialog dialog(test::settings(), dialogs);
    dialog.findChild<QSpinBox *>(QStringLiteral("NewPerDaySpin"))->setValue(35);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("RetentionSpin"))->setValue(0.85);
    dialog.findChild<QCheckBox *>(QStringLiteral("FuzzCheck"))->setChecked(false);
    dialog.findChild<QPushButton *>(QStringLiteral("ScheduleOkButton"))->click();
    // Reads the ini file back, so the values must have been written to disk on OK; reviewsPerDay,
    // left alone, keeps its default of 200.
    const ScheduleSettings s = ScheduleSettings::read(IniFile(test::settings().fileName()));
    QCOMPARE(s.newPerDay, 35);
    QCOMPARE(s.reviewsPerDay, 200);
    QCOMPARE(s.desiredRetention, 0.85);
    QVERIFY(!s.fuzz);
}

QTEST_MAIN(TestScheduleReview)
#include "tst_ScheduleReview.moc"
