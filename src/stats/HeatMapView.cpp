/*
 * Lays out and paints the review calendar. cellSize fits the 53 week columns into the width,
 * between MinCell and MaxCell pixels. firstMonday fixes the oldest column's Monday, and gridRect
 * and cellRect turn dates into rectangles from those two values. paintEvent draws the weekday and
 * month labels, colours each past day by its review count relative to the busiest day, and frames
 * the days after today. Nothing is drawn until setDays has given a valid today.
 */
#include "HeatMapView.h"

#include <QPainter>

#include <algorithm>

namespace vezi {

namespace {
constexpr int kMargin = 4;
constexpr int kWeekdayWidth = 20; // "一", "三", "五" left of the rows
constexpr int kMonthHeight = 16;  // "3月" … above the columns
constexpr int kCaptionHeight = 20;
constexpr int kGap = 2;

const QString kCaption = QStringLiteral("过去一年每天的复习（颜色越深，复习越多）");
} // namespace

HeatMapView::HeatMapView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HeatMapView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeatMapView::setDays(const QMap<QDate, ScheduleStats::Day> &days, const QDate &today)
{
    m_days = days;
    m_today = today;
    update();
}

QSize HeatMapView::minimumSizeHint() const
{
    // The minimum width is 8 + 20 + 53 × 8 = 452. The height always allows MaxCell rows, 8 + 16 +
    // 98 + 20 = 142, even when the columns shrink.
    return {2 * kMargin + kWeekdayWidth + Weeks * MinCell,
            2 * kMargin + kMonthHeight + 7 * MaxCell + kCaptionHeight};
}

QSize HeatMapView::sizeHint() const
{
    return {2 * kMargin + kWeekdayWidth + Weeks * MaxCell, minimumSizeHint().height()};
}

int HeatMapView::cellSize() const
{
    // Example: width 600 gives (600 − 28) / 53 = 10 pixels a cell. Width 900 would give 16, which
    // is clamped to 14.
    const int fits = (width() - 2 * kMargin - kWeekdayWidth) / Weeks;
    return std::clamp(fits, MinCell, MaxCell);
}

// Example: today a Wednesday (dayOfWeek 3) steps back 2 days to this Monday, then 52 more weeks,
// 366 days in all.
QDate HeatMapView::firstMonday() const
{
    // The current week is the last column.
    return m_today.addDays(-(m_today.dayOfWeek() - 1) - 7 * (Weeks - 1));
}

QRect HeatMapView::gridRect() const
{
    const int cell = cellSize();
    // One gap is subtracted because the last column and the last row have nothing after them.
    return {kMargin + kWeekdayWidth, kMargin + kMonthHeight, Weeks * cell - kGap, 7 * cell - kGap};
}

QRect HeatMapView::cellRect(const QDate &day) const
{
    if (!m_today.isValid() || !day.isValid())
        return {};
    const qint64 offset = firstMonday().daysTo(day);
    // Valid offsets run from 0 to 370, which is 53 × 7 days counted from the first Monday.
    if (offset < 0 || offset >= qint64(Weeks) * 7)
        return {};
    const int cell = cellSize();
    const QRect grid = gridRect();
    // offset / 7 picks the week column. offset % 7 picks the row, with Monday as 0 because
    // counting starts on a Monday.
    return {grid.left() + int(offset / 7) * cell, grid.top() + int(offset % 7) * cell, cell - kGap, cell - kGap};
}

void HeatMapView::paintEvent(QPaintEvent *)
{
    if (!m_today.isValid())
        return;
    QPainter p(this);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor empty = palette().color(QPalette::Window).darker(112);
    const QDate first = firstMonday();
    const QRect grid = gridRect();
    // most starts at 1, so the share below never divides by zero.
    int most = 1;
    for (const auto &d : std::as_const(m_days))
        most = std::max(most, d.reviews);

    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(text);
    const int cell = cellSize();
    // Only Monday, Wednesday and Friday are labelled; an empty entry skips its row.
    const char *const weekdays[7] = {"一", "", "三", "", "五", "", ""};
    for (int row = 0; row < 7; ++row)
        if (*weekdays[row])
            p.drawText(QRect(kMargin, grid.top() + row * cell, kWeekdayWidth - 4, cell - kGap),
                       Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(weekdays[row]));
    // A month's name over the week its first day falls in, when there is room.
    int lastLabelRight = -1;
    for (int week = 0; week < Weeks; ++week) {
        const QDate monday = first.addDays(7 * week);
        const QDate sunday = monday.addDays(6);
        // A Sunday on day 1…7 means the month's first day falls in this Monday-to-Sunday week.
        // Example: Monday 29 January to Sunday 4 February is labelled 2月.
        if (sunday.day() > 7)
            continue;
        const QString name = QStringLiteral("%1月").arg(sunday.month());
        const int x = grid.left() + week * cell;
        const int w = p.fontMetrics().horizontalAdvance(name);
        // A label is skipped when it would overlap the previous one (which keeps 4 pixels clear
        // after it) or run past the grid's right edge.
        if (x <= lastLabelRight || x + w > grid.right() + kGap)
            continue;
        p.drawText(QRect(x, kMargin, w + 2, kMonthHeight - 2), Qt::AlignLeft | Qt::AlignBottom, name);
        lastLabelRight = x + w + 4;
    }

    for (qint64 offset = 0; offset < qint64(Weeks) * 7; ++offset) {
        const QDate d = first.addDays(offset);
        const QRect r = cellRect(d);
        if (d > m_today) {
            // This week's days to come: the frame of the grid, nothing more.
            p.setPen(empty);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            continue;
        }
        const auto it = m_days.constFind(d);
        const int n = it == m_days.cend() ? 0 : it->reviews;
        QColor c = empty;
        if (n > 0) {
            // share runs from 0.25 to 1. Example: one review when the busiest day has 4 gives 0.25
            // + 0.1875 = 0.4375. Red and blue fall faster than green, so the busiest day is (0.15,
            // 0.55, 0.15).
            const double share = std::min(1.0, 0.25 + 0.75 * double(n) / most);
            c = QColor::fromRgbF(float(1 - 0.85 * share), float(1 - 0.45 * share), float(1 - 0.85 * share));
        }
        p.fillRect(r, c);
    }
    p.setPen(text);
    p.setFont(font());
    p.drawText(QRect(grid.left(), grid.bottom() + 6, width() - grid.left() - kMargin, kCaptionHeight - 4),
               Qt::AlignLeft | Qt::AlignVCenter, kCaption);
}

} // namespace vezi
