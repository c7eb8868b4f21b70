/*
 * Runs a frameless, always-on-top strip that loops through a word lesson, showing each row's word,
 * meaning and hanja line and speaking it through an AutoSpeakController. formShow() takes the
 * lesson player from the main window's active module, registers the speaking cycle with the
 * playback hub, selects the word book and starts the lesson-load timer. formClose() undoes these
 * steps and restores the previous module code and book. Scrolls of the drill query repaint the
 * labels, and the controller's speak signal plays the current row. A pop-up menu changes order,
 * repeats, pause and lesson, most of them kept in the settings.
 */
#include "MiniWordWindow.h"

#include "HanjaLine.h"

#include "data/MainDatabases.h"
#include "media/PlayWordSound.h"
#include "data/WordDrillStore.h"
#include "shell/AutoSpeakController.h"
#include "shell/LessonClient.h"
#include "shell/ModuleFrame.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "media/Channel.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/SelectBook.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/NamedWidgets.h"
#include "shell/BalloonHint.h"
#include "shell/Fonts.h"
#include "shell/LessonLoadTimer.h"
#include "shell/LessonPopupMenu.h"
#include "WordSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vezi {

namespace {

using namespace widgets;

namespace Rows = MiniWordSettings;

// Settings section under which the window's book, unit and lesson names are read and written.
const QString kSection = QStringLiteral("MiniWord");
const QString kLessonMenuCaption = QStringLiteral("选择课程");
// Index in the pop-up's actions where the lesson sub-menu goes: after auto-play (0), stop (1) and
// the first separator (2), so before the second separator.
constexpr int kLessonMenuPosition = 3;

// The pause between playbacks in seconds, with the default the speaking
// cycle uses, so the menu shows and changes the pause actually waited.
int pauseSeconds(const IniFile &settings)
{
    return Rows::Interval.read(settings);
}

QAction *action(QMenu *menu, const char *name, const QString &caption, bool checkable = false)
{
    QAction *a = menu->addAction(caption);
    // Each action carries an object name, so it can be found with findChild().
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

QMenu *subMenu(QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    // The sub-menu and the action that opens it share one object name.
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

LessonClient *activeClient(ModuleHost &host)
{
    // Null when no frame is active or the active frame is not a LessonClient.
    return dynamic_cast<LessonClient *>(host.activeFrame());
}
} // namespace

MiniWordWindow::MiniWordWindow(Services &services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
{
    setObjectName(QStringLiteral("MiniForm"));
    setWindowTitle(QStringLiteral("迷你窗口"));
    // The drill table lives in the scratch database and is owned by this window; every scroll of
    // it repaints the labels through showCurrent().
    m_drillQuery = new Query(services.databases().scratchDatabase, this);
    m_drillQuery->setObjectName(QStringLiteral("ABSQuery_Mini"));
    connect(m_drillQuery, &Dataset::afterScroll, this, &MiniWordWindow::showCurrent);

    // The lesson loads from the event loop 1 ms after each start of this timer, never inside the
    // call that starts it.
    m_lessonLoadTimer = new LessonLoadTimer(this, [this] { loadLesson(); }, 1);
    m_autoSpeak = new AutoSpeakController({Rows::Interval, Rows::SpeakChinese}, this);
    m_hintTimer = timer(this, "Timer_Hint", 2000);
    connect(m_hintTimer, &QTimer::timeout, this, &MiniWordWindow::showMenuHint);

    // The window takes the lesson player over while a sound may still be
    // playing; the end of that sound must not start a second cycle.
    m_autoSpeak->cycle().usesSwallow = true;
    // The controller asks these hooks whether to go on, how to step to the next word and how often
    // to repeat each sound; its speak signal plays the current row.
    m_autoSpeak->running = [this] { return autoPlay(); };
    m_autoSpeak->moveToNext = [this] { return moveToNextWord(); };
    m_autoSpeak->fillCounts = [this](AutoSpeakCycle &cycle) { fillCycleCounts(cycle); };
    connect(m_autoSpeak, &AutoSpeakController::speak, this, &MiniWordWindow::playCurrent);

    // The lesson menu tree is built by this service; each finished build arrives at
    // attachLessonMenu().
    m_menuService = std::make_unique<LessonMenuService>(LessonMenuService::programFiles(m_services.settings()));
    connect(m_menuService.get(), &LessonMenuService::treeReady, this, &MiniWordWindow::attachLessonMenu);

    buildUi();
    buildMenu();
    // clearLabels() needs the labels and the hanja line, so it runs after buildUi().
    clearLabels();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MiniWordWindow::applicationStateChanged);
}

MiniWordWindow::~MiniWordWindow()
{
    // Speaking and timers stop first. Auto-play is switched off in the host only if the window was
    // still open, and waitForBuilds() runs last, before the service member is destroyed.
    m_autoSpeak->halt();
    for (QTimer *t : {static_cast<QTimer *>(m_lessonLoadTimer), m_hintTimer})
        t->stop();
    m_services.hub().unregisterModule(ModuleCode::MiniWord);
    if (m_shown)
        setAutoPlay(false);
    m_menuService->waitForBuilds();
}

AutoSpeakCycle &MiniWordWindow::cycle()
{
    return m_autoSpeak->cycle();
}

void MiniWordWindow::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("MinisPanel"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    // The strip is never narrower than 605 px or lower than 68 px, whatever the labels hold.
    m_panel->setMinimumSize(605, 68);
    m_panel->setAutoFillBackground(true);
    root->addWidget(m_panel);

    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(4);
    m_dragHandle = new QLabel(QStringLiteral("+"), m_panel);
    m_dragHandle->setObjectName(QStringLiteral("sPanel2"));
    m_dragHandle->setFixedWidth(13);
    m_dragHandle->setAlignment(Qt::AlignCenter);
    m_dragHandle->setFrameShape(QFrame::Panel);
    m_dragHandle->setFrameShadow(QFrame::Raised);
    m_dragHandle->setCursor(Qt::SizeAllCursor);
    // A left press on the handle starts a system move of the window; see eventFilter().
    m_dragHandle->installEventFilter(this);
    row->addWidget(m_dragHandle);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_wordLabel = new QLabel(m_panel);
    m_wordLabel->setObjectName(QStringLiteral("LearnDisp_Label"));
    m_wordLabel->setFont(Fonts::koreanFont(18));
    m_meaningLabel = new QLabel(m_panel);
    m_meaningLabel->setObjectName(QStringLiteral("ChineseDisp_Label"));
    m_meaningLabel->setFont(Fonts::chineseFont(12));
    for (QLabel *l : {m_wordLabel, m_meaningLabel}) {
        l->setAlignment(Qt::AlignCenter);
        texts->addWidget(l);
    }
    // The hanja line follows the meaning label's visibility by itself; in the strip it gets a
    // smaller font and no wrap so it stays on one line.
    m_hanjaLine = new HanjaLine(m_meaningLabel, m_services.settings(), QStringLiteral("HanZiDisp_Label"), m_panel);
    m_hanjaLine->setFont(Fonts::chineseFont(10));
    m_hanjaLine->setWordWrap(false);
    texts->addWidget(m_hanjaLine);
    row->addLayout(texts, 1);

    // The panel and both text labels open the menu on a context-menu request and, through the
    // event filter, on a left press.
    for (QWidget *w : {static_cast<QWidget *>(m_panel), static_cast<QWidget *>(m_wordLabel),
                       static_cast<QWidget *>(m_meaningLabel)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { popupAt(w->mapToGlobal(pos)); });
        w->installEventFilter(this);
    }
}

void MiniWordWindow::buildMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("MiniForm_PopupMenu"));
    QMenu *m = m_popupMenu;
    m_autoPlayAction = action(m, "M_AutoPlay", QStringLiteral("自动播放"));
    m_stopAction = action(m, "M_Stop", QStringLiteral("停止播放"));
    m->addSeparator();
    // The lesson sub-menu goes in here (position 3) once it is built.
    m->addSeparator();
    m_randomOrderAction = action(m, "M_RandomOrder", QStringLiteral("随机顺序"), true);
    m_speakChineseAction = action(m, "M_SpeakChinese", QStringLiteral("汉语发音"), true);
    m_muteAction = action(m, "M_Mute", QStringLiteral("关闭发音"), true);
    m_repeatMenu = subMenu(m, "N5", QStringLiteral("发音次数"));
    m_moreRepeatsAction = action(m_repeatMenu, "M_Timers_Add", QStringLiteral("增加一次"));
    m_fewerRepeatsAction = action(m_repeatMenu, "M_Timers_Dec", QStringLiteral("减少一次"));
    m_repeatMenu->addSeparator();
    // The caption stays empty until refreshMenu() writes the count into it; the interval action
    // below works the same way.
    m_repeatCountAction = action(m_repeatMenu, "M_Timers", QString());
    m_intervalMenu = subMenu(m, "N8", QStringLiteral("间隔时间"));
    m_longerIntervalAction = action(m_intervalMenu, "M_JGTimer_Add", QStringLiteral("增加一秒"));
    m_shorterIntervalAction = action(m_intervalMenu, "M_JGTimer_Dec", QStringLiteral("减少一秒"));
    m_intervalMenu->addSeparator();
    m_intervalAction = action(m_intervalMenu, "M_JGTimer", QString());
    m->addSeparator();
    m_returnAction = action(m, "M_Return", QStringLiteral("返    回"));

    // The lesson menu is built but not put in the pop-up here; attachLessonMenu() inserts it once
    // a tree arrives while the window is open.
    m_lessonMenu = new LessonPopupMenu(this);
    m_lessonMenu->setObjectName(QStringLiteral("LessonMenu"));
    m_lessonMenu->setTitle(kLessonMenuCaption);
    m_lessonMenu->menuAction()->setObjectName(QStringLiteral("LessonMenu"));
    connect(m_lessonMenu, &LessonPopupMenu::lessonChosen, this,
            [this](ItemKind, const LessonChoice &choice) { chooseLesson(choice); });

    // refreshMenu() runs before every pop-up, so enabled states, ticks and bracketed numbers match
    // the settings; the call here fills the empty captions at once.
    connect(m, &QMenu::aboutToShow, this, &MiniWordWindow::refreshMenu);
    connect(m_autoPlayAction, &QAction::triggered, this, &MiniWordWindow::autoPlayClicked);
    connect(m_stopAction, &QAction::triggered, this, &MiniWordWindow::stopClicked);
    connect(m_randomOrderAction, &QAction::triggered, this, &MiniWordWindow::randomOrderClicked);
    connect(m_speakChineseAction, &QAction::triggered, this, &MiniWordWindow::speakChineseClicked);
    connect(m_muteAction, &QAction::triggered, this, &MiniWordWindow::muteClicked);
    connect(m_moreRepeatsAction, &QAction::triggered, this, &MiniWordWindow::moreRepeatsClicked);
    connect(m_fewerRepeatsAction, &QAction::triggered, this, &MiniWordWindow::fewerRepeatsClicked);
    connect(m_longerIntervalAction, &QAction::triggered, this, &MiniWordWindow::longerIntervalClicked);
    connect(m_shorterIntervalAction, &QAction::triggered, this, &MiniWordWindow::shorterIntervalClicked);
    connect(m_returnAction, &QAction::triggered, this, &MiniWordWindow::returnClicked);
    refreshMenu();
}

// ---- opening and closing -----------------------------------------------

void MiniWordWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows and shows while already open are ignored, so formShow() runs once per
    // opening.
    if (!event->spontaneous() && !m_shown)
        formShow();
}

void MiniWordWindow::formShow()
{
    m_shown = true;
    ModuleHost &host = m_services.host();
    AutoSpeakCycle &cycle = m_autoSpeak->cycle();

    // The module left in the main window stays alive but gives up the
    // lesson player: stop what it plays and its armed speaking timers.
    cycle.swallowNextEnd = false;
    // Whether the lesson channel was busy is read before the modules below stop it.
    const bool wasPlaying = m_services.player().playerStatus(LessonChannel) != SoundPlay::Idle;
    // When the host already reports MiniWord, the code saved earlier is kept as the one to return
    // to.
    if (host.activeModuleCode() != ModuleCode::MiniWord)
        m_previousCode = host.activeModuleCode();
    if (LessonClient *client = activeClient(host)) {
        // Both the word and the sentence slot of the active client are stopped, whichever of them
        // holds a lesson.
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence})
            if (client->lessonSlot(kind))
                client->stopForLessonChange(kind);
    }
    if (host.activeFrame()) {
        // The active frame's speaking timers are found by object name and stopped, so they cannot
        // start its sounds again.
        for (const char *name : {"AutoSpeakTimer01", "AutoSpeakTimer02", "AutoSpeakTimer03"})
            if (auto *t = host.activeFrame()->findChild<QTimer *>(QString::fromLatin1(name)))
                t->stop();
    }
    stopLessonPlayer();
    // If the clients above already stopped the sound, stopLessonPlayer() returned early; the
    // swallow flag is then set here from the earlier reading, so that stop's end notice does not
    // step the new cycle.
    if (wasPlaying) {
        cycle.soundKind = AutoSpeakCycle::Korean;
        cycle.swallowNextEnd = true;
    }

    host.setActiveModuleCode(ModuleCode::MiniWord);
    // The hub gets a pointer to the controller's cycle; it is unregistered in formClose() and in
    // the destructor.
    m_services.hub().registerCycle(ModuleCode::MiniWord, &cycle);

    m_names = readLessonNames(m_services.settings(), kSection, QString());
    // The stored book is selected before the menu build starts and before the lesson loads from
    // that book.
    selectBook(m_services.settings(), m_services.databases(), m_services.dialogs(), ItemKind::Word, m_names.book);
    startMenuBuild();
    readState();

    // Auto-play is switched on and the lesson loads 1 ms later, from the event loop.
    setAutoPlay(true);
    m_lessonLoadTimer->start(1);
    // The menu hint comes 2000 ms after opening, and only when the host shows hints.
    if (host.showsHints())
        m_hintTimer->start(2000);
}

void MiniWordWindow::closeEvent(QCloseEvent *event)
{
    // formClose() runs only for an open window, so a second close does not undo anything again.
    if (m_shown)
        formClose();
    event->accept();
}

void MiniWordWindow::returnClicked()
{
    close();
}

void MiniWordWindow::formClose()
{
    // m_shown goes false first, so applicationStateChanged() stops raising the strip from here on.
    m_shown = false;
    m_services.hint().hideHint();
    setAutoPlay(false);
    m_autoSpeak->halt();
    for (QTimer *t : {static_cast<QTimer *>(m_lessonLoadTimer), m_hintTimer})
        t->stop();
    // The lesson entry is taken out of the pop-up; attachLessonMenu() puts it back only while the
    // window is open.
    m_popupMenu->removeAction(m_lessonMenu->menuAction());
    m_drillQuery->close();

    m_services.hub().unregisterModule(ModuleCode::MiniWord);
    // Back to the module left in the main window: its code, and the word
    // book it holds if this window pointed the word database elsewhere.
    ModuleHost &host = m_services.host();
    // The saved code is restored only if no other module became active in the meantime.
    if (host.activeModuleCode() == ModuleCode::MiniWord)
        host.setActiveModuleCode(m_previousCode);
    if (LessonClient *client = activeClient(host); client && client->lessonSlot(ItemKind::Word)) {
        const QString book = client->currentLesson(ItemKind::Word).book;
        // The main window's book is selected again only when its word lesson names a non-empty
        // book other than the one this window used.
        if (!book.isEmpty() && book != m_names.book)
            selectBook(m_services.settings(), m_services.databases(), m_services.dialogs(), ItemKind::Word, book);
    }

    // The main window comes back into view before hidden() is emitted.
    if (QWidget *area = m_services.workArea())
        area->window()->show();
    Q_EMIT hidden();
}

void MiniWordWindow::applicationStateChanged(Qt::ApplicationState state)
{
    // Only while shown: the strip stays on top and becomes the active window
    // again when the program is next activated.
    if (!m_shown || !isVisible())
        return;
    // While the program is not active, the strip is raised so it stays above other windows.
    if (state != Qt::ApplicationActive) {
        raise();
        return;
    }
    // On activation the strip takes focus only when no other window or modal dialog of the program
    // holds it, so an open dialog keeps focus.
    if (!QApplication::activeWindow() && !QApplication::activeModalWidget())
        activateWindow();
}

// ---- state and display -------------------------------------------------

void MiniWordWindow::readState()
{
    m_names = readLessonNames(m_services.settings(), kSection, QString());
    // The controller fills its cycle's repeat counts again, so changes made through the menu take
    // effect.
    m_autoSpeak->refillCounts();
    m_speakChinese = Rows::SpeakChinese.read(m_services.settings());
    m_randomOrder = Rows::RandomOrder.read(m_services.settings());
    m_mute = Rows::Mute.read(m_services.settings());
}

void MiniWordWindow::fillCycleCounts(AutoSpeakCycle &cycle) const
{
    // A count below 1 would never reach the end of its word.
    const IniFile &settings = m_services.settings();
    // E.g. a stored count of 0 or -2 becomes 1.
    cycle.koreanCount = std::max(1, Rows::KoreanCount.read(settings));
    cycle.chineseCount = std::max(1, Rows::ChineseCount.read(settings));
}

void MiniWordWindow::showCurrent()
{
    Query &q = *m_drillQuery;
    // The labels clear whenever the table is closed, empty or not browsing.
    if (!q.isActive() || q.isEmpty() || q.state() != Dataset::State::Browse) {
        clearLabels();
        return;
    }
    // A null word shows as empty text.
    m_wordLabel->setText(q.isNull(QStringLiteral("DanCi")) ? QString() : q.text(QStringLiteral("DanCi")));
    // A meaning that is null or empty clears both the meaning and the hanja line; otherwise
    // meaningText() formats it and the hanja line is drawn for the same row.
    const bool noMeaning = q.isNull(QStringLiteral("CiYi")) || q.text(QStringLiteral("CiYi")).isEmpty();
    m_meaningLabel->setText(noMeaning ? QString() : WordDrill::meaningText(q));
    if (noMeaning)
        m_hanjaLine->clear();
    else
        m_hanjaLine->showFor(q);
}

void MiniWordWindow::clearLabels()
{
    m_wordLabel->clear();
    m_meaningLabel->clear();
    m_hanjaLine->clear();
}

bool MiniWordWindow::autoPlay() const
{
    // The auto-play flag lives in the host, shared with the modules of the main window.
    return m_services.host().autoPlay();
}

void MiniWordWindow::setAutoPlay(bool on)
{
    m_services.host().setAutoPlay(on);
}

// ---- lesson loading and the speaking cycle -----------------------------

void MiniWordWindow::loadLesson()
{
    // Stopped at once, so this runs once per start of the timer.
    m_lessonLoadTimer->stop();
    try {
        // The drill table is filled with the current lesson from the word database, in random
        // order when that is ticked.
        WordDrill::fill(m_services.settings(), *m_drillQuery, *m_services.databases().wordDatabase, m_names.lesson, m_randomOrder, WordDrill::Variant::Mini);
    } catch (const std::exception &e) {
        setAutoPlay(false);
        clearLabels();
        showHint(m_services.dialogs(),
                 QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return;
    }
    m_drillQuery->first();
    // The labels are filled directly as well, so they follow the first row even if first() emits
    // no scroll.
    showCurrent();
    // Speaking starts only while auto-play is on.
    if (autoPlay())
        m_autoSpeak->begin(1);
}

void MiniWordWindow::playCurrent(int kind)
{
    // Playback speed comes from the host, so the strip plays at the speed set in the main window.
    const int speed = m_services.host().playbackSpeed();
    const bool played = PlayWordSound(m_services.player(), *m_drillQuery, kind, m_mute, speed);
    // A word without this recording plays nothing and no end arrives: take
    // the step its end would have taken, so the loop goes on.
    if (!played && autoPlay() && m_drillQuery->isActive() && !m_drillQuery->isEmpty())
        m_autoSpeak->cycle().step(m_services.settings());
}

void MiniWordWindow::speakKorean()
{
    m_autoSpeak->speakKorean();
}

void MiniWordWindow::speakChinese()
{
    m_autoSpeak->speakChinese();
}

void MiniWordWindow::speakNextItem()
{
    m_autoSpeak->speakNextItem();
}

// The loop goes round the lesson without end; false (the cycle waits) while
// no lesson is loaded.
bool MiniWordWindow::moveToNextWord()
{
    Query &q = *m_drillQuery;
    if (!q.isActive() || q.isEmpty())
        return false;
    // On the last row the loop goes back to the first, e.g. row 12 of 12 moves to row 1; on any
    // other row next() moves one on.
    if (q.recNo() >= q.recordCount())
        q.first();
    else
        q.next();
    return true;
}

void MiniWordWindow::stopLessonPlayer()
{
    SoundPlay &player = m_services.player();
    // An idle channel has nothing to stop and sends no end notice, so the swallow flag stays as it
    // is.
    if (player.playerStatus(LessonChannel) == SoundPlay::Idle)
        return;
    // The stop's end notice arrives later; the cycle lets it pass.
    AutoSpeakCycle &cycle = m_autoSpeak->cycle();
    cycle.soundKind = AutoSpeakCycle::Korean;
    cycle.swallowNextEnd = true;
    player.stopSound(LessonChannel);
    // The sound is stopped and then closed on the lesson channel.
    player.closeSound(LessonChannel);
}

// ---- the pop-up menu ---------------------------------------------------

void MiniWordWindow::popupAt(const QPoint &globalPos)
{
    // A showing hint is hidden so it does not sit over the menu.
    m_services.hint().hideHint();
    m_popupMenu->popup(globalPos);
}

void MiniWordWindow::refreshMenu()
{
    const bool playing = autoPlay();
    m_autoPlayAction->setEnabled(!playing);
    m_stopAction->setEnabled(playing);
    m_randomOrderAction->setChecked(m_randomOrder);
    m_speakChineseAction->setChecked(m_speakChinese);
    m_muteAction->setChecked(m_mute);
    const int count = Rows::KoreanCount.read(m_services.settings());
    const int interval = pauseSeconds(m_services.settings());
    m_repeatCountAction->setText(QStringLiteral("发音次数[") + QString::number(count) + QStringLiteral("]"));
    m_intervalAction->setText(QStringLiteral("间隔时间[") + QString::number(interval) + QStringLiteral("]"));
    // Fewer repeats is enabled only from 2 up, so the menu never takes the count below 1; the
    // shorter pause follows the same rule.
    m_fewerRepeatsAction->setEnabled(count >= 2);
    m_shorterIntervalAction->setEnabled(interval >= 2);
}

void MiniWordWindow::autoPlayClicked()
{
    // Settings are read again, the labels cleared and the player stopped before auto-play turns
    // on; the lesson then loads again from its first word 1 ms later.
    readState();
    clearLabels();
    stopLessonPlayer();
    setAutoPlay(true);
    m_lessonLoadTimer->start(1);
}

void MiniWordWindow::stopClicked()
{
    // Auto-play off, no pending load, and the speaking cycle halted.
    setAutoPlay(false);
    m_lessonLoadTimer->stop();
    m_autoSpeak->halt();
}

void MiniWordWindow::randomOrderClicked()
{
    // The new tick is read before stopClicked(), which does not touch the action.
    const bool on = m_randomOrderAction->isChecked();
    // A new order stops playback; loadLesson() uses it at the next load, e.g. after 自动播放.
    stopClicked();
    m_randomOrder = on;
    Rows::RandomOrder.write(m_services.settings(), on);
    readState();
    clearLabels();
}

void MiniWordWindow::speakChineseClicked()
{
    m_speakChinese = m_speakChineseAction->isChecked();
    Rows::SpeakChinese.write(m_services.settings(), m_speakChinese);
}

void MiniWordWindow::muteClicked()
{
    m_mute = m_muteAction->isChecked();
}

void MiniWordWindow::moreRepeatsClicked()
{
    const int count = Rows::KoreanCount.read(m_services.settings());
    // One more each click; a stored count below 0 comes back as at least 1, e.g. -3 gives 1.
    Rows::KoreanCount.write(m_services.settings(), std::max(1, count + 1));
    refreshMenu();
}

void MiniWordWindow::fewerRepeatsClicked()
{
    const int count = Rows::KoreanCount.read(m_services.settings());
    // At 1 the count stays; refreshMenu() keeps this item disabled there anyway.
    if (count >= 2)
        Rows::KoreanCount.write(m_services.settings(), count - 1);
    refreshMenu();
}

void MiniWordWindow::longerIntervalClicked()
{
    const int interval = pauseSeconds(m_services.settings());
    // One second more each click; a stored pause below 0 comes back as at least 1.
    Rows::Interval.write(m_services.settings(), std::max(1, interval + 1));
    refreshMenu();
}

void MiniWordWindow::shorterIntervalClicked()
{
    const int interval = pauseSeconds(m_services.settings());
    // At 1 second the pause stays, so it never drops below one second through the menu.
    if (interval >= 2)
        Rows::Interval.write(m_services.settings(), interval - 1);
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
    // Trees of other item kinds from the shared service are ignored.
    if (tree->kind != ItemKind::Word)
        return;
    // A tree from a build started before the latest lesson change is discarded and a new build
    // starts, so the menu ticks the lesson in hand.
    if (m_rebuildPending) {
        m_rebuildPending = false;
        startMenuBuild();
        return;
    }
    // A build error is shown as a hint, but the tree is still set.
    if (!tree->error.isEmpty())
        showHint(m_services.dialogs(), tree->error, Dialogs::Icon::Error);
    m_lessonMenu->setTree(tree, m_names);
    // While closed, the menu keeps the tree but is not put in the pop-up.
    if (!m_shown)
        return;
    QAction *entry = m_lessonMenu->menuAction();
    const QList<QAction *> items = m_popupMenu->actions();
    // The entry is removed first, then inserted before whatever now sits at position 3, so it
    // lands at index 3; if fewer actions exist, value() gives null and the entry is appended.
    // Nothing moves when it is already in place.
    if (items.value(kLessonMenuPosition) != entry) {
        m_popupMenu->removeAction(entry);
        m_popupMenu->insertAction(m_popupMenu->actions().value(kLessonMenuPosition), entry);
    }
    Q_EMIT lessonMenuAttached();
}

void MiniWordWindow::chooseLesson(const LessonChoice &choice)
{
    // Choices without a lesson name, such as a bare book or unit, change nothing.
    if (choice.lessonName.isEmpty())
        return;
    m_names = {choice.bookName, choice.unitName, choice.lessonName};
    selectBook(m_services.settings(), m_services.databases(), m_services.dialogs(), ItemKind::Word, choice.bookName);
    // The choice is written under the window's own section, so the next opening starts from this
    // lesson.
    writeLessonKeys(m_services.settings(), kSection, QString(), choice);
    // The lesson in hand stops at once; the new one starts from its first word.
    m_autoSpeak->halt();
    stopLessonPlayer();
    setAutoPlay(true);
    m_lessonLoadTimer->start(1);
    // A new build ticks the chosen lesson; if one is still running, attachLessonMenu() starts it
    // again when it arrives.
    startMenuBuild();
}

// ---- hint, mouse -------------------------------------------------------

void MiniWordWindow::showMenuHint()
{
    m_hintTimer->stop();
    // A window closed within the 2000 ms shows no hint.
    if (!isVisible())
        return;
    // The hint points 5/7 across and 1/3 down the panel: a 700 by 69 panel gives (500, 23).
    const QPoint spot(int(std::lround(m_panel->width() * 5 / 7.0)),
                      int(std::lround(m_panel->height() / 3.0)));
    m_services.hint().showFor(m_panel, spot, QStringLiteral("点击这里，有选择菜单！"),
                                   QStringLiteral("提示："), 5000);
}

bool MiniWordWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only left presses are taken here; right clicks reach the context-menu requests.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (watched == m_dragHandle) {
                // A window not yet created has no handle, and then the press is still consumed
                // without a move.
                if (QWindow *handle = windowHandle())
                    handle->startSystemMove();
                return true;
            }
            if (watched == m_panel || watched == m_wordLabel || watched == m_meaningLabel) {
                // The press is consumed, so the panel and labels do nothing further with it.
                popupAt(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vezi
