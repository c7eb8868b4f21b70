/*
 * Builds and runs the part both word games share: the bar of controls above the board, the timing
 * of play with its result line, and the lesson choice. buildBar makes the widgets, the lesson-load
 * timer, the sounds and the clock and wires them together. readGameSettings then fills them from
 * the game's settings section with m_loading set, and fillLesson is the common head of each game's
 * loadLesson. Play time lives in m_boardStart and m_lessonMs: the clock's start stamps the board,
 * boardCleared adds the board's time to the lesson, and lessonCleared records the lesson in the
 * best-times store. Mouse presses on the lesson label and on marked tile widgets arrive through
 * eventFilter.
 */
#include "WordGameFrame.h"

#include "core/AnswerJudge.h"
#include "data/MainDatabases.h"
#include "shell/LessonPickerLabel.h"
#include "GameBestTimes.h"
#include "GameParts.h"
#include "GameResult.h"
#include "WordGames.h"

#include "shell/ModuleHost.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/SelectBook.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/DrillFrameParts.h"
#include "shell/LessonLoadTimer.h"
#include "media/PlayWordSound.h"
#include "media/SoundPlay.h"
#include "data/WordDrillStore.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

namespace vezi {

namespace {
const char *kTileProperty = "vezi_tile";

// Milliseconds since the first call, not wall time, so only differences between two readings mean
// anything; this is the default m_now.
qint64 monotonicMs()
{
    // The lambda starts the timer once, when the static is first initialised, so every later call
    // reads the same running timer.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

// The generator is seeded from the global one, so deals differ between frames until setRandomSeed
// is called.
WordGameFrame::WordGameFrame(Services &services, QWidget *owner, const WordGameRows &rows)
    : ModuleFrame(services, owner)
    , m_rows(rows)
    , m_section(QString::fromLatin1(rows.section))
    , m_rng(QRandomGenerator::global()->generate())
    , m_now(monotonicMs)
{
    // The query is parented to the frame, which therefore owns and deletes it.
    m_lessonWords = new Query(services.databases().scratchDatabase, this);
    m_lessonWords->setObjectName(QStringLiteral("ABSQuery_Temp"));
}

WordGameFrame::~WordGameFrame() = default;

void WordGameFrame::buildBar(QVBoxLayout *root)
{
    auto *bar = new QHBoxLayout;
    m_lessonLabel = new LessonPickerLabel(this);
    m_lessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    m_lessonLabel->setCursor(Qt::PointingHandCursor);
    m_lessonLabel->installEventFilter(this);
    bar->addWidget(m_lessonLabel, 1);
    bar->addWidget(new QLabel(QStringLiteral("计    时:"), this));
    m_clockGauge = new QProgressBar(this);
    m_clockGauge->setObjectName(QStringLiteral("sGauge1"));
    m_clockGauge->setFormat(QStringLiteral("%v"));
    bar->addWidget(m_clockGauge, 1);
    bar->addWidget(new QLabel(QStringLiteral("朗读速度"), this));
    m_speedSlider = new QSlider(Qt::Horizontal, this);
    m_speedSlider->setObjectName(QStringLiteral("sTrackBar1"));
    m_speedSlider->setRange(-50, 50);
    bar->addWidget(m_speedSlider);
    m_speakBox = new QCheckBox(QStringLiteral("朗读发音"), this);
    m_soundHintsBox = new QCheckBox(QStringLiteral("声音提示"), this);
    m_iconHintsBox = new QCheckBox(QStringLiteral("图标提示"), this);
    m_noTimeLimitBox = new QCheckBox(QStringLiteral("不限时间"), this);
    int n = 1;
    // Object names follow the box order: sCheckBox1 is speak, 2 sound hints, 3 icon hints, 4 no
    // time limit.
    for (QCheckBox *c : {m_speakBox, m_soundHintsBox, m_iconHintsBox, m_noTimeLimitBox}) {
        c->setObjectName(QStringLiteral("sCheckBox%1").arg(n++));
        bar->addWidget(c);
    }
    root->addLayout(bar);
    m_resultLine = new QLabel(this);
    m_resultLine->setObjectName(QStringLiteral("GameResultPanel"));
    m_resultLine->setAlignment(Qt::AlignCenter);
    // The line keeps its room while hidden, so the board never moves.
    m_resultLine->setFixedHeight(30);
    QSizePolicy keep = m_resultLine->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_resultLine->setSizePolicy(keep);
    m_resultLine->hide();
    root->addWidget(m_resultLine);

    // Every box handler returns early while m_loading is set, so the setChecked calls in
    // readGameSettings never write the settings they have just read back to the settings file.
    connect(m_speakBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_speak = on;
        m_rows.speakWords.write(services().settings(), on);
    });
    connect(m_soundHintsBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_soundHints = on;
        m_rows.soundHints.write(services().settings(), on);
    });
    connect(m_iconHintsBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_iconHints = on;
        m_rows.iconHints.write(services().settings(), on);
        showIcons(on);
    });

    m_lessonLoadTimer = new LessonLoadTimer(this, [this] { loadLesson(); }, 1);
    m_sounds = new GameSounds(services().player(), this);
    connect(m_sounds, &GameSounds::played, this, &WordGameFrame::feedbackPlayed);
    m_clock = new GameClock(this, m_clockGauge, m_noTimeLimitBox, m_sounds);
    // Time up starts the lesson-load timer, so the lesson is loaded afresh through loadLesson.
    connect(m_clock, &GameClock::timeUp, m_lessonLoadTimer, qOverload<>(&QTimer::start));
    // The board is timed from the clock's start, which is the board's first click; any older
    // result is hidden at that moment.
    connect(m_clock, &GameClock::clockStarted, this, [this] {
        m_boardStart = m_now();
        m_resultLine->hide();
    });
    // playedMs is read before m_boardStart is cleared, so the time includes the unfinished board;
    // clearing it stops that board from being counted again later.
    connect(m_clock, &GameClock::ranOut, this, [this] {
        GameResult result;
        result.kind = GameResult::Kind::TimeUp;
        result.ms = playedMs();
        result.wrongPicks = m_wrongPicks;
        result.best = bestTime();
        m_boardStart = -1;
        showResult(result);
    });
}

void WordGameFrame::readGameSettings(int maxIcons)
{
    IniFile &ini = services().settings();
    // Set before the boxes are ticked below, so their toggled handlers skip writing the settings;
    // the flag stays set for the game to finish its own start.
    m_loading = true;
    m_icons = loadGameIcons(*services().databases().resourceDatabase, services().dialogs(), maxIcons);
    m_names = readLessonNames(ini, m_section, QString());
    m_lessonLabel->setText(m_names.lesson);
    selectBook(services().settings(), services().databases(), services().dialogs(), ItemKind::Word, m_names.book);

    m_speak = m_rows.speakWords.read(ini);
    m_soundHints = m_rows.soundHints.read(ini);
    m_iconHints = m_rows.iconHints.read(ini);
    m_clock->readGameTime(m_rows.gameTime);
    m_clock->fillGauge();
    m_speedSlider->setValue(services().host().playbackSpeed());
    m_speakBox->setChecked(m_speak);
    m_soundHintsBox->setChecked(m_soundHints);
    m_iconHintsBox->setChecked(m_iconHints);
    m_noTimeLimitBox->setEnabled(true);
}

bool WordGameFrame::started() const
{
    return m_clock->started();
}

// Steps run in order: the pending load is stopped, the clock rewound and the play counters reset
// before the lesson is read, so even a failed read leaves a clean, stopped game.
bool WordGameFrame::fillLesson(bool randomOrder, const std::function<void()> &after)
{
    m_lessonLoadTimer->stop();
    for (QCheckBox *c : {m_soundHintsBox, m_iconHintsBox, m_noTimeLimitBox})
        c->setEnabled(true);
    m_clock->stop();
    m_clock->readGameTime(m_rows.gameTime);
    m_clock->fillGauge();
    resetPlay();
    try {
        WordDrill::fill(services().settings(), *m_lessonWords, *services().databases().wordDatabase, m_names.lesson, randomOrder, WordDrill::Variant::FirstMemory, m_rng);
        // `after` runs inside the same try, so an exception it throws is reported like a read
        // error and also makes the result false.
        if (after)
            after();
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return false;
    }
    return true;
}

// Scans from the first row and plays only the first exact match; the query is left on that row, or
// at eof when nothing matched. Silent when speaking is off, the word is empty or the query is
// closed.
void WordGameFrame::speakFrom(Query &words, const QString &word, bool stripParentheses)
{
    if (!m_speak || word.isEmpty() || !words.isActive())
        return;
    for (words.first(); !words.eof(); words.next()) {
        QString danCi = words.text(QStringLiteral("DanCi"));
        if (stripParentheses)
            danCi = AnswerJudge::withoutHints(danCi);
        if (danCi == word) {
            PlayWordSound(services().player(), words, 0, false, m_speedSlider->value());
            return;
        }
    }
}

// ---- how the game went ------------------------------------------------------

void WordGameFrame::resetPlay()
{
    m_boardStart = -1;
    m_lessonMs = 0;
    m_wrongPicks = 0;
}

qint64 WordGameFrame::playedMs() const
{
    // Example: boards cleared so far took 40000 ms, and the current board started at 100000 with
    // the clock now at 112500, giving 52500.
    return m_lessonMs + (m_boardStart >= 0 ? m_now() - m_boardStart : 0);
}

void WordGameFrame::boardCleared(bool moreBoards)
{
    // A board whose clock never started adds 0 ms.
    const qint64 boardMs = m_boardStart >= 0 ? m_now() - m_boardStart : 0;
    m_lessonMs += boardMs;
    m_boardStart = -1;
    // For the last board nothing is shown here; lessonCleared shows the lesson's result instead.
    if (!moreBoards)
        return;
    GameResult result;
    result.kind = GameResult::Kind::BoardCleared;
    result.ms = boardMs;
    result.wrongPicks = m_wrongPicks;
    showResult(result);
}

bool WordGameFrame::lessonCleared()
{
    // A board still being timed is added to the lesson time first, without a board result of its
    // own.
    if (m_boardStart >= 0)
        boardCleared(false);
    GameResult result;
    result.kind = GameResult::Kind::LessonCleared;
    result.ms = m_lessonMs;
    result.wrongPicks = m_wrongPicks;
    // A store failure is shown as a hint, but the result line still appears without a best time.
    try {
        GameBestTimes store(*services().databases().userDatabase);
        result.newBest = store.recordClear(m_section, m_names.book, m_names.lesson, result.ms, m_wrongPicks);
        result.best = store.best(m_section, m_names.book, m_names.lesson);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法保存本课最好成绩：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
    // result.ms was taken before the reset, so clearing the counters here does not change what is
    // shown.
    resetPlay();
    showResult(result);
    return result.newBest;
}

std::optional<qint64> WordGameFrame::bestTime()
{
    // Any store error becomes a hint to the learner and an empty result.
    try {
        return GameBestTimes(*services().databases().userDatabase).best(m_section, m_names.book, m_names.lesson);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法读取本课最好成绩：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
    return std::nullopt;
}

void WordGameFrame::showResult(const GameResult &result)
{
    QString look = QStringLiteral("background:#e6f4e0; color:#205010; border:1px solid #8cbf70;");
    // Time up is checked first, so its red look wins even if newBest were set; the gold look is
    // only for a new best.
    if (result.kind == GameResult::Kind::TimeUp)
        look = QStringLiteral("background:#fbe3e0; color:#8a1c10; border:1px solid #d99088;");
    else if (result.newBest)
        look = QStringLiteral("background:#fff1b8; color:#7a4a00; border:2px solid #e0a800; font-weight:bold;");
    // The selector names the label's object name, so the style does not reach other labels.
    m_resultLine->setStyleSheet(QStringLiteral("QLabel#GameResultPanel { ") + look
                                + QStringLiteral(" border-radius:4px; padding:1px 6px; font-size:14px; }"));
    m_resultLine->setText(result.text());
    m_resultLine->show();
    Q_EMIT resultShown(result);
}

void WordGameFrame::tickClock()
{
    m_clock->tick();
}

void WordGameFrame::markTile(QWidget *w, int tile)
{
    // eventFilter recognises a tile widget only by this property, so a widget that is never marked
    // cannot click a tile.
    w->setProperty(kTileProperty, tile);
    w->installEventFilter(this);
}

bool WordGameFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse presses are handled; a press on the lesson label or a tile widget is consumed,
    // and everything else goes to the base filter.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_lessonLabel) {
            popUpWordLessonMenu(services());
            return true;
        }
        const QVariant tile = watched->property(kTileProperty);
        if (tile.isValid()) {
            tileClick(tile.toInt());
            return true;
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

// ---- lesson choice -----------------------------------------------------------

std::optional<LessonClient::Slot> WordGameFrame::lessonSlot(ItemKind kind) const
{
    if (kind != ItemKind::Word)
        return std::nullopt;
    // Only word lessons are offered, stored under the game's own section.
    return Slot{m_section, QString()};
}

LessonNames WordGameFrame::currentLesson(ItemKind) const
{
    return m_names;
}

void WordGameFrame::showChosenLesson(ItemKind, const LessonChoice &choice)
{
    // Updates m_names and the label together; nothing is loaded until loadChosenLesson.
    DrillParts::takeChosenLesson(m_names, m_lessonLabel, choice);
}

void WordGameFrame::stopForLessonChange(ItemKind)
{
    m_clock->stop();
}

// The load runs later from the timer, not inside this call.
void WordGameFrame::loadChosenLesson(ItemKind)
{
    m_lessonLoadTimer->start();
}

} // namespace vezi
