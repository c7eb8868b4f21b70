/*
 * Builds and runs the shared parts of a drill page. These are a side panel with the lesson picker
 * and page buttons, browse and self-judge rows, mode radios and the typed-answer page, all named
 * widgets wired to callbacks the drill supplies. The drill's items live in m_drillQuery on the
 * scratch database. Typed answers follow an AnswerSession whose state decides whether Enter
 * judges, moves on or is ignored. Lessons reload through a LessonLoadTimer, and the auto-speak
 * cycle runs in an AutoSpeakController whose callbacks lead back into this frame.
 */
#include "DrillFrame.h"

#include "core/Dialogs.h"
#include "core/ErrorBoundary.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"
#include "data/MainDatabases.h"
#include "data/SelectBook.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "media/AutoSpeakCycle.h"
#include "media/Channel.h"
#include "media/PlayWordSound.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "shell/AnswerDiffView.h"
#include "shell/AutoSpeakController.h"
#include "shell/DrillFrameParts.h"
#include "shell/HangulInput.h"
#include "shell/HangulKeyboard.h"
#include "shell/LessonHint.h"
#include "shell/LessonLoadTimer.h"
#include "shell/LessonPickerLabel.h"
#include "shell/ModuleHost.h"
#include "shell/NamedWidgets.h"
#include "shell/Services.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vezi {

DrillFrame::DrillFrame(Services &services, const Setup &setup, QWidget *parent)
    : ModuleFrame(services, parent)
    , m_setup(setup)
    , m_grades(services.settings(), [this](const QString &message) { showHint(message, Dialogs::Icon::Warning); },
               *services.databases().userDatabase)
{
    // The drill query and the 2000 ms hint timer are created with the frame as parent; the hint
    // timer fires showPickerHint().
    setObjectName(setup.frameName);
    m_drillQuery = new Query(services.databases().scratchDatabase, this);
    m_drillQuery->setObjectName(QStringLiteral("ABSQuery_Temp"));
    m_hintTimer = widgets::timer(this, QStringLiteral("Timer_Hint"), 2000);
    connect(m_hintTimer, &QTimer::timeout, this, &DrillFrame::showPickerHint);
}

DrillFrame::~DrillFrame()
{
    // Only a nonzero hubCode is unregistered; releaseLessonPlayer() applies the same test.
    if (m_setup.hubCode != 0)
        services().hub().unregisterModule(m_setup.hubCode);
}

IniFile &DrillFrame::settings() const
{
    return services().settings();
}

QLabel *DrillFrame::makeLessonLabel(QWidget *panel)
{
    // The label is kept in m_lessonLabel and watched by eventFilter(), where a press opens the
    // lesson menu.
    m_lessonLabel = widgets::named(new LessonPickerLabel(panel), QStringLiteral("SelLessonLabel"));
    m_lessonLabel->setCursor(Qt::PointingHandCursor);
    m_lessonLabel->installEventFilter(this);
    return m_lessonLabel;
}

LessonLoadTimer *DrillFrame::makeLessonLoadTimer(int intervalMs)
{
    // Each load runs loadLesson() wrapped by ErrorBoundary::guarded with the dialogs service.
    m_lessonLoadTimer =
        new LessonLoadTimer(this, ErrorBoundary::guarded(services().dialogs(), [this] { loadLesson(); }), intervalMs);
    return m_lessonLoadTimer;
}

DrillFrame::SidePanel DrillFrame::buildSidePanel(const QStringList &pageCaptions, bool showsPosition,
                                                 std::function<void(int)> openPage)
{
    SidePanel side;
    side.panel = widgets::named(new QFrame(this), QStringLiteral("sPanel1"));
    side.layout = new QVBoxLayout(side.panel);
    makeLessonLabel(side.panel);
    if (showsPosition)
        side.positionLabel = widgets::named(new QLabel(side.panel), QStringLiteral("LearnPositionLabel"));
    side.layout->addWidget(m_lessonLabel);
    if (showsPosition) {
        side.layout->addWidget(new QLabel(QStringLiteral("当前位置:"), side.panel));
        side.layout->addWidget(side.positionLabel);
    }
    for (int i = 0; i < pageCaptions.size(); ++i)
        side.pageButtons << widgets::button(side.panel, QStringLiteral("sSpeedButton") + QString::number(i + 1),
                                            pageCaptions[i]);
    // Pages are numbered from 1, and the counter is captured by value, so the first caption's
    // button always calls openPage(1).
    int page = 1;
    for (QPushButton *b : std::as_const(side.pageButtons)) {
        b->setCheckable(true);
        side.layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [openPage, page] { openPage(page); });
        ++page;
    }
    return side;
}

SpeakSettingsPanel *DrillFrame::addSpeakSettings(const SidePanel &side, SpeakSettingsPanel::Options options)
{
    auto *speak = new SpeakSettingsPanel(services(), std::move(options), side.panel);
    side.layout->addWidget(speak);
    side.layout->addStretch();
    // A change of random order reloads the lesson through m_lessonLoadTimer, so
    // makeLessonLoadTimer() must have run before this signal fires.
    connect(speak, &SpeakSettingsPanel::randomOrderChanged, this, [this] { m_lessonLoadTimer->start(); });
    return speak;
}

DrillFrame::BrowseControls DrillFrame::buildBrowseControls(QWidget *page, QVBoxLayout *layout,
                                                           std::function<void()> play, std::function<void()> stop,
                                                           std::function<void(int)> move)
{
    using widgets::button;
    BrowseControls browse;
    browse.row = new QHBoxLayout;
    browse.positionLabel = widgets::label(page, QStringLiteral("LL_JSPanel"));
    browse.play = button(page, QStringLiteral("sBitBtn1"), QStringLiteral("播 放"));
    browse.pause = button(page, QStringLiteral("sBitBtn2"), QStringLiteral("暂 停"));
    browse.stop = button(page, QStringLiteral("sBitBtn3"), QStringLiteral("停 止"));
    browse.previous = button(page, QStringLiteral("sBitBtn4"), QStringLiteral("上一个"));
    browse.next = button(page, QStringLiteral("sBitBtn5"), QStringLiteral("下一个"));
    browse.fullScreen = button(page, QStringLiteral("sSpeedButton5"), QStringLiteral("全屏"));
    // The pause button starts hidden and is not wired here; only play, stop, the step buttons and
    // full screen are connected.
    browse.pause->hide();
    browse.row->addWidget(browse.positionLabel);
    for (QPushButton *b : {browse.play, browse.pause, browse.stop, browse.previous, browse.next, browse.fullScreen})
        browse.row->addWidget(b);
    layout->addLayout(browse.row);
    connect(browse.play, &QPushButton::clicked, this, std::move(play));
    connect(browse.stop, &QPushButton::clicked, this, std::move(stop));
    connect(browse.previous, &QPushButton::clicked, this, [move] { move(-1); });
    connect(browse.next, &QPushButton::clicked, this, [move] { move(1); });
    connect(browse.fullScreen, &QPushButton::clicked, this, [this] { services().fullScreen().open(); });
    return browse;
}

void DrillFrame::updateBrowseSteps(const BrowseControls &browse)
{
    // During auto play the cycle moves the items, so both step buttons are off.
    if (autoPlay()) {
        browse.previous->setEnabled(false);
        browse.next->setEnabled(false);
        return;
    }
    const Query &q = *m_drillQuery;
    // recNo() is 1-based, and 0 marks an inactive or empty query, which disables both buttons;
    // e.g. at row 5 of 5, previous is on and next is off.
    const int row = q.isActive() && !q.isEmpty() ? q.recNo() : 0;
    browse.previous->setEnabled(row > 1);
    browse.next->setEnabled(row >= 1 && row < q.recordCount());
}

DrillFrame::SelfJudgeControls DrillFrame::buildSelfJudge(QWidget *page, QBoxLayout *layout,
                                                         const QString &countPrefix, bool asks,
                                                         const QString &extraName, const QString &extraCaption)
{
    using widgets::button;
    SelfJudgeControls judge;
    // There are three stacked pages. Page 0 holds 记得/不记得 and stays empty unless asks is set, page
    // 1 holds right and wrong, and page 2 holds the next button; the caller switches between them
    // by index.
    judge.pages = widgets::named(new QStackedWidget(page), QStringLiteral("sPageControl2"));
    auto *p0 = new QWidget;
    auto *p1 = new QWidget;
    auto *p2 = new QWidget;
    if (asks) {
        judge.remember = button(p0, QStringLiteral("sSpeedButton6"), QStringLiteral("记 得"));
        judge.forget = button(p0, QStringLiteral("sSpeedButton7"), QStringLiteral("不记得"));
    }
    judge.right = button(p1, QStringLiteral("sSpeedButton8"), QStringLiteral("正 确"));
    judge.wrong = button(p1, QStringLiteral("sSpeedButton9"), QStringLiteral("错 误"));
    judge.next = button(p2, QStringLiteral("sSpeedButton10"), QStringLiteral("下一个"));
    if (asks) {
        auto *l0 = new QHBoxLayout(p0);
        l0->addWidget(judge.remember);
        l0->addWidget(judge.forget);
    }
    auto *l1 = new QHBoxLayout(p1);
    l1->addWidget(judge.right);
    l1->addWidget(judge.wrong);
    (new QHBoxLayout(p2))->addWidget(judge.next);
    judge.pages->addWidget(p0);
    judge.pages->addWidget(p1);
    judge.pages->addWidget(p2);
    auto *bottom = new QHBoxLayout;
    judge.speak = button(page, QStringLiteral("sSpeedButton11"), QStringLiteral("发 音"));
    // The extra button is made only when a name is given; the check below keeps it out of the row
    // otherwise.
    if (!extraName.isEmpty())
        judge.extra = button(page, extraName, extraCaption);
    // Both count labels share countPrefix, e.g. prefix X gives X_JSLabel and X_RecCount_Label.
    judge.doneLabel = widgets::label(page, countPrefix + QStringLiteral("_JSLabel"));
    judge.totalLabel = widgets::label(page, countPrefix + QStringLiteral("_RecCount_Label"));
    bottom->addWidget(judge.pages, 1);
    bottom->addWidget(judge.speak);
    if (judge.extra)
        bottom->addWidget(judge.extra);
    bottom->addWidget(judge.doneLabel);
    bottom->addWidget(judge.totalLabel);
    layout->addLayout(bottom);
    return judge;
}

void DrillFrame::opensUserWordMenu(QPushButton *button)
{
    // The menu is fetched on each click and pops up under the button's lower-left corner; nothing
    // happens when the service returns none.
    connect(button, &QPushButton::clicked, this, [this, button] {
        if (QMenu *menu = services().fullScreen().userWordMenu())
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

void DrillFrame::showLessonUnreadable(const std::exception &error)
{
    showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(error.what()),
             Dialogs::Icon::Error);
}

AutoSpeakController *DrillFrame::makeAutoSpeak(AutoSpeakCycle::Rows rows)
{
    // The controller's callbacks lead back into this frame. running asks cycleRuns(), moveToNext
    // advances m_drillQuery, looping when m_setup.loopSpeak is set, and fillCounts calls
    // fillCycleCounts().
    m_autoSpeak = new AutoSpeakController(rows, this);
    m_autoSpeak->running = [this] { return cycleRuns(); };
    m_autoSpeak->moveToNext = [this] { return DrillParts::nextOrLoop(services(), *m_drillQuery, m_setup.loopSpeak); };
    m_autoSpeak->fillCounts = [this](AutoSpeakCycle &cycle) { fillCycleCounts(cycle); };
    connect(m_autoSpeak, &AutoSpeakController::speak, this, &DrillFrame::speakCycleItem);
    connect(m_autoSpeak, &AutoSpeakController::ended, this, &DrillFrame::stopCycle);
    return m_autoSpeak;
}

AutoSpeakCycle &DrillFrame::cycle()
{
    // This is only valid after makeAutoSpeak(); registerCycle() depends on it too.
    Q_ASSERT(m_autoSpeak);
    return m_autoSpeak->cycle();
}

bool DrillFrame::cycleRuns() const
{
    return autoPlay();
}

// As written, these three do nothing: the counts stay as the cycle holds them, speak() plays
// nothing and ended() stops nothing.
void DrillFrame::fillCycleCounts(AutoSpeakCycle &) const {}

void DrillFrame::speakCycleItem(int) {}

void DrillFrame::stopCycle() {}

void DrillFrame::speakKorean()
{
    // These forward to the controller and do nothing before makeAutoSpeak().
    if (m_autoSpeak)
        m_autoSpeak->speakKorean();
}

void DrillFrame::speakChinese()
{
    if (m_autoSpeak)
        m_autoSpeak->speakChinese();
}

void DrillFrame::speakNextItem()
{
    if (m_autoSpeak)
        m_autoSpeak->speakNextItem();
}

void DrillFrame::readLesson()
{
    // Reads the book and lesson names from this drill's settings section, then has selectBook()
    // select that book for m_setup.kind.
    m_names = readLessonNames(settings(), m_setup.section, QString());
    selectBook(services().settings(), services().databases(), services().dialogs(), m_setup.kind, m_names.book);
}

void DrillFrame::registerCycle()
{
    // The hub receives a pointer into the controller's cycle under hubCode, so the controller must
    // outlive that registration.
    services().hub().registerCycle(m_setup.hubCode, &cycle());
}

void DrillFrame::armLessonHint()
{
    // The hint timer is armed only when the host shows hints; it calls showPickerHint() after 2 s.
    if (services().host().showsHints())
        m_hintTimer->start(2000);
}

void DrillFrame::showLessonFinished(const QString &text)
{
    services().dialogs().message(services().caption() + QStringLiteral("提示"), m_names.lesson + text,
                                 Dialogs::Icon::Warning);
}

bool DrillFrame::askAfterLesson(const QString &question)
{
    const bool ok =
        services().dialogs().confirm(QStringLiteral("提示"), m_names.lesson + QStringLiteral("\r\n") + question);
    if (!ok)
        m_lessonLoadTimer->start();
    return ok;
}

DrillFrame::ModeRadios DrillFrame::makeModeRadios(QWidget *page, QVBoxLayout *layout, const QString &prefix,
                                                  const QStringList &captions, std::function<void(int)> ticked,
                                                  std::function<bool()> stores)
{
    // ModeRadios is a fixed-size array, and every slot is filled; a missing caption gives an empty
    // text through QStringList::value().
    ModeRadios radios{};
    auto *row = new QHBoxLayout;
    for (int i = 0; i < int(radios.size()); ++i) {
        QRadioButton *radio = widgets::named(new QRadioButton(captions.value(i), page),
                                             prefix + QStringLiteral("_sRadioButton") + QString::number(i + 1));
        radios[size_t(i)] = radio;
        row->addWidget(radio);
        // Only the radio turned on reacts. Its 1-based mode is written as prefix_Learn_Mode in the
        // drill's section unless stores returns false, and it is always written when there is no
        // stores callback; ticked() gets the mode either way.
        connect(radio, &QRadioButton::toggled, this, [this, prefix, ticked, stores, mode = i + 1](bool on) {
            if (!on)
                return;
            if (!stores || stores())
                settings().writeInteger(m_setup.section, prefix + QStringLiteral("_Learn_Mode"), mode);
            ticked(mode);
        });
    }
    layout->addLayout(row);
    return radios;
}

int DrillFrame::tickedMode(const ModeRadios &radios)
{
    // Returns the 1-based index of the checked radio, or 0 when none is checked.
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return int(i) + 1;
    return 0;
}

void DrillFrame::buildTypedAnswer(TypedAnswerPage &page, QWidget *parent, QVBoxLayout *layout,
                                  const QString &countPrefix, std::function<void()> judge,
                                  std::function<void()> speak, bool countsRight)
{
    auto *answer = new QHBoxLayout;
    page.edit = widgets::named(new QLineEdit(parent), QStringLiteral("sEdit1"));
    page.mark = widgets::label(parent, QStringLiteral("Image2"));
    page.speakButton = widgets::button(parent, QStringLiteral("sSpeedButton12"), QStringLiteral("发 音"));
    page.nextButton = widgets::button(parent, QStringLiteral("NextItemButton"), QStringLiteral("下一个"));
    page.nextButton->hide();
    // Hangul typed on the Latin keys, with the 2-set keyboard on screen
    // under the box when the learner wants it.
    page.hangul = new HangulInput(page.edit, settings(), page.hangulMode.key ? page.hangulMode
                                                                              : HangulInputSettings::WordAnswer);
    page.keyboard = new HangulKeyboard(*page.hangul, parent);
    page.keyboard->hide();
    answer->addWidget(page.edit, 1);
    answer->addWidget(page.hangul->makeSwitch(parent));
    answer->addWidget(page.mark);
    answer->addWidget(page.nextButton);
    answer->addWidget(HangulKeyboard::makeToggle(page.keyboard, parent));
    answer->addWidget(page.speakButton);
    layout->addLayout(answer);
    layout->addWidget(page.keyboard);
    // The diff view sits under the keyboard. countsRight adds stretches that push the counts to
    // the bottom and to the right.
    page.diff = new AnswerDiffView(parent);
    layout->addWidget(page.diff);
    if (countsRight)
        layout->addStretch();
    auto *counts = new QHBoxLayout;
    page.doneLabel = widgets::label(parent, countPrefix + QStringLiteral("_JSLabel"));
    page.totalLabel = widgets::label(parent, countPrefix + QStringLiteral("_RecCount_Label"));
    if (countsRight)
        counts->addStretch();
    counts->addWidget(page.doneLabel);
    counts->addWidget(page.totalLabel);
    layout->addLayout(counts);
    // While a verdict is on show Enter only moves on: an answer typed then
    // is never judged against the next item.
    Dialogs &dialogs = services().dialogs();
    // page is captured by reference, so the TypedAnswerPage must outlive these connections; every
    // path runs inside ErrorBoundary::run.
    connect(page.edit, &QLineEdit::returnPressed, this, [&page, &dialogs, judge = std::move(judge)] {
        ErrorBoundary::run(dialogs, [&] {
            switch (page.session.enter()) {
            case AnswerSession::Enter::Judge:
                judge();
                break;
            case AnswerSession::Enter::MoveOn:
                page.next();
                break;
            case AnswerSession::Enter::Ignore:
                break;
            }
        });
    });
    // The button moves on only while a verdict is on show, and it gives focus back to the answer
    // box either way.
    connect(page.nextButton, &QPushButton::clicked, this, [&page, &dialogs] {
        if (page.session.enter() == AnswerSession::Enter::MoveOn)
            ErrorBoundary::run(dialogs, page.next);
        page.edit->setFocus();
    });
    connect(page.speakButton, &QPushButton::clicked, this, [edit = page.edit, speak = std::move(speak)] {
        speak();
        edit->setFocus();
    });
}

void DrillFrame::answerJudged(TypedAnswerPage &page, const AnswerJudge::Result &result, int total)
{
    const bool right = result.right();
    // The drill's record count is passed as remaining, the current item included, and the
    // continue-after-wrong setting is read at each verdict; e.g. one record left gives LessonDone
    // whatever the verdict.
    const AnswerSession::Next next = page.session.judged(right, m_drillQuery->recordCount(),
                                                         SystemSettings::ContinueAfterWrong.read(settings()));
    // The box stays read-only while the verdict is on show; clearVerdict() and moveOnAfterAnswer()
    // open it again.
    page.edit->setReadOnly(true);
    page.mark->setText(right ? QStringLiteral("✔") : QStringLiteral("✘"));
    page.mark->setProperty("picture", right ? QStringLiteral("Image_OK") : QStringLiteral("Image_NO"));
    DrillParts::playFeedback(services(), page.feedbackSound, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    for (QLabel *l : std::as_const(page.revealed))
        l->show();
    page.diff->showJudgement(result);
    switch (next) {
    case AnswerSession::Next::Pause:
        // A right answer, or a wrong one with the setting on, moves on when the pause timer fires
        // after 1500 or 3500 ms.
        page.pauseTimer->start(page.session.pauseMs());
        return;
    case AnswerSession::Next::WaitForLearner:
        // Otherwise the next button appears, and the learner moves on with it or with Enter.
        page.pauseTimer->stop();
        page.nextButton->show();
        page.edit->setFocus();
        return;
    case AnswerSession::Next::LessonDone:
        break;
    }
    page.pauseTimer->stop();
    // At the end the done count shows total. A yes to the question shows the picker hint after 500
    // ms, while a no reloads the lesson.
    page.doneLabel->setText(QStringLiteral("完成:") + QString::number(total));
    if (askAfterLesson(page.lessonDoneQuestion))
        m_hintTimer->start(500);
}

void DrillFrame::moveOnAfterAnswer(TypedAnswerPage &page, bool &requeuing)
{
    // The pause timer is stopped first so that the learner and the timer can never both move the
    // item.
    page.pauseTimer->stop();
    // The answer judged goes with its item, whether or not the drill shows
    // another one.
    page.nextButton->hide();
    clearAnswer(page);
    page.edit->setReadOnly(false);
    Query &q = *m_drillQuery;
    try {
        // move() returns the session to Answering before the query is touched, so a failure below
        // still leaves the box open. A right answer removes the item, while a wrong one goes to
        // the end with requeuing passed through to WordDrill.
        switch (page.session.move(q.isActive() && !q.isEmpty())) {
        case AnswerSession::Move::Stay:
            break;
        case AnswerSession::Move::Remove:
            WordDrill::removeCurrent(q);
            break;
        case AnswerSession::Move::Requeue:
            WordDrill::requeueCurrent(q, requeuing);
            break;
        }
    } catch (const std::exception &e) {
        // A database error becomes an error hint and is not rethrown.
        showHint(QStringLiteral("无法更新练习：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
}

DrillFrame::TypedAnswerSteps DrillFrame::typedAnswerSteps()
{
    // The page helpers are packed as callables that each capture this, so the frame must outlive
    // them.
    TypedAnswerSteps steps;
    steps.modeRadios = [this](QWidget *page, QVBoxLayout *layout, const QString &prefix, const QStringList &captions,
                              std::function<void(int)> ticked) {
        // No stores callback is passed, so these radios always write their mode.
        return makeModeRadios(page, layout, prefix, captions, std::move(ticked));
    };
    steps.build = [this](TypedAnswerPage &page, QWidget *parent, QVBoxLayout *layout, const QString &countPrefix,
                         std::function<void()> judge, std::function<void()> speak, bool countsRight) {
        buildTypedAnswer(page, parent, layout, countPrefix, std::move(judge), std::move(speak), countsRight);
    };
    steps.judged = [this](TypedAnswerPage &page, const AnswerJudge::Result &result, int total) {
        answerJudged(page, result, total);
    };
    steps.moveOn = [this](TypedAnswerPage &page, bool &requeuing) { moveOnAfterAnswer(page, requeuing); };
    return steps;
}

void DrillFrame::clearAnswer(TypedAnswerPage &page)
{
    // The Hangul input is reset before the box is cleared, so no composing state carries over into
    // the next answer.
    page.hangul->reset();
    page.edit->clear();
}

void DrillFrame::clearVerdict(TypedAnswerPage &page)
{
    // Unlike moveOnAfterAnswer(), this leaves the query alone: for a new item or lesson it wipes
    // only the verdict, the mark, the diff and the next button.
    page.session.clear();
    page.nextButton->hide();
    page.edit->setReadOnly(false);
    page.mark->clear();
    page.mark->setProperty("picture", QString());
    page.diff->clearDiff();
}

void DrillFrame::saveUnfinished(WordDrill::Module module, int mode, const QStringList &remaining)
{
    // A failed save is reported as a hint rather than thrown, so closing goes on.
    try {
        WordDrill::saveOnClose(module, mode, *m_drillQuery, settings(), *services().databases().unfinishedDatabase,
                               remaining);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("未学完的单词没有保存：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
}

void DrillFrame::releaseLessonPlayer()
{
    if (m_setup.hubCode != 0)
        services().hub().unregisterModule(m_setup.hubCode);
    stopLessonSound();
}

void DrillFrame::stopLessonSound()
{
    // The lesson channel is stopped, then closed.
    services().player().stopSound(LessonChannel);
    services().player().closeSound(LessonChannel);
}

bool DrillFrame::autoPlay() const
{
    return services().host().autoPlay();
}

void DrillFrame::setAutoPlay(bool on)
{
    services().host().setAutoPlay(on);
}

bool DrillFrame::playItem(int kind, bool mute, int speed)
{
    return PlayWordSound(services().player(), *m_drillQuery, kind, mute, speed);
}

bool DrillFrame::fullScreenShown() const
{
    return DrillParts::fullScreenShown(services());
}

void DrillFrame::showPickerHint()
{
    m_hintTimer->stop();
    // With m_hintSkipsFullScreen set, no hint is shown while the full-screen view is up.
    if (m_hintSkipsFullScreen && fullScreenShown())
        return;
    showLessonHint(services().hint(), m_lessonLabel);
}

std::optional<LessonClient::Slot> DrillFrame::lessonSlot(ItemKind kind) const
{
    // Only this drill's own item kind has a slot: its settings section with an empty second part.
    if (kind != m_setup.kind)
        return std::nullopt;
    return Slot{m_setup.section, QString()};
}

LessonNames DrillFrame::currentLesson(ItemKind) const
{
    return m_names;
}

void DrillFrame::showChosenLesson(ItemKind, const LessonChoice &choice)
{
    DrillParts::takeChosenLesson(m_names, m_lessonLabel, choice);
}

void DrillFrame::loadChosenLesson(ItemKind)
{
    m_lessonLoadTimer->start();
}

bool DrillFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the lesson label opens the lesson menu and is consumed; everything else goes to
    // the base filter, and the null check covers a label that was never made.
    if (watched == m_lessonLabel && m_lessonLabel && event->type() == QEvent::MouseButtonPress) {
        DrillParts::popUpLessonMenu(services(), m_setup.kind);
        return true;
    }
    return ModuleFrame::eventFilter(watched, event);
}

} // namespace vezi
