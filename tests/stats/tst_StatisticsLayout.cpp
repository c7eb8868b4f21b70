#include "ProgramShell.h"
#include "Screenshots.h"

#include "stats/HeatMapView.h"
#include "stats/StatisticsPage.h"

#include <QChartView>
#include <QGraphicsTextItem>
#include <QtTest>

using namespace vezi;

namespace {

// A busy learner's year: hundreds of reviews and over an hour on some days,
// a month of cards coming due and a retention figure for every month, so
// the axes carry their longest labels.
ScheduleStats busyYear(const QDate &today)
{
    ScheduleStats stats;
    for (int i = 0; i < 366; ++i) {
        const QDate d = today.addDays(-i);
        ScheduleStats::Day day;
        day.reviews = 40 + (i * 37) % 260;
        day.timeMs = qint64(day.reviews) * 17000;
        day.matureReviews = day.reviews / 2;
        day.maturePassed = day.matureReviews * 9 / 10;
        stats.days.insert(d, day);
        ScheduleStats::Month &m = stats.months[QDate(d.year(), d.month(), 1)];
        m.reviews += day.matureReviews;
        m.passed += day.maturePassed;
        stats.totalReviews += day.reviews;
        stats.totalTimeMs += day.timeMs;
    }
    for (int i = 0; i < 30; ++i)
        stats.forecast << 90 + (i * 53) % 170;
    stats.byState = {1200, 85, 2400, 30};
    return stats;
}

// The study day of a date (noon in Beijing).
StudyDay studyDayOf(const QDate &date)
{
    const int beijing = 8 * 3600;
    return StudyDay(QDateTime(date, QTime(12, 0), QTimeZone(beijing)).toMSecsSinceEpoch(), beijing);
}

// The texts a chart shows (titles, axis labels, legend), as drawn.
QStringList shownTexts(QChartView *view)
{
    QStringList texts;
    for (QGraphicsItem *item : view->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

// The statistics dialog as the program opens it over the main window at
// its usual size (client area 1002 × 666), showing `stats`.
struct UsualWindow
{
    test::ProgramShell shell{QString()};
    std::unique_ptr<StatisticsDialog> dialog;

    UsualWindow(const ScheduleStats &stats, const QDate &today)
    {
        shell.form->resize(1002, 666);
        shell.form->show();
        dialog = std::make_unique<StatisticsDialog>(shell.form->workArea());
        dialog->show();
        dialog->page()->display(stats, studyDayOf(today));
        test::settle();
    }
    QChartView *chart(const char *name) const
    {
        return dialog->findChild<QChartView *>(QString::fromLatin1(name));
    }
};

} // namespace

class TestStatisticsLayout : public QObject
{
    Q_OBJECT
private slots:
    void chartLabelsShowWhole_data();
    void chartLabelsShowWhole();
    void todayIsInTheCalendar_data();
    void todayIsInTheCalendar();
};

void TestStatisticsLayout::chartLabelsShowWhole_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<QString>("dailyLabel"); // a date the daily chart must name
    // Monday 4 May 2026.
    QTest::newRow("30 days") << 30 << QStringLiteral("5/4");
    QTest::newRow("90 days") << 90 << QStringLiteral("5/4");
    QTest::newRow("365 days") << 365 << QStringLiteral("5月");
}

// No label, title or legend of any chart is cut short ("…", "⋮" drawn on
// its side), and the dates and figures are there to read.
void TestStatisticsLayout::chartLabelsShowWhole()
{
    QFETCH(int, span);
    QFETCH(QString, dailyLabel);
    const QDate today(2026, 5, 4);
    UsualWindow window(busyYear(today), today);
    window.dialog->page()->setSpanDays(span);
    test::settle();
    if (const QByteArray shots = qgetenv("VEZI_SHOTS"); !shots.isEmpty()) {
        test::saveScreenshot(window.dialog.get(), QStringLiteral("%1/statistics-%2.png").arg(QString::fromLocal8Bit(shots)).arg(span));
        QScrollBar *bar = window.dialog->findChild<QScrollArea *>()->verticalScrollBar();
        bar->setValue(bar->maximum());
        test::saveScreenshot(window.dialog.get(), QStringLiteral("%1/statistics-%2-end.png").arg(QString::fromLocal8Bit(shots)).arg(span));
    }

    for (const char *name : {"DailyReviewsChart", "DueForecastChart", "RetentionChart", "CardStatesChart"}) {
        QChartView *view = window.chart(name);
        QVERIFY2(view, name);
        const QStringList texts = shownTexts(view);
        QVERIFY2(!texts.isEmpty(), name);
        for (const QString &text : texts)
            QVERIFY2(!text.endsWith(QStringLiteral("...")), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), text)));
    }
    const QStringList daily = shownTexts(window.chart("DailyReviewsChart"));
    QVERIFY2(daily.contains(dailyLabel), qPrintable(daily.join(u'|')));
    QVERIFY2(daily.contains(QStringLiteral("250")), qPrintable(daily.join(u'|'))); // the reviews' axis
    const QStringList forecast = shownTexts(window.chart("DueForecastChart"));
    QVERIFY2(forecast.contains(QStringLiteral("今天")) && forecast.contains(QStringLiteral("5/9")), qPrintable(forecast.join(u'|')));
    const QStringList retention = shownTexts(window.chart("RetentionChart"));
    QVERIFY2(retention.contains(QStringLiteral("6月")) && retention.contains(QStringLiteral("5月")), qPrintable(retention.join(u'|')));
    QVERIFY2(retention.contains(QStringLiteral("100%")), qPrintable(retention.join(u'|')));
}

void TestStatisticsLayout::todayIsInTheCalendar_data()
{
    QTest::addColumn<QDate>("today");
    QTest::newRow("Monday") << QDate(2026, 5, 4);
    QTest::newRow("Thursday") << QDate(2026, 5, 7);
    QTest::newRow("Sunday") << QDate(2026, 5, 10);
}

// Today's cell lies inside the calendar's grid, the grid inside what the
// page shows, and the cell is drawn in the colour of a day with reviews.
void TestStatisticsLayout::todayIsInTheCalendar()
{
    QFETCH(QDate, today);
    UsualWindow window(busyYear(today), today);
    auto *heat = window.dialog->findChild<HeatMapView *>(QStringLiteral("HeatMapView"));
    QVERIFY(heat);
    const QRect grid = heat->gridRect();
    const QRect cell = heat->cellRect(today);
    QVERIFY(!cell.isEmpty());
    QVERIFY2(grid.contains(cell), qPrintable(QStringLiteral("cell %1,%2 grid %3,%4 %5×%6")
                                                 .arg(cell.x()).arg(cell.y())
                                                 .arg(grid.x()).arg(grid.y()).arg(grid.width()).arg(grid.height())));
    // The last column is this week, Monday at the top.
    QCOMPARE(cell.right(), grid.right());
    QCOMPARE(heat->cellRect(today.addDays(1 - today.dayOfWeek())).top(), grid.top());
    QVERIFY(heat->cellRect(today.addDays(-7 * HeatMapView::Weeks)).isEmpty());
    QVERIFY2(heat->visibleRegion().boundingRect().contains(grid),
             qPrintable(QStringLiteral("heat map %1 wide").arg(heat->width())));
    const QColor drawn = heat->grab().toImage().pixelColor(cell.center());
    QVERIFY2(drawn.green() > drawn.red() + 20, qPrintable(drawn.name()));
}

QTEST_MAIN(TestStatisticsLayout)
#include "tst_StatisticsLayout.moc"
