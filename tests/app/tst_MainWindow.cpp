#include "FakeDialogs.h"
#include "TestHome.h"
#include "app/HelpLinks.h"
#include "app/HelpWindow.h"
#include "app/BarFrames.h"
#include "shell/ModuleFrame.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "shell/BalloonHint.h"
#include "shell/FrameBar.h"
#include "shell/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vezi;

namespace {
// This log is shared by every LogFrame and cleared before each test, so a test's expected list
// holds only its own events.
QStringList g_log;

// Logs start, cleanUp, Space presses and skin changes under its object name. hostKey claims only
// Space and returns false for any other key so the host can handle it.
class LogFrame : public ModuleFrame
{
public:
    LogFrame(Services &services, const QString &name, QWidget *owner)
        : ModuleFrame(services, owner)
    {
        setObjectName(name);
        auto *button = new QPushButton(QStringLiteral("inner"), this);
        button->setObjectName(QStringLiteral("InnerButton"));
        // The inner button logs its own clicks, so a test can see whether a key reached the button
        // or the module.
        connect(button, &QPushButton::clicked, this, [this] { g_log << objectName() + ":inner"; });
    }
    void start() override { g_log << objectName() + QStringLiteral(":start"); }
    void cleanUp() override { g_log << objectName() + QStringLiteral(":cleanUp"); }
    bool hostKey(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Space)
            return false;
        g_log << objectName() + QStringLiteral(":space");
        return true;
    }
    void applySkin(const SkinManager &skin) override
    {
        g_log << objectName() + QStringLiteral(":skin%1").arg(skin.variant());
    }
};

// Registers a module code whose two captions are both the name. Its factory builds a LogFrame with
// that object name, which is what activeFrameName reports.
void registerLogFrame(ModuleRegistry &registry, int code, const QString &name)
{
    registry.add({code, name, name,
                  [name](Services &services, QWidget *owner) -> ModuleFrame * {
                      return new LogFrame(services, name, owner);
                  },
                  {}});
}

// A fresh start: its own user folder, shipped folder, dialogs and browser.
struct Start
{
    test::TestHome home;
    test::FakeDialogs dialogs;
    QTemporaryDir share;
    // Captured at construction, before the constructor body replaces VEZI_SHARE, so the destructor
    // can put the old value back.
    QByteArray previousShare = qgetenv("VEZI_SHARE");
    std::unique_ptr<ProgramServices> program;

    Start()
    {
        qputenv("VEZI_SHARE", share.path().toUtf8());
        // Settings that would otherwise open the help page or show tips.
        test::settings().writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        // ProgramServices is created only after VEZI_SHARE points at the temporary folder and
        // FirstRun is off.
        program = std::make_unique<ProgramServices>(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
        // The program's own modules, with stand-ins that log in place of these.
        registerLogFrame(program->modules(), ModuleCode::WordFrame01, QStringLiteral("WordFrame01"));
        registerLogFrame(program->modules(), ModuleCode::WordFrame02, QStringLiteral("WordFrame02"));
        registerLogFrame(program->modules(), ModuleCode::TextFrame01, QStringLiteral("TextFrame01"));
        registerLogFrame(program->modules(), ModuleCode::VoiceRepeatFrame, QStringLiteral("VoiceRepeatFrame"));
    }
    ~Start()
    {
        qputenv("VEZI_SHARE", previousShare);
        // A balloon shown during a test is hidden here so it does not stay on screen after the
        // test.
        program->hint().hideHint();
    }
    ProgramServices &services() const { return *program; }
    // Writes a minimal help/Main.htm into the shared folder for the help tests.
    void addHelp() const
    {
        QDir().mkpath(share.filePath(QStringLiteral("help")));
        QFile f(share.filePath(QStringLiteral("help/Main.htm")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
};

// Warns with the object name when the lookup fails, so a null dereference that follows can be
// traced to the missing child.
template<typename T>
T *child(const QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// Drops both timers to 1 ms and turns off the fade, so module changes complete within QTRY's short
// polls.
void fastTimers(MainWindow &form)
{
    child<QTimer>(form, "Timer1")->setInterval(1);
    child<QTimer>(form, "ButtonClickTimer")->setInterval(1);
    form.host().setFadeDuration(0);
}

void openGroup(MainWindow &form, int group)
{
    // Groups are opened by clicking their title buttons, as a user would.
    form.frameBar()->titleButton(group)->click();
}
} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { g_log.clear(); }
    void barButtonOpensModule();
    void f12GoesHome();
    void closeQuestion_data();
    void closeQuestion();
    void minimisedAtCloseKeepsState();
    void windowStateRestored();
    void hintCounterAtStart();
    void firstRunOpensHelpOnce_data();
    void firstRunOpensHelpOnce();
    void firstPageTipShowsOnce();
    void homeButtons_data();
    void homeButtons();
    void homeButtonKeepsOpenGroup();
    void miniWindowReplacesMainWindow();
    void unregisteredButtonDoesNothing();
    void switchingGroupsKeepsTheModule();
    void barShowsWorkingButtonsOnly_data();
    void barShowsWorkingButtonsOnly();
    void pressedReviewButtonHasNoStrip();
    void skinButtonsSwitchLive();
    void barIconsFollowTheSkin();
    void keysReachTheModuleFirst();
    void studyClockRuns();
    void lowWindowGroupScrollsWithoutCuttingButtons();
};

void TestMainForm::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainForm::barButtonOpensModule()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("vezi v5.0"));
    QCOMPARE(form.frameBar()->groupTitle(0), QStringLiteral("韩语发音"));
    QVERIFY(child<QWidget>(form, "MainPan")->isVisible());

    // Group indices start at 0 but frame names at 1, so group 1 opens "BarFrame2"; bar button
    // numbers start at 1.
    openGroup(form, 1);
    BarFrame *bar = form.openGroupFrame();
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("BarFrame2"));
    QCOMPARE(form.host().activeGroup(), 1);
    bar->button(1)->click();
    QCOMPARE(form.host().activeModuleCode(), ModuleCode::WordFrame01);
    // The module is placed in the work area, and the home panel is hidden.
    QCOMPARE(form.host().activeFrame()->parentWidget(), form.workArea());
    QVERIFY(!child<QWidget>(form, "MainPan")->isVisible());
    QVERIFY(bar->button(1)->isChecked());

    // Group 0 names its buttons when it opens.
    openGroup(form, 0);
    QCOMPARE(form.openGroupFrame()->button(2)->text(), QStringLiteral("韩语字母"));
}

void TestMainForm::f12GoesHome()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    openGroup(form, 1);
    form.openGroupFrame()->button(2)->click();
    QVERIFY(form.host().activeFrame());
    QVERIFY(form.openGroupFrame()->button(2)->isChecked());

    QTest::keyClick(form.host().activeFrame(), Qt::Key_F12);
    // The frame goes through the delayed close, so QTRY waits; the log must show exactly one start
    // and one cleanUp.
    QTRY_VERIFY(!form.host().activeFrame());
    QCOMPARE(g_log, (QStringList{"WordFrame02:start", "WordFrame02:cleanUp"}));
    QCOMPARE(form.host().activeModuleCode(), 0);
    QVERIFY(child<QWidget>(form, "MainPan")->isVisible());
    // The group's buttons are released; one-down-at-a-time still holds.
    BarFrame *bar = form.openGroupFrame();
    // After going home all four buttons are released, and clicking 1 and then 4 leaves only 4
    // pressed.
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!bar->button(i)->isChecked());
    bar->button(1)->click();
    bar->button(4)->click();
    QVERIFY(!bar->button(1)->isChecked());
    QVERIFY(bar->button(4)->isChecked());
}

void TestMainForm::closeQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("maximised");
    // The expected MyFormState read back after the settings reload: "1" only for a maximised
    // window that was closed with yes. The 5 written beforehand is read back by no row.
    QTest::addColumn<QString>("stored");
    QTest::newRow("no keeps everything") << false << false << "0";
    QTest::newRow("yes, normal window") << true << false << "0";
    QTest::newRow("yes, maximised window") << true << true << "1";
}

void TestMainForm::closeQuestion()
{
    QFETCH(bool, yes);
    QFETCH(bool, maximised);
    QFETCH(QString, stored);
    Start start;
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 5);
    MainWindow form(start.services());
    fastTimers(form);
    if (maximised)
        form.showMaximized();
    else
        form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.host().openModule(ModuleCode::WordFrame01);
    // One answer is queued for the single question that close must ask.
    start.dialogs.answers.push_back(yes);

    // close() returns the answer, so no cancels the close and yes completes it.
    QCOMPARE(form.close(), yes);
    QVERIFY2(start.dialogs.shown.size() == 1, qPrintable(start.dialogs.texts().join(u'|')));
    QCOMPARE(start.dialogs.shown[0].kind, QStringLiteral("question"));
    QCOMPARE(start.dialogs.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(start.dialogs.shown[0].text, QStringLiteral("确认要退出『vezi』吗？"));
    QCOMPARE(form.isVisible(), !yes);
    // Yes also closes the open module, and its cleanUp is logged.
    QCOMPARE(bool(form.host().activeFrame()), !yes);
    QCOMPARE(g_log.contains(QStringLiteral("WordFrame01:cleanUp")), yes);
    test::resetSettings();
    QCOMPARE(test::settings().readString(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), {}),
             stored);
}

void TestMainForm::minimisedAtCloseKeepsState()
{
    Start start;
    // State 1 makes the window open maximised.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 1);
    MainWindow form(start.services());
    form.show();
    QVERIFY(form.isMaximized());
    form.setWindowState(Qt::WindowMinimized);
    // Writing 1 again after minimising checks that the close does not store the minimised state
    // over it.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 1);
    start.dialogs.answers.push_back(true);
    QVERIFY(form.close());
    QCOMPARE(test::settings().readInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 9),
             1);
}

void TestMainForm::windowStateRestored()
{
    Start start;
    {
        MainWindow form(start.services());
        form.show();
        QVERIFY(!form.isMaximized());
        // A fresh window opens unmaximised at 1002×666, with a 188-wide bar and a 30-high status
        // bar.
        QCOMPARE(form.minimumWidth(), 1002);
        QCOMPARE(form.width(), 1002);
        QCOMPARE(form.height(), 666);
        QCOMPARE(form.frameBar()->width(), 188);
        QCOMPARE(child<QStatusBar>(form, "sStatusBar1")->height(), 30);
    }
    // A second window built after MyFormState is set to 1 opens maximised.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 1);
    MainWindow form(start.services());
    form.show();
    QVERIFY(form.isMaximized());
}

void TestMainForm::hintCounterAtStart()
{
    Start start;
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 2);
    const QList<int> seen{2, 1, 0};
    // Each new window reads Hint_TS and lowers the stored value, stopping at 0: 2, then 1, then 0.
    // Hints are shown only while the value read is above 0.
    for (int expected : seen) {
        test::resetSettings();
        MainWindow form(start.services());
        QCOMPARE(form.host().hintCounter(), expected);
        QCOMPARE(form.host().showsHints(), expected > 0);
    }
    QCOMPARE(test::settings().readInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 9), 0);
}

void TestMainForm::barIconsFollowTheSkin()
{
    Start start;
    SkinManager skin;
    QVERIFY(skin.setVariant(0));
    // The bar frame is built directly from the skin, without a main window.
    std::unique_ptr<BarFrame> frame(makeBarFrame(1, &skin, nullptr));
    auto iconColour = [&frame] {
        const QImage image = frame->button(1)->icon().pixmap(40, 40).toImage();
        // A 40×40 pixmap is sampled at (20, 8).
        return image.pixelColor(20, 8); // inside the disc, above the glyph
    };
    const QColor blue = iconColour();
    QVERIFY(blue.blue() > blue.red());
    // Another skin recolours the icons already on screen, like the rest.
    QVERIFY(skin.setVariant(3));
    const QColor other = iconColour();
    // The hue must move by more than 20 degrees between variant 0 and variant 3.
    QVERIFY2(qAbs(other.hsvHue() - blue.hsvHue()) > 20,
             qPrintable(QStringLiteral("%1 -> %2").arg(blue.name(), other.name())));
    QVERIFY(skin.setVariant(0));
    // Going back to variant 0 must give exactly the first colour, so recolouring can be repeated.
    QCOMPARE(iconColour(), blue);
}

void TestMainForm::firstRunOpensHelpOnce_data()
{
    QTest::addColumn<bool>("helpPresent");
    QTest::newRow("help page present") << true;
    QTest::newRow("help page missing") << false;
}

void TestMainForm::firstRunOpensHelpOnce()
{
    QFETCH(bool, helpPresent);
    Start start;
    if (helpPresent)
        start.addHelp();
    test::settings().writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), true);
    // QPointer turns null when the help window is destroyed, which shows whether it was destroyed
    // together with its main window.
    QPointer<HelpWindow> help;
    {
        MainWindow form(start.services());
        QVERIFY(!form.helpWindow()); // not before the window shows
        form.show();
        // The help shows in the program's own window, no browser needed.
        help = form.helpWindow();
        // The help window exists only when the page file is present; without it, first run opens
        // nothing.
        QCOMPARE(help != nullptr, helpPresent);
        if (helpPresent) {
            QVERIFY(help->isVisible());
            QVERIFY(help->currentPage().toLocalFile().endsWith(QStringLiteral("help/Main.htm")));
            help->close();
        }
        form.hide();
        form.show(); // showing again is no new start
        if (helpPresent)
            QVERIFY(!help->isVisible());
    }
    // The fake dialogs saw no external open, so no outside browser was used.
    QVERIFY(start.dialogs.opened.isEmpty());
    QVERIFY(!help); // it went with its main window
    // FirstRun is cleared after one start, so a second window shows no help.
    QVERIFY(!test::settings().readBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), true));
    MainWindow second(start.services());
    second.show();
    QVERIFY(!second.helpWindow());
}

void TestMainForm::firstPageTipShowsOnce()
{
    Start start;
    // The tip counter of 1 permits one tip, and showing the window sets the counter to 0.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 1);
    MainWindow form(start.services());
    fastTimers(form);
    child<QTimer>(form, "FirstPageTS_Timer")->setInterval(1);
    form.show();
    QVERIFY(form.firstPageTipAllowed());
    QCOMPARE(test::settings().readInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 9),
             0);
    BalloonHint *hint = &start.services().hint();
    form.host().openModule(ModuleCode::WordFrame01);
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->title(), QStringLiteral("提示："));
    QCOMPARE(hint->text(), QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"));
    auto *home = child<QToolButton>(form, "FirstPage_SpeedButton");
    // The balloon points at the bottom centre of the home button, in global coordinates.
    QCOMPARE(hint->spot(), home->mapToGlobal(QPoint(home->width() / 2, home->height())));
    QVERIFY(!form.firstPageTipPending());

    // Going home hides it; the next module shows no tip again.
    form.goHome();
    QVERIFY(!hint->isVisible());
    form.host().openModule(ModuleCode::WordFrame02);
    // The short wait gives a second tip time to appear, so its absence is meaningful.
    QTest::qWait(20);
    QVERIFY(!hint->isVisible());
}

void TestMainForm::homeButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("barFrame");
    QTest::addColumn<int>("barButton");
    // Each row gives a home-page button, the module code it must open, the bar frame that must be
    // open afterwards and the bar button that must be pressed.
    QTest::newRow("单词复习") << "Main_SpeedButton_01" << ModuleCode::WordFrame02 << "BarFrame2" << 2;
    QTest::newRow("单词初记") << "Main_SpeedButton_02" << ModuleCode::WordFrame01 << "BarFrame2" << 1;
    QTest::newRow("朗读句子") << "Main_SpeedButton_04" << ModuleCode::TextFrame01 << "BarFrame2" << 4;
    QTest::newRow("语音复读") << "Main_SpeedButton_05" << ModuleCode::VoiceRepeatFrame << "BarFrame3"
                          << 1;
}

void TestMainForm::homeButtons()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(QString, barFrame);
    QFETCH(int, barButton);
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    // Opening group 3 first checks that a home button switches to its own group.
    openGroup(form, 3); // another group is open
    child<QToolButton>(form, button.toLatin1().constData())->click();
    QCOMPARE(form.openGroupFrame()->objectName(), barFrame);
    // Home buttons open their module through a timer, so QTRY waits for it.
    QTRY_COMPARE(form.host().activeModuleCode(), code);
    QVERIFY(form.openGroupFrame()->button(barButton)->isChecked());
}

void TestMainForm::homeButtonKeepsOpenGroup()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    openGroup(form, 1);
    QPointer<BarFrame> bar = form.openGroupFrame();
    child<QToolButton>(form, "Main_SpeedButton_01")->click();
    QTRY_COMPARE(form.host().activeModuleCode(), ModuleCode::WordFrame02);
    // When the group is already open, the same bar frame stays and is not rebuilt.
    QCOMPARE(form.openGroupFrame(), bar.data()); // not reopened
    QVERIFY(bar->button(2)->isChecked());

    // Opening a group by hand cancels a pending home-page request.
    form.goHome();
    // Slowing the timer to 50 ms leaves time to open group 3 before the pending home request
    // fires; 80 ms later no module must be open.
    child<QTimer>(form, "ButtonClickTimer")->setInterval(50);
    child<QToolButton>(form, "Main_SpeedButton_02")->click();
    openGroup(form, 3);
    QTest::qWait(80);
    QVERIFY(!form.host().activeFrame());
}

void TestMainForm::miniWindowReplacesMainWindow()
{
    Start start;
    QWidget mini;
    mini.setObjectName(QStringLiteral("MiniForm"));
    mini.setMinimumSize(300, 120);
    // This code is registered with a window factory that hands back the test's own widget instead
    // of a frame.
    start.services().modules().add({ModuleCode::MiniWord, QStringLiteral("迷你单词"), QString(), {},
                                    [&mini](Services &) -> QWidget * { return &mini; }});
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    form.host().openModule(ModuleCode::WordFrame01);
    child<QToolButton>(form, "Main_SpeedButton_03")->click();
    QTRY_VERIFY(mini.isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.host().activeModuleCode(), ModuleCode::MiniWord);
    // The word module's frame stays alive while the mini window replaces the main window.
    QCOMPARE(form.host().activeFrameName(), QStringLiteral("WordFrame01")); // stays alive
    QCOMPARE(mini.y(), 0);
}

void TestMainForm::unregisteredButtonDoesNothing()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    form.host().openModule(ModuleCode::WordFrame01);
    // A module that is not in the build: take the game's registration away.
    start.services().modules().remove(ModuleCode::GameFrame1);
    openGroup(form, 3);
    form.openGroupFrame()->button(1)->click();
    QCOMPARE(form.host().activeFrameName(), QStringLiteral("WordFrame01"));
    QCOMPARE(form.host().activeModuleCode(), ModuleCode::WordFrame01);
    // The button must not stay pressed, and the log must hold only the first module's start.
    QVERIFY(!form.openGroupFrame()->button(1)->isChecked());
    QCOMPARE(g_log, QStringList{"WordFrame01:start"});
}

// Opening a navigation group never closes the open module, whichever group
// it is; the settings group's "系统设置" still shows its dialog and springs
// back.
// One rule for every group: opening a group keeps the open module, except
// "系统设置", which closes it and shows the home page.
void TestMainForm::switchingGroupsKeepsTheModule()
{
    Start start;
    int settingsShown = 0;
    // A counter stands in for the settings command, so its run can be counted without a real
    // dialog.
    start.services().modules().addCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand),
                                          [&settingsShown] { ++settingsShown; });
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    form.host().openModule(ModuleCode::WordFrame01);
    // Group 4 is left out of this list because opening it closes the module.
    for (int group : {2, 3, 5, 0, 1, 2, 5}) { // group 0 starts open
        openGroup(form, group);
        QCOMPARE(form.openGroupFrame()->objectName(), QStringLiteral("BarFrame%1").arg(group + 1));
        QCOMPARE(form.host().activeFrameName(), QStringLiteral("WordFrame01"));
        QVERIFY(!child<QWidget>(form, "MainPan")->isVisible());
    }
    QCOMPARE(g_log, QStringList{"WordFrame01:start"});
    // Group 4 closes the module and shows the home panel.
    openGroup(form, 4);
    QVERIFY(!form.host().activeFrame());
    QVERIFY(child<QWidget>(form, "MainPan")->isVisible());
    form.openGroupFrame()->button(1)->click();
    QCOMPARE(settingsShown, 1);
    QVERIFY(!form.openGroupFrame()->button(1)->isChecked()); // springs back
}

void TestMainForm::barShowsWorkingButtonsOnly_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("captions");
    // No "软件升级"; no web site or feedback mail without their addresses.
    QTest::newRow("settings") << 4 << QStringList{"系统设置", "用户单词", "用户句子"};
    QTest::newRow("help") << 5 << QStringList{"软件帮助", "关    于"};
}

void TestMainForm::barShowsWorkingButtonsOnly()
{
    QFETCH(int, group);
    QFETCH(QStringList, captions);
    Start start;
    MainWindow form(start.services());
    form.show();
    openGroup(form, group);
    BarFrame *bar = form.openGroupFrame();
    QStringList shown;
    // Visibility is judged against the bar, so buttons the bar hid are skipped whether or not the
    // window is on screen.
    for (int i = 1; i <= bar->buttonCount(); ++i)
        if (bar->button(i)->isVisibleTo(bar))
            shown << bar->button(i)->text();
    QCOMPARE(shown, captions);
}

// The pressed "单词复习" of the bar (word review open) is drawn like its
// neighbours: its menu adds no dark strip down its right side.
void TestMainForm::pressedReviewButtonHasNoStrip()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    openGroup(form, 1);
    BarFrame *bar = form.openGroupFrame();
    QToolButton *review = bar->button(2);
    QVERIFY(review->menu()); // "今日复习" and "学习统计" are still there
    review->click();
    QCOMPARE(form.host().activeFrameName(), QStringLiteral("WordFrame02"));
    QVERIFY(review->isChecked());
    QCoreApplication::processEvents();
    const QImage image = review->grab().toImage();
    // The button's face left of the icon and right of it, top to bottom.
    auto columnLightness = [&image](int x) {
        int sum = 0;
        for (int y = 6; y < image.height() - 14; ++y)
            sum += image.pixelColor(x, y).lightness();
        return sum / (image.height() - 20);
    };
    const int left = columnLightness(12);
    const int right = columnLightness(image.width() - 12);
    // Columns 12 px in from each edge must differ by less than 20 in lightness.
    QVERIFY2(qAbs(left - right) < 20, qPrintable(QStringLiteral("left %1, right %2").arg(left).arg(right)));
}

void TestMainForm::skinButtonsSwitchLive()
{
    Start start;
    {
        MainWindow form(start.services());
        fastTimers(form);
        form.show();
        form.host().openModule(ModuleCode::WordFrame01);
        g_log.clear();
        // The skin button selects variant 3, and the open module is told once.
        child<QToolButton>(form, "sSpeedButton13")->click();
        QCOMPARE(start.services().skin().variant(), 3);
        QCOMPARE(g_log, QStringList{"WordFrame01:skin3"});
        QCOMPARE(test::settings().readInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0),
                 3);
        // The application palette's window colour follows the new variant.
        QCOMPARE(QApplication::palette().color(QPalette::Window), SkinManager::colorsFor(3).window);
        QVERIFY(child<QToolButton>(form, "sSpeedButton11")->styleSheet().contains("#cd7aac"));
        QCOMPARE(child<QToolButton>(form, "sSpeedButton11")->text(), QStringLiteral("●"));
    }
    test::resetSettings();
    // A new window keeps variant 3, read back from the SkinColor setting.
    MainWindow next(start.services());
    next.show();
    QCOMPARE(start.services().skin().variant(), 3);
}

void TestMainForm::keysReachTheModuleFirst()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.host().openModule(ModuleCode::WordFrame01);
    auto *inner = form.host().activeFrame()->findChild<QPushButton *>(QStringLiteral("InnerButton"));
    inner->setFocus();
    // Space goes to the module's hostKey before the focused button, so the log shows "space" and
    // no "inner".
    QTest::keyClick(inner, Qt::Key_Space);
    QCOMPARE(g_log, (QStringList{"WordFrame01:start", "WordFrame01:space"}));
    // Return is not claimed by hostKey, and the module stays open.
    QTest::keyClick(inner, Qt::Key_Return); // not the module's: the button has it
    QVERIFY(form.host().activeFrame());
}

void TestMainForm::studyClockRuns()
{
    Start start;
    MainWindow form(start.services());
    auto *clock = child<QLabel>(form, "StatusPanel2");
    // Before show the clock label holds its placeholder text; after show the timer replaces it
    // with the elapsed time.
    QCOMPARE(clock->text(), QStringLiteral("显示学习时间"));
    form.show();
    QCOMPARE(child<QLabel>(form, "StatusPanel0")->text(), QStringLiteral("欢迎使用vezi学习软件"));
    QVERIFY(child<QTimer>(form, "Timer_JS")->isActive());
    QTRY_VERIFY(clock->text().startsWith(QStringLiteral("时间［00:00:0")));
    QCOMPARE(child<QLabel>(form, "TitleLab")->text(), QStringLiteral("v e z i"));
}

// In the smallest window an open group scrolls; its scroll bar takes no
// width from the buttons.
void TestMainForm::lowWindowGroupScrollsWithoutCuttingButtons()
{
    Start start;
    MainWindow form(start.services());
    fastTimers(form);
    // Setting the minimum together with the size lets the window go down to 566 high whatever
    // minimum it set itself.
    form.setMinimumSize(1002, 566);
    form.resize(1002, 566);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int group = 0; group < form.frameBar()->groupCount(); ++group) {
        form.frameBar()->openGroup(group);
        BarFrame *bar = form.openGroupFrame();
        QVERIFY(bar);
        QCoreApplication::processEvents();
        QWidget *box = bar->widget();
        // The button box must be no wider than the viewport, so the scroll bar sits beside the
        // buttons and not over them; every button must lie inside [0, viewport width).
        QVERIFY2(box->width() <= bar->viewport()->width(), qPrintable(bar->objectName()));
        for (int i = 1; i <= bar->buttonCount(); ++i) {
            const QRect b = bar->button(i)->geometry();
            QVERIFY2(b.left() >= 0 && b.right() < bar->viewport()->width(), qPrintable(bar->objectName()));
        }
    }
    // A group of four buttons needs its scroll bar at this height.
    form.frameBar()->openGroup(1);
    QCoreApplication::processEvents();
    QVERIFY(form.openGroupFrame()->verticalScrollBar()->isVisible());
}

QTEST_MAIN(TestMainForm)
#include "tst_MainWindow.moc"
