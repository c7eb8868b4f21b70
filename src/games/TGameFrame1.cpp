/*
 * Runs the word-and-meaning picture game as a module that builds its own settings bar and stores
 * its options in the Game01 section of the shared ini file. start() reads those options with
 * m_loading set, so the checkbox handlers do not write them back, and then starts Timer1.
 * Timer1Timer fills ABSQuery_Temp with the lesson and m_board with its words and meanings, and
 * starts Timer2. Timer2Timer deals the tiles and loads a background picture. eventFilter sends
 * clicks to tileClick, and a won board leads through Timer5 to the win message. The lesson-choice
 * methods keep m_names and reload through Timer1.
 */
#include "TGameFrame1.h"

#include "GameParts.h"

#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/TAboutForm.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "lessondata/LessonData.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"
#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "ui/LessonLoadTimer.h"
#include "words/PlayWordSound.h"
#include "words/WordDrillStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vezi {

VEZI_REGISTER_MODULE(TGameFrame1, ModuleCode::GameFrame1, "单词拆图")

namespace {
const QString kSection = QStringLiteral("Game01");
const QString kTitle = QStringLiteral("vezi");
const QString kTooFew = QStringLiteral("当前单词数量少于15个，请重新选择词库");
const QString kWon = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");
// Dynamic property that holds the tile number on a panel, its image and its caption, so
// eventFilter can map any of them back to one tile.
const char *kTileProperty = "vezi_tile";

IniFile &ini()
{
    return IniFile::shared();
}

// Gives back a timer that is named but not started. It is single-shot unless single is false.
QTimer *oneShot(QObject *parent, const char *name, int ms, bool single = true)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    t->setSingleShot(single);
    return t;
}

// Pads to two digits, so ("sPanel", 7) gives "sPanel07" and ("Image_", 12) gives "Image_12".
QString twoDigits(const char *prefix, int k)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

// Tiles: light cards; the picture behind shows only where a card is gone.
const QString kPanelStyle = QStringLiteral(
    "QFrame { background: rgba(255, 253, 240, 235); border: 1px solid #b9a978; border-radius: 6px; }"
    "QFrame[selected=\"true\"] { background: rgba(255, 236, 160, 245); border: 2px solid #d08a00; }"
    "QLabel { background: transparent; border: none; }");
} // namespace

TGameFrame1::TGameFrame1(QWidget *owner)
    : ModuleFrame(owner)
    , m_rng(QRandomGenerator::global()->generate())
{
    setObjectName(QStringLiteral("GameFrame1"));
    // The in-memory query is parented to the frame. Loading, the tile count check and speak() all
    // read the lesson from it.
    ABSQuery_Temp = new Query(Database::memory(), this);
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    buildUi();
}

TGameFrame1::~TGameFrame1() = default;

void TGameFrame1::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    SelLessonLabel = new QLabel(this);
    SelLessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    // The filter turns a press on the lesson label into the lesson menu.
    SelLessonLabel->installEventFilter(this);
    bar->addWidget(SelLessonLabel, 1);
    bar->addWidget(new QLabel(QStringLiteral("计    时:"), this));
    sGauge1 = new QProgressBar(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    // Shows the raw value on the gauge instead of a percentage.
    sGauge1->setFormat(QStringLiteral("%v"));
    bar->addWidget(sGauge1, 1);
    bar->addWidget(new QLabel(QStringLiteral("朗读速度"), this));
    sTrackBar1 = new QSlider(Qt::Horizontal, this);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    // The value goes unchanged to the host's playback speed and to PlayWordSound.
    sTrackBar1->setRange(-50, 50);
    bar->addWidget(sTrackBar1);
    sCheckBox1 = new QCheckBox(QStringLiteral("朗读发音"), this);
    sCheckBox2 = new QCheckBox(QStringLiteral("声音提示"), this);
    sCheckBox3 = new QCheckBox(QStringLiteral("图标提示"), this);
    sCheckBox4 = new QCheckBox(QStringLiteral("不限时间"), this);
    int n = 1;
    // Gives sCheckBox1 to sCheckBox4 their names in the order speak, sound hints, icon hints, no
    // time limit.
    for (QCheckBox *c : {sCheckBox1, sCheckBox2, sCheckBox3, sCheckBox4}) {
        c->setObjectName(QStringLiteral("sCheckBox%1").arg(n++));
        bar->addWidget(c);
    }
    root->addLayout(bar);

    // The picture lies behind the transparent grid of tiles.
    auto *stage = new QWidget(this);
    auto *stack = new QStackedLayout(stage);
    stack->setStackingMode(QStackedLayout::StackAll);
    m_grid = new QWidget(stage);
    m_grid->setObjectName(QStringLiteral("TileGrid"));
    m_grid->setAttribute(Qt::WA_TranslucentBackground);
    auto *grid = new QGridLayout(m_grid);
    grid->setSpacing(4);
    for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k) {
        auto *panel = new QFrame(m_grid);
        panel->setObjectName(twoDigits("sPanel", k));
        panel->setStyleSheet(kPanelStyle);
        auto *inner = new QVBoxLayout(panel);
        inner->setContentsMargins(2, 2, 2, 2);
        auto *image = new QLabel(panel);
        image->setObjectName(twoDigits("Image_", k));
        image->setAlignment(Qt::AlignCenter);
        auto *caption = new GameCaption(panel);
        caption->setObjectName(twoDigits("LabText_", k));
        // A cleared tile keeps its place so the picture shows through it.
        QSizePolicy keep = panel->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(keep);
        inner->addWidget(image);
        inner->addWidget(caption, 1);
        for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(image), static_cast<QWidget *>(caption)}) {
            w->setProperty(kTileProperty, k);
            w->setCursor(Qt::PointingHandCursor);
            w->installEventFilter(this);
        }
        grid->addWidget(panel, (k - 1) / WordGames::PictureBoard::Columns, (k - 1) % WordGames::PictureBoard::Columns);
        m_panels << panel;
        m_images << image;
        m_captions << caption;
    }
    for (int c = 0; c < WordGames::PictureBoard::Columns; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < 6; ++r)
        grid->setRowStretch(r, 1);
    Image_Back = new QLabel(stage);
    Image_Back->setObjectName(QStringLiteral("Image_Back"));
    Image_Back->setScaledContents(true);
    Image_Back->setMinimumSize(1, 1);
    Image_Back->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    stack->addWidget(m_grid);
    stack->addWidget(Image_Back);
    m_grid->raise();
    root->addWidget(stage, 1);

    // All three handlers do nothing while m_loading is set, so start()'s setChecked calls do not
    // write the values just read back to the ini file. Otherwise each handler stores the flag and
    // saves it under its own key.
    connect(sCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_speak = on;
        ini().writeBool(kSection, QStringLiteral("SpeakForeignlanguage"), on);
    });
    connect(sCheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_soundHints = on;
        ini().writeBool(kSection, QStringLiteral("SoundTS"), on);
    });
    connect(sCheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_iconHints = on;
        ini().writeBool(kSection, QStringLiteral("ICOTS"), on);
        // Icon hints take effect on the current board at once. The other two flags apply from the
        // next click.
        showIcons(on);
    });
    connect(sTrackBar1, &QSlider::valueChanged, this, [this](int v) {
        if (!m_loading)
            if (ModuleHost *host = ModuleHost::instance())
                host->setPlaybackSpeed(v);
    });

    Timer1 = new LessonLoadTimer(this, [this] { Timer1Timer(); }, 1);
    Timer2 = oneShot(this, "Timer2", 1000);
    m_sounds = new GameSounds(this);
    connect(m_sounds, &GameSounds::played, this, &TGameFrame1::feedbackPlayed);
    m_clock = new GameClock(this, sGauge1, sCheckBox4, m_sounds);
    // When time runs out, Timer1 starts again, so the lesson is read afresh and a new board is
    // dealt.
    connect(m_clock, &GameClock::timeUp, Timer1, qOverload<>(&QTimer::start));
    Timer5 = oneShot(this, "Timer5", 1000);
    Timer_Hint = oneShot(this, "Timer_Hint", 2000);
    connect(Timer2, &QTimer::timeout, this, &TGameFrame1::Timer2Timer);
    connect(Timer5, &QTimer::timeout, this, &TGameFrame1::Timer5Timer);
    connect(Timer_Hint, &QTimer::timeout, this, &TGameFrame1::Timer_HintTimer);
}

void TGameFrame1::start()
{
    // m_loading blocks the checkbox and slider handlers while saved values are put into the
    // widgets, and is cleared only after all of them are set.
    m_loading = true;
    m_icons = loadGameIcons(WordGames::PictureBoard::Pairs);
    m_names = readLessonNames(ini(), kSection, QString());
    SelLessonLabel->setText(m_names.lesson);
    selectBook(ItemKind::Word, m_names.book);

    m_speak = ini().readBool(kSection, QStringLiteral("SpeakForeignlanguage"), true);
    m_soundHints = ini().readBool(kSection, QStringLiteral("SoundTS"), true);
    m_iconHints = ini().readBool(kSection, QStringLiteral("ICOTS"), true);
    m_clock->readGameTime(kSection);
    m_clock->fillGauge();
    // Without a module host the slider shows 0.
    sTrackBar1->setValue(ModuleHost::instance() ? ModuleHost::instance()->playbackSpeed() : 0);
    sCheckBox1->setChecked(m_speak);
    sCheckBox2->setChecked(m_soundHints);
    sCheckBox3->setChecked(m_iconHints);
    sCheckBox4->setEnabled(true);
    resetBoard();
    showIcons(false);
    m_loading = false;
    Timer1->start();
    // The lesson balloon is shown only when a host exists and asks for hints.
    if (ModuleHost::instance() && ModuleHost::instance()->showsHints())
        Timer_Hint->start();
}

void TGameFrame1::cleanUp()
{
    // Every timer is stopped, the clock's included, so no load, deal, finish or hint callback runs
    // after the frame is left.
    for (QTimer *t : {static_cast<QTimer *>(Timer1), Timer2, m_clock->timer(), Timer5, Timer_Hint})
        t->stop();
    ABSQuery_Temp->close();
    // Silences channel 1, the channel used for the click, result and pass sounds.
    GameSounds::stop(1);
}

int TGameFrame1::timeLeft() const
{
    return m_clock->secondsLeft();
}

bool TGameFrame1::started() const
{
    return m_clock->started();
}

void TGameFrame1::loadBackground()
{
    Database *res = Database::byName(QString::fromLatin1(DataFiles::ResourceData));
    // If the resource database is missing, the picture shown before stays unchanged.
    if (!res)
        return;
    try {
        Query pics(res);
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
        // The old pixmap is dropped first, so bytes that fail to decode leave a null picture.
        m_background = QPixmap();
        m_background.loadFromData(pics.blob(QStringLiteral("PIC")), "JPEG");
        Image_Back->setPixmap(m_background);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法读取图片：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
}

void TGameFrame1::resetBoard()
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

void TGameFrame1::showIcons(bool on)
{
    for (QLabel *image : m_images)
        image->setVisible(on);
}

// ---- loading and dealing ---------------------------------------------------

void TGameFrame1::Timer1Timer()
{
    Timer1->stop();
    // Only boxes 2 to 4 are enabled here. The clock is stopped and refilled from the saved time,
    // so each load begins with a full gauge.
    for (QCheckBox *c : {sCheckBox2, sCheckBox3, sCheckBox4})
        c->setEnabled(true);
    m_clock->stop();
    m_clock->readGameTime(kSection);
    m_clock->fillGauge();
    Database *words = Database::byName(QString::fromLatin1(DataFiles::WordData));
    if (!words)
        return;
    try {
        // Loads the chosen lesson into ABSQuery_Temp. On an error the board is left as it was and
        // a hint names the lesson.
        WordDrill::fill(*ABSQuery_Temp, *words, m_names.lesson, false, WordDrill::Variant::FirstMemory);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return;
    }
    // A lesson with fewer rows than PictureBoard::Pairs cannot fill a board, so nothing is dealt.
    if (ABSQuery_Temp->recordCount() < WordGames::PictureBoard::Pairs) {
        showHint(kTooFew);
        return;
    }
    QStringList list, meanings;
    for (ABSQuery_Temp->first(); !ABSQuery_Temp->eof(); ABSQuery_Temp->next()) {
        // Words are stored without their parentheses, and speak() strips the rows the same way
        // before it compares, so the two forms must stay alike.
        list << WordGames::removeParentheses(ABSQuery_Temp->text(QStringLiteral("DanCi")));
        meanings << ABSQuery_Temp->text(QStringLiteral("CiYi"));
    }
    m_board.setLesson(list, meanings, m_rng);
    Timer2->start();
}

// Runs once per board. The clock starts a new board and the panels are reset before deal(). If
// deal() fails, the tiles stay blank.
void TGameFrame1::Timer2Timer()
{
    Timer2->stop();
    m_clock->newBoard();
    resetBoard();
    if (!m_board.deal(m_rng))
        return;
    const QFont korean = Fonts::koreanFont();
    const QFont chinese = Fonts::chineseFont();
    for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k) {
        QLabel *caption = m_captions[k - 1];
        const bool word = m_board.isWordTile(k);
        // Word tiles get the Korean font in red and meaning tiles the Chinese font in blue.
        QFont f = word ? korean : chinese;
        caption->setFont(f);
        caption->setText(m_board.caption(k));
        caption->setStyleSheet(word ? QStringLiteral("color: #c00000;") : QStringLiteral("color: #0030c0;"));
        // iconRecord gives 0 for no icon, which clears the pixmap. Any other value is a 1-based
        // index into m_icons.
        const int icon = WordGames::iconRecord(m_board.icon(k), int(m_icons.size()));
        m_images[k - 1]->setPixmap(icon ? m_icons[icon - 1] : QPixmap());
    }
    fitCaptions();
    showIcons(m_iconHints);
    loadBackground();
}

// ---- playing -----------------------------------------------------------------

void TGameFrame1::tileClick(int k)
{
    // Clicks outside 1..Tiles and clicks on panels already cleared are dropped before any sound is
    // stopped or time is counted.
    if (k < 1 || k > WordGames::PictureBoard::Tiles || m_panels[k - 1]->isHidden())
        return;
    GameSounds::stop(1);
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
    // A click on the tile already picked and a wrong second pick both clear the pick and play the
    // fail sound.
    case WordGames::PictureBoard::Outcome::Mismatch:
        setSelected(first, false);
        playFeedback(QStringLiteral("fail.wav"));
        break;
    case WordGames::PictureBoard::Outcome::Matched:
        setSelected(first, false);
        speak(word);
        // Both panels are hidden. Their retained size holds the grid in place, so the picture
        // behind shows through.
        m_panels[first - 1]->hide();
        m_panels[k - 1]->hide();
        playFeedback(QStringLiteral("ok.wav"));
        // When the last pair is cleared, the clock stops at once, and Timer5 brings the win
        // message a second later.
        if (m_board.won()) {
            m_clock->stop();
            Timer5->start();
        }
        break;
    case WordGames::PictureBoard::Outcome::Selected:
        setSelected(k, true);
        playFeedback(QStringLiteral("click.wav"));
        speak(word);
        break;
    }
}

void TGameFrame1::Timer4Timer()
{
    // Advances the game clock by one step.
    m_clock->tick();
}

void TGameFrame1::Timer5Timer()
{
    Timer5->stop();
    // The pass sound plays whether sound hints are on or off.
    m_sounds->play(1, QStringLiteral("pass.wav"));
    sCheckBox4->setEnabled(true);
    // The clock and gauge are refilled from the saved game time for the next round.
    m_clock->readGameTime(kSection);
    m_clock->fillGauge();
    Dialogs::instance().message(kTitle, kWon, Dialogs::Icon::Information);
}

// Click, match and mismatch sounds, only with sound hints on.
void TGameFrame1::playFeedback(const QString &file)
{
    if (m_soundHints)
        m_sounds->play(1, file);
}

void TGameFrame1::speak(const QString &word)
{
    // Nothing is spoken when reading aloud is off, the word is empty or the lesson query is not
    // open.
    if (!m_speak || word.isEmpty() || !ABSQuery_Temp->isActive())
        return;
    TAboutForm *about = TAboutForm::instance();
    if (!about)
        return;
    // Searches the lesson rows for the first whose stripped word equals the given one and plays
    // that row. The search moves the query's current row, and with duplicates only the first match
    // is spoken.
    for (ABSQuery_Temp->first(); !ABSQuery_Temp->eof(); ABSQuery_Temp->next()) {
        if (WordGames::removeParentheses(ABSQuery_Temp->text(QStringLiteral("DanCi"))) == word) {
            // Uses the slider's current value as the speed.
            PlayWordSound(*about->soundPlay(), *ABSQuery_Temp, 0, false, sTrackBar1->value());
            return;
        }
    }
}

// ---- look ------------------------------------------------------------------

void TGameFrame1::fitCaptions()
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
    for (QLabel *caption : m_captions)
        fitCaptionFont(caption, px);
}

void TGameFrame1::resizeEvent(QResizeEvent *event)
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

void TGameFrame1::Timer_HintTimer()
{
    Timer_Hint->stop();
    // The balloon points at a third of the label's width along its bottom edge. For example, a
    // label 300 × 20 gives the point (100, 20).
    const QPoint spot(int(std::lround(SelLessonLabel->width() / 3.0)), SelLessonLabel->height());
    BalloonHint::shared()->showFor(SelLessonLabel, spot, QStringLiteral("点击这里，选择学习课程！"),
                                   QStringLiteral("提示："), 5000);
}

bool TGameFrame1::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse presses are handled. A press on the lesson label or on any tile widget is
    // consumed, and all other events go to the base class.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == SelLessonLabel) {
            popUpWordLessonMenu();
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

std::optional<LessonClient::Slot> TGameFrame1::lessonSlot(ItemKind kind) const
{
    // Only word lessons have a slot, stored in this module's ini section.
    if (kind != ItemKind::Word)
        return std::nullopt;
    return Slot{kSection, QString()};
}

LessonNames TGameFrame1::currentLesson(ItemKind) const
{
    return m_names;
}

void TGameFrame1::showChosenLesson(ItemKind, const LessonChoice &choice)
{
    // Only records the choice and shows it. The lesson is read later, in loadChosenLesson.
    m_names = {choice.bookName, choice.unitName, choice.lessonName};
    SelLessonLabel->setText(m_names.lesson);
}

void TGameFrame1::stopForLessonChange(ItemKind)
{
    // Stops the clock so no time runs out while a new lesson is being chosen.
    m_clock->stop();
}

void TGameFrame1::loadChosenLesson(ItemKind)
{
    // Reloads through Timer1, following the same path as start().
    Timer1->start();
}

} // namespace vezi
