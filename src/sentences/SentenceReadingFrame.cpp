/*
 * Runs the sentence reading module: a tab widget with a hidden bar holds the browse page (grid,
 * large labels, play controls) and the input page (mode radios, labels, answer box), switched only
 * through openView. openView clears both pages and arms the lesson-load timer; loadLesson fills
 * the dataset and presentLoaded, then afterScroll on each row change, show the current row on
 * whichever page is current. In browse, playClicked hands control to the auto-speak cycle, which
 * calls speakCycleItem and stopCycle back; in input, each row is spoken by the speak timer,
 * judgeAnswer grades the answer and the pause timer moves on. m_loading is set while controls and
 * data are being filled, and several handlers check it.
 */
#include "SentenceReadingFrame.h"

#include "data/MainDatabases.h"
#include "media/export/LessonTextTable.h"
#include "SentenceInput.h"
#include "shell/AutoSpeakController.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "media/Channel.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/NamedWidgets.h"
#include "shell/BalloonHint.h"
#include "shell/DrillGrid.h"
#include "shell/Fonts.h"
#include "shell/LessonLoadTimer.h"
#include "shell/DrillFrameParts.h"
#include "shell/HangulInput.h"
#include "shell/SpeakSettingsPanel.h"
#include "data/WordDrillStore.h"
#include "SentenceSettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vezi {


namespace {

using namespace widgets;
namespace Rows = SentenceReadingSettings;

const QString kSection = QStringLiteral("Sentence");
// The speaking controls.
constexpr SpeakSettingsPanel::CountRows kCounts{Rows::KoreanCount, Rows::ChineseCount, Rows::Interval};
constexpr SpeakSettingsPanel::CheckRows kChecks{Rows::SpeakChinese, Rows::RandomOrder, Rows::Mute};
const QString kBrowseCaption = QStringLiteral("浏览句子");
const QString kInputCaption = QStringLiteral("输入练习");
const QString kFullScreenHint = QStringLiteral("双击全屏模式");
} // namespace

SentenceReadingFrame::SentenceReadingFrame(Services &services, QWidget *parent)
    : DrillFrame(services,
                 {QStringLiteral("TextFrame01"), kSection, ItemKind::Sentence, ModuleCode::TextFrame01, Rows::LoopSpeak},
                 parent)
{
    m_hintSkipsFullScreen = true;
    buildUi();
    cycle().usesSwallow = true;
    // The browse page is added first in buildUi, so index 0 means the browse view.
    cycle().firstPageShowing = [this] { return m_viewPages->currentIndex() == 0; };
    // afterScroll itself filters out scrolls while loading, closed or not browsing.
    connect(drill(), &Dataset::afterScroll, this, &SentenceReadingFrame::afterScroll);
}

SentenceReadingFrame::~SentenceReadingFrame() = default;

void SentenceReadingFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    const SidePanel side = buildSidePanel({kBrowseCaption, kInputCaption}, false, [this](int view) { openView(view); });
    m_settingsPanel = side.panel;
    m_browseViewButton = side.pageButtons[0];
    m_inputViewButton = side.pageButtons[1];
    SpeakSettingsPanel::Options options;
    options.counts = kCounts;
    options.checks = kChecks;
    options.loading = [this] { return m_loading; };
    m_speak = addSpeakSettings(side, options);

    m_viewPages = named(new QTabWidget(this), "sPageControl1");
    // Without the tab bar, pages change only through openView, which keeps checks, radios and
    // timers in step with the page.
    m_viewPages->tabBar()->hide();
    m_viewPages->addTab(buildBrowsePage(), kBrowseCaption);
    m_viewPages->addTab(buildInputPage(), kInputCaption);
    root->addWidget(m_viewPages, 1);
    root->addWidget(m_settingsPanel);

    makeLessonLoadTimer(200);
    m_speakTimer = timer(this, "Speak_Timer", 100);
    makeAutoSpeak({Rows::Interval, Rows::SpeakChinese});
    // Both the pause timer and m_typed.next lead to nextInputSentence.
    m_typed.pauseTimer = timer(this, "TXie_Timer", AnswerSession::RightPauseMs);
    connect(m_speakTimer, &QTimer::timeout, this, &SentenceReadingFrame::speakCurrent);
    m_typed.next = [this] { nextInputSentence(); };
    connect(m_typed.pauseTimer, &QTimer::timeout, this, &SentenceReadingFrame::nextInputSentence);
}

QWidget *SentenceReadingFrame::buildBrowsePage()
{
    auto *page = named(new QWidget, "sTabSheet1");
    auto *layout = new QVBoxLayout(page);
    m_sentenceGrid = named(new DrillGrid(page), "DBGridEh1");
    m_sentenceGrid->setColumnShares({0.5, 0.5}, 57);
    m_sentenceGrid->setDataset(drill(), {QStringLiteral("JuZi"), QStringLiteral("JuYi")},
                          {QStringLiteral("句子"), QStringLiteral("中文")});
    m_sentenceGrid->setFont(Fonts::koreanFont(11));
    connect(m_sentenceGrid, &DrillGrid::rowClicked, this, &SentenceReadingFrame::gridClicked);
    layout->addWidget(m_sentenceGrid, 1);

    m_browseSentencePanel = named(new QFrame(page), "LL_DispPanel");
    m_browseMeaningPanel = named(new QFrame(page), "LL_ChinesePanel");
    m_browseSentenceLabel = label(m_browseSentencePanel, "LL_DispLabel", Fonts::koreanFont(24));
    m_browseMeaningLabel = label(m_browseMeaningPanel, "LL_ChineseLabel", Fonts::chineseFont(16));
    (new QVBoxLayout(m_browseSentencePanel))->addWidget(m_browseSentenceLabel);
    (new QVBoxLayout(m_browseMeaningPanel))->addWidget(m_browseMeaningLabel);
    // These four widgets get the hint and the filter; eventFilter turns a double click on exactly
    // them into full screen.
    for (QWidget *w : {static_cast<QWidget *>(m_browseSentencePanel), static_cast<QWidget *>(m_browseMeaningPanel),
                       static_cast<QWidget *>(m_browseSentenceLabel), static_cast<QWidget *>(m_browseMeaningLabel)}) {
        w->setToolTip(kFullScreenHint);
        w->installEventFilter(this);
    }
    layout->addWidget(m_browseSentencePanel);
    layout->addWidget(m_browseMeaningPanel);

    m_browse = buildBrowseControls(
        page, layout, [this] { playClicked(); }, [this] { stopClicked(); }, [this](int step) { moveBy(step); });
    return page;
}

QWidget *SentenceReadingFrame::buildInputPage()
{
    auto *page = named(new QWidget, "sTabSheet2");
    auto *layout = new QVBoxLayout(page);
    // Changing mode reapplies the display at once and refocuses the answer box only on the input
    // page; the last predicate is false while m_loading is set.
    m_inputModeRadios = makeModeRadios(
        page, layout, QStringLiteral("TXie"),
        {QStringLiteral("对照练习"), QStringLiteral("对位练习"), QStringLiteral("听写练习")},
        [this](int) {
            applyDisplayMode();
            if (currentView() == Input)
                m_typed.edit->setFocus();
        },
        [this] { return !m_loading; });
    m_inputSentenceLabel = label(page, "TXie_DispLabel", Fonts::koreanFont(24));
    m_inputMeaningLabel = label(page, "TXie_ChineseLabel", Fonts::chineseFont(16));
    layout->addWidget(m_inputSentenceLabel);
    layout->addWidget(m_inputMeaningLabel);
    m_typed.hangulMode = HangulInputSettings::SentenceAnswer;
    // Enter judges the answer; the second callback replays the current sentence as kind 0.
    buildTypedAnswer(m_typed, page, layout, QStringLiteral("TXie"), [this] { judgeAnswer(); }, [this] { playCurrent(0); });
    m_typed.edit->setFont(Fonts::koreanFont(16));
    m_typed.revealed = {m_inputSentenceLabel, m_inputMeaningLabel};
    m_typed.feedbackSound = Rows::FeedbackSound;
    m_typed.lessonDoneQuestion =
        QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。");
    // Each edit refreshes the alignment mask through showTypedProgress.
    connect(m_typed.edit, &QLineEdit::textChanged, this, &SentenceReadingFrame::showTypedProgress);
    return page;
}

// ---- opening, closing and the two views ---------------------------------

void SentenceReadingFrame::start()
{
    // m_loading stays set while the controls are filled from settings; the speak panel's loading
    // callback and the mode-radio predicate read it.
    m_loading = true;
    // Showing page 0 first makes currentView Browse before openView checks it.
    m_viewPages->setCurrentIndex(0);
    m_speak->showKoreanCaption();
    registerCycle();

    readLesson();
    m_lessonLabel->setText(m_names.lesson);

    m_speak->showCounts(kCounts);
    // A first start speaks: "关闭声音" starts unticked until the learner ticks it.
    m_speak->showChecks(kChecks);
    m_speak->showSpeed();

    // openView only arms the load timer; the lesson itself is read later in loadLesson.
    openView(Browse);
    m_loading = false;
    armLessonHint();
}

void SentenceReadingFrame::cleanUp()
{
    m_autoSpeak->halt();
    // All four timers stop before the dataset closes, so none fires against a closed query.
    for (QTimer *t : {static_cast<QTimer *>(m_lessonLoadTimer), m_speakTimer, m_typed.pauseTimer, m_hintTimer})
        t->stop();
    drill()->close();
    setAutoPlay(false);
    releaseLessonPlayer();
}

int SentenceReadingFrame::currentView() const
{
    // Page index 0 or 1 becomes View 1 or 2; this relies on the tab order from buildUi.
    return m_viewPages->currentIndex() + 1;
}

int SentenceReadingFrame::displayMode() const
{
    // No ticked radio is SentenceInput::NoMode.
    return tickedMode(m_inputModeRadios);
}

void SentenceReadingFrame::openView(int view)
{
    // Auto play runs only in browse, so leaving browse stops it first.
    if (currentView() == Browse && autoPlay())
        stopClicked();
    m_typed.pauseTimer->stop();
    for (QLabel *l : {m_browseSentenceLabel, m_browseMeaningLabel, m_inputSentenceLabel, m_inputMeaningLabel})
        l->clear();
    clearVerdict(m_typed);
    clearAnswer(m_typed);
    m_typed.doneLabel->setText(QStringLiteral("完成:"));
    m_typed.totalLabel->setText(QStringLiteral("总共:"));
    m_viewPages->setCurrentIndex(view - 1);

    m_speak->showCounts(kCounts);
    m_speak->setCountsEnabled(true);
    m_speak->randomOrder()->setEnabled(true);
    if (view == Browse) {
        // "汉语发音" stays usable here: the input view switches it off, and
        // the learner must be able to switch it on again.
        m_speak->speakChinese()->setEnabled(true);
        m_speak->thirdCheck()->setEnabled(true);
    } else {
        // In input the Chinese-speaking and third checks are unticked and locked; returning to
        // browse re-enables them.
        m_speak->speakChinese()->setChecked(false);
        m_speak->speakChinese()->setEnabled(false);
        m_speak->thirdCheck()->setChecked(false);
        m_speak->thirdCheck()->setEnabled(false);
        // A stored sub-mode of 1 to 3 ticks radio mode-1; any other value unticks all.
        // Auto-exclusivity is lifted meanwhile because an exclusive group does not let its checked
        // button be unchecked.
        const int mode = Rows::InputSubMode.read(settings());
        if (mode >= 1 && mode <= 3) {
            m_inputModeRadios[mode - 1]->setChecked(true);
        } else {
            for (QRadioButton *r : m_inputModeRadios) {
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(true);
            }
        }
    }
    m_browseViewButton->setChecked(view == Browse);
    m_inputViewButton->setChecked(view == Input);
    // Every view change reloads the lesson, so position and progress start afresh.
    m_lessonLoadTimer->start(200);
}

// ---- loading ------------------------------------------------------------

void SentenceReadingFrame::loadLesson()
{
    m_lessonLoadTimer->stop();
    m_loading = true;
    drill()->close();
    try {
        // load rebuilds the temporary table (in random order when that box is ticked) and returns
        // its row count, kept as the lesson total.
        m_total = LessonTextTable::load(services().settings(), *services().databases().sentenceDatabase,
                                        ItemKind::Sentence, m_names.lesson, m_speak->randomOrder()->isChecked(),
                                        drill()->requireDatabase(), LessonTextTable::Target::SentenceReading);
        m_browse.positionLabel->setText(QStringLiteral("1/") + QString::number(m_total));
        drill()->clearSql();
        drill()->addLine(QStringLiteral("select * from TextTemp"));
        drill()->open();
        drill()->first();
        grades().begin(DrillGrades::Drill::SentenceTyping, ItemKind::Sentence, m_names.book, m_names.lesson);
    } catch (const std::exception &e) {
        m_loading = false;
        showLessonUnreadable(e);
        return;
    }
    presentLoaded();
    m_loading = false;
}

void SentenceReadingFrame::presentLoaded()
{
    if (currentView() == Browse) {
        showBrowseSentence();
        m_browse.pause->hide();
        m_browse.play->show();
        m_browse.play->setEnabled(true);
        m_browse.stop->setEnabled(false);
        updateBrowseSteps(m_browse);
        DrillParts::focusDisplay(services(), m_sentenceGrid);
        // Remembering the current row means a first click on the row already shown replays it
        // instead of only selecting it.
        m_lastClickedRow = drill()->isEmpty() ? 0 : drill()->recNo();
        cycle().swallowNextEnd = false;
    } else {
        showInputSentence();
        // Input speaks the new sentence once the speak timer runs out.
        m_speakTimer->start();
    }
}

void SentenceReadingFrame::afterScroll()
{
    Query &q = *drill();
    if (m_loading || !q.isActive() || q.state() != Dataset::State::Browse)
        return;
    if (currentView() == Browse) {
        showBrowseSentence();
        updateBrowseSteps(m_browse);
        // Without auto play, a scroll speaks after 500 ms; restarting the timer on each scroll
        // means quick moves speak only the row stopped on.
        if (!autoPlay())
            m_speakTimer->start(500);
    } else {
        // m_requeuing is handed to moveOnAfterAnswer; while it is set, scrolls do not redraw the
        // input page.
        if (m_requeuing)
            return;
        showInputSentence();
        m_speakTimer->start();
    }
}

void SentenceReadingFrame::showBrowseSentence()
{
    Query &q = *drill();
    m_browseSentenceLabel->setText(q.text(QStringLiteral("JuZi")));
    m_browseMeaningLabel->setText(q.text(QStringLiteral("JuYi")));
    // The position reads 0 for an empty dataset and the count 0 for a closed one.
    m_browse.positionLabel->setText(position(q.isEmpty() ? 0 : q.recNo(), q.isActive() ? q.recordCount() : 0));
    DrillParts::mirrorToFullScreen(services(), m_lessonLabel, m_browseSentenceLabel, m_browseMeaningLabel, *drill());
}

void SentenceReadingFrame::showInputSentence()
{
    clearVerdict(m_typed);
    clearAnswer(m_typed);
    m_inputMeaningLabel->setText(drill()->text(QStringLiteral("JuYi")));
    showProgress();
    applyDisplayMode();
    m_typed.edit->setFocus();
}

void SentenceReadingFrame::applyDisplayMode()
{
    // The current answer is passed so a mode change keeps characters already typed right visible.
    const auto shown =
        SentenceInput::display(displayMode(), drill()->text(QStringLiteral("JuZi")), m_typed.edit->text());
    m_inputSentenceLabel->setText(shown.sentence);
    m_inputSentenceLabel->setVisible(shown.sentenceVisible);
    m_inputMeaningLabel->setVisible(shown.translationVisible);
}

void SentenceReadingFrame::showTypedProgress()
{
    // "对位练习": the mask gives way to the characters typed right so far.
    if (displayMode() != SentenceInput::Align || currentView() != Input || !drill()->isActive())
        return;
    m_inputSentenceLabel->setText(
        SentenceInput::display(SentenceInput::Align, drill()->text(QStringLiteral("JuZi")), m_typed.edit->text())
            .sentence);
}

void SentenceReadingFrame::showProgress()
{
    const int rows = drill()->isActive() ? drill()->recordCount() : 0;
    // AnswerSession::done gets the lesson total and the dataset's current row count.
    m_typed.doneLabel->setText(QStringLiteral("完成:") + QString::number(AnswerSession::done(m_total, rows)));
    m_typed.totalLabel->setText(QStringLiteral("总共:") + QString::number(m_total));
}

// ---- browse view and the reading cycle ------------------------------------

void SentenceReadingFrame::fillCycleCounts(AutoSpeakCycle &cycle) const
{
    // The counts the spin boxes show: read with their defaults and held to
    // their range, so a missing or zero count never repeats a recording
    // without end.
    cycle.koreanCount = std::clamp(Rows::KoreanCount.read(settings()), 1, 99);
    cycle.chineseCount = std::clamp(Rows::ChineseCount.read(settings()), 1, 99);
}

void SentenceReadingFrame::playClicked()
{
    // A replay still sounding is cut off; the end notice of that stop is not
    // a playback of the cycle.
    m_speakTimer->stop();
    SoundPlay &player = services().player();
    // A single replay still playing is stopped; swallowNextEnd marks its end notice to be ignored
    // by the cycle.
    if (player.playerStatus(LessonChannel) == SoundPlay::Playing) {
        cycle().swallowNextEnd = true;
        cycle().soundKind = AutoSpeakCycle::Korean;
        player.stopSound(LessonChannel);
        player.closeSound(LessonChannel);
    }
    // Stepping and settings stay locked during the cycle; stopClicked unlocks each of them.
    m_browse.play->setEnabled(false);
    m_browse.previous->setEnabled(false);
    m_browse.next->setEnabled(false);
    m_settingsPanel->setEnabled(false);
    m_browse.stop->setEnabled(true);
    services().fullScreen().setPlayingMenus(true);
    DrillParts::focusDisplay(services(), m_sentenceGrid);
    setAutoPlay(true);
    m_autoSpeak->begin();
}

void SentenceReadingFrame::stopClicked()
{
    m_browse.play->setText(QStringLiteral("播放"));
    m_browse.play->setEnabled(true);
    m_browse.stop->setEnabled(false);
    m_settingsPanel->setEnabled(true);
    setAutoPlay(false);
    // Clearing the flag keeps a later real end notice from being dropped.
    cycle().swallowNextEnd = false;
    updateBrowseSteps(m_browse);
    stopLessonSound();
    services().fullScreen().setPlayingMenus(false);
    DrillParts::focusDisplay(services(), m_sentenceGrid);
}

void SentenceReadingFrame::speakCycleItem(int kind)
{
    playCurrent(kind);
}

void SentenceReadingFrame::stopCycle()
{
    stopClicked();
}

void SentenceReadingFrame::moveBy(int step)
{
    if (!drill()->isActive())
        return;
    // A negative step moves back; zero or positive moves forward.
    if (step < 0)
        drill()->prior();
    else
        drill()->next();
    DrillParts::focusDisplay(services(), m_sentenceGrid);
}

void SentenceReadingFrame::gridClicked(int recNo)
{
    // The first click on a row selects it; a second click on the same row plays it.
    if (recNo == m_lastClickedRow)
        playCurrent(0);
    else
        m_lastClickedRow = recNo;
}

void SentenceReadingFrame::playCurrent(int kind)
{
    // The third check and the speed slider are read at each playback, so changes take effect on
    // the next sentence.
    playItem(kind, m_speak->thirdCheck()->isChecked(), m_speak->speed()->value());
}

void SentenceReadingFrame::speakCurrent()
{
    // Stopping first makes the timer act as a one-shot delay.
    m_speakTimer->stop();
    playCurrent(0);
}

// ---- input practice --------------------------------------------------------

void SentenceReadingFrame::judgeAnswer()
{
    Query &q = *drill();
    // Enter is ignored with no row or while a verdict is still showing.
    if (!q.isActive() || q.isEmpty() || m_typed.session.showingVerdict())
        return;
    const QString sentence = q.text(QStringLiteral("JuZi"));
    const AnswerJudge::Result verdict = AnswerJudge::judge(AnswerJudge::Kind::Sentence, sentence, m_typed.edit->text());
    // An answer the judge declines to rate is neither graded nor counted.
    if (!verdict.judged())
        return;
    const bool right = verdict.right();
    // Typing a sentence that stays in sight is weaker proof than from memory.
    grades().setDrill(displayMode() == SentenceInput::Compare ? DrillGrades::Drill::SentenceCopying
                                                              : DrillGrades::Drill::SentenceTyping);
    grades().judged(sentence, q.text(QStringLiteral("JuYi")), right);
    answerJudged(m_typed, verdict, m_total);
}

void SentenceReadingFrame::nextInputSentence()
{
    moveOnAfterAnswer(m_typed, m_requeuing);
}

// ---- hint, lesson choice, full screen ------------------------------------

void SentenceReadingFrame::stopForLessonChange(ItemKind)
{
    // Only a running cycle is stopped; in full screen the full-screen view stops its own playback.
    if (!autoPlay())
        return;
    if (fullScreenShown())
        services().fullScreen().stopPlaying();
    else
        stopClicked();
}

bool SentenceReadingFrame::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_browseSentenceLabel || watched == m_browseMeaningLabel || watched == m_browseSentencePanel
         || watched == m_browseMeaningPanel)
        && event->type() == QEvent::MouseButtonDblClick) {
        services().fullScreen().open();
        // Returning true consumes the double click so the widgets themselves never see it.
        return true;
    }
    return DrillFrame::eventFilter(watched, event);
}

} // namespace vezi
