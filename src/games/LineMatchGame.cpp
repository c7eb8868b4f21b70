/*
 * Runs the line-matching word game: words in a left column, meanings in a right one, and a picture
 * between them where matched pairs are joined by lines. loadLesson fills WordTemp with the lesson
 * and copies it into SoundTemp. Each deal then takes up to LineBoard::Rows words off WordTemp onto
 * m_board. Clicks go through tileClick to m_board.click, and its outcome drives tile looks,
 * sounds, the clock and the line picture. A cleared board either starts the next-board timer or,
 * when WordTemp is empty, the finish timer. Resizes of the columns or picture are merged into one
 * queued refit of icons, captions and lines.
 */
#include "LineMatchGame.h"

#include "data/MainDatabases.h"
#include "GameParts.h"
#include "GameSettings.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/BalloonHint.h"
#include "shell/Fonts.h"
#include "shell/LessonLoadTimer.h"
#include "shell/NamedWidgets.h"
#include "data/WordDrillStore.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vezi {


namespace {
using WordGames::LineBoard;

// The closing message of a won lesson, shown by finishLesson after the win sound.
const QString kWon = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");
// The colour of matched lines and their end dots. Unmatched anchors use a pale grey-blue.
const QColor kLineColor(0, 0, 255);

// The board: cards on a soft backdrop; a picked card glows yellow, a matched
// one turns pale blue, an empty one is only an outline.
const QString kAreaStyle = QStringLiteral(
    "QWidget#TileArea { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eaf4ff, stop:1 #d6e8fb); }"
    "QFrame#DanCi_sPanel, QFrame#CiYi_sPanel { background: transparent; border: 2px solid #9dbbe0; border-radius: 8px; }"
    "QFrame[tileCard=\"true\"] { background: #fffdf4; border: 1px solid #b7c4d6; border-radius: 7px; }"
    "QFrame[tileCard=\"true\"][state=\"selected\"] { background: #fff1b8; border: 2px solid #e29a00; }"
    "QFrame[tileCard=\"true\"][state=\"matched\"] { background: #dcecff; border: 2px solid #3a6fd8; }"
    "QFrame[tileCard=\"true\"][state=\"empty\"] { background: transparent; border: 1px dashed #b9cbe2; }"
    "QFrame[tileCard=\"true\"] QLabel { background: transparent; border: none; color: black; }"
    "QFrame[tileCard=\"true\"][state=\"selected\"] QLabel, QFrame[tileCard=\"true\"][state=\"matched\"] QLabel"
    " { color: #0000ff; }");
} // namespace

LineMatchGame::LineMatchGame(Services &services, QWidget *owner)
    : WordGameFrame(services, owner, LineMatchSettings::Bar)
{
    setObjectName(QStringLiteral("GameFrame2"));
    // The spoken words are looked up in the scratch database, separately from the lesson query
    // that deals boards.
    m_soundWords = new Query(services.databases().scratchDatabase, this);
    m_soundWords->setObjectName(QStringLiteral("ABSQuery_Sound"));
    buildUi();
}

LineMatchGame::~LineMatchGame() = default;

void LineMatchGame::buildUi()
{
    auto *root = new QVBoxLayout(this);
    buildBar(root);

    // Words, the line picture and meanings: 38 %, 24 %, 38 %.
    m_tileArea = new QWidget(this);
    m_tileArea->setObjectName(QStringLiteral("TileArea"));
    // A plain QWidget paints its style-sheet background only with WA_StyledBackground set, so
    // without it the gradient would not show.
    m_tileArea->setAttribute(Qt::WA_StyledBackground);
    m_tileArea->setStyleSheet(kAreaStyle);
    auto *grid = new QGridLayout(m_tileArea);
    grid->setContentsMargins(8, 8, 8, 8);
    // No horizontal spacing lets the line picture touch both columns, so lines drawn from x = 0 to
    // the picture's width meet the column edges.
    grid->setHorizontalSpacing(0);
    m_wordColumn = new QFrame(m_tileArea);
    m_wordColumn->setObjectName(QStringLiteral("DanCi_sPanel"));
    m_meaningColumn = new QFrame(m_tileArea);
    m_meaningColumn->setObjectName(QStringLiteral("CiYi_sPanel"));
    m_linePicture = new QLabel(m_tileArea);
    m_linePicture->setObjectName(QStringLiteral("Image1"));
    // An ignored size policy keeps the pixmap, which redrawLines makes to the label's own size,
    // from feeding back into the layout size.
    m_linePicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_linePicture->setMinimumSize(1, 1);
    // Word tiles are numbered 1 … Rows and meaning tiles Rows+1 … 2·Rows. Building the word column
    // first keeps index k − 1 of the tile lists pointing to tile k.
    buildColumn(m_wordColumn, 1);
    buildColumn(m_meaningColumn, LineBoard::Rows + 1);
    grid->addWidget(m_wordColumn, 0, 0);
    grid->addWidget(m_linePicture, 0, 1);
    grid->addWidget(m_meaningColumn, 0, 2);
    // The stretches share the width 38 : 24 : 38, whatever the captions contain.
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(1, 24);
    grid->setColumnStretch(2, 38);
    // Resized with the grid: fit the captions and redraw the lines once the
    // whole grid has its new geometry.
    for (QWidget *w : {static_cast<QWidget *>(m_wordColumn), static_cast<QWidget *>(m_linePicture),
                       static_cast<QWidget *>(m_meaningColumn)})
        w->installEventFilter(this);
    root->addWidget(m_tileArea, 1);

    // Dealing runs from a timer rather than directly, so loadLesson returns before the board is
    // filled. The other two timers hold the pause after a cleared board.
    m_dealTimer = widgets::timer(this, QStringLiteral("Timer2"), 1);
    m_nextBoardTimer = widgets::timer(this, QStringLiteral("Timer3"), 1500);
    m_finishTimer = widgets::timer(this, QStringLiteral("Timer5"), 1500);
    connect(m_dealTimer, &QTimer::timeout, this, &LineMatchGame::dealBoard);
    connect(m_nextBoardTimer, &QTimer::timeout, this, &LineMatchGame::nextBoard);
    connect(m_finishTimer, &QTimer::timeout, this, &LineMatchGame::finishLesson);
}

// Seven equal rows of cards; a card holds the icon on the outer side and the
// caption.  Clicking anywhere on a card picks its tile.
QWidget *LineMatchGame::buildColumn(QFrame *column, int firstTile)
{
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The word column is recognised by starting at tile 1, and it puts the icon before the
    // caption. The meaning column puts it after, so icons sit on the outer sides.
    const bool words = firstTile == 1;
    for (int k = firstTile; k < firstTile + LineBoard::Rows; ++k) {
        auto *cell = new QWidget(column);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(6, 3, 6, 3);
        auto *card = new QFrame(cell);
        card->setObjectName(twoDigitName("Tile_", k));
        card->setProperty("tileCard", true);
        // state is read by the area style sheet. "empty" draws only a dashed outline until a board
        // is shown.
        card->setProperty("state", "empty");
        auto *inner = new QHBoxLayout(card);
        inner->setContentsMargins(6, 0, 6, 0);
        inner->setSpacing(6);
        auto *image = new QLabel(card);
        image->setObjectName(twoDigitName("Image_", k));
        image->setAlignment(Qt::AlignCenter);
        auto *caption = new GameCaption(card);
        caption->setObjectName(twoDigitName("LabText_", k));
        if (words) {
            inner->addWidget(image);
            inner->addWidget(caption, 1);
        } else {
            inner->addWidget(caption, 1);
            inner->addWidget(image);
        }
        cellLayout->addWidget(card);
        for (QWidget *w : {static_cast<QWidget *>(cell), static_cast<QWidget *>(card), static_cast<QWidget *>(image),
                           static_cast<QWidget *>(caption)}) {
            // All four widgets carry tile k, which is what lets a click anywhere on the card pick
            // the tile.
            markTile(w, k);
        }
        // Equal stretch gives each row the same height, which lineEndY relies on when it divides
        // the column height by Rows.
        rows->addWidget(cell, 1);
        // Appended in tile order: after both columns, m_cards[k − 1], m_images[k − 1] and
        // m_captions[k − 1] belong to tile k.
        m_cards << card;
        m_images << image;
        m_captions << caption;
    }
    return column;
}

void LineMatchGame::start()
{
    readGameSettings(LineBoard::Rows);
    // The random-order setting is reread at each start, so a change takes effect with the next
    // lesson.
    m_randomOrder = LineMatchSettings::RandomOrder.read(services().settings());
    showIcons(m_iconHints);
    // Empties the board, so no tiles from a previous run show while a lesson loads.
    clearTiles();
    m_lessonLoadTimer->start();
    m_loading = false;
}

void LineMatchGame::cleanUp()
{
    // The clock's timer is stopped too, so no time-out fires after the frame is left.
    for (QTimer *t : {static_cast<QTimer *>(m_lessonLoadTimer), m_dealTimer, m_nextBoardTimer, m_clock->timer(),
                      m_finishTimer})
        t->stop();
    m_lessonWords->close();
    m_soundWords->close();
    // Both channels are stopped and closed, the feedback sound and the effect sound alike.
    m_sounds->stop(ModelChannel);
    m_sounds->stop(EffectsChannel);
}

int LineMatchGame::secondsLeft() const
{
    return m_clock->secondsLeft();
}

int LineMatchGame::wordsLeft() const
{
    // dealBoard deletes each dealt word from WordTemp, so the record count is the number of words
    // not yet on a board. A closed query counts as 0.
    return m_lessonWords->isActive() ? m_lessonWords->recordCount() : 0;
}

// ---- loading and laying out ------------------------------------------------------

void LineMatchGame::loadLesson()
{
    // A board change still pending belongs to the lesson being replaced.
    m_nextBoardTimer->stop();
    // When fillLesson fails, the method returns before dealing, and the previous board stays on
    // the tiles.
    m_finishTimer->stop();
    if (!fillLesson(m_randomOrder, [this] { copyToSoundTemp(); }))
        return;
    m_lessonWords->first();
    // The deal runs from the timer, after SoundTemp already holds the whole lesson.
    m_dealTimer->start();
}

// SoundTemp is the same lesson in the same order: the table the spoken
// words are looked up in while WordTemp empties board by board.
void LineMatchGame::copyToSoundTemp()
{
    // Closes and rebuilds SoundTemp from the Sound variant's table script, then copies every
    // WordTemp row in its current order.
    m_soundWords->close();
    m_soundWords->clearSql();
    for (const QString &line : WordDrill::tableScript(WordDrill::Variant::Sound))
        m_soundWords->addLine(line);
    m_soundWords->open();
    m_soundWords->close();
    // The copy must happen before any deal, because dealing deletes rows from WordTemp.
    m_soundWords->requireDatabase().execute(QStringLiteral("INSERT INTO SoundTemp SELECT * FROM WordTemp"));
    m_soundWords->clearSql();
    m_soundWords->addLine(QStringLiteral("select * from SoundTemp"));
    // Reopened on SoundTemp, so speakFrom searches the whole lesson even after WordTemp has
    // emptied.
    m_soundWords->open();
}

void LineMatchGame::dealBoard()
{
    // Stopped at once, so the repeating timer deals only one board per start.
    m_dealTimer->stop();
    m_clock->newBoard();
    QList<LineBoard::Pair> pairs;
    try {
        if (m_lessonWords->isActive()) {
            // Always takes the current first row and deletes it, so each board gets the next words
            // in order until Rows pairs are dealt or WordTemp is empty.
            while (pairs.size() < LineBoard::Rows && !m_lessonWords->isEmpty()) {
                m_lessonWords->first();
                QString meaning = m_lessonWords->text(QStringLiteral("CiYi"));
                // A word without a meaning still needs a tile to be matched with.
                if (meaning.isEmpty())
                    meaning = QStringLiteral("无");
                pairs.append({m_lessonWords->text(QStringLiteral("DanCi")), meaning});
                WordDrill::removeCurrent(*m_lessonWords);
            }
        }
    } catch (const std::exception &e) {
        // A read error keeps the pairs read so far, and the board is laid out with those.
        showHint(QStringLiteral("无法读取单词：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
    // Fewer pairs than Rows leave the remaining tiles empty, which showTiles marks with the
    // "empty" look.
    m_board.layOut(pairs, m_rng);
    showTiles();
}

void LineMatchGame::nextBoard()
{
    m_nextBoardTimer->stop();
    // The next board is dealt through the deal timer, the same path as the first one.
    m_dealTimer->start();
}

void LineMatchGame::clearTiles()
{
    m_board.clear();
    showTiles();
}

// Puts the board on the tiles: captions, icons, states and lines.
void LineMatchGame::showTiles()
{
    // Word tiles use the Korean font and meaning tiles the Chinese one. Bold is cleared, because
    // setTileState sets it for picked and matched tiles only.
    const QFont korean = Fonts::koreanFont();
    const QFont chinese = Fonts::chineseFont();
    for (int k = 1; k <= LineBoard::Tiles; ++k) {
        QLabel *caption = m_captions[k - 1];
        QFont f = LineBoard::isWordTile(k) ? korean : chinese;
        f.setBold(false);
        caption->setFont(f);
        caption->setText(m_board.text(k));
        // Stores the icon record on the image, where fitCaptions reads it to scale the pixmap.
        // Record 0 means no icon.
        const int rec = WordGames::iconRecord(m_board.icon(k), int(m_icons.size()));
        m_images[k - 1]->setProperty("iconRecord", rec);
        // A tag of 0 marks a tile with no word. Every other tile starts in the plain look, with an
        // empty state.
        setTileState(k, m_board.tag(k) == 0 ? "empty" : "");
    }
    // Fits the captions before redrawing, so new texts get their font size and the lines match the
    // current board.
    fitCaptions();
    redrawLines();
}

void LineMatchGame::setTileState(int tile, const char *state)
{
    QFrame *card = m_cards[tile - 1];
    card->setProperty("state", QString::fromLatin1(state));
    QFont f = m_captions[tile - 1]->font();
    // Bold for selected and matched tiles matches the bold measure in fitCaptionFont, so a picked
    // caption still fits its card.
    f.setBold(qstrcmp(state, "selected") == 0 || qstrcmp(state, "matched") == 0);
    m_captions[tile - 1]->setFont(f);
    // The hand cursor shows on tiles that can still be clicked: plain and selected ones.
    card->setCursor(qstrcmp(state, "") == 0 || qstrcmp(state, "selected") == 0 ? Qt::PointingHandCursor
                                                                                : Qt::ArrowCursor);
    for (QWidget *w : {static_cast<QWidget *>(card), static_cast<QWidget *>(m_captions[tile - 1])}) {
        // Style-sheet selectors on a dynamic property are re-evaluated only after unpolish and
        // polish. The caption needs this too, because its colour depends on the card's state.
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
}

void LineMatchGame::showIcons(bool on)
{
    for (QLabel *image : m_images)
        image->setVisible(on);
}

// ---- picking -------------------------------------------------------------------

void LineMatchGame::tileClick(int k)
{
    if (k < 1 || k > LineBoard::Tiles)
        return;
    // Matched and empty tiles are rejected before the clock sees the click, so clicking them
    // neither starts the clock nor counts.
    if (m_board.isMatched(k) || m_board.text(k).isEmpty())
        return;
    m_clock->click();
    // Read before click(), because a match clears the selection and the first tile of the pair
    // would be lost.
    const int first = m_board.selectedTile();
    QString word;
    switch (m_board.click(k, &word)) {
    case LineBoard::Outcome::Ignored:
        return;
    case LineBoard::Outcome::Selected:
        setTileState(k, "selected");
        speak(word);
        return;
    case LineBoard::Outcome::Mismatch:
        // Every tile with a positive tag goes back to the plain look, which clears the picked
        // tile's highlight. The wrong pick is counted whether or not sounds are on.
        for (int t = 1; t <= LineBoard::Tiles; ++t)
            if (m_board.tag(t) > 0)
                setTileState(t, "");
        countWrongPick();
        if (m_soundHints)
            m_sounds->play(ModelChannel, QStringLiteral("Fail.wav"));
        return;
    // Both tiles turn matched, and redrawLines adds the new line to the picture.
    case LineBoard::Outcome::Matched:
        speak(word);
        setTileState(first, "matched");
        setTileState(k, "matched");
        redrawLines();
        if (m_soundHints)
            m_sounds->play(ModelChannel, QStringLiteral("OK.wav"));
        break;
    }
    // Only a cleared board goes further. A selection or a match that leaves pairs open ends here.
    if (!m_board.cleared())
        return;
    // The board is done: no time-out may fire over the pause before the
    // next words or the win.
    m_clock->stop();
    // The board is done: the next words, or the game is won.
    if (wordsLeft() == 0) {
        boardCleared(false);
        m_finishTimer->start();
    } else {
        boardCleared(true);
        m_sounds->play(EffectsChannel, QStringLiteral("pass.wav"));
        m_nextBoardTimer->start();
    }
}

void LineMatchGame::speak(const QString &word)
{
    // Looks the word up in SoundTemp, which still holds words already removed from WordTemp.
    speakFrom(*m_soundWords, word, false);
}

void LineMatchGame::finishLesson()
{
    m_finishTimer->stop();
    // Clears the board first, so the tiles are empty behind the win message. The gauge is refilled
    // to show a stopped, full clock.
    clearTiles();
    m_clock->stop();
    m_clock->fillGauge();
    m_sounds->play(EffectsChannel, QStringLiteral("Win.wav"));
    lessonCleared();
    services().dialogs().message(QStringLiteral("vezi"), kWon, Dialogs::Icon::Information);
}

// ---- the line picture and the look ------------------------------------------------------

int LineMatchGame::lineEndY(int tile) const
{
    QFrame *column = LineBoard::isWordTile(tile) ? m_wordColumn : m_meaningColumn;
    // Rows have equal height, so each row is the column's content height divided by Rows. For
    // example, a 350-pixel column with seven rows gives 50-pixel rows.
    const int rowHeight = column->contentsRect().height() / LineBoard::Rows;
    return WordGames::lineY(rowHeight, LineBoard::row(tile), column->frameWidth());
}

void LineMatchGame::redrawLines()
{
    // The size is at least 1×1, so the pixmap is never null, even before the label has a size.
    const QSize size = m_linePicture->size().expandedTo(QSize(1, 1));
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Anchors where a line can start or end.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb9, 0xcb, 0xe2));
    // Draws an anchor for each pair's word tile on the left edge and its meaning tile on the right
    // edge, at the row centres lineEndY gives.
    for (int b = 1; b <= m_board.pairs(); ++b) {
        p.drawEllipse(QPoint(0, lineEndY(m_board.wordTile(b))), 4, 4);
        p.drawEllipse(QPoint(size.width(), lineEndY(m_board.meaningTile(b))), 4, 4);
    }
    p.setPen(QPen(kLineColor, 2));
    p.setBrush(kLineColor);
    for (const QString &entry : m_board.matchedPairs()) {
        const auto [word, meaning] = WordGames::matchedTiles(entry);
        // Entries that matchedTiles cannot resolve give a word tile of 0 and are skipped.
        if (!word)
            continue;
        const QPoint a(0, lineEndY(word)), b(size.width(), lineEndY(meaning));
        p.drawLine(a, b);
        p.drawEllipse(a, 3, 3);
        p.drawEllipse(b, 3, 3);
    }
    p.end();
    // The picture is made anew at the label's current size, so after a resize the old lines never
    // show stretched.
    m_linePicture->setPixmap(picture);
}

// Captions grow with the rows and shrink until they fit their card.
void LineMatchGame::fitCaptions()
{
    // Row height is taken from the word column, clamped to at least 1. The same height then sizes
    // every tile.
    const int rowHeight = std::max(1, m_wordColumn->contentsRect().height() / LineBoard::Rows);
    // The icon is the row height less 14, kept between 12 and 48. Rows of 50 pixels give 36-pixel
    // icons, rows of 20 give 12, and rows of 80 give 48.
    const int icon = std::clamp(rowHeight - 14, 12, 48);
    for (int k = 1; k <= LineBoard::Tiles; ++k) {
        QLabel *image = m_images[k - 1];
        image->setFixedSize(icon, icon);
        const int rec = image->property("iconRecord").toInt();
        // Record k is m_icons[k − 1], scaled with its aspect ratio kept. Record 0 clears the
        // image.
        image->setPixmap(rec ? m_icons[rec - 1].scaled(icon, icon, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : QPixmap());
    }
    // The card layouts are activated before fitting, so each caption already has the width left
    // beside its resized icon.
    for (QFrame *card : m_cards)
        card->layout()->activate();
    // Two fifths of the row height, kept between 12 and 30, is the largest caption size. Rows of
    // 50 pixels give 20, and setLargestPixelSize fits each caption down from there.
    const int base = std::clamp(rowHeight * 2 / 5, 12, 30);
    for (GameCaption *caption : m_captions)
        caption->setLargestPixelSize(base);
}

bool LineMatchGame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize
        && (watched == m_linePicture || watched == m_wordColumn || watched == m_meaningColumn)) {
        // The three watched widgets each send a resize when the grid changes. The pending flag
        // merges these into one queued refit, which runs after the whole grid has its new
        // geometry.
        if (!m_relayoutPending) {
            m_relayoutPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_relayoutPending = false;
                    fitCaptions();
                    redrawLines();
                },
                Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_lessonLabel) {
        // A press on the lesson label hides any hint balloon.
        services().hint().hideHint();
    }
    // Every event is still passed on, so the base frame's own filtering works as before.
    return WordGameFrame::eventFilter(watched, event);
}

} // namespace vezi
