// The program from start to close on a real X server with the real audio
// back end: the same start-up as main(), the learner's clicks and keys as Qt
// input events, the program's own dialogs answered on screen.  Pictures of
// each step go to e2e-shots/ in the build folder.

#include "AutoDialogs.h"
#include "TwoSetKeys.h"
#include "shell/DrillGrid.h"
#include "core/AnswerJudge.h"
#include "words/DictationPage.h"
#include "words/WordReviewFrame.h"
#include "LayoutCheck.h"
#include "PulseProbe.h"
#include "LocalHttpServer.h"
#include "TestHome.h"
#include "XServer.h"
#include "XlsxFixture.h"
#include "app/HelpLinks.h"
#include "app/HelpWindow.h"
#include "app/BarFrames.h"
#include "app/LessonMenus.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/Startup.h"
#include "app/FullScreenWindow.h"
#include "app/AboutWindow.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/AudioFileReader.h"
#include "media/QtAudioBackend.h"
#include "media/SoundPlay.h"
#include "core/IniFile.h"
#include "data/db/Query.h"
#include "sentences/SentenceReadingFrame.h"
#include "sentences/LessonExportFrame.h"
#include "shell/AnswerDiffView.h"
#include "AnswerMistakes.h"
#include "shell/FrameBar.h"
#include "shell/LessonPopupMenu.h"
#include "userlib/LibraryImportDialog.h"
#include "userlib/UserLibraryFrame.h"
#include "words/WordMemorisationFrame.h"
// The line game is written alongside this test; the step that plays it is
// built once the module is in the tree.
#include "games/PictureMatchGame.h"
#if __has_include("games/LineMatchGame.h")
#include "games/LineMatchGame.h"
// Defined only when the line game's header exists; the steps that play that game are compiled only
// then.
#define VEZI_E2E_LINE_GAME 1
#endif

#include <QApplication>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace vezi;

namespace {

// Screen size of the private Xvfb, handed to prepareDisplay in main().
constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
// The smallest window the program allows (on screens shorter than 768
// pixels): 1010 × 600 with the window frame, the client area 8 × 34 less.
const QSize kSmallestClient(1010 - 8, 600 - 34);

// Settings sections written in initTestCase.
const QString kWords = QStringLiteral("WordSteno");
const QString kVoiceOut = QStringLiteral("VoiceOut");

// The navigation buttons that open a module: group, button, module code.
struct NavButton
{
    // group is the index of the navigation bar group whose title is clicked. number is handed as
    // is to the open group frame's button(). code is the module that must become active after the
    // click.
    int group;
    int number;
    int code;
};
// openByNavigation takes the first entry with a matching code; openEveryModule and layout_data
// walk the entries in this order.
const NavButton kNavigation[] = {
    {0, 1, ModuleCode::VoiceFrame1},      {0, 2, ModuleCode::VoiceFrame2},
    {0, 3, ModuleCode::VoiceFrame3},      {1, 1, ModuleCode::WordFrame01},
    {1, 2, ModuleCode::WordFrame02},      {1, 3, ModuleCode::MiniWord},
    {1, 4, ModuleCode::TextFrame01},      {2, 1, ModuleCode::VoiceRepeatFrame},
    {2, 2, ModuleCode::VoiceOutFrame},    {2, 3, ModuleCode::ReadTranFrame},
    {2, 4, ModuleCode::GrammarFrame},     {3, 1, ModuleCode::GameFrame1},
    {3, 2, ModuleCode::GameFrame2},       {4, 3, ModuleCode::UserWordFrame},
    {4, 4, ModuleCode::UserSentenceFrame},
};

// Layout faults already known, by "frame name/size": the row is marked
// expected-fail with this note until the frame is fixed.
const QHash<QString, QString> kKnownLayoutFaults = {};

// VEZI_E2E_SHOTS comes from the build. initTestCase empties and recreates this folder at the start
// of each run.
QString shotsDir()
{
    return QStringLiteral(VEZI_E2E_SHOTS);
}

// "3.vivodu(一) 第3课" -> "vivodu(一) 第3课"
QString menuName(const QAction *action)
{
    // Only a leading run of digits followed by a dot is removed; "&&" becomes "&" while a single
    // mnemonic "&" stays in place.
    static const QRegularExpression number(QStringLiteral("^\\d+\\."));
    QString text = action->text();
    text.remove(number);
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The list's item texts in order, for comparing whole lists.
QStringList listItems(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Closes the innermost popup each time until none is active, so a failed menu walk leaves no open
// menu to take the next step's clicks.
void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Runs `drive` on a modal dialog of type T once it is on screen (from inside
// the dialog's own event loop).  Returns the flag the caller checks after
// the dialog closed.
template<typename T>
std::shared_ptr<QString> driveModal(std::function<QString(T *)> drive)
{
    // The outcome starts as a failure text, so a dialog that never appears reads as a failure;
    // drive returns an empty string for success.
    auto outcome = std::make_shared<QString>(QStringLiteral("the dialog never showed"));
    // The timer has no parent; it deletes itself once it has driven the dialog or after 10
    // seconds, 400 ticks of 25 ms.
    auto *timer = new QTimer;
    timer->setInterval(25);
    auto waited = std::make_shared<int>(0);
    // The slot runs from whichever event loop is turning, including the modal dialog's own exec
    // loop, which is how it reaches a dialog that blocks the code that opened it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, outcome, drive] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        // The dialog must be the active modal widget, of type T, with an exposed window, so clicks
        // and pictures land on a dialog that has been drawn.
        if (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
            timer->stop();
            timer->deleteLater();
            // A short wait lets the dialog finish its first paint before drive acts on it.
            QTest::qWait(30);
            *outcome = drive(dialog);
            // On a failure text a dialog that is still open is rejected, so its exec loop returns
            // and the step does not hang.
            if (!outcome->isEmpty() && dialog->isVisible())
                dialog->reject();
            return;
        }
        // After 10 seconds without a matching dialog the timer stops, and the outcome keeps its
        // failure text.
        if ((*waited += 25) > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return outcome;
}

} // namespace

// Slots run in the order declared, and later steps use what earlier ones leave behind. The word
// module opened by pickLesson serves the steps up to fullScreenWindow. The line game from
// winLineGame is still open for answerFeedbackAndGameResult. The import flagged in m_imported is
// needed for the export and own-lesson steps.
class TestEndToEnd : public QObject
{
    Q_OBJECT
public:
    // An empty displayProblem means an X server answered; otherwise initTestCase skips every step
    // with this reason.
    explicit TestEndToEnd(QString displayProblem) : m_displayProblem(std::move(displayProblem)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startAndShow();
    void openEveryModule();
    void layout_data();
    void layout();
    void pickLesson();
    void autoSpeakTwoWords();
    void spellingAnswer();
    // Pictures of the screens whose look matters most, each checked for
    // clipped and overlapping controls: follow-read, the full-screen
    // window, the letter chart and a picture-game board with the course's
    // longest meanings.
    void followReadPage();
    void fullScreenWindow();
    // A learner without a Korean input method: a dictation answered on the
    // Latin keys (2-set), the keyboard on screen, a wrong answer that waits.
    void dictationOnLatinKeys();
    void letterChart();
    void pictureGameLongestMeanings();
    void winLineGame();
    // Pictures of a wrong sentence with its differences marked and of a
    // game's result.
    void answerFeedbackAndGameResult();
    void importWorkbook();
    void exportGroupToMp3();
    // What a new learner meets: the own lesson speaks, the help window.
    void ownLessonSpeaks();
    void helpInItsOwnWindow();
    void translationPane();
    // Pictures of the screens mended for the learner: a word with its hanja,
    // the settings' 练习 group, the statistics at the normal window size.
    void mendedScreens();
    void closeWithQuestion();

private:
    // Valid only while m_program is set; each step runs REQUIRE_PROGRAM before calling it.
    MainWindow &window() const { return m_program->mainWindow(); }
    ModuleHost &host() const { return window().host(); }
    QString shotFile(const QString &name);
    void shot(const QString &name);
    // Clicks like a learner: the group title (unless that group is open, a
    // click would close it), then the button.
    void clickNavigation(int group, int number);
    // Opens a module through its navigation button and waits until it runs.
    ModuleFrame *openByNavigation(int code);
    // Walks a popup menu by item names with mouse clicks; a picture of the
    // open menus is taken before the last click when picture is given.
    bool chooseFromMenu(QMenu *menu, const QStringList &names, const QString &picture, QString *error);
    void settle(int ms = 150);
    // Waits until the active frame has faded in and loaded its lesson.
    void waitUntilSettled();
    // Runs the layout check on `root`, adds what it finds to the report and
    // fails the step when it finds anything.
    void checkLayout(QWidget *root, const QString &name);

    QString m_displayProblem;
    // Started in initTestCase; the elapsed time is printed at cleanup.
    QElapsedTimer m_clock;
    // Created in initTestCase before test::settings() is first written.
    std::unique_ptr<test::TestHome> m_home;
    // Must outlive m_program, which is built holding a reference to it; cleanupTestCase resets the
    // program first, and member destruction order does the same.
    std::unique_ptr<test::AutoDialogs> m_dialogs;
    std::unique_ptr<ProgramWindows> m_program;
    // Temporary folder for the workbook and the MP3 output, removed with the test object.
    QTemporaryDir m_files;
    // Running picture number; every shotFile() call takes the next one.
    int m_shot = 0;
    // Lines written to layout-report.txt at cleanup.
    QStringList m_layoutReport;
    // Set only when importWorkbook reaches its end; exportGroupToMp3 and ownLessonSpeaks skip
    // without it.
    bool m_imported = false;
};

// Skips the step when startAndShow failed or the main window is no longer shown, so one early
// failure does not turn into calls through a null m_program.
#define REQUIRE_PROGRAM()                                                                          \
    do {                                                                                           \
        if (!m_program || !window().isVisible())                                                   \
            QSKIP("the program is not running (an earlier step failed)");                          \
    } while (false)

void TestEndToEnd::initTestCase()
{
    m_clock.start();
    if (!m_displayProblem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("No X server could be started: %1.").arg(m_displayProblem)));
    QString why;
    if (!test::Pulse::serverAnswers(&why))
        QSKIP(qPrintable(why + QStringLiteral(": run the tests through ./test.sh, which starts a private "
                                              "PulseAudio server (scripts/pulse.sh)")));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Hiding the main window (for the mini window) or closing it (at the end) must not stop the
    // application.
    QApplication::setQuitOnLastWindowClosed(false);

    // Old pictures are removed, so every file in the folder comes from this run.
    QDir(shotsDir()).removeRecursively();
    QVERIFY(QDir().mkpath(shotsDir()));

    m_home = std::make_unique<test::TestHome>();
    IniFile &ini = test::settings();
    // A learner past the first run (the first run would open the help page
    // in the browser) who has switched the tips off.
    ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 0);
    // Short speaking cycles: each word once in Korean, a one-second pause.
    ini.writeInteger(kWords, QStringLiteral("QwSpeakCiShu"), 1);
    ini.writeInteger(kWords, QStringLiteral("ChiSpeakCiShu"), 0);
    ini.writeBool(kWords, QStringLiteral("SpeakChinese"), false);
    ini.writeInteger(kWords, QStringLiteral("JGTime"), 1);
    ini.writeBool(kWords, QStringLiteral("RandomOrder"), false);
    ini.writeBool(kWords, QStringLiteral("LoopSpeak"), false);
    // MP3 export writes into the temporary folder, and exportGroupToMp3 checks the file's path
    // against it.
    ini.writeString(kVoiceOut, QStringLiteral("OutPath"), m_files.filePath(QStringLiteral("mp3")));
    ini.writeBool(kVoiceOut, QStringLiteral("RandomOrder"), false);
    ini.writeInteger(kVoiceOut, QStringLiteral("JGTime"), 1);
    ini.writeInteger(kVoiceOut, QStringLiteral("QwSpeakCiShu"), 1);
    ini.writeInteger(kVoiceOut, QStringLiteral("ChiSpeakCiShu"), 1);

    // Links the program would open in the browser are only recorded (AutoDialogs::opened).
    m_dialogs = std::make_unique<test::AutoDialogs>();
    // prepareUserFolder receives the auto-answering dialogs, so they are created just before it.
    Startup::prepareApplication();
    QVERIFY(Startup::prepareUserFolder(test::settings(), *m_dialogs));
}

void TestEndToEnd::cleanupTestCase()
{
    // The program goes before the dialogs it refers to.
    m_program.reset();
    m_dialogs.reset();
    // The report file is written only when some step recorded layout lines.
    if (!m_layoutReport.isEmpty()) {
        QFile report(shotsDir() + QStringLiteral("/layout-report.txt"));
        if (report.open(QIODevice::WriteOnly | QIODevice::Text))
            report.write(m_layoutReport.join(u'\n').toUtf8() + '\n');
    }
    qInfo("end-to-end run: %.1f s", double(m_clock.elapsed()) / 1000.0);
}

// Each call takes a new number, whether or not a picture is saved; the 7th call with "home" gives
// <shots>/07-home.png.
QString TestEndToEnd::shotFile(const QString &name)
{
    return QStringLiteral("%1/%2-%3.png").arg(shotsDir()).arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name);
}

void TestEndToEnd::settle(int ms)
{
    QTest::qWait(ms);
}

void TestEndToEnd::waitUntilSettled()
{
    ModuleFrame *frame = host().activeFrame();
    if (!frame)
        return;
    // The frame may be closed during the wait; the QPointer then reads null and ends it.
    QPointer<ModuleFrame> guard(frame);
    // A frame without a direct child timer named Timer1 is waited on for its fade alone.
    auto *load = frame->findChild<QTimer *>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly);
    // Settled means no graphics effect is left on the frame (the fade-in is over) and the load
    // timer is idle. After 10 seconds a warning is printed and the step goes on.
    if (!QTest::qWaitFor([&] { return !guard || (!guard->graphicsEffect() && !(load && load->isActive())); }, 10000))
        qWarning("%s did not settle", qPrintable(frame->objectName()));
    settle(100);
}

void TestEndToEnd::checkLayout(QWidget *root, const QString &name)
{
    const QStringList problems = test::findLayoutProblems(root);
    m_layoutReport << QStringLiteral("%1 (%2×%3): %4")
                          .arg(name)
                          .arg(root->width())
                          .arg(root->height())
                          .arg(problems.isEmpty() ? QStringLiteral("fine")
                                                  : QString::number(problems.size()) + QStringLiteral(" problems"));
    for (const QString &p : problems)
        m_layoutReport << QStringLiteral("    ") + p;
    // The report lines are recorded before this check, so the report keeps every finding even when
    // the step fails.
    QVERIFY2(problems.isEmpty(), qPrintable(name + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))));
}

// The picture covers the main window's screen area, so menus and dialogs over it are in it too.
void TestEndToEnd::shot(const QString &name)
{
    settle(80);
    const QString file = shotFile(name);
    if (!test::saveScreenPicture(&window(), file))
        qWarning("could not save %s", qPrintable(file));
}

void TestEndToEnd::clickNavigation(int group, int number)
{
    FrameBar *bar = window().frameBar();
    if (bar->openIndex() != group)
        QTest::mouseClick(bar->titleButton(group), Qt::LeftButton);
    // QTRY_VERIFY, QCOMPARE and QVERIFY return from this helper only; callers check
    // QTest::currentTestFailed() after the call.
    QTRY_VERIFY(window().openGroupFrame());
    QCOMPARE(bar->openIndex(), group);
    QToolButton *button = window().openGroupFrame()->button(number);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Null when the code is not in kNavigation, the click's checks failed, or the module has not
// become active within 5 seconds.
ModuleFrame *TestEndToEnd::openByNavigation(int code)
{
    for (const NavButton &nav : kNavigation) {
        if (nav.code != code)
            continue;
        clickNavigation(nav.group, nav.number);
        if (QTest::currentTestFailed())
            return nullptr;
        if (!QTest::qWaitFor([this, code] { return host().activeModuleCode() == code; }, 5000)) {
            qWarning("module %d did not open (active: %d)", code, host().activeModuleCode());
            return nullptr;
        }
        waitUntilSettled();
        return host().activeFrame();
    }
    return nullptr;
}

bool TestEndToEnd::chooseFromMenu(QMenu *menu, const QStringList &names, const QString &picture, QString *error)
{
    for (int level = 0; level < names.size(); ++level) {
        // At the first level this is the menu opened by the caller's click; at deeper levels it is
        // the sub-menu opened by the previous click.
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000)) {
            *error = QStringLiteral("menu for '%1' did not open").arg(names[level]);
            closePopups();
            return false;
        }
        QAction *found = nullptr;
        QStringList seen;
        // The last action with a matching name wins; seen gathers every name for the error text.
        for (QAction *a : menu->actions()) {
            seen << menuName(a);
            if (menuName(a) == names[level])
                found = a;
        }
        if (!found) {
            *error = QStringLiteral("no '%1' in the menu (%2)").arg(names[level], seen.join(QStringLiteral(", ")));
            closePopups();
            return false;
        }
        // Clicks land on the centre of the action, in the menu's own coordinates.
        const QPoint at = menu->actionGeometry(found).center();
        const bool last = level == names.size() - 1;
        // The pointer hovers first, so the item shows highlighted. The picture covers the main
        // window joined with every visible menu, because sub-menus can reach past the window.
        if (last && !picture.isEmpty()) {
            QTest::mouseMove(menu, at);
            settle(120);
            QRect area = window().frameGeometry();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QMenu *>(w) && w->isVisible())
                    area = area.united(w->frameGeometry());
            test::saveScreenPicture(area, shotFile(picture));
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        // An item on the way down must have a sub-menu, which becomes the menu for the next level.
        if (!last) {
            if (!found->menu()) {
                *error = QStringLiteral("'%1' has no sub-menu").arg(names[level]);
                closePopups();
                return false;
            }
            menu = found->menu();
        }
    }
    return true;
}

// ---- the steps ------------------------------------------------------------

void TestEndToEnd::startAndShow()
{
    // A picture of the splash window while it shows (it closes itself).
    const QString splashShot = shotFile(QStringLiteral("splash"));
    // The about window is no longer visible once construction returns (checked below), so this
    // picture is taken only if events run while the program is being constructed.
    QTimer::singleShot(1500, this, [splashShot] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *about = qobject_cast<AboutWindow *>(top); about && about->isVisible())
                test::saveScreenPicture(about, splashShot);
    });
    m_program = std::make_unique<ProgramWindows>(test::settings(), *m_dialogs);
    // The splash has closed itself by the time construction returns.
    QVERIFY(!m_program->about().isVisible());

    // dynamic_cast gives null when the sound player uses any other back end.
    auto *backend = dynamic_cast<QtAudioBackend *>(&m_program->services().soundPlay()->backend());
    QVERIFY2(backend, "the player does not use the Qt Multimedia back end");
    QVERIFY2(backend->hasOutputDevice(), "no audio output device: the player fell back to the silent sink");
    qInfo("audio output: %s", qPrintable(backend->outputDeviceName()));

    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QCOMPARE(window().windowTitle(), QStringLiteral("vezi v5.0"));
    QVERIFY(window().findChild<QWidget *>(QStringLiteral("MainPan"))->isVisible());
    // No link was handed to the desktop during start-up.
    QVERIFY(m_dialogs->opened.isEmpty());
    shot(QStringLiteral("home"));
}

void TestEndToEnd::openEveryModule()
{
    REQUIRE_PROGRAM();
    QStringList missing;
    for (const NavButton &nav : kNavigation) {
        const auto info = m_program->services().modules().find(nav.code);
        // A code counts as missing when the registry has no entry for it, or the entry can neither
        // build a frame nor open a window. Missing codes are listed at the end, not failed.
        if (!info || (!info->createFrame && !info->window)) {
            missing << QString::number(nav.code);
            continue;
        }
        clickNavigation(nav.group, nav.number);
        // clickNavigation's failed checks return from it only, so the failure is caught here.
        if (QTest::currentTestFailed())
            return;
        if (info->window) {
            // The mini window takes the main window's place.
            QTRY_VERIFY(!window().isVisible());
            // The registry's window function is asked for the mini window, which must then be
            // visible and exposed.
            QWidget *mini = info->window(m_program->services());
            QVERIFY(mini);
            QTRY_VERIFY(mini->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(mini));
            settle(200);
            test::saveScreenPicture(mini, shotFile(QStringLiteral("MiniForm")));
            mini->hide();
            window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&window()));
            // Back to the home page before the next button, so each module is opened from the same
            // state.
            window().goHome();
            continue;
        }
        QTRY_COMPARE_WITH_TIMEOUT(host().activeModuleCode(), nav.code, 5000);
        QCOMPARE(host().activeFrameName(), info->frameName);
        QVERIFY(host().activeFrame()->isVisible());
        waitUntilSettled();
        shot(info->frameName);
    }
    if (!missing.isEmpty())
        qInfo("modules not registered in this build (skipped): codes %s", qPrintable(missing.join(u',')));
    window().goHome();
    QVERIFY(!host().activeFrame());
}

// Rows cover the home page and each navigation module but MiniWord, each at the smallest client
// size and maximised; row names read like "code 5/1010x600".
void TestEndToEnd::layout_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("maximised");
    for (const bool maximised : {false, true}) {
        const QString size = maximised ? QStringLiteral("maximised") : QStringLiteral("1010x600");
        QTest::addRow("home page/%s", qPrintable(size)) << int(ModuleCode::None) << maximised;
        for (const NavButton &nav : kNavigation)
            if (nav.code != ModuleCode::MiniWord)
                QTest::addRow("code %d/%s", nav.code, qPrintable(size)) << nav.code << maximised;
    }
}

void TestEndToEnd::layout()
{
    QFETCH(int, code);
    QFETCH(bool, maximised);
    REQUIRE_PROGRAM();
    const auto info = m_program->services().modules().find(code);
    if (code != ModuleCode::None && (!info || !info->createFrame))
        QSKIP("module not registered in this build");

    // The design minimum is kept so it can be restored after the row, and later steps start from
    // the same size.
    const QSize designMinimum = window().minimumSize();
    QSize wanted = kSmallestClient;
    if (maximised) {
        window().showMaximized();
        // Without a window manager nothing enlarges the window: do its part.
        const QRect screen = window().screen()->availableGeometry();
        window().setGeometry(screen);
        wanted = screen.size();
    } else {
        window().showNormal();
        // The minimum is lowered first, because Qt holds a resize to the window's minimum size.
        window().setMinimumSize(kSmallestClient);
        window().resize(kSmallestClient);
    }
    // The X server answers the resize asynchronously.
    QTRY_COMPARE(window().size(), wanted);
    QWidget *root = &window();
    QString name = QStringLiteral("MainForm");
    if (code == ModuleCode::None) {
        window().goHome();
    } else {
        // The module is opened through the host, not by clicking, so the row does not depend on
        // which navigation group is open.
        ModuleFrame *frame = host().openModule(code);
        QVERIFY(frame);
        root = frame;
        name = info->frameName;
    }
    waitUntilSettled();
    settle(150);
    const QString size = maximised ? QStringLiteral("maximised") : QStringLiteral("1010x600");
    const QSize client = window().size();
    // Findings and the picture are taken at the size under test, before the window goes back to
    // its design minimum.
    const QStringList problems = test::findLayoutProblems(root);
    test::saveScreenPicture(&window(), QStringLiteral("%1/layout/%2-%3.png").arg(shotsDir(), name, size));
    window().setMinimumSize(designMinimum);
    if (maximised)
        window().showNormal();
    window().resize(designMinimum);
    QTRY_COMPARE(window().size(), designMinimum);

    m_layoutReport << QStringLiteral("%1 at %2 (%3×%4): %5")
                          .arg(name, size)
                          .arg(client.width())
                          .arg(client.height())
                          .arg(problems.isEmpty() ? QStringLiteral("fine") : QString::number(problems.size()) + QStringLiteral(" problems"));
    for (const QString &p : problems)
        m_layoutReport << QStringLiteral("    ") + p;

    // Keys read like "MainForm/maximised" or "<frame name>/1010x600".
    const QString key = name + u'/' + size;
    // With an entry, the failing check below counts as expected and the row goes on. With the
    // table empty as it is, every finding fails the row.
    if (kKnownLayoutFaults.contains(key))
        QEXPECT_FAIL("", qPrintable(kKnownLayoutFaults.value(key)), Continue);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 at %2:\n  ").arg(name, size)
                                             + problems.join(QStringLiteral("\n  "))));
}

void TestEndToEnd::pickLesson()
{
    REQUIRE_PROGRAM();
    window().goHome();
    // The home page's "单词初记" button.
    QTest::mouseClick(window().findChild<QToolButton *>(QStringLiteral("Main_SpeedButton_02")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(host().activeModuleCode(), int(ModuleCode::WordFrame01), 5000);
    auto *frame = qobject_cast<WordMemorisationFrame *>(host().activeFrame());
    QVERIFY(frame);
    auto *position = frame->findChild<QLabel *>(QStringLiteral("LL_JSPanel"));
    // The lesson must be loaded before its position text can read 1/N.
    QTRY_VERIFY(frame->lessonTotal() > 0);
    LessonMenus *menus = window().lessonMenus();
    // The menu walk below needs the lesson menus ready and the word menu filled.
    QTRY_VERIFY(menus->ready() && !menus->wordMenu()->actions().isEmpty());

    auto *lessonLabel = frame->findChild<QLabel *>(QStringLiteral("SelLessonLabel"));
    QCOMPARE(lessonLabel->text(), QStringLiteral("vivodu(一) 第1课"));
    auto *word = frame->findChild<QLabel *>(QStringLiteral("LL_DispLabel"));
    QTRY_COMPARE(position->text(), QStringLiteral("1/%1").arg(frame->lessonTotal()));
    // Kept to show later that the shown word changes with the lesson.
    const QString firstOfLesson1 = word->text();
    // The menu opens where the pointer is: put the pointer on the label.
    QCursor::setPos(lessonLabel->mapToGlobal(lessonLabel->rect().center()));
    QTest::mouseClick(lessonLabel, Qt::LeftButton);
    QString error;
    // One menu name per level, from the book down to the lesson; the open menus are pictured
    // before the last click.
    const bool chosen = chooseFromMenu(menus->wordMenu(), {QStringLiteral("vivodu"), QStringLiteral("vivodu(一)"),
                                                           QStringLiteral("vivodu(一) 第2课")},
                                       QStringLiteral("lesson-menu"), &error);
    QVERIFY2(chosen, qPrintable(error));
    QTRY_COMPARE(lessonLabel->text(), QStringLiteral("vivodu(一) 第2课"));
    // The new lesson replaces the shown one when the lesson-load timer fires.
    auto *load = frame->findChild<QTimer *>(QStringLiteral("Timer1"));
    // Until the load timer has fired, the old lesson may still be shown.
    QTRY_VERIFY(!load->isActive());
    QTRY_VERIFY(word->text() != firstOfLesson1);
    // After the switch the position starts again at 1 of the new lesson's total, and the drill
    // holds exactly that many records.
    QCOMPARE(position->text(), QStringLiteral("1/%1").arg(frame->lessonTotal()));
    QCOMPARE(frame->drill()->recordCount(), frame->lessonTotal());
    QVERIFY(!word->text().isEmpty());
    shot(QStringLiteral("word-lesson"));
}

void TestEndToEnd::autoSpeakTwoWords()
{
    REQUIRE_PROGRAM();
    auto *frame = qobject_cast<WordMemorisationFrame *>(host().activeFrame());
    QVERIFY2(frame, "the word module is not open");
    // pickLesson leaves the module in browse mode.
    QCOMPARE(frame->currentMode(), int(WordMemorisationFrame::Browse));
    // The sink input is looked up before anything plays, so this process must already have a
    // playback stream on the server.
    const std::optional<int> stream = test::Pulse::sinkInputOf(QCoreApplication::applicationPid());
    QVERIFY2(stream, "this process has no playback stream on the PulseAudio server");
    test::StreamMonitor monitor(*stream);
    QString why;
    QVERIFY2(monitor.start(&why), qPrintable(why));

    auto *word = frame->findChild<QLabel *>(QStringLiteral("LL_DispLabel"));
    auto *position = frame->findChild<QLabel *>(QStringLiteral("LL_JSPanel"));
    auto *play = frame->findChild<QPushButton *>(QStringLiteral("sBitBtn1"));
    auto *stop = frame->findChild<QPushButton *>(QStringLiteral("sBitBtn3"));
    QCOMPARE(position->text(), QStringLiteral("1/%1").arg(frame->lessonTotal()));
    // A first start speaks: "关闭声音" starts unticked, nothing is touched here.
    auto *mute = frame->findChild<QWidget *>(QStringLiteral("sPanel1"))->findChild<QCheckBox *>(QStringLiteral("sCheckBox3"));
    QVERIFY(mute);
    QCOMPARE(mute->text(), QStringLiteral("关闭声音"));
    QVERIFY(!mute->isChecked());
    // Every distinct word shown, starting with the current one.
    QStringList seen{word->text()};
    QTest::mouseClick(play, Qt::LeftButton); // "播 放"
    QVERIFY(host().autoPlay());
    QVERIFY(stop->isEnabled());
    bool pictured = false;
    // Two words spoken: the position moves on twice.
    const QString third = QStringLiteral("3/%1").arg(frame->lessonTotal());
    // qWaitFor polls the lambda, which records each new word and takes one picture on its first
    // call. It passes once the position reads 3/N, 3/20 for a 20-word lesson, within 30 seconds.
    const bool advanced = QTest::qWaitFor(
        [&] {
            if (word->text() != seen.last())
                seen << word->text();
            if (!pictured) {
                pictured = true;
                shot(QStringLiteral("word-speaking"));
            }
            return position->text() == third;
        },
        30000);
    // Playback and the recorder are stopped before the checks, so a failed check does not leave
    // either running.
    QTest::mouseClick(stop, Qt::LeftButton); // "停 止"
    monitor.stop();
    QVERIFY2(advanced, qPrintable(QStringLiteral("position %1, words shown: %2")
                                      .arg(position->text(), seen.join(QStringLiteral(", ")))));
    QVERIFY(!host().autoPlay());
    QVERIFY(play->isEnabled());
    // Three entries: the starting word and the two that followed it.
    QCOMPARE(seen.size(), 3);
    QVERIFY2(monitor.bytesSeen() > 0, "nothing recorded from this program's stream");
    // Silence is 0; the recordings reach well above a few hundred.
    QVERIFY2(monitor.peak() > 1000, qPrintable(QStringLiteral("peak %1 on the stream").arg(monitor.peak())));
}

void TestEndToEnd::spellingAnswer()
{
    REQUIRE_PROGRAM();
    auto *frame = qobject_cast<WordMemorisationFrame *>(host().activeFrame());
    QVERIFY2(frame, "the word module is not open");
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton4")), Qt::LeftButton); // "拼写记忆"
    QCOMPARE(frame->currentMode(), int(WordMemorisationFrame::Spelling));
    auto *progress = frame->findChild<QLabel *>(QStringLiteral("PX_JSLabel"));
    // The spelling drill must be active and hold the whole lesson before the answer is read from
    // it.
    QTRY_VERIFY(frame->drill()->isActive() && frame->drill()->recordCount() == frame->lessonTotal());
    settle(200);
    const int total = frame->drill()->recordCount();
    // The answer is the DanCi field of the drill's current record, typed exactly as stored.
    const QString answer = frame->drill()->text(QStringLiteral("DanCi"));
    auto *edit = frame->findChild<QLineEdit *>(QStringLiteral("sEdit1"));
    QVERIFY(edit->isVisible());
    test::typeText(edit, answer);
    QCOMPARE(edit->text(), answer);
    QTest::keyClick(edit, Qt::Key_Return);
    // The mark label's picture property names the image it shows; Image_OK stands for a right
    // answer.
    QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("Image2"))->property("picture").toString(),
             QStringLiteral("Image_OK"));
    shot(QStringLiteral("word-spelling"));
    // After the pause the word leaves the drill.
    QTRY_COMPARE_WITH_TIMEOUT(frame->drill()->recordCount(), total - 1, 5000);
    // A right answer takes the word out of the drill, so 20 records become 19, and the count label
    // then reads 完成:1.
    QCOMPARE(progress->text(), QStringLiteral("完成:1"));
}

void TestEndToEnd::mendedScreens()
{
    REQUIRE_PROGRAM();
    // A Sino-Korean word in word memorisation: its hanja under the meaning.
    auto *words = qobject_cast<WordMemorisationFrame *>(openByNavigation(ModuleCode::WordFrame01));
    QVERIFY2(words, "word memorisation did not open");
    QTest::mouseClick(words->findChild<QPushButton *>(QStringLiteral("sSpeedButton1")), Qt::LeftButton); // "浏览记忆"
    QTRY_VERIFY(words->drill()->isActive() && !words->drill()->isEmpty());
    waitUntilSettled();
    Query &q = *words->drill();
    int row = 0;
    // Each pass moves the query to the first record and then forward r - 1 records. It stops at
    // the first row with hanja, counted from 1, and that row is passed unchanged to clickRow.
    for (int r = 1; r <= q.recordCount() && !row; ++r) {
        q.first();
        q.moveBy(r - 1);
        if (!q.text(QStringLiteral("HanZi")).isEmpty())
            row = r;
    }
    QVERIFY2(row > 0, "the lesson has no word with hanja");
    words->findChild<DrillGrid *>(QStringLiteral("DBGridEh1"))->clickRow(row);
    auto *hanja = words->findChild<QLabel *>(QStringLiteral("LL_HanZiLabel"));
    QTRY_VERIFY(hanja->isVisible() && hanja->text().startsWith(QStringLiteral("汉字词：")));
    settle(200);
    shot(QStringLiteral("word-hanja"));

    // 系统设置: the 练习 group.
    auto settingsShown = driveModal<QDialog>([this](QDialog *form) -> QString {
        // The driver is set up before the command, because the settings dialog is modal and can
        // block inside runCommand.
        if (!form->findChild<QWidget *>(QStringLiteral("PracticeGroup")))
            return QStringLiteral("no 练习 group in the settings");
        shot(QStringLiteral("settings-practice"));
        form->reject();
        return QString();
    });
    // runCommand must accept the settings command name.
    QVERIFY(m_program->services().modules().runCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand)));
    // The driver clears the outcome only after the check and the picture; a dialog that never came
    // keeps its failure text and fails here.
    QTRY_COMPARE(*settingsShown, QString());

    // 学习统计 over the main window at its normal size.
    auto statisticsShown = driveModal<QDialog>([this](QDialog *form) -> QString {
        settle(300);
        shot(QStringLiteral("statistics"));
        form->reject();
        return QString();
    });
    QVERIFY(m_program->services().modules().runCommand(QString::fromLatin1(ModuleRegistry::StatisticsCommand)));
    QTRY_COMPARE(*statisticsShown, QString());
}

void TestEndToEnd::dictationOnLatinKeys()
{
    REQUIRE_PROGRAM();
    auto *frame = qobject_cast<WordReviewFrame *>(openByNavigation(ModuleCode::WordFrame02));
    QVERIFY2(frame, "word review did not open");
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton3")), Qt::LeftButton); // "听写记忆"
    QTRY_VERIFY(frame->dictationPage()->isVisible() && frame->drill()->isActive() && !frame->drill()->isEmpty());
    waitUntilSettled();
    auto *edit = frame->dictationPage()->findChild<QLineEdit *>(QStringLiteral("sEdit1"));
    auto *mark = frame->dictationPage()->findChild<QLabel *>(QStringLiteral("Image2"));
    auto *switchButton = frame->dictationPage()->findChild<QAbstractButton *>(QStringLiteral("HangulSwitch"));
    QCOMPARE(switchButton->text(), QStringLiteral("한"));
    QTest::mouseClick(frame->dictationPage()->findChild<QAbstractButton *>(QStringLiteral("HangulKeyboardButton")),
                      Qt::LeftButton); // "键盘"
    QTRY_VERIFY(frame->dictationPage()->findChild<QWidget *>(QStringLiteral("HangulKeyboard"))->isVisible());

    // Wrong first: the correction waits for the learner.
    const QString first = AnswerJudge::withoutHints(frame->drill()->text(QStringLiteral("DanCi")));
    // The drill's word through AnswerJudge::withoutHints, with one vowel changed, typed as the
    // Latin keys of the 2-set layout.
    QTest::keyClicks(edit, test::twoSetKeys(test::withVowelChanged(first)));
    QTest::keyClick(edit, Qt::Key_Return);
    // Image_NO marks a wrong answer.
    QCOMPARE(mark->property("picture").toString(), QStringLiteral("Image_NO"));
    settle(600);
    // After 600 ms the next-item button is still shown, because a wrong answer does not move on by
    // itself.
    QVERIFY(frame->dictationPage()->findChild<QPushButton *>(QStringLiteral("NextItemButton"))->isVisible());
    shot(QStringLiteral("dictation-wrong-waits"));
    QTest::keyClick(edit, Qt::Key_Return); // on to the next word
    // An empty picture property means the mark was cleared for the next word.
    QTRY_COMPARE(mark->property("picture").toString(), QString());

    // Right, on the Latin keys: the last syllable shows underlined while it
    // is being typed.
    const QString word = AnswerJudge::withoutHints(frame->drill()->text(QStringLiteral("DanCi")));
    QTest::keyClicks(edit, test::twoSetKeys(word));
    settle(100);
    shot(QStringLiteral("dictation-2set-keys"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The line edit holds the composed Hangul, not the Latin keys pressed.
    QCOMPARE(edit->text(), word);
    QCOMPARE(mark->property("picture").toString(), QStringLiteral("Image_OK"));
    shot(QStringLiteral("dictation-keyboard"));
}

void TestEndToEnd::followReadPage()
{
    REQUIRE_PROGRAM();
    auto *frame = qobject_cast<WordMemorisationFrame *>(host().activeFrame());
    QVERIFY2(frame, "the word module is not open");
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton2")), Qt::LeftButton); // "跟读记忆"
    QTRY_COMPARE(frame->currentMode(), int(WordMemorisationFrame::FollowRead));
    waitUntilSettled();
    auto *word = frame->findChild<QLabel *>(QStringLiteral("GD_DispLabel"));
    QTRY_VERIFY(word && word->isVisible() && !word->text().isEmpty());
    settle(300);
    shot(QStringLiteral("follow-read"));
    // Fails the step on any finding, after the report lines are recorded.
    checkLayout(frame, QStringLiteral("follow-read"));
}

void TestEndToEnd::fullScreenWindow()
{
    REQUIRE_PROGRAM();
    auto *frame = qobject_cast<WordMemorisationFrame *>(host().activeFrame());
    QVERIFY2(frame, "the word module is not open");
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton1")), Qt::LeftButton); // "浏览记忆"
    QTRY_COMPARE(frame->currentMode(), int(WordMemorisationFrame::Browse));
    waitUntilSettled();
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton5")), Qt::LeftButton); // "全屏"
    // The full-screen window must exist as soon as its button has been clicked.
    FullScreenWindow *fs = m_program->services().existingFullScreenWindow();
    QVERIFY(fs);
    QVERIFY(QTest::qWaitForWindowExposed(fs));
    auto *word = fs->findChild<QLabel *>(QStringLiteral("LL_DispLabel"));
    auto *play = fs->findChild<QPushButton *>(QStringLiteral("sSpeedButton1"));
    // The full-screen label shows the frame's word with surrounding spaces removed.
    QCOMPARE(word->text(), frame->findChild<QLabel *>(QStringLiteral("LL_DispLabel"))->text().trimmed());
    // The play symbol, before auto-play starts.
    QCOMPARE(play->text(), QStringLiteral("\u25B6"));
    settle(200);
    QVERIFY(test::saveScreenPicture(fs, shotFile(QStringLiteral("full-screen"))));
    checkLayout(fs, QStringLiteral("full-screen"));

    // "自动播放" from its menu: the play button turns into "⏸" and stops the
    // cycle when pressed.
    fs->popupMenu()->findChild<QAction *>(QStringLiteral("FullScreen_Menu_AutoPlay"))->trigger();
    // The menu action is triggered directly, without opening the popup; auto-play starts at once.
    QVERIFY(host().autoPlay());
    QCOMPARE(play->text(), QStringLiteral("\u23F8"));
    settle(300);
    QVERIFY(test::saveScreenPicture(fs, shotFile(QStringLiteral("full-screen-playing"))));
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!host().autoPlay());
    QCOMPARE(play->text(), QStringLiteral("\u25B6"));
    // Escape closes the full-screen window.
    QTest::keyClick(fs, Qt::Key_Escape);
    QTRY_VERIFY(!fs->isVisible());
}

void TestEndToEnd::letterChart()
{
    REQUIRE_PROGRAM();
    ModuleFrame *frame = openByNavigation(ModuleCode::VoiceFrame2);
    QVERIFY(frame);
    settle(300);
    shot(QStringLiteral("letter-chart"));
    checkLayout(frame, QStringLiteral("letter chart"));
}

void TestEndToEnd::pictureGameLongestMeanings()
{
    REQUIRE_PROGRAM();
    auto *game = qobject_cast<PictureMatchGame *>(openByNavigation(ModuleCode::GameFrame1));
    QVERIFY(game);
    const WordGames::PictureBoard &board = game->board();
    // The board is dealt once on opening, before a lesson is chosen.
    QTRY_VERIFY_WITH_TIMEOUT(board.dealt(), 5000);
    // The first lesson holds the course's longest meanings: choose it, then
    // deal until both are on the board.
    LessonMenus *menus = window().lessonMenus();
    QTRY_VERIFY(menus->ready() && !menus->wordMenu()->actions().isEmpty());
    auto *lesson = game->findChild<QLabel *>(QStringLiteral("SelLessonLabel"));
    QCursor::setPos(lesson->mapToGlobal(lesson->rect().center()));
    QTest::mouseClick(lesson, Qt::LeftButton);
    QString error;
    QVERIFY2(chooseFromMenu(menus->wordMenu(), {QStringLiteral("vivodu"), QStringLiteral("vivodu(一)"),
                                                QStringLiteral("vivodu(一) 第1课")},
                            QString(), &error),
             qPrintable(error));
    QTRY_COMPARE(lesson->text(), QStringLiteral("vivodu(一) 第1课"));
    auto *deal = game->findChild<QTimer *>(QStringLiteral("Timer2"));
    // Both timers idle means the chosen lesson has loaded and its board has been dealt.
    QTRY_VERIFY_WITH_TIMEOUT(!game->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive() && !deal->isActive(), 5000);
    const QStringList longest{QStringLiteral("……先生；……女士（用在姓名后）"), QStringLiteral("再见（对留下的人说）")};
    // Returns the number, counted from 1, of the tile whose caption equals text, scanning
    // LabText_01 up to the board's tile count, or 0 when none does.
    auto tileOf = [game](const QString &text) {
        for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k)
            if (game->findChild<QLabel *>(QStringLiteral("LabText_%1").arg(k, 2, 10, QLatin1Char('0')))->text() == text)
                return k;
        return 0;
    };
    // Deals again with seeds 1 to 99 until both long meanings are on the board; a fixed seed gives
    // the same board for the same lesson.
    for (quint32 seed = 1; seed < 100 && !(tileOf(longest[0]) && tileOf(longest[1])); ++seed) {
        game->setRandomSeed(seed);
        game->loadLesson();
        game->dealBoard();
    }
    QStringList shown;
    for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k)
        shown << game->findChild<QLabel *>(QStringLiteral("LabText_%1").arg(k, 2, 10, QLatin1Char('0')))->text();
    QVERIFY2(tileOf(longest[0]) && tileOf(longest[1]),
             qPrintable(QStringLiteral("the longest meanings were never dealt in %1: %2")
                            .arg(game->findChild<QLabel *>(QStringLiteral("SelLessonLabel"))->text(), shown.join(u'|'))));
    // The longest one picked: bold, still whole.
    auto *picked = game->findChild<QLabel *>(QStringLiteral("LabText_%1").arg(tileOf(longest[0]), 2, 10, QLatin1Char('0')));
    // Picking a tile makes its caption bold, which is the widest it gets, so the layout check
    // below sees the worst case.
    QTest::mouseClick(picked, Qt::LeftButton);
    QVERIFY(picked->font().bold());
    settle(200);
    shot(QStringLiteral("picture-game-longest"));
    checkLayout(game, QStringLiteral("picture game, longest meanings"));
}

void TestEndToEnd::winLineGame()
{
    REQUIRE_PROGRAM();
#ifdef VEZI_E2E_LINE_GAME
    // Skips when the build has no module registered under that code.
    if (!m_program->services().modules().find(ModuleCode::GameFrame2))
        QSKIP("LineMatchGame (单词连线, code 13) is not registered in this build");
    auto *frame = qobject_cast<LineMatchGame *>(openByNavigation(ModuleCode::GameFrame2));
    QVERIFY(frame);
    const WordGames::LineBoard &board = frame->board();
    QTRY_VERIFY_WITH_TIMEOUT(board.pairs() > 0, 5000);
    // Each word, then its meaning, as a learner who knows them would.
    for (int pair = 1; pair <= board.pairs(); ++pair) {
        // Word tile first, then its meaning tile, as the board lists them.
        for (const int tile : {board.wordTile(pair), board.meaningTile(pair)}) {
            auto *caption = frame->findChild<QLabel *>(WordGames::LineBoard::tileName(tile));
            QVERIFY2(caption && caption->isVisible(), qPrintable(WordGames::LineBoard::tileName(tile)));
            QTest::mouseClick(caption, Qt::LeftButton);
        }
        // Each pair clicked must add exactly one match.
        QCOMPARE(board.matchedPairs().size(), pair);
        if (pair == 2)
            shot(QStringLiteral("line-game"));
    }
    QVERIFY(board.cleared());
    shot(QStringLiteral("line-game-won"));
#else
    QSKIP("LineMatchGame (单词连线, code 13) is not in this tree yet: winning a line-game board waits for it");
#endif
}

// ---- where an answer went wrong, how a game went ----------------------------------

void TestEndToEnd::answerFeedbackAndGameResult()
{
    REQUIRE_PROGRAM();
#ifdef VEZI_E2E_LINE_GAME
    // The line game of the step before, played to the end of its lesson.
    if (auto *game = qobject_cast<LineMatchGame *>(host().activeFrame())) {
        // Runs only when the line game from the step before is still the active frame.
        const WordGames::LineBoard &board = game->board();
        auto *result = game->findChild<QLabel *>(QStringLiteral("GameResultPanel"));
        QVERIFY(result);
        // The lesson is done once the result panel is visible and its text starts with 过关！.
        auto lessonDone = [result] { return result->isVisible() && result->text().startsWith(QStringLiteral("过关！")); };
        // Up to 30 boards. Each pass waits up to 6 seconds for either the result or a fresh board
        // that is not yet cleared, and then clears it. A pass that gets neither ends the loop.
        for (int boards = 0; boards < 30 && !lessonDone(); ++boards) {
            if (!QTest::qWaitFor([&] { return lessonDone() || (board.pairs() > 0 && !board.cleared()); }, 6000))
                break;
            if (lessonDone())
                break;
            // With no words left, this board is the last one, so the dialog shown when it is
            // cleared is pictured.
            if (game->wordsLeft() == 0)
                m_dialogs->pictureOfNext = shotFile(QStringLiteral("line-game-won-dialog"));
            for (int pair = 1; pair <= board.pairs(); ++pair)
                for (const int tile : {board.wordTile(pair), board.meaningTile(pair)})
                    QTest::mouseClick(game->findChild<QLabel *>(WordGames::LineBoard::tileName(tile)), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(lessonDone(), 6000);
        QVERIFY2(result->text().contains(QStringLiteral("本课最好成绩：")), qPrintable(result->text()));
        shot(QStringLiteral("line-game-result"));
    }
#endif

    // The sentence drill, "对位练习": half a sentence typed lifts its mask,
    // and a wrong vowel is marked and explained.
    auto *frame = qobject_cast<SentenceReadingFrame *>(openByNavigation(ModuleCode::TextFrame01));
    QVERIFY(frame);
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton2")), Qt::LeftButton); // "输入练习"
    QTRY_VERIFY(frame->currentView() == SentenceReadingFrame::Input && frame->drill()->isActive()
                && !frame->drill()->isEmpty());
    waitUntilSettled();
    // On the button's mark: a radio button takes clicks on its mark and text only.
    auto *alignMode = frame->findChild<QRadioButton *>(QStringLiteral("TXie_sRadioButton2"));
    QTest::mouseClick(alignMode, Qt::LeftButton, {}, QPoint(8, alignMode->height() / 2));
    QCOMPARE(frame->displayMode(), 2);
    const QString sentence = frame->drill()->text(QStringLiteral("JuZi"));
    const QString wrong = test::withVowelChanged(sentence);
    QVERIFY2(!wrong.isEmpty(), qPrintable(sentence));
    auto *edit = frame->findChild<QLineEdit *>(QStringLiteral("sEdit1"));
    // Half the sentence, 5 characters of an 11-character one, is typed before the picture of the
    // lifted mask.
    test::typeText(edit, sentence.left(sentence.size() / 2));
    shot(QStringLiteral("sentence-mask-lifted"));
    edit->clear();
    test::typeText(edit, wrong);
    QTest::keyClick(edit, Qt::Key_Return);
    auto *view = frame->findChild<AnswerDiffView *>(QStringLiteral("AnswerDiffView"));
    QVERIFY(view && view->isVisible());
    // The diff view must carry at least one explanation for the changed vowel.
    QVERIFY(!view->diff().explanations().isEmpty());
    shot(QStringLiteral("sentence-wrong-marked"));
}

void TestEndToEnd::importWorkbook()
{
    REQUIRE_PROGRAM();
    const QString workbook = m_files.filePath(QStringLiteral("生活单词.xlsx"));
    // One sheet: a header row naming three columns, then three words.
    test::XlsxSheet sheet{QStringLiteral("Sheet1"), {}, {}};
    sheet.rows << QStringList{QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")}
               << QStringList{QStringLiteral("사과"), QStringLiteral("名"), QStringLiteral("苹果")}
               << QStringList{QStringLiteral("학교"), QStringLiteral("名"), QStringLiteral("学校")}
               << QStringList{QStringLiteral("공부하다"), QStringLiteral("动"), QStringLiteral("学习")};
    QVERIFY(test::writeFile(workbook, test::makeXlsx({sheet})));

    auto *frame = qobject_cast<UserLibraryFrame *>(openByNavigation(ModuleCode::UserWordFrame));
    QVERIFY(frame);
    QTRY_VERIFY(frame->m_groupList->count() > 0);

    // A new unit "生活" (its first group comes with it).
    m_dialogs->inputs = {QStringLiteral("生活")};
    // The add-unit button asks for a name through the dialogs, which answer it from inputs.
    QTest::mouseClick(frame->m_addUnitButton, Qt::LeftButton);
    QTRY_COMPARE(listItems(frame->m_groupList), QStringList{QStringLiteral("生活第1组")});

    // Import the workbook into the unit through the import dialog.
    const int before = int(m_dialogs->shown.size());
    // Inside the import dialog's loop, the file dialog is answered with the workbook path from
    // inputs and pictured. Then the proposed columns are checked: the header row skipped, and
    // indexes 1, 2 and 3 chosen for the text, second and meaning columns.
    auto outcome = driveModal<LibraryImportDialog>([this, workbook](LibraryImportDialog *form) -> QString {
        m_dialogs->inputs = {workbook};
        m_dialogs->pictureOfNext = shotFile(QStringLiteral("file-dialog"));
        QTest::mouseClick(form->m_chooseFileButton, Qt::LeftButton); // choose the file
        // Fewer than four entries in the text column box means the workbook's columns were not
        // read.
        if (form->m_textColumnBox->count() < 4)
            return QStringLiteral("the workbook's columns were not offered: ") + form->m_previewFooter->text();
        // The header row names the columns: the dialog proposes them.
        if (!form->m_skipHeaderBox->isChecked() || form->m_textColumnBox->currentIndex() != 1
            || form->m_secondColumnBox->currentIndex() != 2 || form->m_wordMeaningColumnBox->currentIndex() != 3)
            return QStringLiteral("the columns named in the header row were not proposed");
        shot(QStringLiteral("import-form"));
        QTest::mouseClick(form->m_importButton, Qt::LeftButton); // import
        return form->imported() ? QString() : QStringLiteral("nothing was imported");
    });
    // The click opens the import dialog modally; the driver set up above works it and closes it.
    QTest::mouseClick(frame->m_importIntoUnitButton, Qt::LeftButton); // import into the unit
    QVERIFY2(outcome->isEmpty(), qPrintable(*outcome));
    QStringList messages;
    // Only message-kind dialogs shown since the import began count; the file dialog is left out.
    for (qsizetype i = before; i < m_dialogs->shown.size(); ++i)
        if (m_dialogs->shown[i].kind == QStringLiteral("message"))
            messages << m_dialogs->shown[i].text;
    // The end of the import says how many words went into which group.
    QVERIFY2(messages.size() == 1 && messages[0].startsWith(QStringLiteral("单词批量已导入完成!"))
                 && messages[0].contains(QStringLiteral("生活第1组：3个")),
             qPrintable(messages.join(u'|')));

    QTRY_COMPARE(listItems(frame->m_groupList), QStringList{QStringLiteral("生活第1组")});
    // The group holds the three imported words.
    QTRY_COMPARE(frame->m_entryQuery->recordCount(), 3);
    shot(QStringLiteral("user-words"));
    m_imported = true;
}

void TestEndToEnd::exportGroupToMp3()
{
    REQUIRE_PROGRAM();
    if (!m_imported)
        QSKIP("the import step did not finish");
    auto *frame = qobject_cast<LessonExportFrame *>(openByNavigation(ModuleCode::VoiceOutFrame));
    QVERIFY(frame);
    // Clicked only when not already chosen, since the step needs word mode.
    if (!frame->m_wordRadio->isChecked())
        QTest::mouseClick(frame->m_wordRadio, Qt::LeftButton); // "单词"
    QVERIFY(frame->m_wordRadio->isChecked());
    LessonMenus *menus = window().lessonMenus();
    QTRY_VERIFY(menus->ready() && !menus->wordMenu()->actions().isEmpty());

    // The imported group is in the word lesson menu under the user's book.
    QCursor::setPos(frame->m_lessonLabel->mapToGlobal(frame->m_lessonLabel->rect().center()));
    QTest::mouseClick(frame->m_lessonLabel, Qt::LeftButton);
    QString error;
    const bool chosen = chooseFromMenu(menus->wordMenu(), {QStringLiteral("用户词库"), QStringLiteral("生活"),
                                                           QStringLiteral("生活第1组")},
                                       QStringLiteral("user-lesson-menu"), &error);
    QVERIFY2(chosen, qPrintable(error));
    // Once the group is chosen, the progress bar's maximum equals its word count, three here.
    QTRY_COMPARE(frame->m_lessonLabel->text(), QStringLiteral("生活第1组"));
    // The chosen group loads: three words.
    QTRY_COMPARE(frame->m_progressBar->maximum(), 3);
    QTRY_VERIFY(!frame->m_koreanLabel->text().isEmpty());

    const int before = int(m_dialogs->shown.size());
    // The one dialog expected at the end of the export is pictured before it is answered.
    m_dialogs->pictureOfNext = shotFile(QStringLiteral("mp3-export-finished"));
    QTest::mouseClick(frame->m_startButton, Qt::LeftButton); // "开 始"
    QVERIFY(frame->isExporting());
    settle(200);
    shot(QStringLiteral("mp3-export"));
    // The click returns while the export runs; the step waits up to 30 seconds for it to end.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->isExporting(), 30000);
    QStringList messages;
    for (qsizetype i = before; i < m_dialogs->shown.size(); ++i)
        messages << m_dialogs->shown[i].text;
    // The only word at the end says where the files are and offers the folder.
    const QString mp3 = frame->outputFile();
    // Exactly one dialog came after the export began.
    QVERIFY2(messages.size() == 1, qPrintable(messages.join(u'|')));
    // With no answer queued, the question gets No.
    QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("question"));
    QVERIFY2(messages[0].startsWith(QStringLiteral("MP3制作完成。"))
                 && messages[0].contains(QDir::toNativeSeparators(QFileInfo(mp3).absolutePath())),
             qPrintable(messages[0]));

    QVERIFY2(mp3.startsWith(m_files.filePath(QStringLiteral("mp3"))), qPrintable(mp3));
    QVERIFY2(mp3.endsWith(QStringLiteral("生活第1组.mp3")), qPrintable(mp3));
    // The file must open as audio. Its length is frames / sampleRate, so 88200 frames at 22050 Hz
    // is 4 seconds, and it must come to more than 3 seconds.
    AudioFileReader reader;
    QVERIFY2(reader.open(mp3), qPrintable(mp3));
    // Three words, each spoken and followed by its pause, behind the lead-in.
    QVERIFY(double(reader.frames()) / reader.sampleRate() > 3.0);
}

void TestEndToEnd::ownLessonSpeaks()
{
    REQUIRE_PROGRAM();
    if (!m_imported)
        QSKIP("the import step did not finish");
    // The imported words have no recordings: the speech engine speaks them,
    // and browse moves on from word to word as with recordings.
    auto *frame = qobject_cast<WordMemorisationFrame *>(openByNavigation(ModuleCode::WordFrame01));
    QVERIFY(frame);
    waitUntilSettled();
    // The module comes back in the mode it was left in (spelling): browse.
    if (frame->currentMode() != WordMemorisationFrame::Browse)
        QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton1")), Qt::LeftButton);
    // Browse mode is required whatever mode the module was left in.
    QTRY_COMPARE(frame->currentMode(), int(WordMemorisationFrame::Browse));
    waitUntilSettled();
    LessonMenus *menus = window().lessonMenus();
    QTRY_VERIFY(menus->ready() && !menus->wordMenu()->actions().isEmpty());
    auto *lesson = frame->findChild<QLabel *>(QStringLiteral("SelLessonLabel"));
    QCursor::setPos(lesson->mapToGlobal(lesson->rect().center()));
    QTest::mouseClick(lesson, Qt::LeftButton);
    QString error;
    QVERIFY2(chooseFromMenu(menus->wordMenu(), {QStringLiteral("用户词库"), QStringLiteral("生活"), QStringLiteral("生活第1组")},
                            QString(), &error),
             qPrintable(error));
    QTRY_COMPARE(lesson->text(), QStringLiteral("生活第1组"));
    // The chosen group holds exactly the three imported words.
    QTRY_COMPARE(frame->lessonTotal(), 3);
    waitUntilSettled();

    const std::optional<int> stream = test::Pulse::sinkInputOf(QCoreApplication::applicationPid());
    QVERIFY2(stream, "this process has no playback stream on the PulseAudio server");
    test::StreamMonitor monitor(*stream);
    QString why;
    QVERIFY2(monitor.start(&why), qPrintable(why));
    auto *position = frame->findChild<QLabel *>(QStringLiteral("LL_JSPanel"));
    QCOMPARE(position->text(), QStringLiteral("1/3"));
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton); // "播 放"
    settle(300);
    shot(QStringLiteral("own-lesson-speaking"));
    // Two moves, from 1/3 to 3/3, within 30 seconds.
    const bool advanced = QTest::qWaitFor([&] { return position->text() == QStringLiteral("3/3"); }, 30000);
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("sBitBtn3")), Qt::LeftButton); // "停 止"
    monitor.stop();
    QVERIFY2(advanced, qPrintable(QStringLiteral("still at %1").arg(position->text())));
    QVERIFY2(monitor.peak() > 1000, qPrintable(QStringLiteral("peak %1 on the stream").arg(monitor.peak())));
}

void TestEndToEnd::helpInItsOwnWindow()
{
    REQUIRE_PROGRAM();
    const qsizetype openedBefore = m_dialogs->opened.size();
    // Group 5, button 1 of the navigation bar.
    clickNavigation(5, 1); // "软件帮助"
    HelpWindow *help = window().helpWindow();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    // The window shows the local file help/Main.htm.
    QVERIFY(help->currentPage().toLocalFile().endsWith(QStringLiteral("help/Main.htm")));
    // Nothing was handed to a browser.
    QCOMPARE(m_dialogs->opened.size(), openedBefore);
    settle(300);
    QVERIFY(test::saveScreenPicture(help, shotFile(QStringLiteral("help-window"))));
    help->close();
    QTRY_VERIFY(!help->isVisible());
}

void TestEndToEnd::translationPane()
{
    REQUIRE_PROGRAM();
    const qsizetype shownBefore = m_dialogs->shown.size();
    auto *frame = openByNavigation(ModuleCode::ReadTranFrame);
    QVERIFY(frame);
    waitUntilSettled();
    // Opening the pane says nothing, even without a service.
    QCOMPARE(m_dialogs->shown.size(), shownBefore);
    auto *source = frame->findChild<QPlainTextEdit *>(QStringLiteral("sMemo1"));
    auto *target = frame->findChild<QPlainTextEdit *>(QStringLiteral("sMemo2"));
    QVERIFY(source && target);
    source->setFocus();
    // Typed as an input method would hand it over.
    source->selectAll();
    // Everything is selected first, so the inserted sentence replaces any earlier text.
    source->insertPlainText(QStringLiteral("저는 학교에 가요."));
    QCOMPARE(source->toPlainText(), QStringLiteral("저는 학교에 가요."));

    // Offline: the dictionary finds the words in the bundled books.
    QTest::mouseClick(frame->findChild<QAbstractButton *>(QStringLiteral("DictionaryButton")), Qt::LeftButton);
    QTRY_VERIFY(target->toPlainText().contains(QStringLiteral("学校")));
    shot(QStringLiteral("translate-offline"));

    // A local server speaking the LibreTranslate interface.
    test::LocalHttpServer server;
    // The local server answers a Korean to Simplified Chinese request with the fixed text 我去学校。.
    server.speakLibreTranslate({QStringLiteral("ko"), QStringLiteral("zh-Hans")}, QStringLiteral("我去学校。"));
    // Points the program at the local server. It is reset to empty at the end of the step, so
    // later steps have no service.
    test::settings().writeString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), server.base());
    QTest::mouseClick(frame->findChild<QAbstractButton *>(QStringLiteral("sSpeedButton4")), Qt::LeftButton); // "翻 译"
    QTRY_COMPARE_WITH_TIMEOUT(target->toPlainText(), QStringLiteral("我去学校。"), 10000);
    // Translating through the service showed no dialog either.
    QCOMPARE(m_dialogs->shown.size(), shownBefore);
    shot(QStringLiteral("translate-service"));
    test::settings().writeString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), QString());
}

void TestEndToEnd::closeWithQuestion()
{
    REQUIRE_PROGRAM();
    // One Yes queued for the question asked on closing.
    m_dialogs->answers = {true};
    m_dialogs->pictureOfNext = shotFile(QStringLiteral("closing-question"));
    // What the window manager's close button does.
    QVERIFY(window().close());
    // Closing asked exactly this question.
    QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("question"));
    QCOMPARE(m_dialogs->shown.last().text, QStringLiteral("确认要退出『vezi』吗？"));
    QVERIFY(!window().isVisible());
    QVERIFY(!host().activeFrame());
    QCOMPARE(m_dialogs->unanswered, 0);
    // Watches the main window, so its deletion can be seen.
    const QPointer<MainWindow> gone = &window();
    m_program.reset();
    // Resetting m_program must delete the main window.
    QVERIFY(!gone);
}

int main(int argc, char *argv[])
{
    test::XServer server; // outlives the application's connection to it
    QString problem;
    // The result is not checked here: an empty problem means an X server is ready, and otherwise
    // the test object skips every step with the reason.
    test::prepareDisplay(server, kScreenWidth, kScreenHeight, &problem);
    int rc = 0;
    {
        // The application and the test object are destroyed at the end of this block, before
        // server goes out of scope and stops Xvfb.
        QApplication app(argc, argv);
        TestEndToEnd test(problem);
        // Records the source folder so Qt Test can resolve test data paths against it.
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&test, argc, argv);
    }
    return rc;
}

#include "tst_EndToEnd.moc"
