/*
 * Draws a tooltip-style balloon whose tail points at a screen spot. showAt() stores the texts.
 * layoutAt() sizes the body, picks above or below the spot, clamps it to the screen and masks the
 * window to the balloon's shape. paintEvent() then draws the path from balloonPath() and the two
 * texts. A single-shot timer or a click hides it, and hideEvent() stops the timer and emits
 * hintHidden() however it was hidden.
 */
#include "BalloonHint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace vezi {

namespace {
constexpr int kTailHeight = 14;
constexpr int kTailOffset = 22;  // tail tip distance from the body's left edge
constexpr int kPadding = 10;
constexpr int kMaxTextWidth = 320;
constexpr int kRadius = 8;


// The offscreen platform (tests) has no window shapes or stacking.
bool headless()
{
    return QGuiApplication::platformName() == u"offscreen";
}

QFont titleFont(const QFont &base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}
} // namespace

QString BalloonHint::defaultTitle()
{
    return QStringLiteral("提示：");
}

BalloonHint::BalloonHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setObjectName(QStringLiteral("HideTimer"));
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &BalloonHint::hideHint);
}

BalloonHint::~BalloonHint() = default;

void BalloonHint::showFor(QWidget *target, const QString &text, const QString &title, int durationMs)
{
    if (!target)
        return;
    showFor(target, QPoint(target->width() / 2, target->height()), text, title, durationMs);
}

void BalloonHint::showFor(QWidget *target, const QPoint &spot, const QString &text,
                          const QString &title, int durationMs)
{
    if (!target)
        return;
    showAt(target->mapToGlobal(spot), text, title, durationMs);
}

void BalloonHint::showAt(const QPoint &globalSpot, const QString &text, const QString &title,
                         int durationMs)
{
    m_title = title;
    m_text = text;
    layoutAt(globalSpot);
    show();
    if (!headless())
        raise();
    update();
    // A negative duration is clamped to 0, so the balloon hides on the next pass of the event
    // loop.
    m_hideTimer->start(std::max(0, durationMs));
}

void BalloonHint::hideHint()
{
    m_hideTimer->stop();
    if (isVisible())
        hide();
}

QSize BalloonHint::bodySize() const
{
    const QFontMetrics fmTitle(titleFont(font()));
    const QFontMetrics fm(font());
    // The text wraps at kMaxTextWidth; the 10000 px height only leaves it room to grow downwards.
    const QRect textRect = fm.boundingRect(QRect(0, 0, kMaxTextWidth, 10000),
                                           Qt::TextWordWrap, m_text);
    // The body is never narrower than 2 * kTailOffset, so a tail tip kTailOffset from the left
    // edge still lands inside it.
    const int w = std::max({textRect.width(), fmTitle.horizontalAdvance(m_title), 2 * kTailOffset});
    const int h = fmTitle.height() + 4 + textRect.height();
    return {w + 2 * kPadding, h + 2 * kPadding};
}

void BalloonHint::layoutAt(const QPoint &globalSpot)
{
    m_spot = globalSpot;
    const QSize body = bodySize();
    // With no screen at all, a 65536-pixel square keeps the clamping below harmless.
    QRect screen(0, 0, 1 << 16, 1 << 16);
    if (QScreen *s = QGuiApplication::screenAt(globalSpot))
        screen = s->availableGeometry();
    else if (QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->availableGeometry();

    const int totalH = body.height() + kTailHeight;
    // The balloon goes above the spot when its full height fits there; e.g. spot y 100, height 80
    // and screen top 0 give 20 >= 0, so the tail points down.
    m_tailDown = globalSpot.y() - totalH >= screen.top();
    int left = globalSpot.x() - kTailOffset;
    // This keeps the body on screen horizontally. The inner max stops the upper bound from
    // dropping below the lower one when the body is wider than the screen, which std::clamp
    // requires.
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - body.width()));
    // The tail stays kRadius + 2 px from each side so it leaves the straight edge, not a rounded
    // corner; e.g. spot x 50 with left 28 gives 22.
    m_tailX = std::clamp(globalSpot.x() - left, kRadius + 2, body.width() - kRadius - 2);
    const int top = m_tailDown ? globalSpot.y() - totalH : globalSpot.y();
    setGeometry(left, top, body.width(), totalH);
    if (!headless())
        setMask(QRegion(balloonPath().toFillPolygon().toPolygon()));
}

QPainterPath BalloonHint::balloonPath() const
{
    const int bodyTop = m_tailDown ? 0 : kTailHeight;
    // The 0.5 offsets put the 1 px antialiased outline on pixel centres.
    const QRectF body(0.5, bodyTop + 0.5, width() - 1.0, height() - kTailHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath tail;
    if (m_tailDown) {
        // The tail base starts 1 px inside the body so the united path has no seam between them.
        tail.moveTo(m_tailX - 8, body.bottom() - 1);
        tail.lineTo(m_tailX, height());
        tail.lineTo(m_tailX + 8, body.bottom() - 1);
    } else {
        tail.moveTo(m_tailX - 8, body.top() + 1);
        tail.lineTo(m_tailX, 0);
        tail.lineTo(m_tailX + 8, body.top() + 1);
    }
    tail.closeSubpath();
    return path.united(tail);
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    p.setPen(QPen(pal.color(QPalette::ToolTipText), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(balloonPath());

    const int bodyTop = m_tailDown ? 0 : kTailHeight;
    const QFont tf = titleFont(font());
    const QFontMetrics fmTitle(tf);
    p.setPen(Qt::black);
    p.setFont(tf);
    p.drawText(QRect(kPadding, bodyTop + kPadding, width() - 2 * kPadding, fmTitle.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setFont(font());
    // The text area is the body minus padding, the title line and the same 4 px gap that
    // bodySize() counts.
    p.drawText(QRect(kPadding, bodyTop + kPadding + fmTitle.height() + 4, width() - 2 * kPadding,
                     height() - kTailHeight - 2 * kPadding - fmTitle.height() - 4),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}

void BalloonHint::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    hideHint();
}

void BalloonHint::hideEvent(QHideEvent *event)
{
    // A hide from outside also stops the timer, so no pending timeout remains.
    m_hideTimer->stop();
    QWidget::hideEvent(event);
    emit hintHidden();
}

} // namespace vezi
