/*
 * Builds and runs the word review screen: a side panel of speaking settings and mode buttons
 * beside a tab widget whose hidden tabs hold the recall, listening-choice and dictation pages. The
 * pages run the drills themselves and call back into the frame through hook lambdas to speak (via
 * the speak timer), grade the current word and read the lesson total. start() restores the
 * settings while m_loading mutes the change handlers, then picks a mode from the stored progress.
 * openMode switches the page and restarts the lesson-load timer, after which loadLesson resumes or
 * fills the drill query and presents the page. cleanUp stops the timers, saves the unfinished
 * state and closes the query.
 */
#include "WordReviewFrame.h"

#include "DictationPage.h"
#include "ListeningChoicePage.h"
#include "RecallPage.h"
#include "data/WordDrillStore.h"
#include "ScheduleReviewDialog.h"
#include "data/MainDatabases.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/NamedWidgets.h"
#include "shell/BalloonHint.h"
#include "shell/LessonLoadTimer.h"
#include "shell/DrillFrameParts.h"
#include "WordPagePanels.h"
#include "WordSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vezi {


namespace {

using namespace widgets;
namespace Rows = WordReviewSettings;

// Settings section of this module; it is handed to DrillFrame and also read directly for the
// per-mode "Learn_<n>" marks in showModePictures.
const QString kSection = QStringLiteral("WordReview");
// Indexed by mode − 1 (Recall = 1 → index 0), both for the tab titles and for the position label
// text.
const QStringList kModeCaptions{QStringLiteral("回想记忆"), QStringLiteral("听选记忆"), QStringLiteral("听写记忆")};
} // namespace

WordReviewFrame::WordReviewFrame(Services &services, QWidget *parent)
    : DrillFrame(services, {QStringLiteral("WordFrame02"), kSection, ItemKind::Word}, parent)
{
    // The pages must exist before the afterScroll connection, because afterScroll dereferences
    // m_recall and m_dictation as soon as the query scrolls.
    buildUi();
    connect(drill(), &Dataset::afterScroll, this, &WordReviewFrame::afterScroll);
}

WordReviewFrame::~WordReviewFrame() = default;

void WordReviewFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    // pageButtons is indexed from 0, so each Mode value is shifted down by one when picking the
    // three buttons below.
    const SidePanel sidePanel = buildSidePanel(kModeCaptions, true, [this](int mode) { openMode(mode); });
    QVBoxLayout *side = sidePanel.layout;
    m_settingsPanel = sidePanel.panel;
    m_positionLabel = sidePanel.positionLabel;
    m_recallModeButton = sidePanel.pageButtons[Recall - 1];
    m_listeningModeButton = sidePanel.pageButtons[Listening - 1];
    m_dictationModeButton = sidePanel.pageButtons[Dictation - 1];
    // Today's due and new cards of the schedule; opens the review session.
    side->addWidget(new TodayReviewButton(services(), m_settingsPanel));
    side->addWidget(new QLabel(QStringLiteral("朗读速度"), m_settingsPanel));
    m_speedSlider = named(new QSlider(Qt::Horizontal, m_settingsPanel), QStringLiteral("sTrackBar1"));
    // The slider value is passed unchanged to the host's playback speed and to
    // SystemSettings::SpeechSpeed, so both use this −50 … 50 scale.
    m_speedSlider->setRange(-50, 50);
    side->addWidget(m_speedSlider);
    auto *spins = new QGridLayout;
    m_koreanCountLabel = new QLabel(QStringLiteral("外语发音次数:"), m_settingsPanel);
    m_koreanRepeatSpin = named(new QSpinBox(m_settingsPanel), QStringLiteral("sSpinEdit1"));
    m_chineseRepeatSpin = named(new QSpinBox(m_settingsPanel), QStringLiteral("sSpinEdit2"));
    m_intervalSpin = named(new QSpinBox(m_settingsPanel), QStringLiteral("sSpinEdit3"));
    m_koreanRepeatSpin->setRange(0, 99);
    m_chineseRepeatSpin->setRange(0, 99);
    // The Interval setting is in seconds, so the spin allows a pause of up to 9 seconds.
    m_intervalSpin->setRange(0, 9);
    spins->addWidget(m_koreanCountLabel, 0, 0);
    spins->addWidget(m_koreanRepeatSpin, 0, 1);
    spins->addWidget(new QLabel(QStringLiteral("汉语发音次数:"), m_settingsPanel), 1, 0);
    spins->addWidget(m_chineseRepeatSpin, 1, 1);
    spins->addWidget(new QLabel(QStringLiteral("朗读间隔时间:"), m_settingsPanel), 2, 0);
    spins->addWidget(m_intervalSpin, 2, 1);
    side->addLayout(spins);
    m_speakChineseCheck = named(new QCheckBox(QStringLiteral("汉语发音"), m_settingsPanel), QStringLiteral("sCheckBox1"));
    m_randomOrderCheck = named(new QCheckBox(QStringLiteral("随机顺序"), m_settingsPanel), QStringLiteral("sCheckBox2"));
    m_muteCheck = named(new QCheckBox(QStringLiteral("关闭声音"), m_settingsPanel), QStringLiteral("sCheckBox4"));
    side->addWidget(m_speakChineseCheck);
    side->addWidget(m_randomOrderCheck);
    side->addWidget(m_muteCheck);
    side->addStretch();

    // start() sets these widgets in code while m_loading is true; without this guard, restoring
    // the stored value would write it straight back and trigger a lesson reload.
    connect(m_randomOrderCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        Rows::RandomOrder.write(settings(), on);
        // The order is read only when WordDrill::fill runs, so a change takes effect only through
        // a full reload of the lesson.
        m_lessonLoadTimer->start();
    });
    connect(m_speedSlider, &QSlider::valueChanged, this, [this](int v) {
        if (m_loading)
            return;
        this->services().host().setPlaybackSpeed(v);
        SystemSettings::SpeechSpeed.write(settings(), v);
    });

    m_modePages = named(new QTabWidget(this), QStringLiteral("sPageControl1"));
    // With the tab bar hidden, pages change only through openMode, which keeps currentIndex() + 1
    // equal to the mode.
    m_modePages->tabBar()->hide();
    RecallPage::Hooks recallHooks;
    // Each request restarts the speak timer instead of playing at once, so several requests within
    // its interval produce a single playback.
    recallHooks.playWord = [this] { m_speakTimer->start(); };
    recallHooks.judged = [this](bool right) { gradeCurrent(right); };
    recallHooks.shown = [this] { return currentMode() == Recall; };
    recallHooks.lessonTotal = [this] { return m_total; };
    // m_requeuing is passed by reference; while it is set, afterScroll ignores the query's
    // scrolls, so the requeue does not present words.
    recallHooks.requeueCurrent = [this] { WordDrill::requeueCurrent(*drill(), m_requeuing); };
    // Only "确定" moves on to listening choice; after "取消" the recall page reloads the lesson
    // itself, as presentCurrentPage's reset notes.
    recallHooks.lessonDone = [this] {
        if (askAfterLesson(QStringLiteral(
                "在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消”则重新开始回想记忆学习。")))
            m_listeningModeButton->click();
    };
    // The last argument builds the self-judge buttons inside the recall page, with an extra button
    // that opens the user word-list menu.
    m_recall = new RecallPage(*drill(), services().settings(), std::move(recallHooks), [this](QWidget *page, QBoxLayout *layout) {
        const SelfJudgeControls judge = buildSelfJudge(page, layout, QStringLiteral("HX"), false,
                                                       QStringLiteral("sSpeedButton5"), QStringLiteral("存到用户词库"));
        opensUserWordMenu(judge.extra); // "存到用户词库"
        return judge;
    });
    m_modePages->addTab(m_recall, kModeCaptions[0]);
    ListeningChoicePage::Hooks listeningHooks;
    listeningHooks.playWord = [this] { m_speakTimer->start(); };
    listeningHooks.judged = [this](bool right) { gradeCurrent(right); };
    listeningHooks.reloadLesson = [this] { m_lessonLoadTimer->start(); };
    listeningHooks.lessonName = [this] { return m_lessonLabel->text(); };
    m_listening = new ListeningChoicePage(services(), *drill(), std::move(listeningHooks));
    m_modePages->addTab(m_listening, kModeCaptions[1]);
    m_modePages->addTab(buildDictationPage(), kModeCaptions[2]);
    root->addWidget(m_modePages, 1);
    root->addWidget(m_settingsPanel);

    // Both timers wait 200 ms, so quick successive mode changes or playback requests collapse into
    // one load or one playback.
    makeLessonLoadTimer(200);
    m_speakTimer = timer(this, QStringLiteral("Speak_Timer"), 200);
    connect(m_speakTimer, &QTimer::timeout, this, &WordReviewFrame::speakCurrent);
}

DictationPage *WordReviewFrame::buildDictationPage()
{
    TypedWordPage::Hooks hooks;
    hooks.speakWord = [this] { m_speakTimer->start(); };
    hooks.judged = [this](bool right) { gradeCurrent(right); };
    hooks.lessonTotal = [this] { return m_total; };
    hooks.shown = [this] { return currentMode() == Dictation; };
    m_dictation = new DictationPage(services(), *drill(), typedAnswerSteps(), std::move(hooks));
    return m_dictation;
}

// ---- opening and modes -------------------------------------------------

void WordReviewFrame::start()
{
    // m_loading stays true until the end of start(), so restoring the slider and check boxes does
    // not reach the settings or the reload timer.
    m_loading = true;
    m_koreanCountLabel->setText(QStringLiteral("韩语发音次数:"));
    m_listening->clearWords();

    readLesson();

    m_speedSlider->setValue(services().host().playbackSpeed());
    m_koreanRepeatSpin->setValue(Rows::KoreanCount.read(settings()));
    m_chineseRepeatSpin->setValue(Rows::ChineseCount.read(settings()));
    m_intervalSpin->setValue(Rows::Interval.read(settings()));
    // Chinese speech is always off and locked in review, whatever the other modules store.
    m_speakChineseCheck->setChecked(false);
    m_speakChineseCheck->setEnabled(false);
    m_randomOrderCheck->setChecked(Rows::RandomOrder.read(settings()));
    m_muteCheck->setChecked(Rows::Mute.read(settings()));
    m_lessonLabel->setText(m_names.lesson);

    // Example: FinishProgress 0 opens recall; 1 with UnfinishedWZ 2 opens listening choice; 1 with
    // an out-of-range mode such as 4 opens nothing; 2 opens recall marked as finished. Any other
    // value opens no mode.
    const int finish = Rows::FinishProgress.read(settings());
    const int wz = Rows::UnfinishedMode.read(settings());
    if (finish == 0) {
        openMode(Recall);
    } else if (finish == 1) {
        if (wz >= Recall && wz <= Dictation)
            openMode(wz);
    } else if (finish == 2) {
        services().host().setActiveModuleCode(1);
        openMode(Recall);
        // This runs after openMode's showModePictures, so every button, the current one included,
        // ends with picture 2 (learned).
        for (QPushButton *b : {m_recallModeButton, m_listeningModeButton, m_dictationModeButton})
            b->setProperty("picture", 2);
        showLessonFinished(QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"));
    }
    applyFonts();
    m_loading = false;
    // Armed only after m_loading is cleared, as the last step of opening.
    armLessonHint();
}

void WordReviewFrame::cleanUp()
{
    // Timers are stopped first so that no load or speech fires while the query is being closed.
    m_lessonLoadTimer->stop();
    m_listening->stopTimers();
    for (QTimer *t : {m_speakTimer, m_hintTimer})
        t->stop();
    m_dictation->stopPause();
    // Saved before clearWords empties the remaining list that is passed here, and before the query
    // closes.
    saveUnfinished(WordDrill::Module::Review, currentMode(), m_listening->remaining());
    drill()->close();
    m_listening->clearWords();
    stopLessonSound();
}

int WordReviewFrame::currentMode() const
{
    // Tab index 0 … 2 maps to Recall … Dictation (1 … 3).
    return m_modePages->currentIndex() + 1;
}

void WordReviewFrame::showModePictures()
{
    // Walks the buttons in Mode order with mode counting alongside. Picture 1 marks the current
    // mode, 2 marks a non-zero Learn_<mode>, 0 marks the rest. Example: current 2 and Learn_1 = 1
    // give 2, 1, 0.
    int mode = Recall;
    for (QPushButton *b : {m_recallModeButton, m_listeningModeButton, m_dictationModeButton}) {
        const bool current = mode == currentMode();
        b->setChecked(current);
        const bool learned = settings().readInteger(kSection, QStringLiteral("Learn_%1").arg(mode), 0) != 0;
        b->setProperty("picture", current ? 1 : learned ? 2 : 0);
        b->setIcon(DrillParts::modeIcon(current ? 1 : learned ? 2 : 0));
        ++mode;
    }
}

void WordReviewFrame::openMode(int mode)
{
    // All three pages are reset before the switch, so the timers and answer state of the page
    // being left do not carry into the new one.
    m_dictation->reset();
    // Stops its timers and ticks "选择词意" first.
    m_listening->reset();
    m_recall->reset();
    m_modePages->setCurrentIndex(mode - 1);

    services().host().setActiveModuleCode(mode);
    if (mode == Recall) {
        // Recall locks every speaking control, including mute; only the speed slider and random
        // order stay usable.
        for (QWidget *w : {static_cast<QWidget *>(m_koreanRepeatSpin), static_cast<QWidget *>(m_chineseRepeatSpin),
                           static_cast<QWidget *>(m_intervalSpin), static_cast<QWidget *>(m_speakChineseCheck),
                           static_cast<QWidget *>(m_muteCheck)})
            w->setEnabled(false);
        m_recall->ask();
        // Only recall writes the unfinished mode here; the other modes leave UnfinishedWZ
        // unchanged in this method.
        Rows::UnfinishedMode.write(settings(), 1);
    } else {
        // Listening and dictation speak each word once, so both counts are forced to 1 and locked.
        for (QSpinBox *s : {m_koreanRepeatSpin, m_chineseRepeatSpin}) {
            s->setValue(1);
            s->setEnabled(false);
        }
        if (mode == Listening) {
            m_listening->layoutOptions();
        } else {
            m_dictation->open();
        }
    }
    showModePictures();
    m_positionLabel->setText(kModeCaptions[mode - 1]);
    // start(200) restarts a pending load, so the lesson always reloads for the newly chosen page
    // 200 ms after the last switch.
    m_lessonLoadTimer->start(200);
}

void WordReviewFrame::applyFonts()
{
    m_recall->applyFonts();
    m_dictation->applyFonts();
    m_listening->applyFonts();
}

// ---- lesson loading ----------------------------------------------------

void WordReviewFrame::loadLesson()
{
    // The timers are stopped so that a pending load or pause cannot run again during this one;
    // m_loading keeps afterScroll from showing recall words while the query is filled.
    m_lessonLoadTimer->stop();
    m_listening->stopTimers();
    m_dictation->stopPause();
    m_loading = true;
    bool restored = false;
    MainDatabases &dbs = services().databases();
    try {
        const auto resume = WordDrill::resumeCheck(WordDrill::Module::Review, currentMode(), *drill(), settings(),
                                                   *dbs.unfinishedDatabase, services().dialogs());
        if (resume.outcome == WordDrill::ResumeOutcome::Restored) {
            restored = true;
            m_total = resume.total;
            // Listening counts only the words still to ask. Example: a resumed lesson of 20 words
            // with 8 remaining gives m_total 8, whereas the other modes keep 20.
            if (currentMode() == Listening) {
                m_listening->setWords(resume.remaining);
                m_total = int(resume.remaining.size());
            }
        } else if (!resume.error.isEmpty()) {
            // A failed resume only warns; control falls through to a fresh fill below.
            showHint(QStringLiteral("上次未学完的单词无法恢复，重新开始学习：") + resume.error, Dialogs::Icon::Warning);
        }
        if (!restored) {
            const auto filled = WordDrill::fill(services().settings(), *drill(), *dbs.wordDatabase, m_names.lesson,
                                                m_randomOrderCheck->isChecked(), WordDrill::Variant::Review);
            m_total = filled.total;
            m_listening->setWords(filled.order);
        }
    } catch (const std::exception &e) {
        // m_loading is cleared before returning so that handlers work again. Grades are not begun
        // for an unreadable lesson.
        m_loading = false;
        showLessonUnreadable(e);
        return;
    }
    const auto gradedDrill = currentMode() == Recall      ? DrillGrades::Drill::Recall
                             : currentMode() == Listening ? DrillGrades::Drill::ListeningChoice
                                                          : DrillGrades::Drill::Dictation;
    grades().begin(gradedDrill, ItemKind::Word, m_names.book, m_names.lesson);
    // first() scrolls while m_loading is still true, so recall's afterScroll only clears the word
    // and presentCurrentPage shows it exactly once.
    drill()->first();
    presentCurrentPage();
    m_loading = false;
}

void WordReviewFrame::presentCurrentPage()
{
    switch (currentMode()) {
    case Recall:
        m_positionLabel->setText(kModeCaptions[0]);
        // A reload may interrupt a requeue, so the flag is cleared before the page presents its
        // first word.
        m_requeuing = false;
        // A reload (also after "取消" on the lesson-done question) starts
        // with nothing uncovered, so nothing to judge yet.
        m_recall->clearWord();
        m_recall->showNewWord();
        break;
    case Listening:
        m_positionLabel->setText(kModeCaptions[1]);
        m_listening->begin(m_total);
        break;
    case Dictation:
        m_positionLabel->setText(kModeCaptions[2]);
        m_dictation->present();
        break;
    }
}

void WordReviewFrame::afterScroll()
{
    Query &q = *drill();
    // Scrolls are ignored when the query is inactive, being edited, or moved by a requeue;
    // listening choice ignores them in every case (default branch).
    if (!q.isActive() || q.state() != Dataset::State::Browse || m_requeuing)
        return;
    switch (currentMode()) {
    case Recall:
        m_recall->clearWord();
        // During a load the word is only cleared; presentCurrentPage shows it afterwards, which
        // avoids showing it twice.
        if (m_loading)
            return;
        m_recall->showNewWord();
        break;
    case Dictation:
        // Dictation speaks only when showNextWord reports that a word was shown.
        if (m_dictation->showNextWord())
            m_speakTimer->start();
        break;
    default:
        break;
    }
}

// ---- recall mode: the page runs it -------------------------------------

int WordReviewFrame::revealCount() const
{
    return m_recall->revealCount();
}

// The learner's verdict on the word shown is a review of it.
void WordReviewFrame::gradeCurrent(bool right)
{
    const Query &q = *drill();
    // An inactive or empty query records nothing; otherwise the grade is keyed by the DanCi field
    // and the word's meaning text.
    if (q.isActive() && !q.isEmpty())
        grades().judged(q.text(QStringLiteral("DanCi")), WordDrill::meaningText(q), right);
}

// ---- listening-choice mode: the page runs it ---------------------------

const QStringList &WordReviewFrame::remainingList() const
{
    return m_listening->remaining();
}

const QStringList &WordReviewFrame::fullList() const
{
    return m_listening->full();
}

const ReviewDrill::Question &WordReviewFrame::question() const
{
    return m_listening->question();
}

void WordReviewFrame::setRandomGenerator(const QRandomGenerator &rng)
{
    m_listening->setRandomGenerator(rng);
}

void WordReviewFrame::askQuestion()
{
    m_listening->askQuestion();
}

void WordReviewFrame::nextQuestion()
{
    m_listening->nextQuestion();
}

void WordReviewFrame::showRightOption()
{
    m_listening->showRightOption();
}

void WordReviewFrame::listeningDone()
{
    m_listening->listeningDone();
}

void WordReviewFrame::answerOption(int option)
{
    m_listening->answerOption(option);
}

// ---- sound, hints, lesson choice ----------------------------------------

void WordReviewFrame::speakCurrent()
{
    // Stopping first makes each start of the timer produce exactly one playback.
    m_speakTimer->stop();
    playCurrent();
}

void WordReviewFrame::playCurrent()
{
    // Playback uses the slider's current speed, so a change applies from the next word.
    playItem(0, false, m_speedSlider->value());
}

void WordReviewFrame::stopForLessonChange(ItemKind)
{
    // Only pending speech is cancelled; the lesson itself reloads through the lesson code.
    m_speakTimer->stop();
}

} // namespace vezi
