/*
 * Supplies the building blocks both word games use. GameSounds plays feedback WAV files on player
 * channels. loadGameIcons reads icon blobs from the resource database. GameCaption and
 * fitCaptionFont shrink a caption's font until its text fits its fixed room. GameClock counts a
 * board's seconds down on a progress bar. The clock's order is newBoard, then click (the first
 * click starts the timer), then tick each second until ranOut and timeUp. Its timer is parented to
 * the frame and stops itself whenever the frame is not the host's active one.
 */
#include "GameParts.h"

#include "shell/ModuleFrame.h"
#include "shell/ModuleHost.h"
#include "shell/Services.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/DrillFrameParts.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

namespace vezi {

GameSounds::GameSounds(SoundPlay &player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
}

bool GameSounds::play(Channel channel, const QString &file)
{
    // The file name is resolved against the program's paths. A missing file returns false without
    // touching the channel, so a sound already playing there continues.
    const QString path = Paths::resolve(file);
    if (!QFile::exists(path))
        return false;
    // The channel is stopped before loading, so a new sound replaces rather than overlaps the
    // previous one.
    m_player.stopSound(channel);
    if (!m_player.loadSound(channel, path))
        return false;
    m_player.playSound(channel);
    // The signal carries the name as passed in, not the resolved path.
    Q_EMIT played(file);
    return true;
}

void GameSounds::stop(Channel channel)
{
    m_player.stopSound(channel);
    m_player.closeSound(channel);
}

QList<QPixmap> loadGameIcons(Database &resources, Dialogs &dialogs, int max)
{
    QList<QPixmap> icons;
    try {
        Query q(&resources);
        q.addLine(QStringLiteral("select ICO from ICO"));
        q.open();
        // Stops at max rows or at the end of the table. A blob that fails to decode is still
        // appended as a null pixmap, so list positions keep following table rows.
        for (q.first(); !q.eof() && icons.size() < max; q.next()) {
            QPixmap p;
            p.loadFromData(q.blob(QStringLiteral("ICO")));
            icons << p;
        }
    } catch (const std::exception &e) {
        // On a read error the learner sees a hint, and the icons read before the failure are still
        // returned.
        showHint(dialogs, QStringLiteral("无法读取图标：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
    return icons;
}

QString twoDigitName(const char *prefix, int k)
{
    // The width is a minimum, so 7 becomes "07" while 123 stays "123".
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

void popUpWordLessonMenu(Services &services)
{
    DrillParts::popUpLessonMenu(services, ItemKind::Word, false);
}

GameCaption::GameCaption(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // Ignored policies keep the text from driving the layout. The card decides the caption's size
    // and the caption adapts its font.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void GameCaption::setLargestPixelSize(int px)
{
    m_largest = px;
    fit();
}

void GameCaption::fit()
{
    // Until the board sets a largest size, nothing is fitted.
    if (m_largest > 0)
        fitCaptionFont(this, m_largest);
}

void GameCaption::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Refits after each resize, because the room the text must fit has changed.
    fit();
}

void fitCaptionFont(QLabel *caption, int largest, int smallest)
{
    QFont f = caption->font();
    QFont bold = f;
    bold.setBold(true);
    const QRect room = caption->contentsRect().adjusted(caption->margin(), caption->margin(), -caption->margin(),
                                                        -caption->margin());
    // The height is effectively unbounded, so boundingRect reports the full wrapped height. A
    // width of at least 1 keeps wrapping defined for a zero-width label.
    const QRect bounds(0, 0, std::max(room.width(), 1), 100000);
    int px = std::max(largest, smallest);
    // Tries sizes downward and stops at the first that fits. For largest 30 and smallest 9, it
    // tests 30, 29, and so on. If nothing above 9 fits, it ends at 9 even though the text may
    // still overflow.
    for (; px > smallest; --px) {
        bold.setPixelSize(px);
        const QRect need = QFontMetrics(bold).boundingRect(bounds, Qt::TextWordWrap | Qt::AlignCenter, caption->text());
        if (need.height() <= room.height() && need.width() <= room.width())
            break;
    }
    // Only the pixel size changes, and the non-bold font is kept. An unchanged size skips setFont
    // and the relayout it would cause.
    if (f.pixelSize() == px)
        return;
    f.setPixelSize(px);
    caption->setFont(f);
}

GameClock::GameClock(ModuleFrame *frame, QProgressBar *gauge, QCheckBox *noLimit, GameSounds *sounds)
    : QObject(frame)
    , m_frame(frame)
    , m_gauge(gauge)
    , m_noLimit(noLimit)
    , m_sounds(sounds)
    , m_timer(new QTimer(frame))
{
    m_timer->setObjectName(QStringLiteral("Timer4"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &GameClock::tick);
    // Only ticking the box acts. Disabling it right away means the no-limit mode cannot be
    // switched back off during the board.
    connect(m_noLimit, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        m_noLimit->setEnabled(false);
        m_timer->stop();
        fillGauge();
    });
}

void GameClock::readGameTime(const IntSetting &gameTime)
{
    m_gameTime = std::max(0, gameTime.read(m_frame->services().settings()));
}

void GameClock::fillGauge()
{
    // The range stays at least 0–1, so a game time of 0 still gives a valid gauge.
    m_gauge->setRange(0, std::max(m_gameTime, 1));
    m_gauge->setValue(m_gameTime);
}

void GameClock::newBoard()
{
    m_timer->stop();
    // Resets the countdown, and clearing m_started lets the next click() start the timer again.
    m_secondsLeft = m_gameTime;
    m_started = false;
    fillGauge();
}

void GameClock::click()
{
    if (m_started)
        return;
    m_started = true;
    m_timer->start();
    Q_EMIT clockStarted();
}

void GameClock::stop()
{
    m_timer->stop();
}

void GameClock::tick()
{
    // If another frame became active, the clock stops rather than counting down a hidden game.
    if (m_frame->services().host().activeFrame() != m_frame) {
        m_timer->stop();
        return;
    }
    // With no limit the timer may still fire, but seconds are not counted.
    if (m_noLimit->isChecked())
        return;
    // The gauge shows the remaining seconds. From 60, it reaches 0 after sixty ticks, and the next
    // tick ends the board.
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        m_gauge->setValue(m_secondsLeft);
        return;
    }
    // ranOut is emitted before the sound and message, and timeUp after message() returns. The
    // gauge is refilled in between, but m_secondsLeft stays 0 until newBoard.
    m_timer->stop();
    Q_EMIT ranOut();
    m_sounds->play(ModelChannel, QStringLiteral("WRONG.wav"));
    m_frame->services().dialogs().message(QStringLiteral("vezi"),
                                          QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"),
                                          Dialogs::Icon::Warning);
    fillGauge();
    Q_EMIT timeUp();
}

} // namespace vezi
