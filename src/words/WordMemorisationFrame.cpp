/*
 * Hosts the four modes of one lesson's word drill as the pages of a tab widget with a hidden tab
 * bar, switched only through openMode() by the side panel's mode buttons. openMode() resets every
 * page, sets the speaking controls for the mode and arms the lesson-load timer; its handler
 * loadLesson() resumes or refills the drill, begins a grading session and hands the current word
 * to the page shown. Each later move of the drill reaches afterScroll(), which lets the shown page
 * display the word and starts the speak timer, whose handler plays it once. The pages call back
 * into the frame through hooks for speaking, grading, counts and the lesson total, and m_loading,
 * m_cycling and m_total are shared by these paths.
 */
#include "WordMemorisationFrame.h"
#include "BrowsePage.h"
#include "FollowReadPage.h"
#include "SpellingPage.h"
#include "WordByWordPage.h"

#include "data/WordDrillStore.h"
#include "data/MainDatabases.h"
#include "shell/AutoSpeakController.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/NamedWidgets.h"
#include "shell/BalloonHint.h"
#include "shell/DrillFrameParts.h"
#include "shell/Fonts.h"
#include "shell/LessonLoadTimer.h"
#include "shell/SpeakSettingsPanel.h"
#include "WordPagePanels.h"
#include "WordSettings.h"

#include <QCheckBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace vezi {


namespace {

using namespace widgets;
namespace Rows = WordMemorisationSettings;

// The settings section handed to DrillFrame; showModePictures() also reads each mode's "Learn_<n>"
// mark from it.
const QString kSection = QStringLiteral("WordSteno");
// The speaking controls: the counts as the module opens and as the browse
// page shows them; the check boxes.
constexpr SpeakSettingsPanel::CountRows kOpeningCounts{Rows::OpeningKoreanCount, Rows::OpeningChineseCount,
                                                      Rows::OpeningInterval};
// start() shows the opening counts, and openMode(Browse) switches the panel to these;
// fillCycleCounts() reads these same rows, so the speaking cycle follows what the browse page
// shows.
constexpr SpeakSettingsPanel::CountRows kBrowseCounts{Rows::BrowseKoreanCount, Rows::BrowseChineseCount,
                                                     Rows::BrowseInterval};

// The third check row is the mute box: playCurrent() passes thirdCheck() as its mute flag.
constexpr SpeakSettingsPanel::CheckRows kChecks{Rows::SpeakChinese, Rows::RandomOrder, Rows::Mute};
// Indexed by mode - 1, so the order must match the Mode enum and the tab order that buildUi() adds
// the pages in.
const QStringList kModeCaptions{QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};

} // namespace

WordMemorisationFrame::WordMemorisationFrame(Services &services, QWidget *parent)
    : DrillFrame(services,
                 {QStringLiteral("WordFrame01"), kSection, ItemKind::Word, ModuleCode::WordFrame01, Rows::LoopSpeak},
                 parent)
{
    m_hintSkipsFullScreen = true;
    // The pages must exist before the drill's afterScroll signal is connected, because
    // afterScroll() calls into them on its first delivery.
    buildUi();
    // Ends of playbacks count only for this module's own running cycle.
    cycle().firstPageShowing = [this] { return cycleRuns() && m_modePages->currentIndex() == 0; };
    // Every move of the drill's current record passes through afterScroll(), which picks what the
    // shown mode does with the new word.
    connect(drill(), &Dataset::afterScroll, this, &WordMemorisationFrame::afterScroll);
}

WordMemorisationFrame::~WordMemorisationFrame() = default;

void WordMemorisationFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    // Settings panel.
    const SidePanel side = buildSidePanel(kModeCaptions, true, [this](int mode) { openMode(mode); });
    m_settingsPanel = side.panel;
    m_currentModeLabel = side.positionLabel;
    // The side panel's buttons are indexed from 0 while Mode counts from 1, hence the - 1.
    m_browseModeButton = side.pageButtons[Browse - 1];
    m_followModeButton = side.pageButtons[FollowRead - 1];
    m_judgeModeButton = side.pageButtons[WordByWord - 1];
    m_spellModeButton = side.pageButtons[Spelling - 1];
    SpeakSettingsPanel::Options speakOptions;
    speakOptions.counts = kOpeningCounts;
    speakOptions.checks = kChecks;
    // The panel reads m_loading through this; start() and loadLesson() keep it true while they
    // work.
    speakOptions.loading = [this] { return m_loading; };
    m_speak = addSpeakSettings(side, speakOptions);

    m_modePages = named(new QTabWidget(this), "sPageControl1");
    // With the tab bar hidden, the only way between pages is openMode(), which also resets the
    // pages and reloads the lesson.
    m_modePages->tabBar()->hide();
    // Tabs go in Mode order (browse, follow-read, word-by-word, spelling) so that currentMode()
    // can return currentIndex() + 1.
    m_modePages->addTab(buildBrowsePage(), kModeCaptions[0]);
    FollowReadPage::Hooks followHooks;
    followHooks.speakWord = [this] { playCurrent(0); };
    followHooks.lessonTotal = [this] { return m_total; };
    followHooks.autoPlaying = [this] { return autoPlay(); };
    m_followPage = new FollowReadPage(services(), *drill(), std::move(followHooks));
    m_modePages->addTab(m_followPage, kModeCaptions[1]);
    m_modePages->addTab(buildJudgePage(), kModeCaptions[2]);
    m_modePages->addTab(buildSpellingPage(), kModeCaptions[3]);
    root->addWidget(m_modePages, 1);
    root->addWidget(m_settingsPanel);

    makeLessonLoadTimer(1);
    // Used as a one-shot timer: afterScroll() starts it with a delay, and speakCurrent() stops it
    // before playing, so each start speaks the word once.
    m_speakTimer = timer(this, "Speak_Timer", 100);
    makeAutoSpeak({Rows::BrowseInterval, Rows::SpeakChinese});
    connect(m_speakTimer, &QTimer::timeout, this, &WordMemorisationFrame::speakCurrent);
}

BrowsePage *WordMemorisationFrame::buildBrowsePage()
{
    BrowsePage::Builders builders;
    // The browse page's play and stop buttons lead to playClicked() and stopClicked(), which own
    // the cycle state in this frame.
    builders.browseRow = [this](QWidget *page, QVBoxLayout *layout, std::function<void(int)> move) {
        return buildBrowseControls(
            page, layout, [this] { playClicked(); }, [this] { stopClicked(); }, std::move(move));
    };
    builders.opensUserWordMenu = [this](QPushButton *button) { opensUserWordMenu(button); };
    BrowsePage::Hooks hooks;
    hooks.speakWord = [this] { playCurrent(0); };
    hooks.lessonTotal = [this] { return m_total; };
    hooks.shown = [this] { return currentMode() == Browse; };
    hooks.lessonLabel = [this] { return m_lessonLabel; };
    hooks.updateSteps = [this](const BrowseControls &controls) { updateBrowseSteps(controls); };
    m_browsePage = new BrowsePage(services(), *drill(), builders, std::move(hooks));
    return m_browsePage;
}

WordByWordPage *WordMemorisationFrame::buildJudgePage()
{
    WordByWordPage::Builders builders;
    builders.subModeRadios = [this](QWidget *page, QVBoxLayout *layout, std::function<void(int)> ticked) {
        // The "ZC" prefix names the radios and the judging row; the sub-mode captions come in the
        // order that WordLabels::showForSubMode() numbers 1 to 3.
        return makeModeRadios(page, layout, QStringLiteral("ZC"), WordLabels::subModeCaptions(), std::move(ticked));
    };
    builders.judgeRow = [this](QWidget *page, QVBoxLayout *layout) {
        return buildSelfJudge(page, layout, QStringLiteral("ZC"), true);
    };
    WordByWordPage::Hooks hooks;
    hooks.speakWord = [this] { playCurrent(0); };
    // Both the word-by-word and the spelling pages grade through gradeCurrent(), which skips the
    // grade when the drill has no current word.
    hooks.judged = [this](bool right) { gradeCurrent(right); };
    // Only the word-by-word page has a lessonDone hook; its end offers to move on to spelling.
    hooks.lessonDone = [this] { judgeLessonDone(); };
    hooks.lessonTotal = [this] { return m_total; };
    hooks.shown = [this] { return currentMode() == WordByWord; };
    m_judgePage = new WordByWordPage(services(), *drill(), builders, std::move(hooks));
    return m_judgePage;
}

SpellingPage *WordMemorisationFrame::buildSpellingPage()
{
    TypedWordPage::Hooks hooks;
    hooks.speakWord = [this] { playCurrent(0); };
    hooks.judged = [this](bool right) { gradeCurrent(right); };
    hooks.lessonTotal = [this] { return m_total; };
    hooks.shown = [this] { return currentMode() == Spelling; };
    m_spellingPage = new SpellingPage(services(), *drill(), typedAnswerSteps(), std::move(hooks));
    return m_spellingPage;
}

// ---- opening and modes -------------------------------------------------

void WordMemorisationFrame::start()
{
    m_loading = true;
    // m_loading stays true until the mode is opened below, so everything set during start() is
    // seen as part of loading.
    m_speak->showKoreanCaption();
    m_followPage->prepare();
    applySkin(services().skin());
    registerCycle();
    readLesson();

    m_speak->showCounts(kOpeningCounts);
    m_speak->showSpeed();
    m_speak->speakChinese()->setEnabled(true);
    // A first start speaks: "关闭声音" starts unticked until the learner ticks it.
    m_speak->showChecks(kChecks);
    m_lessonLabel->setText(m_names.lesson);

    // FinishProgress picks how the module opens: 0 opens browse; 1 reopens the mode saved in
    // UnfinishedMode (e.g. 3 opens word-by-word), and a saved value outside 1 to 4 opens no mode
    // and arms no lesson load; 2 opens browse with every mode marked done. Any other value opens
    // nothing.
    const int finish = Rows::FinishProgress.read(settings());
    const int wz = Rows::UnfinishedMode.read(settings());
    if (finish == 0) {
        openMode(Browse);
    } else if (finish == 1) {
        if (wz >= 1 && wz <= 4)
            openMode(wz);
    } else if (finish == 2) {
        openMode(Browse);
        // This must follow openMode(), since openMode()'s showModePictures() would otherwise give
        // browse its current-mode picture over the done one.
        for (QPushButton *b : {m_browseModeButton, m_followModeButton, m_judgeModeButton, m_spellModeButton})
            setModePicture(b, DonePicture);
        m_currentModeLabel->setText(kModeCaptions[0]);
        showLessonFinished(QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"));
    }
    m_loading = false;
    // m_started is set only after the first mode has been opened.
    m_started = true;
    armLessonHint();
}

void WordMemorisationFrame::cleanUp()
{
    // Every timer and pending pause is stopped before the drill is closed, so none of them can
    // fire against a closed drill.
    m_lessonLoadTimer->stop();
    m_autoSpeak->halt();
    for (QTimer *t : {m_speakTimer, m_hintTimer})
        t->stop();
    m_spellingPage->stopPause();
    m_judgePage->stopCountdown();
    // The unfinished state is saved while the drill is still open; closing it follows.
    saveUnfinished(WordDrill::Module::FirstMemory, currentMode());
    drill()->close();
    m_cycling = false;
    setAutoPlay(false);
    m_followPage->cleanUp();
    releaseLessonPlayer();
}

int WordMemorisationFrame::currentMode() const
{
    // Tab index 0 to 3 maps to Browse (1) to Spelling (4).
    return m_modePages->currentIndex() + 1;
}

void WordMemorisationFrame::openMode(int mode)
{
    // The speaking cycle runs only on the browse page, so it is stopped only when that page is
    // left while cycling.
    if (currentMode() == Browse && m_cycling)
        stopClicked();
    // Every page is cleared, not only the one left, so no page keeps a word from the lesson that
    // loadLesson() is about to replace.
    m_browsePage->reset();
    m_spellingPage->reset();
    m_followPage->clearWord();
    m_judgePage->reset();
    m_modePages->setCurrentIndex(mode - 1);
    int i = Browse;
    // i starts at Browse (1) and steps with the buttons, so only the button whose mode equals
    // `mode` ends up checked; for mode 3, only the word-by-word button.
    for (QPushButton *b : {m_browseModeButton, m_followModeButton, m_judgeModeButton, m_spellModeButton})
        b->setChecked(i++ == mode);
    // Called after the tab switch, so the new mode is the one drawn with CurrentPicture.
    showModePictures();

    if (mode == Browse) {
        m_speak->showCounts(kBrowseCounts);
        m_speak->setCountsEnabled(true);
        m_speak->randomOrder()->setEnabled(true);
        m_speak->thirdCheck()->setEnabled(true);
        // The other modes only showed their fixed values; the learner's own
        // choices come back with the browse mode.
        {
            // The blockers keep the restored values from emitting toggled signals while they are
            // set.
            const QSignalBlocker chinese(m_speak->speakChinese());
            const QSignalBlocker mute(m_speak->thirdCheck());
            m_speak->speakChinese()->setEnabled(true);
            m_speak->speakChinese()->setChecked(Rows::SpeakChinese.read(settings()));
            m_speak->thirdCheck()->setChecked(Rows::Mute.read(settings()));
        }
        m_currentModeLabel->setText(kModeCaptions[0]);
        // Only entering browse writes UnfinishedMode here; cleanUp() saves the mode then current
        // through saveUnfinished().
        Rows::UnfinishedMode.write(settings(), 1);
        m_browsePage->open();
    } else {
        // These modes speak each word once, in Korean, with sound: shown on
        // the controls without overwriting the browse mode's settings.
        for (QSpinBox *s : {m_speak->koreanCount(), m_speak->chineseCount(), m_speak->interval()}) {
            const QSignalBlocker block(s);
            s->setValue(1);
        }
        // The counts stay disabled while showing 1, so the learner cannot change them outside
        // browse.
        m_speak->setCountsEnabled(false);
        {
            const QSignalBlocker chinese(m_speak->speakChinese());
            const QSignalBlocker mute(m_speak->thirdCheck());
            m_speak->speakChinese()->setChecked(false);
            m_speak->thirdCheck()->setChecked(false);
        }
        // The boxes are unticked first and then disabled, so they cannot be ticked back in these
        // modes.
        m_speak->speakChinese()->setEnabled(false);
        m_speak->thirdCheck()->setEnabled(false);
        // Random order stays available in every mode because loadLesson() reads it when it fills
        // the drill.
        m_speak->randomOrder()->setEnabled(true);
        m_browsePage->leave();
        // Follow-read has no open step; its word comes with presentCurrentPage() after the load.
        if (mode == WordByWord)
            m_judgePage->open();
        else if (mode == Spelling)
            m_spellingPage->open();
    }
    // Every mode change reloads the lesson: 200 ms later the lesson-load timer runs loadLesson().
    m_lessonLoadTimer->start(200);
}

// ---- lesson loading ----------------------------------------------------

void WordMemorisationFrame::loadLesson()
{
    // Stopping the timer first makes each arming load the lesson once.
    m_lessonLoadTimer->stop();
    // "播 放" may have been pressed while the load was due: the cycle ends
    // before the drill table is filled again.
    if (m_cycling)
        stopClicked();
    // While true, afterScroll() ignores the browse page's scrolls and shows no follow-read word,
    // since fill() and first() move the drill many times.
    m_loading = true;
    bool restored = false;
    // restoredRow is read before resumeCheck() runs and is used only when the follow-read mode is
    // restored.
    int restoredRow = 0;
    MainDatabases &dbs = services().databases();
    try {
        // Browse always starts afresh; only the other three modes try to resume an unfinished
        // drill.
        if (currentMode() != Browse) {
            restoredRow = Rows::UnfinishedRow.read(settings());
            const auto r = WordDrill::resumeCheck(WordDrill::Module::FirstMemory, currentMode(), *drill(),
                                                  settings(), *dbs.unfinishedDatabase, services().dialogs());
            // Any outcome other than Restored falls through to a fresh fill below.
            if (r.outcome == WordDrill::ResumeOutcome::Restored) {
                restored = true;
                m_total = r.total;
            }
        }
        if (!restored) {
            // The fresh fill takes the random-order box as it stands, and reports the total to the
            // browse page while loading.
            const auto r = WordDrill::fill(services().settings(), *drill(), *dbs.wordDatabase, m_names.lesson, m_speak->randomOrder()->isChecked(),
                                           WordDrill::Variant::FirstMemory,
                                           [this](int total) { m_browsePage->showLoading(total); });
            m_total = r.total;
        }
    } catch (const std::exception &e) {
        m_loading = false;
        showLessonUnreadable(e);
        return;
    }
    // Spelling gets its own grading session; every other mode, browse and follow-read included, is
    // graded as word judging.
    grades().begin(currentMode() == Spelling ? DrillGrades::Drill::Spelling : DrillGrades::Drill::WordJudging,
                   ItemKind::Word, m_names.book, m_names.lesson);
    drill()->first();
    // The saved row counts from 1: a restoredRow of 5 is reached by first() and then moveBy(4).
    // Rows 0 and 1 stay on the first word.
    if (restored && currentMode() == FollowRead && restoredRow > 1) {
        drill()->first();
        drill()->moveBy(restoredRow - 1);
    }
    // The page is presented while m_loading is still true; it is cleared only after.
    presentCurrentPage();
    m_loading = false;
}

void WordMemorisationFrame::presentCurrentPage()
{
    switch (currentMode()) {
    case Browse:
        m_currentModeLabel->setText(kModeCaptions[0]);
        m_browsePage->present();
        break;
    case FollowRead:
        m_currentModeLabel->setText(kModeCaptions[1]);
        m_followPage->present();
        // Follow-read speaks its word as soon as it is shown, without waiting for the speak timer.
        playCurrent(0);
        break;
    case WordByWord:
        m_currentModeLabel->setText(kModeCaptions[2]);
        // The "完成:"/"总共:" counts are set before the page shows its first word.
        updateProgress();
        m_judgePage->present();
        break;
    case Spelling:
        m_currentModeLabel->setText(kModeCaptions[3]);
        updateProgress();
        m_spellingPage->present();
        break;
    }
}

void WordMemorisationFrame::afterScroll()
{
    Query &q = *drill();
    // Scrolls of a closed drill, or of one that is not in its browse state, change nothing on any
    // page.
    if (!q.isActive() || q.state() != Dataset::State::Browse)
        return;
    switch (currentMode()) {
    case Browse:
        if (m_loading)
            return;
        m_browsePage->showWord();
        // While the auto cycle runs it speaks the word itself, so the timer speaks only when it
        // does not; the 500 ms leaves time to stop on a word first.
        if (!autoPlay())
            m_speakTimer->start(500);
        break;
    case FollowRead:
        // The old word is left even during loading; only showing the new one is skipped.
        m_followPage->leaveWord();
        if (m_loading)
            return;
        m_followPage->showWord();
        m_speakTimer->start(10);
        break;
    case WordByWord:
        // False while the page is moving a word to the drill's end, so that move neither updates
        // the counts nor speaks.
        if (!m_judgePage->showNextWord())
            return;
        updateProgress();
        m_speakTimer->start(10);
        break;
    case Spelling:
        if (!m_spellingPage->showNextWord())
            return;
        updateProgress();
        m_speakTimer->start(10);
        break;
    }
}

void WordMemorisationFrame::updateProgress()
{
    // With a closed drill the row count is taken as 0.
    const int rows = drill()->isActive() ? drill()->recordCount() : 0;
    const QString done = QStringLiteral("完成:") + QString::number(AnswerSession::done(m_total, rows));
    const QString total = QStringLiteral("总共:") + QString::number(m_total);
    // Both pages get the same texts; only the one shown is seen.
    m_judgePage->showCounts(done, total);
    m_spellingPage->showCounts(done, total);
}

// ---- browse mode and the auto-speak cycle ------------------------------

// This module's cycle runs (and the shared flag is set).
bool WordMemorisationFrame::cycleRuns() const
{
    // m_cycling alone is not enough: the shared auto-play flag must also be set.
    return m_cycling && autoPlay();
}

void WordMemorisationFrame::speakCycleItem(int kind)
{
    playCurrent(kind);
}

void WordMemorisationFrame::stopCycle()
{
    stopClicked();
}

void WordMemorisationFrame::showModePictures()
{
    QPushButton *buttons[] = {m_browseModeButton, m_followModeButton, m_judgeModeButton, m_spellModeButton};
    for (int mode = Browse; mode <= Spelling; ++mode) {
        // A missing mark reads as 0, which draws the button plain.
        const int mark = settings().readInteger(kSection, QStringLiteral("Learn_%1").arg(mode), 0);
        // The current mode wins over its done mark: with follow-read current and only Learn_3 set,
        // follow-read shows CurrentPicture, word-by-word DonePicture, and the other two
        // PlainPicture.
        setModePicture(buttons[mode - 1], mode == currentMode() ? CurrentPicture : mark != 0 ? DonePicture : PlainPicture);
    }
}

void WordMemorisationFrame::setModePicture(QPushButton *button, int picture)
{
    // The number is also kept as a property on the button alongside the icon.
    button->setProperty("picture", picture);
    button->setIcon(DrillParts::modeIcon(picture));
}

RecordingPanel *WordMemorisationFrame::recordingPanel() const
{
    return m_followPage->recordingPanel();
}

PronunciationResultView *WordMemorisationFrame::scoreView() const
{
    return m_followPage->scoreView();
}

void WordMemorisationFrame::playClicked()
{
    // The settings panel is locked for the whole cycle, so its counts cannot change while the
    // cycle runs; stopClicked() unlocks it.
    m_settingsPanel->setEnabled(false);
    services().fullScreen().setPlayingMenus(true);
    m_browsePage->showCycleRunning();
    // Both flags are set before begin(), since cycleRuns() needs both to count the cycle as this
    // module's.
    m_cycling = true;
    setAutoPlay(true);
    m_autoSpeak->begin();
}

void WordMemorisationFrame::fillCycleCounts(AutoSpeakCycle &cycle) const
{
    // The counts the browse page shows (the cycle runs there only), held to
    // the spin boxes' range as they show them.
    cycle.koreanCount = std::clamp(Rows::BrowseKoreanCount.read(settings()), 1, 99);
    // For example, a stored 0 gives 1 and a stored 150 gives 99.
    cycle.chineseCount = std::clamp(Rows::BrowseChineseCount.read(settings()), 1, 99);
}

void WordMemorisationFrame::stopClicked()
{
    m_cycling = false;
    // A pause that is still running would otherwise speak later, as soon as
    // anyone sets the shared auto-play flag again.
    m_autoSpeak->halt();
    // stopClicked() undoes playClicked() step by step: panel unlocked, flags cleared, sound
    // stopped, menus and page set back.
    m_settingsPanel->setEnabled(true);
    setAutoPlay(false);
    stopLessonSound();
    services().fullScreen().setPlayingMenus(false);
    m_browsePage->showCycleStopped();
}

void WordMemorisationFrame::playCurrent(int kind)
{
    // Any playback first hides the follow-read page's spectrum.
    m_followPage->hideSpectrum();
    // The mute box and the speed slider are read at each playback, so changes take effect on the
    // next word.
    playItem(kind, m_speak->thirdCheck()->isChecked(), m_speak->speed()->value());
}

void WordMemorisationFrame::speakCurrent()
{
    // Stopping first keeps the 100 ms timer from repeating the word.
    m_speakTimer->stop();
    playCurrent(0);
}

// ---- word-by-word mode --------------------------------------------------

void WordMemorisationFrame::setTickSource(RecallJudging::Clock tick)
{
    m_judgePage->setTickSource(std::move(tick));
}

void WordMemorisationFrame::countdownTick()
{
    m_judgePage->countdownTick();
}

// The learner's verdict on the word shown is a review of it.
void WordMemorisationFrame::gradeCurrent(bool right)
{
    // Without a current word nothing is graded; otherwise the word comes from the "DanCi" column
    // and its meaning from WordDrill::meaningText().
    if (WordPageDrill::hasWord(*drill()))
        grades().judged(drill()->text(QStringLiteral("DanCi")), WordDrill::meaningText(*drill()), right);
}

void WordMemorisationFrame::judgeLessonDone()
{
    // On "确定" the spelling mode button is clicked, taking the same path as a click by the learner;
    // otherwise nothing is done here.
    if (askAfterLesson(
            QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始逐词记忆学习。")))
        m_spellModeButton->click();
}

// ---- settings, hints, keys, lesson choice -------------------------------

bool WordMemorisationFrame::hostKey(QKeyEvent *event)
{
    // Only the follow-read page takes keys from the host.
    return currentMode() == FollowRead && m_followPage->handleKey(event);
}

void WordMemorisationFrame::applySkin(const SkinManager &skin)
{
    // Of the four pages, only the follow-read page takes the skin.
    m_followPage->applySkin(skin);
}

void WordMemorisationFrame::stopForLessonChange(ItemKind)
{
    // Without a running cycle there is nothing to stop.
    if (!m_cycling)
        return;
    // In full screen the cycle is stopped from the full-screen view; otherwise stopClicked() stops
    // it here.
    if (fullScreenShown())
        services().fullScreen().stopPlaying();
    else
        stopClicked();
}

void WordMemorisationFrame::resizeEvent(QResizeEvent *event)
{
    // The lesson hint points at a spot that has just moved.
    services().hint().hideHint();
    // The hint is hidden before the base class lays out the new size.
    DrillFrame::resizeEvent(event);
}

} // namespace vezi
