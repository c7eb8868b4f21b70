#include "WordMemorisationFrame.h"
#include "FollowReadPage.h"
#include "WordByWordPage.h"

#include "shell/AnswerDiffView.h"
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
#include "shell/DrillGrid.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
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

const QString kSection = QStringLiteral("WordSteno");
// The speaking controls: the counts as the module opens and as the browse
// page shows them; the check boxes.
constexpr SpeakSettingsPanel::CountRows kOpeningCounts{Rows::OpeningKoreanCount, Rows::OpeningChineseCount,
                                                      Rows::OpeningInterval};
constexpr SpeakSettingsPanel::CountRows kBrowseCounts{Rows::BrowseKoreanCount, Rows::BrowseChineseCount,
                                                     Rows::BrowseInterval};

constexpr SpeakSettingsPanel::CheckRows kChecks{Rows::SpeakChinese, Rows::RandomOrder, Rows::Mute};
// The sub-modes of the word-by-word and the spelling page.
const QStringList kSubModeCaptions{QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知")};
const QStringList kModeCaptions{QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};

} // namespace

WordMemorisationFrame::WordMemorisationFrame(Services &services, QWidget *parent)
    : DrillFrame(services,
                 {QStringLiteral("WordFrame01"), kSection, ItemKind::Word, ModuleCode::WordFrame01, Rows::LoopSpeak},
                 parent)
{
    m_hintSkipsFullScreen = true;
    buildUi();
    // Ends of playbacks count only for this module's own running cycle.
    cycle().firstPageShowing = [this] { return cycleRuns() && m_modePages->currentIndex() == 0; };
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
    m_browseModeButton = side.pageButtons[Browse - 1];
    m_followModeButton = side.pageButtons[FollowRead - 1];
    m_judgeModeButton = side.pageButtons[WordByWord - 1];
    m_spellModeButton = side.pageButtons[Spelling - 1];
    SpeakSettingsPanel::Options speakOptions;
    speakOptions.counts = kOpeningCounts;
    speakOptions.checks = kChecks;
    speakOptions.loading = [this] { return m_loading; };
    m_speak = addSpeakSettings(side, speakOptions);

    m_modePages = named(new QTabWidget(this), "sPageControl1");
    m_modePages->tabBar()->hide();
    m_modePages->addTab(buildBrowsePage(), kModeCaptions[0]);
    FollowReadPage::Hooks followHooks;
    followHooks.speakWord = [this] { playCurrent(0); };
    followHooks.lessonTotal = [this] { return m_total; };
    followHooks.autoPlaying = [this] { return autoPlay(); };
    m_followPage = new FollowReadPage(services(), *drill(), std::move(followHooks));
    m_modePages->addTab(m_followPage, kModeCaptions[1]);
    m_modePages->addTab(buildJudgePage(), kModeCaptions[2]);
    m_modePages->addTab(buildSpellPage(), kModeCaptions[3]);
    root->addWidget(m_modePages, 1);
    root->addWidget(m_settingsPanel);

    makeLessonLoadTimer(1);
    m_speakTimer = timer(this, "Speak_Timer", 100);
    makeAutoSpeak();
    m_typed.pauseTimer = timer(this, "PX_Timer", AnswerSession::RightPauseMs);
    connect(m_speakTimer, &QTimer::timeout, this, &WordMemorisationFrame::speakCurrent);
    connect(m_typed.pauseTimer, &QTimer::timeout, this, &WordMemorisationFrame::nextSpellingWord);
}

QWidget *WordMemorisationFrame::buildBrowsePage()
{
    auto *page = named(new QWidget, "sTabSheet1");
    auto *layout = new QVBoxLayout(page);
    m_wordGrid = named(new DrillGrid(page), "DBGridEh1");
    m_wordGrid->setColumnShares({0.35, 0.15, 0.50}, 57);
    // The word in the Korean display font; part of speech and meaning in "宋体".
    m_wordGrid->setColumnFonts({Fonts::koreanFont(), Fonts::chineseFont(), Fonts::chineseFont()});
    connect(m_wordGrid, &DrillGrid::rowClicked, this, &WordMemorisationFrame::gridClicked);
    layout->addWidget(m_wordGrid, 1);
    m_browseWordLabel = label(page, "LL_DispLabel", Fonts::koreanFont(28));
    m_browseMeaningLabel = label(page, "LL_ChineseLabel", Fonts::chineseFont(16));
    m_browseWordLabel->setToolTip(QStringLiteral("双击全屏模式"));
    m_browseMeaningLabel->setToolTip(QStringLiteral("双击全屏模式"));
    m_browseWordLabel->installEventFilter(this);
    m_browseMeaningLabel->installEventFilter(this);
    layout->addWidget(m_browseWordLabel);
    layout->addWidget(m_browseMeaningLabel);
    m_browse = buildBrowseControls(
        page, layout, [this] { playClicked(); }, [this] { stopClicked(); }, [this](int step) { moveBy(step); });
    m_saveToLibraryButton = button(page, "sBitBtn6", QStringLiteral("存到用户词库"));
    m_browse.row->addWidget(m_saveToLibraryButton);
    opensUserWordMenu(m_saveToLibraryButton);
    return page;
}

WordByWordPage *WordMemorisationFrame::buildJudgePage()
{
    WordByWordPage::Builders builders;
    builders.subModeRadios = [this](QWidget *page, QVBoxLayout *layout, std::function<void(int)> ticked) {
        return makeModeRadios(page, layout, QStringLiteral("ZC"), kSubModeCaptions, std::move(ticked));
    };
    builders.judgeRow = [this](QWidget *page, QVBoxLayout *layout) {
        return buildSelfJudge(page, layout, QStringLiteral("ZC"), true);
    };
    WordByWordPage::Hooks hooks;
    hooks.speakWord = [this] { playCurrent(0); };
    hooks.judged = [this](bool right) { gradeCurrent(right); };
    hooks.lessonDone = [this] { judgeLessonDone(); };
    hooks.lessonTotal = [this] { return m_total; };
    hooks.shown = [this] { return currentMode() == WordByWord; };
    m_judgePage = new WordByWordPage(services(), *drill(), builders, std::move(hooks));
    return m_judgePage;
}

QWidget *WordMemorisationFrame::buildSpellPage()
{
    auto *page = named(new QWidget, "sTabSheet4");
    auto *layout = new QVBoxLayout(page);
    m_spellSubModeButtons = makeModeRadios(page, layout, QStringLiteral("PX"), kSubModeCaptions, [this](int mode) {
        WordLabels::showForSubMode(m_spellWordLabel, m_spellRomanLabel, m_spellMeaningLabel, mode);
        if (currentMode() == Spelling)
            m_typed.edit->setFocus();
    });
    m_spellWordLabel = label(page, "PX_DispLabel", Fonts::koreanFont(28));
    m_spellRomanLabel = label(page, "PX_RomanLabel", Fonts::koreanFont(14));
    m_spellMeaningLabel = label(page, "PX_ChineseLabel", Fonts::chineseFont(16));
    layout->addWidget(WordPagePanels::panelOf(page, {m_spellWordLabel, m_spellRomanLabel}), WordPagePanels::PanelShare);
    layout->addWidget(WordPagePanels::panelOf(page, {m_spellMeaningLabel}), WordPagePanels::PanelShare);
    auto *rest = new QVBoxLayout;
    buildTypedAnswer(m_typed, page, rest, QStringLiteral("PX"), [this] { judgeAnswer(); }, [this] { playCurrent(0); });
    m_typed.edit->setFont(Fonts::koreanFont(16));
    m_typed.revealed = {m_spellWordLabel, m_spellRomanLabel, m_spellMeaningLabel};
    m_typed.feedbackSound = Rows::FeedbackSound;
    m_typed.lessonDoneQuestion =
        QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。");
    layout->addLayout(rest, WordPagePanels::RestShare);
    return page;
}

// ---- opening and modes -------------------------------------------------

void WordMemorisationFrame::start()
{
    m_loading = true;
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

    const int finish = Rows::FinishProgress.read(settings());
    const int wz = Rows::UnfinishedMode.read(settings());
    if (finish == 0) {
        openMode(Browse);
    } else if (finish == 1) {
        if (wz >= 1 && wz <= 4)
            openMode(wz);
    } else if (finish == 2) {
        openMode(Browse);
        for (QPushButton *b : {m_browseModeButton, m_followModeButton, m_judgeModeButton, m_spellModeButton})
            setModePicture(b, DonePicture);
        m_currentModeLabel->setText(kModeCaptions[0]);
        showLessonFinished(QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"));
    }
    m_loading = false;
    m_started = true;
    armLessonHint();
}

void WordMemorisationFrame::cleanUp()
{
    m_lessonLoadTimer->stop();
    m_autoSpeak->halt();
    for (QTimer *t : {m_speakTimer, m_typed.pauseTimer, m_hintTimer})
        t->stop();
    m_judgePage->stopCountdown();
    saveUnfinished(WordDrill::Module::FirstMemory, currentMode());
    drill()->close();
    m_cycling = false;
    setAutoPlay(false);
    m_followPage->cleanUp();
    releaseLessonPlayer();
}

int WordMemorisationFrame::currentMode() const
{
    return m_modePages->currentIndex() + 1;
}

void WordMemorisationFrame::openMode(int mode)
{
    if (currentMode() == Browse && m_cycling)
        stopClicked();
    for (QLabel *l : {m_browseWordLabel, m_browseMeaningLabel, m_spellWordLabel, m_spellRomanLabel,
                      m_spellMeaningLabel, m_typed.mark})
        l->clear();
    m_followPage->clearWord();
    m_judgePage->reset();
    m_typed.pauseTimer->stop();
    m_typed.diff->clearDiff();
    m_typed.doneLabel->setText(QStringLiteral("完成:"));
    m_typed.totalLabel->setText(QStringLiteral("总共:"));
    m_typed.edit->clear();
    m_modePages->setCurrentIndex(mode - 1);
    int i = Browse;
    for (QPushButton *b : {m_browseModeButton, m_followModeButton, m_judgeModeButton, m_spellModeButton})
        b->setChecked(i++ == mode);
    showModePictures();

    if (mode == Browse) {
        m_speak->showCounts(kBrowseCounts);
        m_speak->setCountsEnabled(true);
        m_speak->randomOrder()->setEnabled(true);
        m_speak->thirdCheck()->setEnabled(true);
        // The other modes only showed their fixed values; the learner's own
        // choices come back with the browse mode.
        {
            const QSignalBlocker chinese(m_speak->speakChinese());
            const QSignalBlocker mute(m_speak->thirdCheck());
            m_speak->speakChinese()->setEnabled(true);
            m_speak->speakChinese()->setChecked(Rows::SpeakChinese.read(settings()));
            m_speak->thirdCheck()->setChecked(Rows::Mute.read(settings()));
        }
        m_currentModeLabel->setText(kModeCaptions[0]);
        Rows::UnfinishedMode.write(settings(), 1);
        m_wordGrid->setDataset(drill(), {QStringLiteral("DanCi"), QStringLiteral("CiXing"), QStringLiteral("CiYi")},
                              {QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")});
    } else {
        // These modes speak each word once, in Korean, with sound: shown on
        // the controls without overwriting the browse mode's settings.
        for (QSpinBox *s : {m_speak->koreanCount(), m_speak->chineseCount(), m_speak->interval()}) {
            const QSignalBlocker block(s);
            s->setValue(1);
        }
        m_speak->setCountsEnabled(false);
        {
            const QSignalBlocker chinese(m_speak->speakChinese());
            const QSignalBlocker mute(m_speak->thirdCheck());
            m_speak->speakChinese()->setChecked(false);
            m_speak->thirdCheck()->setChecked(false);
        }
        m_speak->speakChinese()->setEnabled(false);
        m_speak->thirdCheck()->setEnabled(false);
        m_speak->randomOrder()->setEnabled(true);
        m_wordGrid->setDataset(nullptr, {}, {});
        if (mode == WordByWord) {
            m_judgePage->open();
        } else if (mode == Spelling) {
            const int sub = Rows::SpellingSubMode.read(settings());
            if (sub >= 1 && sub <= 3)
                m_spellSubModeButtons[sub - 1]->setChecked(true);
        }
    }
    m_lessonLoadTimer->start(200);
}

// ---- lesson loading ----------------------------------------------------

void WordMemorisationFrame::loadLesson()
{
    m_lessonLoadTimer->stop();
    // "播 放" may have been pressed while the load was due: the cycle ends
    // before the drill table is filled again.
    if (m_cycling)
        stopClicked();
    m_loading = true;
    bool restored = false;
    int restoredRow = 0;
    MainDatabases &dbs = services().databases();
    try {
        if (currentMode() != Browse) {
            restoredRow = Rows::UnfinishedRow.read(settings());
            const auto r = WordDrill::resumeCheck(WordDrill::Module::FirstMemory, currentMode(), *drill(),
                                                  settings(), *dbs.unfinishedDatabase, services().dialogs());
            if (r.outcome == WordDrill::ResumeOutcome::Restored) {
                restored = true;
                m_total = r.total;
            }
        }
        if (!restored) {
            Database *words = dbs.wordDatabase;
            const auto r = WordDrill::fill(services().settings(), *drill(), *words, m_names.lesson, m_speak->randomOrder()->isChecked(),
                                           WordDrill::Variant::FirstMemory,
                                           [this](int total) { m_browse.positionLabel->setText(QStringLiteral("1/") + QString::number(total)); });
            m_total = r.total;
        }
    } catch (const std::exception &e) {
        m_loading = false;
        showLessonUnreadable(e);
        return;
    }
    grades().begin(currentMode() == Spelling ? DrillGrades::Drill::Spelling : DrillGrades::Drill::WordJudging,
                   ItemKind::Word, m_names.book, m_names.lesson);
    drill()->first();
    if (restored && currentMode() == FollowRead && restoredRow > 1) {
        drill()->first();
        drill()->moveBy(restoredRow - 1);
    }
    presentCurrentPage();
    m_loading = false;
}

void WordMemorisationFrame::presentCurrentPage()
{
    Query &q = *drill();
    const int row = q.isEmpty() ? 0 : q.recNo();
    switch (currentMode()) {
    case Browse:
        m_currentModeLabel->setText(kModeCaptions[0]);
        m_browseWordLabel->setText(q.isNull(QStringLiteral("DanCi")) ? QStringLiteral("无") : q.text(QStringLiteral("DanCi")));
        m_browseMeaningLabel->setText(q.isNull(QStringLiteral("CiYi")) ? QStringLiteral("无") : q.text(QStringLiteral("CiYi")));
        m_browse.positionLabel->setText(position(row, m_total));
        m_browse.play->show();
        m_browse.play->setEnabled(true);
        m_browse.pause->hide();
        m_browse.stop->setEnabled(false);
        m_browse.previous->setEnabled(false);
        m_browse.next->setEnabled(true);
        DrillParts::mirrorToFullScreen(services(), m_lessonLabel, m_browseWordLabel, m_browseMeaningLabel, *drill());
        DrillParts::focusDisplay(services(), m_wordGrid);
        m_lastClickedRow = row;
        break;
    case FollowRead:
        m_currentModeLabel->setText(kModeCaptions[1]);
        m_followPage->present();
        playCurrent(0);
        break;
    case WordByWord:
        m_currentModeLabel->setText(kModeCaptions[2]);
        updateProgress();
        m_judgePage->present();
        break;
    case Spelling:
        m_currentModeLabel->setText(kModeCaptions[3]);
        m_requeuing = false;
        updateProgress();
        WordLabels::fill(*drill(), m_spellWordLabel, m_spellRomanLabel, m_spellMeaningLabel, spellSubMode());
        break;
    }
}

void WordMemorisationFrame::afterScroll()
{
    Query &q = *drill();
    if (!q.isActive() || q.state() != Dataset::State::Browse)
        return;
    switch (currentMode()) {
    case Browse:
        if (m_loading)
            return;
        showBrowseWord(true);
        updateBrowseSteps(m_browse);
        if (!autoPlay())
            m_speakTimer->start(500);
        break;
    case FollowRead:
        m_followPage->leaveWord();
        if (m_loading)
            return;
        m_followPage->showWord();
        m_speakTimer->start(10);
        break;
    case WordByWord:
        if (!m_judgePage->showNextWord())
            return;
        updateProgress();
        m_speakTimer->start(10);
        break;
    case Spelling:
        if (m_requeuing)
            return;
        clearVerdict(m_typed);
        m_typed.edit->clear();
        WordLabels::fill(*drill(), m_spellWordLabel, m_spellRomanLabel, m_spellMeaningLabel, spellSubMode());
        updateProgress();
        m_speakTimer->start(10);
        break;
    }
}

void WordMemorisationFrame::showBrowseWord(bool withPartOfSpeech)
{
    Query &q = *drill();
    m_browseWordLabel->setText(q.text(QStringLiteral("DanCi")));
    m_browseMeaningLabel->setText(withPartOfSpeech ? WordDrill::meaningText(q) : q.text(QStringLiteral("CiYi")));
    m_browse.positionLabel->setText(position(q.isEmpty() ? 0 : q.recNo(), m_total));
    DrillParts::mirrorToFullScreen(services(), m_lessonLabel, m_browseWordLabel, m_browseMeaningLabel, *drill());
}

int WordMemorisationFrame::spellSubMode() const
{
    return tickedMode(m_spellSubModeButtons);
}

void WordMemorisationFrame::updateProgress()
{
    const int rows = drill()->isActive() ? drill()->recordCount() : 0;
    const QString done = QStringLiteral("完成:") + QString::number(AnswerSession::done(m_total, rows));
    const QString total = QStringLiteral("总共:") + QString::number(m_total);
    m_judgePage->showCounts(done, total);
    m_typed.doneLabel->setText(done);
    m_typed.totalLabel->setText(total);
}

// ---- browse mode and the auto-speak cycle ------------------------------

// This module's cycle runs (and the shared flag is set).
bool WordMemorisationFrame::cycleRuns() const
{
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
        const int mark = settings().readInteger(kSection, QStringLiteral("Learn_%1").arg(mode), 0);
        setModePicture(buttons[mode - 1], mode == currentMode() ? CurrentPicture : mark != 0 ? DonePicture : PlainPicture);
    }
}

void WordMemorisationFrame::setModePicture(QPushButton *button, int picture)
{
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

bool WordMemorisationFrame::hasWord() const
{
    // The drill stays closed when the lesson's book could not be opened.
    return drill()->isActive() && !drill()->isEmpty();
}

void WordMemorisationFrame::playClicked()
{
    m_browse.play->setEnabled(false);
    m_browse.previous->setEnabled(false);
    m_browse.next->setEnabled(false);
    m_settingsPanel->setEnabled(false);
    m_browse.stop->setEnabled(true);
    services().fullScreen().setPlayingMenus(true);
    DrillParts::focusDisplay(services(), m_wordGrid);
    m_cycling = true;
    setAutoPlay(true);
    m_autoSpeak->begin();
}

void WordMemorisationFrame::fillCycleCounts(AutoSpeakCycle &cycle) const
{
    cycle.koreanCount = Rows::CycleKoreanCount.read(settings());
    cycle.chineseCount = Rows::CycleChineseCount.read(settings());
}

void WordMemorisationFrame::stopClicked()
{
    m_cycling = false;
    // A pause that is still running would otherwise speak later, as soon as
    // anyone sets the shared auto-play flag again.
    m_autoSpeak->halt();
    m_browse.play->setText(QStringLiteral("播放"));
    m_browse.play->setEnabled(true);
    m_browse.stop->setEnabled(false);
    m_settingsPanel->setEnabled(true);
    setAutoPlay(false);
    updateBrowseSteps(m_browse);
    stopLessonSound();
    services().fullScreen().setPlayingMenus(false);
    DrillParts::focusDisplay(services(), m_wordGrid);
}

void WordMemorisationFrame::moveBy(int step)
{
    if (!hasWord())
        return;
    if (step < 0)
        drill()->prior();
    else
        drill()->next();
    if (currentMode() == Browse)
        DrillParts::focusDisplay(services(), m_wordGrid);
}

void WordMemorisationFrame::gridClicked(int recNo)
{
    if (recNo == m_lastClickedRow)
        playCurrent(0);
    else
        m_lastClickedRow = recNo;
}

void WordMemorisationFrame::playCurrent(int kind)
{
    m_followPage->hideSpectrum();
    playItem(kind, m_speak->thirdCheck()->isChecked(), m_speak->speed()->value());
}

void WordMemorisationFrame::speakCurrent()
{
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
    if (hasWord())
        grades().judged(drill()->text(QStringLiteral("DanCi")), WordDrill::meaningText(*drill()), right);
}

void WordMemorisationFrame::judgeLessonDone()
{
    if (askAfterLesson(
            QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始逐词记忆学习。")))
        m_spellModeButton->click();
}

// ---- spelling mode ------------------------------------------------------

void WordMemorisationFrame::judgeAnswer()
{
    const QString answer = m_typed.edit->text().trimmed();
    if (answer.isEmpty() || !hasWord())
        return;
    const QString word = drill()->text(QStringLiteral("DanCi"));
    const bool right = answer == word;
    gradeCurrent(right);
    answerJudged(m_typed, right, answer, word, m_total);
}

void WordMemorisationFrame::nextSpellingWord()
{
    moveOnAfterAnswer(m_typed, m_requeuing);
}

// ---- settings, hints, keys, lesson choice -------------------------------

bool WordMemorisationFrame::hostKey(QKeyEvent *event)
{
    // Only the follow-read page takes keys from the host.
    return currentMode() == FollowRead && m_followPage->handleKey(event);
}

void WordMemorisationFrame::applySkin(const SkinManager &skin)
{
    m_followPage->applySkin(skin);
}

void WordMemorisationFrame::stopForLessonChange(ItemKind)
{
    if (!m_cycling)
        return;
    if (fullScreenShown())
        services().fullScreen().stopPlaying();
    else
        stopClicked();
}

bool WordMemorisationFrame::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_browseWordLabel || watched == m_browseMeaningLabel) && event->type() == QEvent::MouseButtonDblClick) {
        services().fullScreen().open();
        return true;
    }
    return DrillFrame::eventFilter(watched, event);
}

void WordMemorisationFrame::resizeEvent(QResizeEvent *event)
{
    // The lesson hint points at a spot that has just moved.
    services().hint().hideHint();
    DrillFrame::resizeEvent(event);
}

} // namespace vezi
