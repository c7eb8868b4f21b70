#pragma once

#include "data/schedule/ScheduleStats.h"

#include <QDate>
#include <QMap>
#include <QWidget>

namespace vezi {

// The last year's study days as a calendar: a column a week (the current
// week last), a row a weekday from Monday at the top, darker for more
// reviews.  The cells shrink with the width, so the whole year, today
// included, stays in view; the days still to come in this week are drawn as
// empty frames, so the grid is always a full rectangle.
class HeatMapView : public QWidget
{
public:
    static constexpr int Weeks = 53;
    static constexpr int MaxCell = 14; // pixels a day takes, gap included
    static constexpr int MinCell = 8;

    explicit HeatMapView(QWidget *parent = nullptr);

    void setDays(const QMap<QDate, ScheduleStats::Day> &days, const QDate &today);
    QDate today() const { return m_today; }

    // The Weeks × 7 cells, in the widget's coordinates.
    QRect gridRect() const;
    // The cell of a day of the shown weeks; an empty rectangle for any other day.
    QRect cellRect(const QDate &day) const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int cellSize() const;
    QDate firstMonday() const;

    QMap<QDate, ScheduleStats::Day> m_days;
    QDate m_today;
};

} // namespace vezi
