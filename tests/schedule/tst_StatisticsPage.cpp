/*
 * Tests the statistics page and the figures behind it. Each case builds a ReviewStore over a fresh
 * library fixture and grades items at fixed instants. It then checks either the counts from
 * ScheduleStats::gather or the page's widgets, found by object name. The offset given to StudyDay
 * and gather, in seconds east of UTC, decides which calendar day a review is counted on.
 */
#include "../userlib/LibraryFixture.h"
#include "TestHome.h"

#include "data/schedule/ReviewStore.h"
#include "data/schedule/ScheduleStats.h"
#include "stats/StatisticsPage.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QtTest>

using namespace vezi;

namespace {
// Parses an ISO 8601 string that carries its zone into milliseconds since the epoch, so every
// timestamp in these tests is the same whatever the machine's time zone.
qint64 at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}
// Keys differ only in the last field, so word(1) graded twice grades the same card.
ItemKey word(int i)
{
    return {ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("第1课"), QStringLiteral("단어%1").arg(i)};
}
} // namespace

class TestStatisticsPage : public QObject
{
    Q_OBJECT
private slots:
    void emptyHistoryExplains();
    void figuresByStudyDay();
    void pageDrawsTheCharts();
};

void TestStatisticsPage::emptyHistoryExplains()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    StatisticsPage page;
    // With no grades at all, the page is expected to show its empty hint, whose label text is
    // checked next.
    page.load(store, StudyDay(at("2026-05-01T02:00:00Z"), 8 * 3600), 8 * 3600);
    QVERIFY(page.showsEmptyHint());
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("StatsEmptyLabel"))->text().startsWith(QStringLiteral("还没有复习记录。")));
}

// Reviews count for the study day of the learner's clock (from 04:00), the
// retention counts only cards that were in review, the forecast starts today.
void TestStatisticsPage::figuresByStudyDay()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    FsrsParameters p;
    p.fuzz = false;
    const Fsrs fsrs(p);
    const int beijing = 8 * 3600;
    // 2026-04-10 03:30 Beijing belongs to April 9; 04:30 to April 10.
    store.grade(word(1), QString(), Rating::Easy, at("2026-04-09T19:30:00Z"), 60000, fsrs);
    store.grade(word(2), QString(), Rating::Easy, at("2026-04-09T20:30:00Z"), 30000, fsrs);
    // 20:40Z is 04:40 in UTC+8, so words 2 and 3 both fall on April 10 and word 1 alone on April
    // 9.
    store.grade(word(3), QString(), Rating::Good, at("2026-04-09T20:40:00Z"), 30000, fsrs);
    // Reviews of review cards in May: one passed, one forgotten.
    store.grade(word(1), QString(), Rating::Good, at("2026-05-02T01:00:00Z"), 1000, fsrs);
    // Grading Again turns word 2 from a review card into the relearning card the forecast counts
    // below.
    store.grade(word(2), QString(), Rating::Again, at("2026-05-02T01:05:00Z"), 1000, fsrs);
    // Word 4 is added without a grade, so it adds a card to byState but no review to any total.
    store.addNew(word(4), QString());
    // 02:00Z is 10:00 in UTC+8, so today is the study day of May 2.
    const StudyDay today(at("2026-05-02T02:00:00Z"), beijing);
    const ScheduleStats s = ScheduleStats::gather(store, today, beijing);
    QCOMPARE(s.totalReviews, qint64(5));
    QCOMPARE(s.days.value(QDate(2026, 4, 9)).reviews, 1);
    QCOMPARE(s.days.value(QDate(2026, 4, 10)).reviews, 2);
    // 60000 ms is 30000 from word 2 plus 30000 from word 3; word 1's 60000 went to April 9.
    QCOMPARE(s.days.value(QDate(2026, 4, 10)).timeMs, qint64(60000));
    QCOMPARE(s.days.value(QDate(2026, 5, 2)).reviews, 2);
    // Months are keyed by their first day.
    QCOMPARE(s.months.value(QDate(2026, 5, 1)).reviews, 2);
    QCOMPARE(s.months.value(QDate(2026, 5, 1)).passed, 1);
    QCOMPARE(s.months.value(QDate(2026, 4, 1)).reviews, 0); // only new cards in April
    QCOMPARE(s.byState, (std::array<int, 4>{1, 1, 1, 1}));
    // A 20-day window ending May 2 leaves out the April days, so only the two May reviews on one
    // day count; 30 days take in April 9 and 10 as well, giving 5 reviews on 3 days.
    QCOMPARE(s.lastDays(today, 20).reviews, 2);
    QCOMPARE(s.lastDays(today, 20).daysStudied, 1);
    QCOMPARE(s.lastDays(today, 30).reviews, 5);
    QCOMPARE(s.lastDays(today, 30).daysStudied, 3);
    // Holds one count per day, index 0 being today.
    QCOMPARE(s.forecast.size(), 30);
    // The relearning card (10 minutes) and word 3 (due long ago) are due today.
    QCOMPARE(s.forecast[0], 2);
    int total = 0;
    for (int n : s.forecast)
        total += n;
    QCOMPARE(total, 2); // word 1, recalled after 23 days, is next due after the month
}

void TestStatisticsPage::pageDrawsTheCharts()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    FsrsParameters p;
    p.fuzz = false;
    const Fsrs fsrs(p);
    // Twenty words, one per day from April 20 to May 9, with ratings cycling through 1 to 4. With
    // offset 0 they all fall inside the last 30 days before May 10, which the summary's "20 次"
    // expects.
    for (int i = 0; i < 20; ++i)
        store.grade(word(i), QString(), Rating(1 + i % 4), at("2026-04-20T03:00:00Z") + i * 86400000LL, 20000, fsrs);
    StatisticsPage page;
    page.resize(900, 600);
    page.load(store, StudyDay(at("2026-05-10T03:00:00Z"), 0), 0);
    QVERIFY(!page.showsEmptyHint());
    // Each chart view must exist and hold at least one series; the name is printed when one fails.
    for (const char *name : {"DailyReviewsChart", "DueForecastChart", "RetentionChart", "CardStatesChart"}) {
        auto *view = page.findChild<QChartView *>(QString::fromLatin1(name));
        QVERIFY2(view && view->chart() && !view->chart()->series().isEmpty(), name);
    }
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("StatsSummaryLabel"))->text().startsWith(QStringLiteral("最近30天：复习 20 次")));
    auto *span = page.findChild<QComboBox *>(QStringLiteral("StatsSpanCombo"));
    // Index 2 of the span combo is expected to select 365 days, and the summary label follows the
    // change.
    span->setCurrentIndex(2);
    QCOMPARE(page.spanDays(), 365);
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("StatsSummaryLabel"))->text().startsWith(QStringLiteral("最近365天")));
    // Showing the page last checks that it paints once it holds data.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
}

QTEST_MAIN(TestStatisticsPage)
#include "tst_StatisticsPage.moc"
