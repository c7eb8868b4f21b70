#include "MiniWordWindow.h"

#include "PlayWordSound.h"
#include "WordDrillStore.h"
#include "app/BarFrames.h"
#include "app/LessonClient.h"
#include "app/ModuleFrame.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"
#include "ui/NamedWidgets.h"
#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "ui/LessonLoadTimer.h"
#include "ui/LessonPopupMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vezi {

namespace {

using namespace widgets;

const QString kSection = QStringLiteral("MiniWord");
const QString kLessonMenuCaption = QStringLiteral("选择课程");
constexpr int kLessonMenuPosition = 3;
constexpr int kNavigationButton = 3; // "迷你单词" in the word group

QPointer<MiniWordWindow> g_form;


IniFile &ini()
{
    return IniFile::shared();
}

// The pause between playbacks in seconds, with the default the speaking
// cycle uses, so the menu shows and changes the pause actually waited.
int pauseSeconds()
{
    return ini().readInteger(kSection, QStringLiteral("JGTime"), 2);
}

QAction *action(QMenu *menu, const char *name, const QString &caption, bool checkable = false)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

QMenu *subMenu(QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

// The main window's word group lets its "迷你单词" button spring back up.
void releaseNavigationButton()
{
    MainWindow *main = MainWindow::instance();
    BarFrame *bar = main ? main->openGroupFrame() : nullptr;
    if (!bar || bar->objectName() != u"BarFrame2")
        return;
    QToolButton *button = bar->button(kNavigationButton);
    if (!button || !button->isChecked())
        return;
    // An exclusive group refuses to uncheck its checked button.
    QButtonGroup *group = button->group();
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    button->setChecked(false);
    if (group)
        group->setExclusive(exclusive);
}

LessonClient *activeClient()
{
    ModuleHost *host = ModuleHost::instance();
    return host ? dynamic_cast<LessonClient *>(host->activeFrame()) : nullptr;
}
} // namespace

MiniWordWindow *MiniWordWindow::instance()
{
    if (!g_form) {
        g_form = new MiniWordWindow;
        // The window belongs to the program's set of forms: it goes with the
        // main window.
        if (MainWindow *main = MainWindow::instance())
            connect(main, &QObject::destroyed, g_form.data(), [] { delete g_form.data(); });
    }
    return g_form.data();
}

MiniWordWindow *MiniWordWindow::existing()
{
    return g_form.data();
}

MiniWordWindow::MiniWordWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MiniForm"));
    setWindowTitle(QStringLiteral("迷你窗口"));
    ABSQuery_Mini = new Query(Database::memory(), this);
    ABSQuery_Mini->setObjectName(QStringLiteral("ABSQuery_Mini"));
    connect(ABSQuery_Mini, &Dataset::afterScroll, this, &MiniWordWindow::showCurrent);

    Timer1 = new LessonLoadTimer(this, [this] { Timer1Timer(); }, 1);
    AutoSpeakTimer01 = timer(this, "AutoSpeakTimer01", 1);
    AutoSpeakTimer02 = timer(this, "AutoSpeakTimer02", 1);
    AutoSpeakTimer03 = timer(this, "AutoSpeakTimer03", 1);
    Timer_Hint = timer(this, "Timer_Hint", 2000);
    connect(AutoSpeakTimer01, &QTimer::timeout, this, &MiniWordWindow::AutoSpeakTimer01Timer);
    connect(AutoSpeakTimer02, &QTimer::timeout, this, &MiniWordWindow::AutoSpeakTimer02Timer);
    connect(AutoSpeakTimer03, &QTimer::timeout, this, &MiniWordWindow::AutoSpeakTimer03Timer);
    connect(Timer_Hint, &QTimer::timeout, this, &MiniWordWindow::Timer_HintTimer);

    m_cycle = std::make_unique<AutoSpeakCycle>(kSection, AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03);
    // The window takes the lesson player over while a sound may still be
    // playing; the end of that sound must not start a second cycle.
    m_cycle->usesSwallow = true;

    m_menuService = std::make_unique<LessonMenuService>(
        [](QString *menuFile, QString *userFile, QByteArray *password) {
            *menuFile = Paths::resolve(QString::fromLatin1(DataFiles::MenuFile));
            *userFile = Paths::resolve(QString::fromLatin1(DataFiles::UserFile));
            *password = Secrets::databasePassword();
        });
    connect(m_menuService.get(), &LessonMenuService::treeReady, this, &MiniWordWindow::attachLessonMenu);

    buildUi();
    buildMenu();
    clearLabels();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MiniWordWindow::applicationStateChanged);
}

MiniWordWindow::~MiniWordWindow()
{
    for (QTimer *t : {static_cast<QTimer *>(Timer1), AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03, Timer_Hint})
        t->stop();
    if (AboutWindow *about = AboutWindow::instance())
        if (about->playbackHub())
            about->playbackHub()->unregisterModule(ModuleCode::MiniWord);
    if (m_shown)
        if (ModuleHost *host = ModuleHost::instance())
            host->setAutoPlay(false);
    m_menuService->waitForBuilds();
}

void MiniWordWindow::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    MinisPanel = new QFrame(this);
    MinisPanel->setObjectName(QStringLiteral("MinisPanel"));
    MinisPanel->setFrameShape(QFrame::StyledPanel);
    MinisPanel->setMinimumSize(605, 68);
    MinisPanel->setAutoFillBackground(true);
    root->addWidget(MinisPanel);

    auto *row = new QHBoxLayout(MinisPanel);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(4);
    sPanel2 = new QLabel(QStringLiteral("+"), MinisPanel);
    sPanel2->setObjectName(QStringLiteral("sPanel2"));
    sPanel2->setFixedWidth(13);
    sPanel2->setAlignment(Qt::AlignCenter);
    sPanel2->setFrameShape(QFrame::Panel);
    sPanel2->setFrameShadow(QFrame::Raised);
    sPanel2->setCursor(Qt::SizeAllCursor);
    sPanel2->installEventFilter(this);
    row->addWidget(sPanel2);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    LearnDisp_Label = new QLabel(MinisPanel);
    LearnDisp_Label->setObjectName(QStringLiteral("LearnDisp_Label"));
    LearnDisp_Label->setFont(Fonts::koreanFont(18));
    ChineseDisp_Label = new QLabel(MinisPanel);
    ChineseDisp_Label->setObjectName(QStringLiteral("ChineseDisp_Label"));
    ChineseDisp_Label->setFont(Fonts::chineseFont(12));
    for (QLabel *l : {LearnDisp_Label, ChineseDisp_Label}) {
        l->setAlignment(Qt::AlignCenter);
        texts->addWidget(l);
    }
    row->addLayout(texts, 1);

    for (QWidget *w : {static_cast<QWidget *>(MinisPanel), static_cast<QWidget *>(LearnDisp_Label),
                       static_cast<QWidget *>(ChineseDisp_Label)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { popupAt(w->mapToGlobal(pos)); });
        w->installEventFilter(this);
    }
}

void MiniWordWindow::buildMenu()
{
    MiniForm_PopupMenu = new QMenu(this);
    MiniForm_PopupMenu->setObjectName(QStringLiteral("MiniForm_PopupMenu"));
    QMenu *m = MiniForm_PopupMenu;
    M_AutoPlay = action(m, "M_AutoPlay", QStringLiteral("自动播放"));
    M_Stop = action(m, "M_Stop", QStringLiteral("停止播放"));
    m->addSeparator();
    // The lesson sub-menu goes in here (position 3) once it is built.
    m->addSeparator();
    M_RandomOrder = action(m, "M_RandomOrder", QStringLiteral("随机顺序"), true);
    M_SpeakChinese = action(m, "M_SpeakChinese", QStringLiteral("汉语发音"), true);
    M_Mute = action(m, "M_Mute", QStringLiteral("关闭发音"), true);
    N5 = subMenu(m, "N5", QStringLiteral("发音次数"));
    M_Timers_Add = action(N5, "M_Timers_Add", QStringLiteral("增加一次"));
    M_Timers_Dec = action(N5, "M_Timers_Dec", QStringLiteral("减少一次"));
    N5->addSeparator();
    M_Timers = action(N5, "M_Timers", QString());
    N8 = subMenu(m, "N8", QStringLiteral("间隔时间"));
    M_JGTimer_Add = action(N8, "M_JGTimer_Add", QStringLiteral("增加一秒"));
    M_JGTimer_Dec = action(N8, "M_JGTimer_Dec", QStringLiteral("减少一秒"));
    N8->addSeparator();
    M_JGTimer = action(N8, "M_JGTimer", QString());
    m->addSeparator();
    M_Return = action(m, "M_Return", QStringLiteral("返    回"));

    m_lessonMenu = new LessonPopupMenu(this);
    m_lessonMenu->setObjectName(QStringLiteral("LessonMenu"));
    m_lessonMenu->setTitle(kLessonMenuCaption);
    m_lessonMenu->menuAction()->setObjectName(QStringLiteral("LessonMenu"));
    connect(m_lessonMenu, &LessonPopupMenu::lessonChosen, this,
            [this](ItemKind, const LessonChoice &choice) { chooseLesson(choice); });

    connect(m, &QMenu::aboutToShow, this, &MiniWordWindow::refreshMenu);
    connect(M_AutoPlay, &QAction::triggered, this, &MiniWordWindow::M_AutoPlayClick);
    connect(M_Stop, &QAction::triggered, this, &MiniWordWindow::M_StopClick);
    connect(M_RandomOrder, &QAction::triggered, this, &MiniWordWindow::M_RandomOrderClick);
    connect(M_SpeakChinese, &QAction::triggered, this, &MiniWordWindow::M_SpeakChineseClick);
    connect(M_Mute, &QAction::triggered, this, &MiniWordWindow::M_MuteClick);
    connect(M_Timers_Add, &QAction::triggered, this, &MiniWordWindow::M_Timers_AddClick);
    connect(M_Timers_Dec, &QAction::triggered, this, &MiniWordWindow::M_Timers_DecClick);
    connect(M_JGTimer_Add, &QAction::triggered, this, &MiniWordWindow::M_JGTimer_AddClick);
    connect(M_JGTimer_Dec, &QAction::triggered, this, &MiniWordWindow::M_JGTimer_DecClick);
    connect(M_Return, &QAction::triggered, this, &MiniWordWindow::M_ReturnClick);
    refreshMenu();
}

// ---- opening and closing -----------------------------------------------

void MiniWordWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_shown)
        formShow();
}

void MiniWordWindow::formShow()
{
    m_shown = true;
    ModuleHost *host = ModuleHost::instance();
    AboutWindow *about = AboutWindow::instance();

    // The module left in the main window stays alive but gives up the
    // lesson player: stop what it plays and its armed speaking timers.
    m_cycle->swallowNextEnd = false;
    const bool wasPlaying = about && about->soundPlay()->playerStatus(3) != SoundPlay::Idle;
    if (host && host->activeModuleCode() != ModuleCode::MiniWord)
        m_previousCode = host->activeModuleCode();
    if (LessonClient *client = activeClient()) {
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence})
            if (client->lessonSlot(kind))
                client->stopForLessonChange(kind);
    }
    if (host && host->activeFrame()) {
        for (const char *name : {"AutoSpeakTimer01", "AutoSpeakTimer02", "AutoSpeakTimer03"})
            if (auto *t = host->activeFrame()->findChild<QTimer *>(QString::fromLatin1(name)))
                t->stop();
    }
    stopLessonPlayer();
    if (wasPlaying) {
        m_cycle->soundKind = AutoSpeakCycle::Korean;
        m_cycle->swallowNextEnd = true;
    }

    if (host)
        host->setActiveModuleCode(ModuleCode::MiniWord);
    if (about && about->playbackHub())
        about->playbackHub()->registerCycle(ModuleCode::MiniWord, m_cycle.get());

    m_names = readLessonNames(ini(), kSection, QString());
    selectBook(ItemKind::Word, m_names.book);
    startMenuBuild();
    readState();

    setAutoPlay(true);
    Timer1->start(1);
    if (host && host->showsHints())
        Timer_Hint->start(2000);
}

void MiniWordWindow::closeEvent(QCloseEvent *event)
{
    if (m_shown)
        formClose();
    event->accept();
}

void MiniWordWindow::M_ReturnClick()
{
    close();
}

void MiniWordWindow::formClose()
{
    m_shown = false;
    BalloonHint::shared()->hideHint();
    setAutoPlay(false);
    for (QTimer *t : {static_cast<QTimer *>(Timer1), AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03, Timer_Hint})
        t->stop();
    MiniForm_PopupMenu->removeAction(m_lessonMenu->menuAction());
    ABSQuery_Mini->close();

    if (AboutWindow *about = AboutWindow::instance())
        if (about->playbackHub())
            about->playbackHub()->unregisterModule(ModuleCode::MiniWord);
    // Back to the module left in the main window: its code, and the word
    // book it holds if this window pointed the word database elsewhere.
    if (ModuleHost *host = ModuleHost::instance())
        if (host->activeModuleCode() == ModuleCode::MiniWord)
            host->setActiveModuleCode(m_previousCode);
    if (LessonClient *client = activeClient(); client && client->lessonSlot(ItemKind::Word)) {
        const QString book = client->currentLesson(ItemKind::Word).book;
        if (!book.isEmpty() && book != m_names.book)
            selectBook(ItemKind::Word, book);
    }

    if (MainWindow *main = MainWindow::instance())
        main->show();
    releaseNavigationButton();
}

void MiniWordWindow::applicationStateChanged(Qt::ApplicationState state)
{
    // Only while shown: the strip stays on top and becomes the active window
    // again when the program is next activated.
    if (!m_shown || !isVisible())
        return;
    if (state != Qt::ApplicationActive) {
        raise();
        return;
    }
    if (!QApplication::activeWindow() && !QApplication::activeModalWidget())
        activateWindow();
}

// ---- state and display -------------------------------------------------

void MiniWordWindow::readState()
{
    m_names = readLessonNames(ini(), kSection, QString());
    resetCounts();
    m_speakChinese = ini().readBool(kSection, QStringLiteral("SpeakChinese"), true);
    m_randomOrder = ini().readBool(kSection, QStringLiteral("RandomOrder"), true);
    m_mute = ini().readBool(kSection, QStringLiteral("Mute"), false);
}

void MiniWordWindow::resetCounts()
{
    // A count below 1 would never reach the end of its word.
    m_cycle->koreanCount = std::max(1, ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1));
    m_cycle->chineseCount = std::max(1, ini().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1));
}

void MiniWordWindow::showCurrent()
{
    Query &q = *ABSQuery_Mini;
    if (!q.isActive() || q.isEmpty() || q.state() != Dataset::State::Browse) {
        clearLabels();
        return;
    }
    LearnDisp_Label->setText(q.isNull(QStringLiteral("DanCi")) ? QString() : q.text(QStringLiteral("DanCi")));
    const bool noMeaning = q.isNull(QStringLiteral("CiYi")) || q.text(QStringLiteral("CiYi")).isEmpty();
    ChineseDisp_Label->setText(noMeaning ? QString() : WordDrill::meaningText(q));
}

void MiniWordWindow::clearLabels()
{
    LearnDisp_Label->clear();
    ChineseDisp_Label->clear();
}

bool MiniWordWindow::autoPlay() const
{
    return ModuleHost::instance() && ModuleHost::instance()->autoPlay();
}

void MiniWordWindow::setAutoPlay(bool on)
{
    if (ModuleHost *host = ModuleHost::instance())
        host->setAutoPlay(on);
}

// ---- lesson loading and the speaking cycle -----------------------------

void MiniWordWindow::Timer1Timer()
{
    Timer1->stop();
    Database *words = Database::byName(QString::fromLatin1(DataFiles::WordData));
    if (!words)
        return;
    try {
        WordDrill::fill(*ABSQuery_Mini, *words, m_names.lesson, m_randomOrder, WordDrill::Variant::Mini);
    } catch (const std::exception &e) {
        setAutoPlay(false);
        clearLabels();
        showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return;
    }
    ABSQuery_Mini->first();
    showCurrent();
    if (autoPlay()) {
        resetCounts();
        AutoSpeakTimer01->start(1);
    }
}

void MiniWordWindow::playCurrent(int kind)
{
    AboutWindow *about = AboutWindow::instance();
    const int speed = ModuleHost::instance() ? ModuleHost::instance()->playbackSpeed() : 0;
    const bool played = about && PlayWordSound(*about->soundPlay(), *ABSQuery_Mini, kind, m_mute, speed);
    // A word without this recording plays nothing and no end arrives: take
    // the step its end would have taken, so the loop goes on.
    if (!played && autoPlay() && ABSQuery_Mini->isActive() && !ABSQuery_Mini->isEmpty())
        m_cycle->step(ini());
}

void MiniWordWindow::AutoSpeakTimer01Timer()
{
    AutoSpeakTimer01->stop();
    if (!autoPlay())
        return;
    m_cycle->soundKind = AutoSpeakCycle::Korean;
    playCurrent(0);
}

void MiniWordWindow::AutoSpeakTimer02Timer()
{
    AutoSpeakTimer02->stop();
    if (!autoPlay())
        return;
    m_cycle->soundKind = AutoSpeakCycle::Chinese;
    playCurrent(1);
}

void MiniWordWindow::AutoSpeakTimer03Timer()
{
    AutoSpeakTimer03->stop();
    if (!autoPlay())
        return;
    Query &q = *ABSQuery_Mini;
    if (!q.isActive() || q.isEmpty())
        return;
    if (q.recNo() >= q.recordCount())
        q.first();
    else
        q.next();
    resetCounts();
    AutoSpeakTimer01->start(1);
}

void MiniWordWindow::stopLessonPlayer()
{
    AboutWindow *about = AboutWindow::instance();
    if (!about)
        return;
    SoundPlay &player = *about->soundPlay();
    if (player.playerStatus(3) == SoundPlay::Idle)
        return;
    // The stop's end notice arrives later; the cycle lets it pass.
    m_cycle->soundKind = AutoSpeakCycle::Korean;
    m_cycle->swallowNextEnd = true;
    player.stopSound(3);
    player.closeSound(3);
}

// ---- the pop-up menu ---------------------------------------------------

void MiniWordWindow::popupAt(const QPoint &globalPos)
{
    BalloonHint::shared()->hideHint();
    MiniForm_PopupMenu->popup(globalPos);
}

void MiniWordWindow::refreshMenu()
{
    const bool playing = autoPlay();
    M_AutoPlay->setEnabled(!playing);
    M_Stop->setEnabled(playing);
    M_RandomOrder->setChecked(m_randomOrder);
    M_SpeakChinese->setChecked(m_speakChinese);
    M_Mute->setChecked(m_mute);
    const int count = ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1);
    const int interval = pauseSeconds();
    M_Timers->setText(QStringLiteral("发音次数[") + QString::number(count) + QStringLiteral("]"));
    M_JGTimer->setText(QStringLiteral("间隔时间[") + QString::number(interval) + QStringLiteral("]"));
    M_Timers_Dec->setEnabled(count >= 2);
    M_JGTimer_Dec->setEnabled(interval >= 2);
}

void MiniWordWindow::M_AutoPlayClick()
{
    readState();
    clearLabels();
    stopLessonPlayer();
    setAutoPlay(true);
    Timer1->start(1);
}

void MiniWordWindow::M_StopClick()
{
    setAutoPlay(false);
    for (QTimer *t : {static_cast<QTimer *>(Timer1), AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03})
        t->stop();
}

void MiniWordWindow::M_RandomOrderClick()
{
    const bool on = M_RandomOrder->isChecked();
    M_StopClick();
    m_randomOrder = on;
    ini().writeBool(kSection, QStringLiteral("RandomOrder"), on);
    readState();
    clearLabels();
}

void MiniWordWindow::M_SpeakChineseClick()
{
    m_speakChinese = M_SpeakChinese->isChecked();
    ini().writeBool(kSection, QStringLiteral("SpeakChinese"), m_speakChinese);
}

void MiniWordWindow::M_MuteClick()
{
    m_mute = M_Mute->isChecked();
}

void MiniWordWindow::M_Timers_AddClick()
{
    const int count = ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1);
    ini().writeInteger(kSection, QStringLiteral("QwSpeakCiShu"), std::max(1, count + 1));
    refreshMenu();
}

void MiniWordWindow::M_Timers_DecClick()
{
    const int count = ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1);
    if (count >= 2)
        ini().writeInteger(kSection, QStringLiteral("QwSpeakCiShu"), count - 1);
    refreshMenu();
}

void MiniWordWindow::M_JGTimer_AddClick()
{
    const int interval = pauseSeconds();
    ini().writeInteger(kSection, QStringLiteral("JGTime"), std::max(1, interval + 1));
    refreshMenu();
}

void MiniWordWindow::M_JGTimer_DecClick()
{
    const int interval = pauseSeconds();
    if (interval >= 2)
        ini().writeInteger(kSection, QStringLiteral("JGTime"), interval - 1);
    refreshMenu();
}

// ---- the lesson sub-menu -----------------------------------------------

void MiniWordWindow::startMenuBuild()
{
    // A build already running would tick the lesson it started with: build
    // again once it is in.
    m_rebuildPending = !m_menuService->startBuild(ItemKind::Word);
}

void MiniWordWindow::attachLessonMenu(const std::shared_ptr<const LessonMenuTree> &tree)
{
    if (tree->kind != ItemKind::Word)
        return;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        startMenuBuild();
        return;
    }
    if (!tree->error.isEmpty())
        showHint(tree->error, Dialogs::Icon::Error);
    m_lessonMenu->setTree(tree, m_names);
    if (!m_shown)
        return;
    QAction *entry = m_lessonMenu->menuAction();
    const QList<QAction *> items = MiniForm_PopupMenu->actions();
    if (items.value(kLessonMenuPosition) != entry) {
        MiniForm_PopupMenu->removeAction(entry);
        MiniForm_PopupMenu->insertAction(MiniForm_PopupMenu->actions().value(kLessonMenuPosition), entry);
    }
    Q_EMIT lessonMenuAttached();
}

void MiniWordWindow::chooseLesson(const LessonChoice &choice)
{
    if (choice.lessonName.isEmpty())
        return;
    m_names = {choice.bookName, choice.unitName, choice.lessonName};
    selectBook(ItemKind::Word, choice.bookName);
    writeLessonKeys(ini(), kSection, QString(), choice);
    // The lesson in hand stops at once; the new one starts from its first word.
    for (QTimer *t : {AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03})
        t->stop();
    stopLessonPlayer();
    setAutoPlay(true);
    Timer1->start(1);
    startMenuBuild();
}

// ---- hint, mouse -------------------------------------------------------

void MiniWordWindow::Timer_HintTimer()
{
    Timer_Hint->stop();
    if (!isVisible())
        return;
    const QPoint spot(int(std::lround(MinisPanel->width() * 5 / 7.0)),
                      int(std::lround(MinisPanel->height() / 3.0)));
    BalloonHint::shared()->showFor(MinisPanel, spot, QStringLiteral("点击这里，有选择菜单！"),
                                   QStringLiteral("提示："), 5000);
}

bool MiniWordWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (watched == sPanel2) {
                if (QWindow *handle = windowHandle())
                    handle->startSystemMove();
                return true;
            }
            if (watched == MinisPanel || watched == LearnDisp_Label || watched == ChineseDisp_Label) {
                popupAt(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vezi
