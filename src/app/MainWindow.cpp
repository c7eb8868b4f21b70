/*
 * Builds and runs the program's main window: a work area holding either the home panel or the open
 * module, a six-group navigation bar on the right, and a status bar with skin buttons, the study
 * clock and the home, backup and restore buttons. Bar and home-panel clicks become module codes
 * opened through ModuleHost, registry commands, or help actions. An application-wide event filter
 * sends F12 to a delayed return home and other keys first to the active module. Lesson menus are
 * rebuilt after a module using them starts; skin and window state are read on first show and
 * written on hide, close and skin clicks.
 */
#include "MainWindow.h"

#include "BarFrames.h"
#include "HelpLinks.h"
#include "shell/LessonClient.h"
#include "LessonMenus.h"
#include "ProgramServices.h"
#include "SettingsDialog.h"
#include "HelpWindow.h"
#include "shell/ModuleRegistry.h"
#include "words/MiniWordWindow.h"
#include "data/MainDatabases.h"
#include "shell/ModuleFrame.h"
#include "shell/ModuleHost.h"
#include "shell/ShellText.h"
#include "core/MakerInfo.h"
#include "StartupSettings.h"
#include "AboutWindow.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "shell/BalloonHint.h"
#include "shell/FrameBar.h"
#include "shell/Skin.h"
#include "words/ScheduleReviewDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vezi {

namespace {

// Pixel sizes of the bar, its group titles, the status bar and the designed client area.
constexpr int kBarWidth = 188;
constexpr int kBarTitleHeight = 42;
constexpr int kStatusHeight = 30;
constexpr int kClientWidth = 1002;
constexpr int kClientHeight = 666;
// The size limits count the whole window; the frame around the client area
// takes about this much.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 34;

// One home-panel button: object name, caption, glyph drawn into its icon, the value stored in
// m_pendingHome, and the bar group opened for it.
struct HomeButton
{
    const char *name;
    const char *caption;
    const char *glyph;
    int pending;
    int group;
};

// Each pending value picks a button in buttonClickTimerFired: 单词初记 has pending 1 and group 1, so
// group 1 opens and its button 1 is pressed; 单词复习 has pending 3, so button 2 of group 1 is
// pressed; 语音复读 has pending 5, so button 1 of group 2.
const std::array<HomeButton, 5> kHomeButtons{{
    {"Main_SpeedButton_01", "单词复习", "复", 3, 1},
    {"Main_SpeedButton_02", "单词初记", "记", 1, 1},
    {"Main_SpeedButton_03", "迷你单词", "迷", 2, 1},
    {"Main_SpeedButton_04", "朗读句子", "读", 4, 1},
    {"Main_SpeedButton_05", "语音复读", "听", 5, 2},
}};

// Active module code of each navigation button (group, button); 0 when the
// button does something else.
int moduleCodeOf(int group, int number)
{
    // Rows are groups 0 to 5 and columns buttons 1 to 4. A zero cell has no module, so
    // barButtonClicked treats that button as a command. Example: group 1, button 3 gives
    // ModuleCode::MiniWord, and group 2, button 4 gives ModuleCode::GrammarFrame.
    static const int table[6][4] = {
        {ModuleCode::VoiceFrame1, ModuleCode::VoiceFrame2, ModuleCode::VoiceFrame3, 0},
        {ModuleCode::WordFrame01, ModuleCode::WordFrame02, ModuleCode::MiniWord,
         ModuleCode::TextFrame01},
        {ModuleCode::VoiceRepeatFrame, ModuleCode::VoiceOutFrame, ModuleCode::ReadTranFrame,
         ModuleCode::GrammarFrame},
        {ModuleCode::GameFrame1, ModuleCode::GameFrame2, 0, 0},
        {0, 0, ModuleCode::UserWordFrame, ModuleCode::UserSentenceFrame},
        {0, 0, 0, 0},
    };
    // Input outside the table gives 0, the same as a button without a module.
    if (group < 0 || group > 5 || number < 1 || number > 4)
        return 0;
    return table[group][number - 1];
}

// How many of a group frame's buttons go home releases.
int releasedButtons(const QString &frameName)
{
    // goHome passes this count to BarFrame::release; a frame not named here gets 0.
    if (frameName == u"BarFrame1" || frameName == u"BarFrame3" || frameName == u"BarFrame4")
        return 3;
    if (frameName == u"BarFrame2" || frameName == u"BarFrame5")
        return 4;
    return 0;
}

// Draws a 56-pixel rounded gradient tile with a white border and the glyph centred in bold
// 26-pixel white type.
QIcon homeIcon(const QString &glyph)
{
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 56);
    g.setColorAt(0, QColor(255, 196, 92));
    g.setColorAt(1, QColor(226, 120, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.drawRoundedRect(QRectF(3, 3, 50, 50), 12, 12);
    QFont f;
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 56, 56), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

QString rgb(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// "今日复习" and "学习统计" from the bar's "单词复习" (its group already fills
// the bar's height with four buttons): held down, or clicked with the right
// button, it shows them; a plain click opens word review.  The button keeps
// the size and look of its neighbours, a small arrow in its corner.
void addScheduleMenu(Services &services, QToolButton *review, QWidget *window)
{
    // A missing button, or one that already has a menu, is left alone. groupOpened calls this each
    // time group 1 opens, so this check keeps a second menu from being added.
    if (!review || review->menu())
        return;
    auto *menu = new QMenu(review);
    menu->setObjectName(QStringLiteral("ScheduleMenu"));
    QAction *today = menu->addAction(QStringLiteral("今日复习"));
    today->setObjectName(QStringLiteral("TodayReviewAction"));
    QAction *stats = menu->addAction(QStringLiteral("学习统计"));
    stats->setObjectName(QStringLiteral("StatisticsAction"));
    QObject::connect(today, &QAction::triggered, window,
                     [&services, window] { openTodayReview(services, window); });
    QObject::connect(stats, &QAction::triggered, window, [&services] {
        services.modules().runCommand(QString::fromLatin1(ModuleRegistry::StatisticsCommand));
    });
    review->setMenu(menu);
    // DelayedPopup keeps a plain click for the button's own action and shows the menu only while
    // the button is held down.
    review->setPopupMode(QToolButton::DelayedPopup);
    // With a custom context menu policy, a right click emits customContextMenuRequested, which
    // pops up the same menu at the click point.
    review->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(review, &QToolButton::customContextMenuRequested, menu,
                     [review, menu](const QPoint &at) { menu->popup(review->mapToGlobal(at)); });
}
} // namespace

MainWindow::MainWindow(ProgramServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_host(&services.host())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(Product::Caption));
    m_host->setObjectName(QStringLiteral("ModuleHost"));
    // Registers this window as the workbench; the destructor clears it only if it is still this
    // window.
    m_services.setWorkbench(this);

    // 1. The shared databases (connected on first use) let go of their files
    // when a module closes.
    connect(m_host, &ModuleHost::releaseSharedData, &m_services.databases(), &MainDatabases::disconnectShared);

    // 2. Start-up hint counter.
    m_host->setHintCounter(StartupSettings::takeHintCounter(m_services.settings()));

    // Every skin change rebuilds the window's whole style sheet.
    connect(&m_services.skin(), &SkinManager::changed, this, [this] { restyle(); });

    // buildWorkArea creates m_titleLabel, m_homePanel and m_workArea, which restyle,
    // centreHomePanel, the event filter and the host use later.
    buildWorkArea();
    buildNavigation();
    buildStatusBar();
    // 3. Group 0's title.
    m_frameBar->setGroupTitle(0, QStringLiteral("韩语发音"));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainClient"));
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_workArea, 1);
    row->addWidget(m_frameBar);
    setCentralWidget(central);
    setStatusBar(m_statusBar);

    m_studyClockTimer = new QTimer(this);
    m_studyClockTimer->setObjectName(QStringLiteral("Timer_JS"));
    // Ticks every 100 ms; studyClockTick shows whole seconds since the first show.
    m_studyClockTimer->setInterval(100);
    connect(m_studyClockTimer, &QTimer::timeout, this, &MainWindow::studyClockTick);

    m_buttonClickTimer = new QTimer(this);
    m_buttonClickTimer->setObjectName(QStringLiteral("ButtonClickTimer"));
    m_buttonClickTimer->setInterval(100);
    // Single shot. It fires 100 ms after a group opens or a home button is clicked, giving the bar
    // time to report the open frame before a pending button is pressed.
    m_buttonClickTimer->setSingleShot(true);
    connect(m_buttonClickTimer, &QTimer::timeout, this, &MainWindow::buttonClickTimerFired);

    m_f12Timer = new QTimer(this);
    m_f12Timer->setObjectName(QStringLiteral("Timer1"));
    // F12 clicks the home button after 200 ms, not at once. Because QTimer::start restarts a
    // running timer, several quick presses lead to one return home.
    m_f12Timer->setInterval(200);
    m_f12Timer->setSingleShot(true);
    connect(m_f12Timer, &QTimer::timeout, this, [this] {
        m_f12Timer->stop();
        m_firstPageButton->click();
    });

    m_firstPageTipTimer = new QTimer(this);
    m_firstPageTipTimer->setObjectName(QStringLiteral("FirstPageTS_Timer"));
    // One second after a module frame is placed, the tip about going back home may be shown.
    m_firstPageTipTimer->setInterval(1000);
    m_firstPageTipTimer->setSingleShot(true);
    connect(m_firstPageTipTimer, &QTimer::timeout, this, &MainWindow::firstPageTipTimerFired);

    m_host->setWorkArea(m_workArea);
    buildLessonMenus();
    // Placing any module frame hides the home panel and starts the countdown to the first-page
    // tip.
    connect(m_host, &ModuleHost::framePlaced, this, [this] {
        m_homePanel->hide();
        m_firstPageTipTimer->start();
    });

    // Size limits and the designed size, centred on the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // The minimum height drops to 600 when the screen's width is under 768 pixels.
    const int minHeight = (screen && screen->geometry().width() < 768) ? 600 : 700;
    // The limits count the whole window, so the frame is subtracted: 1010 - 8 = 1002 wide and 700
    // - 34 = 666 high, the designed client size.
    setMinimumSize(1010 - kFrameWidth, minHeight - kFrameHeight);
    resize(kClientWidth, kClientHeight);
    // Centres the designed size on the available area. On 1280x800, QRect::center is (639, 399),
    // so the window moves to (639 - 501, 399 - 333) = (138, 66).
    move(screenRect.center() - QPoint(kClientWidth / 2, kClientHeight / 2));

    restyle();
    // The bar starts with its first group open.
    m_frameBar->openGroup(0);
    // The filter is installed on the whole application, so keys typed into any child, module
    // widgets included, reach handleKey. The destructor removes it before anything else.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // Modules still open get their clean-up while the window is whole.
    m_host->closePreviousFrame();
    m_host->closeActiveFrame();
    m_host->setWorkArea(nullptr);
    m_services.hint().hideHint();
    if (m_services.workbench() == this)
        m_services.setWorkbench(nullptr);
}

LessonPopupMenu *MainWindow::lessonMenu(ItemKind kind) const
{
    return m_lessonMenus ? m_lessonMenus->menu(kind) : nullptr;
}

LessonPopupMenu *MainWindow::lastBuiltLessonMenu() const
{
    return m_lessonMenus ? m_lessonMenus->lastBuilt() : nullptr;
}

SettingsDialog *MainWindow::settingsDialog()
{
    // Created on the first request, with this window as parent, and reused after that.
    if (!m_settingsDialog)
        m_settingsDialog = new SettingsDialog(m_services.settings(), m_services.dialogs(), &m_services.player(), this);
    return m_settingsDialog.data();
}

void MainWindow::buildNavigation()
{
    m_frameBar = new FrameBar(this);
    m_frameBar->setObjectName(QStringLiteral("sFrameLookBar1"));
    m_frameBar->setFixedWidth(kBarWidth);
    m_frameBar->setTitleHeight(kBarTitleHeight);
    m_frameBar->setAttribute(Qt::WA_StyledBackground);
    const QStringList titles{QStringLiteral("BarGroup0"), QStringLiteral("单词句子"),
                             QStringLiteral("语音工具"), QStringLiteral("单词游戏"),
                             QStringLiteral("系统设置"), QStringLiteral("软件帮助")};
    // Each group's frame comes from a factory the bar calls, and its button clicks are forwarded
    // together with the group index.
    for (int group = 0; group < titles.size(); ++group)
        m_frameBar->addGroup(titles.at(group), [this, group](QWidget *parent) -> QWidget * {
            BarFrame *frame = makeBarFrame(group, &m_services.skin(), parent);
            connect(frame, &BarFrame::buttonClicked, this,
                    [this, group](int number) { barButtonClicked(group, number); });
            return frame;
        });
    // groupOpened records the open frame and adjusts its buttons; groupClosed forgets it.
    connect(m_frameBar, &FrameBar::groupClicked, this, &MainWindow::groupClicked);
    connect(m_frameBar, &FrameBar::groupOpened, this, &MainWindow::groupOpened);
    connect(m_frameBar, &FrameBar::groupClosed, this, &MainWindow::groupClosed);
}

void MainWindow::buildWorkArea()
{
    m_workArea = new QWidget(this);
    m_workArea->setObjectName(QStringLiteral("WorkAreaPan"));
    // This window filters the work area's events, so a resize relays out the module and recentres
    // the home panel.
    m_workArea->setAttribute(Qt::WA_StyledBackground);
    m_workArea->installEventFilter(this);

    auto *pan = new QFrame(m_workArea);
    m_homePanel = pan;
    pan->setObjectName(QStringLiteral("MainPan"));
    // Fixed size, so centreHomePanel can centre it by this width and height alone.
    pan->setFixedSize(660, 380);
    auto *layout = new QVBoxLayout(pan);
    layout->setContentsMargins(30, 24, 30, 18);
    layout->setSpacing(10);

    m_titleLabel = new QLabel(spacedText(QString::fromLatin1(Product::Name)), pan);
    m_titleLabel->setObjectName(QStringLiteral("TitleLab"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont tf = m_titleLabel->font();
    tf.setPixelSize(56);
    tf.setBold(true);
    m_titleLabel->setFont(tf);
    auto *shadow = new QGraphicsDropShadowEffect(m_titleLabel);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(8);
    m_titleLabel->setGraphicsEffect(shadow);
    layout->addWidget(m_titleLabel);

    auto *subtitle = new QLabel(QStringLiteral("韩语单词、句子与发音学习"), pan);
    subtitle->setObjectName(QStringLiteral("SubTitleLab"));
    subtitle->setAlignment(Qt::AlignCenter);
    QFont sf = subtitle->font();
    sf.setPixelSize(18);
    subtitle->setFont(sf);
    layout->addWidget(subtitle);
    layout->addSpacing(12);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Click handlers number the buttons from 1, so number - 1 indexes kHomeButtons.
    for (int i = 0; i < int(kHomeButtons.size()); ++i) {
        const HomeButton &entry = kHomeButtons[size_t(i)];
        auto *b = new QToolButton(pan);
        b->setObjectName(QString::fromLatin1(entry.name));
        b->setProperty("homeButton", true);
        b->setText(QString::fromUtf8(entry.caption));
        b->setIcon(homeIcon(QString::fromUtf8(entry.glyph)));
        b->setIconSize(QSize(56, 56));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(104, 104);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { homeButtonClicked(i + 1); });
        m_homeButtons[size_t(i)] = b;
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // Today's due and new cards of the schedule, and the statistics.
    layout->addWidget(makeTodayReviewRow(m_services, pan), 0, Qt::AlignHCenter);
    layout->addStretch(1);

    auto *contact = new QLabel(pan);
    contact->setObjectName(QStringLiteral("ContactLab"));
    contact->setAlignment(Qt::AlignCenter);
    contact->setTextFormat(Qt::RichText);
    // Only the addresses a distributor has set are shown.
    QStringList contacts;
    // The website and mail lines appear only when set, and the whole label hides when both are
    // empty.
    if (const QString site = MakerInfo::webSite(m_services.settings()); !site.isEmpty())
        contacts << QStringLiteral("网站：<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped());
    if (const QString mail = MakerInfo::supportMail(m_services.settings()); !mail.isEmpty())
        contacts << QStringLiteral("信箱：<a href=\"mailto:%1\">%1</a>").arg(mail.toHtmlEscaped());
    contact->setText(contacts.join(QStringLiteral("　　")));
    contact->setVisible(!contacts.isEmpty());
    contact->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Link clicks are opened through Dialogs::openUrl, the routine the rest of the window uses for
    // addresses.
    connect(contact, &QLabel::linkActivated, this,
            [this](const QString &link) { m_services.dialogs().openUrl(QUrl(link)); });
    layout->addWidget(contact);

    auto *note = new QLabel(QStringLiteral("点击导航栏或上面的按钮开始学习；按F12键随时返回首页。"), pan);
    note->setObjectName(QStringLiteral("NoteLab"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
}

void MainWindow::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sStatusBar1"));
    m_statusBar->setFixedHeight(kStatusHeight);
    m_statusBar->setSizeGripEnabled(false);

    m_welcomeLabel = new QLabel(m_statusBar);
    m_welcomeLabel->setObjectName(QStringLiteral("StatusPanel0"));
    m_welcomeLabel->setMinimumWidth(200);
    m_statusBar->addWidget(m_welcomeLabel);

    auto *skinPanel = new QWidget(m_statusBar);
    skinPanel->setObjectName(QStringLiteral("StatusPanel1"));
    auto *skinRow = new QHBoxLayout(skinPanel);
    skinRow->setContentsMargins(6, 0, 6, 0);
    skinRow->setSpacing(2);
    skinRow->addWidget(new QLabel(QStringLiteral("肤色:"), skinPanel));
    const auto &variants = SkinManager::variants();
    // One dot button per skin variant; formShow colours each dot with its variant's glyph colour.
    for (int v = 0; v < SkinManager::variantCount; ++v) {
        auto *b = new QToolButton(skinPanel);
        b->setObjectName(QString::fromLatin1(variants[size_t(v)].button));
        b->setText(QStringLiteral("●"));
        b->setToolTip(QStringLiteral("肤色"));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(22, 22);
        connect(b, &QToolButton::clicked, this, [this, v] {
            applySkinVariant(v);
            // The variant is written right after being applied, and formShow reads it back at the
            // next start.
            StartupSettings::writeSkin(m_services.settings(), v);
        });
        m_skinButtons[size_t(v)] = b;
        skinRow->addWidget(b);
    }
    m_statusBar->addWidget(skinPanel);

    m_studyClockLabel = new QLabel(QStringLiteral("显示学习时间"), m_statusBar);
    m_studyClockLabel->setObjectName(QStringLiteral("StatusPanel2"));
    m_studyClockLabel->setMinimumWidth(150);
    // Stretch factor 1, so the clock label takes the space the other panels leave.
    m_statusBar->addWidget(m_studyClockLabel, 1);

    auto makeButton = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(m_statusBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(64);
        m_statusBar->addPermanentWidget(b);
        return b;
    };
    // An empty hint leaves the button without a tooltip.
    m_firstPageButton = makeButton("FirstPage_SpeedButton", QStringLiteral("首页[F12]"), {});
    m_backupButton = makeButton("Backups_SpeedButton", QStringLiteral("备份"),
                                     QStringLiteral("备份用户单词与句子"));
    m_restoreButton = makeButton("Restore_SpeedButton", QStringLiteral("恢复"),
                                     QStringLiteral("恢复用户单词与句子"));
    connect(m_firstPageButton, &QToolButton::clicked, this, &MainWindow::goHome);
    for (auto [button, command] : {std::pair{m_backupButton, ModuleRegistry::BackupCommand},
                                   std::pair{m_restoreButton, ModuleRegistry::RestoreCommand}}) {
        const QString name = QString::fromLatin1(command);
        // A command missing from the registry makes the button do nothing. Otherwise goHome first
        // closes any open module, then the command runs; after a restore the user-word menu is
        // rebuilt.
        connect(button, &QToolButton::clicked, this, [this, name] {
            if (!m_services.modules().hasCommand(name))
                return;
            goHome();
            m_services.modules().runCommand(name);
            if (name == QLatin1String(ModuleRegistry::RestoreCommand))
                m_services.rebuildUserWordMenu();
        });
    }
}

void MainWindow::restyle()
{
    const SkinColors c = m_services.skin().colors();
    // Used twice with its stops swapped, so a checked group title shows the reverse gradient of an
    // unchecked one.
    const QString gradient = QStringLiteral(
        "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)");
    const QString sheet = QStringLiteral(
        "#sFrameLookBar1 { background: %1; border-left: 1px solid %2; }"
        "#sFrameLookBar1 > QPushButton { border: 1px solid %2; border-radius: 3px;"
        "  background: %3; color: %5; font-weight: bold; font-size: 15px; }"
        "#sFrameLookBar1 > QPushButton:checked { background: %4; color: %6; }"
        "#sFrameLookBar1 QScrollArea, #sFrameLookBar1 QScrollArea > QWidget > QWidget"
        "  { background: %1; }"
        "QToolButton[barButton=\"true\"] { border: 1px solid transparent; border-radius: 5px;"
        "  color: %5; font-size: 14px; }"
        "QToolButton[barButton=\"true\"]:hover { border-color: %2; background: %7; }"
        "QToolButton[barButton=\"true\"]:checked { border-color: %2; background: %3; }"
        "#WorkAreaPan { background: %8; }"
        "#MainPan { background: %9; border: 1px solid %2; border-radius: 10px; }"
        "QToolButton[homeButton=\"true\"] { border: 1px solid transparent; border-radius: 8px;"
        "  font-size: 15px; color: %5; }"
        "QToolButton[homeButton=\"true\"]:hover { border-color: %2; background: %7; }"
        "#sStatusBar1 { background: %1; border-top: 1px solid %2; }"
        "#sStatusBar1::item { border: none; }")
        .arg(rgb(c.panel), rgb(c.border), gradient.arg(rgb(c.titleTop), rgb(c.titleBottom)),
             gradient.arg(rgb(c.titleBottom), rgb(c.titleTop)), rgb(c.buttonText),
             rgb(c.titleText()), rgb(c.alternateBase), rgb(c.window), rgb(c.base));
    // Set on the main window, so these selectors reach the bar, the work area, the home panel and
    // the status bar below it.
    setStyleSheet(sheet);

    // The drop shadow made in buildWorkArea takes its colour from the current skin.
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_titleLabel->graphicsEffect()))
        shadow->setColor(m_services.skin().titleShadow());
    QPalette tp = m_titleLabel->palette();
    // The title text is the skin's highlight colour darkened by 130.
    tp.setColor(QPalette::WindowText, c.highlight.darker(130));
    m_titleLabel->setPalette(tp);
}

void MainWindow::applySkinVariant(int variant)
{
    SkinManager *skin = &m_services.skin();
    // A variant the skin manager refuses changes nothing; an accepted one is also applied to the
    // open module frame.
    if (!skin || !skin->setVariant(variant))
        return;
    if (ModuleFrame *frame = m_host->activeFrame())
        frame->applySkin(*skin);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // formShow runs only on the first show. Later shows skip it, for example after the mini word
    // window has hidden this window.
    if (!m_shownOnce) {
        m_shownOnce = true;
        formShow();
    }
}

void MainWindow::formShow()
{
    IniFile &ini = m_services.settings();
    // 1. Study clock.
    m_startTick.start();
    m_studyClockTimer->start();
    // 2. Captions.
    m_titleLabel->setText(spacedText(QString::fromLatin1(Product::Name)));
    setWindowTitle(QString::fromLatin1(Product::Caption));
    m_welcomeLabel->setText(QStringLiteral("欢迎使用vezi学习软件"));
    // 3. Skin buttons and the stored skin.
    const auto &variants = SkinManager::variants();
    for (int v = 0; v < SkinManager::variantCount; ++v)
        m_skinButtons[size_t(v)]->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-size: 16px; }")
                .arg(rgb(variants[size_t(v)].glyph)));
    // The stored variant is applied after the dots are coloured, using the same path as a skin
    // button click.
    applySkinVariant(StartupSettings::storedSkin(ini));
    // 4. Window state.
    if (const auto state = StartupSettings::storedWindowState(ini)) {
        if (*state == Qt::WindowMaximized)
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        else
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    }
    // 5. First-page tip.
    m_tipAllowed = StartupSettings::takeFirstPageTip(ini);
    // m_tipPending allows the tip to show once; firstPageTipTimerFired clears it after showing.
    m_tipPending = true;
    // 6. Shared playback speed.
    m_host->loadPlaybackSpeed();
    // 7. Help on the first run.
    if (StartupSettings::takeFirstRun(ini))
        HelpLinks::openHelp(m_helpWindow, m_services.dialogs(), m_services.settings(), QStringLiteral("Main.htm"), this);
    // Recentres the panel for the size the window has once the stored state is applied.
    centreHomePanel();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    m_services.hint().hideHint();
    // The state is written on every hide, including the one showMiniWindow causes.
    StartupSettings::writeWindowState(m_services.settings(), windowState());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // After a confirmed close, any later close event is accepted without asking again.
    if (m_closingForGood) {
        event->accept();
        return;
    }
    // Written before the question, so the state is kept even when the learner says no.
    StartupSettings::writeWindowState(m_services.settings(), windowState());
    if (!m_services.dialogs().question(QStringLiteral("提示"),
                                      QStringLiteral("确认要退出『vezi』吗？"))) {
        event->ignore();
        return;
    }
    // From here on closeEvent accepts at once. Modules close and the clock stops only after the
    // confirmation.
    m_closingForGood = true;
    emit closing();
    m_host->closePreviousFrame();
    m_host->closeActiveFrame();
    m_studyClockTimer->stop();
    m_services.hint().hideHint();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_services.hint().hideHint();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A work-area resize returns false, so the work area still gets the event.
    if (watched == m_workArea && event->type() == QEvent::Resize) {
        m_host->relayout();
        centreHomePanel();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys are taken only for widgets inside this window while it is shown; separate windows
        // keep their own keys.
        if (widget && widget->window() == this && isVisible())
            return handleKey(static_cast<QKeyEvent *>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::handleKey(QKeyEvent *event)
{
    // F12 is always consumed; it only starts the delay timer.
    if (event->key() == Qt::Key_F12) {
        m_f12Timer->start();
        return true;
    }
    // Every other key goes to the module first (the word module's Enter,
    // Space and arrow keys).
    if (ModuleFrame *frame = m_host->activeFrame())
        return frame->hostKey(event);
    return false;
}

void MainWindow::centreHomePanel()
{
    const QSize area = m_workArea->size();
    // Rounded half of the free space: a 1002x636 work area puts the 660x380 panel at (171, 128).
    m_homePanel->move(int(std::nearbyint((area.width() - m_homePanel->width()) / 2.0)),
                  int(std::nearbyint((area.height() - m_homePanel->height()) / 2.0)));
}

void MainWindow::showHomePanel()
{
    centreHomePanel();
    m_homePanel->show();
    // Raised so it sits above any module frame left in the work area.
    m_homePanel->raise();
}

void MainWindow::buildLessonMenus()
{
    m_lessonMenus = new LessonMenus(
        m_services.settings(), m_services.databases(), m_services.dialogs(),
        [this]() -> LessonClient * { return dynamic_cast<LessonClient *>(m_host->activeFrame()); },
        this, LessonMenuService::programFiles(m_services.settings()), this);
    m_lessonMenus->setObjectName(QStringLiteral("LessonMenus"));
    // Each started build calls beginMenuBuild, and each attached tree calls endMenuBuild, failed
    // builds included.
    connect(m_lessonMenus, &LessonMenus::buildStarted, m_host, [this] { m_host->beginMenuBuild(); });
    connect(m_lessonMenus, &LessonMenus::menuRebuilt, m_host, [this] { m_host->endMenuBuild(); });
    connect(m_lessonMenus, &LessonMenus::buildFailed, this,
            [this](const QString &message) { showHint(m_services.dialogs(), message, Dialogs::Icon::Error); });
    // After a module's start routine, build the lesson menus it uses.
    connect(m_host, &ModuleHost::started, this, [this](ModuleFrame *frame, int) {
        auto *client = dynamic_cast<LessonClient *>(frame);
        if (!client)
            return;
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence})
            if (client->lessonSlot(kind))
                m_lessonMenus->rebuild(kind);
    });
    // The word modules save into the learner's groups as they are now.
    connect(m_host, &ModuleHost::started, this, [this](ModuleFrame *frame, int) {
        const QString name = frame ? frame->objectName() : QString();
        if (name == u"WordFrame01" || name == u"WordFrame02")
            m_services.rebuildUserWordMenu();
    });
}

void MainWindow::goHome()
{
    m_services.hint().hideHint();
    // Only an open module is closed and the home panel shown; without one, goHome still releases
    // the open group's buttons.
    if (m_host->activeFrame()) {
        m_host->closeActiveFrame();
        showHomePanel();
    }
    if (BarFrame *frame = m_openGroupFrame.data())
        frame->release(releasedButtons(frame->objectName()));
}

void MainWindow::groupClicked(int)
{
    // Clearing m_pendingHome makes the next buttonClickTimerFired press nothing.
    m_pendingHome = 0;
}

void MainWindow::groupOpened(int group, QWidget *widget)
{
    auto *frame = qobject_cast<BarFrame *>(widget);
    // The host learns the open group before any button of it is clicked.
    m_host->setActiveGroup(group);
    m_openGroupFrame = frame;
    if (frame) {
        // A latching button without its module would stay pressed over nothing.
        for (int number = 1; number <= frame->buttonCount(); ++number) {
            const int code = moduleCodeOf(group, number);
            if (code == 0 || !frame->isLatching(number))
                continue;
            const auto info = m_services.modules().find(code);
            if (!info || (!info->createFrame && !info->window))
                frame->setLatching(number, false);
        }
    }
    // Buttons 3 and 4 of group 5 hide when their address is empty, matching the contact label on
    // the home panel.
    if (group == 5 && frame) {
        // "软件主页" and "用户反馈" only where a distributor has set an address.
        frame->button(3)->setVisible(!MakerInfo::webSite(m_services.settings()).isEmpty());
        frame->button(4)->setVisible(!MakerInfo::supportMail(m_services.settings()).isEmpty());
    }
    if (group == 1 && frame)
        addScheduleMenu(m_services, frame->button(2), this);
    if (group == 0 && frame) {
        frame->button(1)->setText(QStringLiteral("韩语语音"));
        frame->button(2)->setText(QStringLiteral("韩语字母"));
        frame->button(3)->setText(QStringLiteral("字母拼合"));
    }
    // The one group that closes the open module: "系统设置" (its buttons are
    // the settings and the learner's own libraries, none a drill to go back
    // to).  Every other group only shows its buttons.
    if (group == 4) {
        m_services.hint().hideHint();
        if (m_host->activeFrame()) {
            m_host->closeActiveFrame();
            showHomePanel();
        }
    }
    // Also started for groups opened by a click, where m_pendingHome is 0 and nothing is pressed.
    m_buttonClickTimer->start();
}

void MainWindow::groupClosed(int)
{
    m_openGroupFrame = nullptr;
}

void MainWindow::barButtonClicked(int group, int number)
{
    // A nonzero code is a module. MiniWord is shown as its own window; every other module goes to
    // the host.
    if (const int code = moduleCodeOf(group, number)) {
        if (code == ModuleCode::MiniWord)
            showMiniWindow(code);
        else
            openModule(code);
        return;
    }
    // Group 4, button 1 runs the settings command; the other buttons of group 4 all have module
    // codes in the table.
    if (group == 4 && number == 1) {
        m_services.modules().runCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand));
    } else if (group == 5) {
        switch (number) {
        case 1: HelpLinks::openHelp(m_helpWindow, m_services.dialogs(), m_services.settings(), QStringLiteral("Main.htm"), this); break;
        case 2: {
            // Lives only for this case, with the work area passed to showSplash.
            AboutWindow about(m_services.settings(), m_services.dialogs(), this);
            about.showSplash(m_workArea);
            break;
        }
        case 3: HelpLinks::openWebSite(m_services.dialogs(), m_services.settings()); break;
        case 4: HelpLinks::openFeedbackMail(m_services.dialogs(), m_services.settings()); break;
        default: break;
        }
    }
}

void MainWindow::openModule(int code)
{
    m_host->openModule(code);
}

void MainWindow::showMiniWindow(int code)
{
    const auto info = m_services.modules().find(code);
    // A code not found in the registry, or one without a window factory, does nothing.
    QWidget *window = info && info->window ? info->window(m_services) : nullptr;
    if (!window)
        return;
    // UniqueConnection keeps repeated openings of the same window from adding duplicate
    // connections.
    if (auto *mini = qobject_cast<MiniWordWindow *>(window))
        connect(mini, &MiniWordWindow::hidden, this, &MainWindow::releaseMiniWindowButton,
                Qt::UniqueConnection);
    window->adjustSize();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : window->width();
    // Centred across the top of its screen: a 400-wide window on a 1920-wide screen goes to x =
    // 760, y = 0.
    window->move(int(std::nearbyint((screenWidth - window->width()) / 2.0)), 0);
    window->show();
    // This window hides while the mini window shows, and the host still records the module code as
    // active.
    hide();
    m_host->setActiveModuleCode(code);
}

void MainWindow::releaseMiniWindowButton()
{
    BarFrame *bar = m_openGroupFrame.data();
    // Only group 1's frame, named BarFrame2, holds the 迷你单词 button.
    if (!bar || bar->objectName() != u"BarFrame2")
        return;
    // "迷你单词" is the third button; its group keeps at most one pressed.
    if (QToolButton *button = bar->button(3); button && button->isChecked())
        bar->release(3);
}

void MainWindow::homeButtonClicked(int number)
{
    // Numbers outside 1 to 5 are ignored.
    if (number < 1 || number > int(kHomeButtons.size()))
        return;
    const HomeButton &entry = kHomeButtons[size_t(number - 1)];
    m_pendingHome = entry.pending;
    // Group 1's frame is named BarFrame2 and group 2's BarFrame3. The group is opened only when
    // another frame, or no frame, is open.
    const QString wanted = entry.group == 1 ? QStringLiteral("BarFrame2") : QStringLiteral("BarFrame3");
    if (!m_openGroupFrame || m_openGroupFrame->objectName() != wanted)
        m_frameBar->openGroup(entry.group);
    // The press waits for the timer, so a group opened just now has reported its frame first.
    m_buttonClickTimer->start();
}

void MainWindow::buttonClickTimerFired()
{
    m_buttonClickTimer->stop();
    BarFrame *frame = m_openGroupFrame.data();
    if (!frame)
        return;
    int number = 0;
    // Pending values 1 and 5 press button 1, 2 presses button 3, 3 presses button 2, and 4 presses
    // button 4; 0 presses nothing.
    switch (m_pendingHome) {
    case 1:
    case 5: number = 1; break;
    case 2: number = 3; break;
    case 3: number = 2; break;
    case 4: number = 4; break;
    default: return;
    }
    frame->press(number);
}

void MainWindow::firstPageTipTimerFired()
{
    m_firstPageTipTimer->stop();
    // The tip shows once, and only when the first-show setting allowed it.
    if (!m_tipPending || !m_tipAllowed)
        return;
    m_services.hint().showFor(m_firstPageButton,
                                   QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"));
    m_tipPending = false;
}

void MainWindow::studyClockTick()
{
    // Milliseconds become whole seconds by integer division; 125400 ms shows as 125.
    m_studyClockLabel->setText(studyClockText(m_startTick.elapsed() / 1000));
}

} // namespace vezi
