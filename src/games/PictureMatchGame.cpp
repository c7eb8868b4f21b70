/*
 * Runs a match game on a grid of tiles drawn over a background picture, where each word is paired
 * with its meaning. A stacked layout lays the transparent tile grid over the picture label.
 * loadLesson reads the lesson rows into m_board, and m_dealTimer then calls dealBoard to fill each
 * tile's caption and icon and pick a new picture. tileClick passes each click to m_board and acts
 * on the outcome. A matched pair's panels are hidden, but they keep their size, so the picture
 * shows through the gaps. When the board is won, m_finishTimer calls finishLesson.
 */
#include "PictureMatchGame.h"

#include "core/AnswerJudge.h"
#include "data/MainDatabases.h"
#include "GameParts.h"

#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/LessonHint.h"
#include "shell/LessonLoadTimer.h"
#include "shell/NamedWidgets.h"
#include "shell/Fonts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vezi {


namespace {
const QString kTitle = QStringLiteral("vezi");
const QString kTooFew = QStringLiteral("当前单词数量少于15个，请重新选择词库");
const QString kWon = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");

// Tiles: light cards; the picture behind shows only where a card is gone.
const QString kPanelStyle = QStringLiteral(
    "QFrame { background: rgba(255, 253, 240, 235); border: 1px solid #b9a978; border-radius: 6px; }"
    "QFrame[selected=\"true\"] { background: rgba(255, 236, 160, 245); border: 2px solid #d08a00; }"
    "QLabel { background: transparent; border: none; }");
} // namespace

PictureMatchGame::PictureMatchGame(Services &services, QWidget *owner)
    : WordGameFrame(services, owner, PictureMatchSettings::Bar)
{
    setObjectName(QStringLiteral("GameFrame1"));
    buildUi();
}

PictureMatchGame::~PictureMatchGame() = default;

void PictureMatchGame::buildUi()
{
    // The settings bar from buildBar goes first, and the stage then takes all the remaining height
    // through its stretch of 1.
    auto *root = new QVBoxLayout(this);
    buildBar(root);

    // The picture lies behind the transparent grid of tiles.
    auto *stage = new QWidget(this);
    auto *stack = new QStackedLayout(stage);
    // StackAll keeps every page of the stack visible, so the grid and the picture overlap instead
    // of replacing each other.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_grid = new QWidget(stage);
    m_grid->setObjectName(QStringLiteral("TileGrid"));
    m_grid->setAttribute(Qt::WA_TranslucentBackground);
    auto *grid = new QGridLayout(m_grid);
    grid->setSpacing(4);
    for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k) {
        auto *panel = new QFrame(m_grid);
        panel->setObjectName(twoDigitName("sPanel", k));
        panel->setStyleSheet(kPanelStyle);
        auto *inner = new QVBoxLayout(panel);
        inner->setContentsMargins(2, 2, 2, 2);
        auto *image = new QLabel(panel);
        image->setObjectName(twoDigitName("Image_", k));
        image->setAlignment(Qt::AlignCenter);
        auto *caption = new GameCaption(panel);
        caption->setObjectName(twoDigitName("LabText_", k));
        // A cleared tile keeps its place so the picture shows through it.
        QSizePolicy keep = panel->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(keep);
        inner->addWidget(image);
        inner->addWidget(caption, 1);
        // Panel, image and caption all carry the tile number, so a click on any of the three
        // reaches the same tile.
        for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(image), static_cast<QWidget *>(caption)}) {
            markTile(w, k);
            w->setCursor(Qt::PointingHandCursor);
        }
        // Tiles fill the grid row by row. For example, with Columns at 5, tile 7 goes to row 6 / 5
        // = 1 and column 6 % 5 = 1.
        grid->addWidget(panel, (k - 1) / WordGames::PictureBoard::Columns, (k - 1) % WordGames::PictureBoard::Columns);
        m_panels << panel;
        m_images << image;
        m_captions << caption;
    }
    for (int c = 0; c < WordGames::PictureBoard::Columns; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < 6; ++r)
        grid->setRowStretch(r, 1);
    m_backPicture = new QLabel(stage);
    m_backPicture->setObjectName(QStringLiteral("Image_Back"));
    m_backPicture->setScaledContents(true);
    m_backPicture->setMinimumSize(1, 1);
    // The Ignored policy keeps the scaled picture's size hint from pushing the stage bigger than
    // the tiles need.
    m_backPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    stack->addWidget(m_grid);
    stack->addWidget(m_backPicture);
    // Raised so the tiles, not the picture, receive the clicks.
    m_grid->raise();
    root->addWidget(stage, 1);

    // Slider changes made while m_loading is set are not sent to the host, so filling in the saved
    // speed is not written straight back.
    connect(m_speedSlider, &QSlider::valueChanged, this, [this](int v) {
        if (!m_loading)
            services().host().setPlaybackSpeed(v);
    });

    m_dealTimer = widgets::timer(this, QStringLiteral("Timer2"), 1000);
    m_finishTimer = widgets::timer(this, QStringLiteral("Timer5"), 1000);
    m_hintTimer = widgets::timer(this, QStringLiteral("Timer_Hint"), 2000);
    connect(m_dealTimer, &QTimer::timeout, this, &PictureMatchGame::dealBoard);
    connect(m_finishTimer, &QTimer::timeout, this, &PictureMatchGame::finishLesson);
    connect(m_hintTimer, &QTimer::timeout, this, &PictureMatchGame::showHintOnce);
}

void PictureMatchGame::start()
{
    readGameSettings(WordGames::PictureBoard::Pairs);
    resetBoard();
    showIcons(false);
    m_loading = false;
    // The tile icons stay hidden until a board is dealt. Dealing follows the lesson load, never
    // start() itself.
    m_lessonLoadTimer->start();
    if (services().host().showsHints())
        m_hintTimer->start();
}

void PictureMatchGame::cleanUp()
{
    // Every timer is stopped, the clock's included, so no deal, finish or hint callback fires
    // after the frame is left.
    for (QTimer *t : {static_cast<QTimer *>(m_lessonLoadTimer), m_dealTimer, m_clock->timer(), m_finishTimer,
                      m_hintTimer})
        t->stop();
    m_lessonWords->close();
    m_sounds->stop(ModelChannel);
}

int PictureMatchGame::timeLeft() const
{
    return m_clock->secondsLeft();
}

void PictureMatchGame::loadBackground()
{
    try {
        Query pics(services().databases().resourceDatabase);
        pics.addLine(QStringLiteral("select PIC from PIC"));
        pics.open();
        if (pics.isEmpty())
            return;
        // r falls in 0..24. Both 0 and 1 stay on the first row, and for example r = 5 moves 4 rows
        // on to the fifth picture.
        const int r = int(m_rng.bounded(25));
        pics.first();
        if (r > 1)
            pics.moveBy(r - 1);
        // The old pixmap is dropped first, so bytes that fail to decode leave a null picture
        // instead of the previous one.
        m_background = QPixmap();
        m_background.loadFromData(pics.blob(QStringLiteral("PIC")), "JPEG");
        m_backPicture->setPixmap(m_background);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法读取图片：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
}

// Brings all panels back after a cleared board, unselected and with empty black captions.
// setStyleSheet is applied again so the [selected] rule is checked once more.
void PictureMatchGame::resetBoard()
{
    for (int i = 0; i < WordGames::PictureBoard::Tiles; ++i) {
        m_panels[i]->show();
        m_panels[i]->setProperty("selected", false);
        m_panels[i]->setStyleSheet(kPanelStyle);
        m_captions[i]->clear();
        QFont f = m_captions[i]->font();
        f.setBold(false);
        m_captions[i]->setFont(f);
        m_captions[i]->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void PictureMatchGame::showIcons(bool on)
{
    for (QLabel *image : m_images)
        image->setVisible(on);
}

// ---- loading and dealing ---------------------------------------------------

void PictureMatchGame::loadLesson()
{
    // fillLesson shows its own failure, so nothing more is done here. A lesson with fewer rows
    // than PictureBoard::Pairs cannot fill a board.
    if (!fillLesson(false))
        return;
    if (m_lessonWords->recordCount() < WordGames::PictureBoard::Pairs) {
        showHint(kTooFew);
        return;
    }
    QStringList list, meanings;
    for (m_lessonWords->first(); !m_lessonWords->eof(); m_lessonWords->next()) {
        // Words go to the board after AnswerJudge::withoutHints, and that is the form click()
        // later hands back to speak().
        list << AnswerJudge::withoutHints(m_lessonWords->text(QStringLiteral("DanCi")));
        meanings << m_lessonWords->text(QStringLiteral("CiYi"));
    }
    m_board.setLesson(list, meanings, m_rng);
    m_dealTimer->start();
}

// Runs once per board. The clock starts a new board and the panels are reset before deal(). If
// deal() fails, the tiles stay blank.
void PictureMatchGame::dealBoard()
{
    m_dealTimer->stop();
    m_clock->newBoard();
    resetBoard();
    if (!m_board.deal(m_rng))
        return;
    const QFont korean = Fonts::koreanFont();
    const QFont chinese = Fonts::chineseFont();
    for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k) {
        QLabel *caption = m_captions[k - 1];
        const bool word = m_board.isWordTile(k);
        QFont f = word ? korean : chinese;
        caption->setFont(f);
        caption->setText(m_board.caption(k));
        caption->setStyleSheet(word ? QStringLiteral("color: #c00000;") : QStringLiteral("color: #0030c0;"));
        // iconRecord gives 0 for no icon, which clears the pixmap. Any other value is a 1-based
        // index into m_icons.
        const int icon = WordGames::iconRecord(m_board.icon(k), int(m_icons.size()));
        m_images[k - 1]->setPixmap(icon ? m_icons[icon - 1] : QPixmap());
    }
    // The icons take their room before the captions are fitted.
    showIcons(m_iconHints);
    fitCaptions();
    loadBackground();
}

// ---- playing -----------------------------------------------------------------

void PictureMatchGame::tileClick(int k)
{
    // Clicks outside 1..Tiles and clicks on panels already cleared are dropped before any sound is
    // stopped or time is counted.
    if (k < 1 || k > WordGames::PictureBoard::Tiles || m_panels[k - 1]->isHidden())
        return;
    m_sounds->stop(ModelChannel);
    if (!m_board.dealt())
        return;
    m_clock->click();
    // Read before click() changes the selection, so the tile picked earlier can still be restyled
    // afterwards.
    const int first = m_board.selectedTile();
    QString word;
    const auto outcome = m_board.click(k, &word);
    auto setSelected = [this](int tile, bool on) {
        if (tile < 1)
            return;
        QFont f = m_captions[tile - 1]->font();
        f.setBold(on);
        m_captions[tile - 1]->setFont(f);
        m_panels[tile - 1]->setProperty("selected", on);
        // Qt does not restyle a widget when only a dynamic property changes, so the sheet is set
        // again to bring in the [selected] look.
        m_panels[tile - 1]->setStyleSheet(kPanelStyle);
    };
    switch (outcome) {
    case WordGames::PictureBoard::Outcome::Ignored:
        return;
    case WordGames::PictureBoard::Outcome::Deselected:
    // A click on the tile already picked and a wrong second pick both clear the pick, count as a
    // wrong pick and play the fail sound.
    case WordGames::PictureBoard::Outcome::Mismatch:
        setSelected(first, false);
        countWrongPick();
        playFeedback(QStringLiteral("fail.wav"));
        break;
    case WordGames::PictureBoard::Outcome::Matched:
        setSelected(first, false);
        speak(word);
        // Both panels of the pair are hidden. Their retained size holds the grid in place, so the
        // picture behind shows through.
        m_panels[first - 1]->hide();
        m_panels[k - 1]->hide();
        playFeedback(QStringLiteral("ok.wav"));
        // When the last pair is cleared, the clock stops at once, and the finish step follows a
        // second later on m_finishTimer.
        if (m_board.won()) {
            m_clock->stop();
            boardCleared(false);
            m_finishTimer->start();
        }
        break;
    case WordGames::PictureBoard::Outcome::Selected:
        setSelected(k, true);
        playFeedback(QStringLiteral("click.wav"));
        speak(word);
        break;
    }
}

void PictureMatchGame::finishLesson()
{
    m_finishTimer->stop();
    // The pass sound plays whether sound hints are on or off, unlike the sounds played through
    // playFeedback.
    m_sounds->play(ModelChannel, QStringLiteral("pass.wav"));
    m_noTimeLimitBox->setEnabled(true);
    // The clock and gauge are refilled from the saved game time, ready for the next lesson.
    m_clock->readGameTime(m_rows.gameTime);
    m_clock->fillGauge();
    lessonCleared();
    services().dialogs().message(kTitle, kWon, Dialogs::Icon::Information);
}

// Click, match and mismatch sounds, only with sound hints on.
void PictureMatchGame::playFeedback(const QString &file)
{
    if (m_soundHints)
        m_sounds->play(ModelChannel, file);
}

void PictureMatchGame::speak(const QString &word)
{
    speakFrom(*m_lessonWords, word, true);
}

// ---- look ------------------------------------------------------------------

void PictureMatchGame::fitCaptions()
{
    if (m_panels.isEmpty())
        return;
    const QSize tile = m_panels.first()->size();
    // Readable at every size: the caption grows with the tile.
    const int icon = std::clamp(tile.height() / 3, 12, 64);
    for (QLabel *image : m_images)
        image->setFixedHeight(icon);
    for (int i = 0; i < m_images.size(); ++i) {
        const int rec = WordGames::iconRecord(m_board.icon(i + 1), int(m_icons.size()));
        if (rec)
            m_images[i]->setPixmap(m_icons[rec - 1].scaled(icon, icon, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The panel layouts are activated before the font size is chosen, so the captions already have
    // the height left after the icon.
    for (QFrame *panel : m_panels)
        panel->layout()->activate();
    // An example: a tile of 140 × 90 gives min(22, 20) = 20 px, and the result always stays
    // between 12 and 40.
    const int px = std::clamp(std::min(tile.height() / 4, tile.width() / 7), 12, 40);
    for (GameCaption *caption : m_captions)
        caption->setLargestPixelSize(px);
}

void PictureMatchGame::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    // Once the tiles have their new sizes.
    if (!m_fitPending) {
        m_fitPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fitPending = false;
                fitCaptions();
            },
            Qt::QueuedConnection);
    }
}

void PictureMatchGame::showHintOnce()
{
    // Single-shot use: the timer is stopped before the hint appears, so the hint is shown once per
    // start().
    m_hintTimer->stop();
    showLessonHint(services().hint(), m_lessonLabel);
}

} // namespace vezi
