/*
 * Builds the statistics page and its dialog from ScheduleStats gathered out of the review store. A
 * stacked widget shows either a hint for a user with no records, or a scrolling page with a
 * summary line, a daily chart, the heat map, a due forecast, a state pie and monthly retention.
 * display stores the stats and today and redraws everything. A change of the span combo redraws
 * only the daily chart, from the stored stats. Each redraw builds a new QChart, and replaceChart
 * deletes the one it replaces.
 */
#include "StatisticsPage.h"

#include "HeatMapView.h"

#include "core/Dialogs.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/schedule/ReviewStore.h"

#include <algorithm>
#include <cmath>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QScrollArea>
#include <QStackedWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace vezi {

namespace {

// The axis labels a size smaller than the titles, so a week of dates fits
// under the bars of a chart half the page wide.
QFont labelFont()
{
    QFont f;
    f.setPixelSize(11);
    return f;
}

void useLabelFont(QAbstractAxis *axis)
{
    axis->setLabelsFont(labelFont());
}

// An axis of counts from 0 whose ticks fall on whole numbers (1, 2, 5, 10 …
// apart), so no label repeats a rounded value.
void wholeNumberAxis(QValueAxis *axis, double most)
{
    // The step runs 1, 2, 5, 10, 20, 50…: a step starting with 2 grows by 2.5, any other by 2.
    // Example: most 37 gives step 10, range 0…40 and 5 ticks. Most 0 gives range 0…1 with 2 ticks.
    const double top = std::max(1.0, std::ceil(most));
    double step = 1;
    while (top / step > 6)
        step *= (QString::number(step).startsWith(u'2') ? 2.5 : 2);
    const double end = std::ceil(top / step) * step;
    axis->setRange(0, end);
    axis->setTickCount(int(std::lround(end / step)) + 1);
    axis->setLabelFormat(QStringLiteral("%d"));
    useLabelFont(axis);
}

QChartView *makeView(QWidget *parent, const QString &name)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(230);
    return view;
}

// A day axis under the bars 0 … count-1: a label at each of `labels`
// (bar index, text), level with the text, so no label is turned on its
// side or cut short.
QCategoryAxis *dayAxis(int count, const QList<std::pair<int, QString>> &labels)
{
    auto *axis = new QCategoryAxis;
    // The range from −0.5 to count − 0.5 centres bar i on value i, so a label appended at i sits
    // under its bar.
    axis->setRange(-0.5, count - 0.5);
    axis->setStartValue(-0.5);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineVisible(false);
    for (const auto &[index, text] : labels)
        axis->append(text, index);
    useLabelFont(axis);
    return axis;
}

// The labels of the daily chart, `span` days ending with `last`: every
// fifth day of a month's span, every fifteenth of three months, and the
// first of each month over a year; counted back from today so today is
// always named.
QList<std::pair<int, QString>> spanLabels(const QDate &last, int span)
{
    QList<std::pair<int, QString>> labels;
    // Only the 365-day choice exceeds 120, so month labels are used for the year.
    if (span > 120) {
        for (int i = 0; i < span; ++i) {
            const QDate d = last.addDays(i - span + 1);
            if (d.day() == 1)
                labels.append({i, QStringLiteral("%1月").arg(d.month())});
        }
        return labels;
    }
    // Example: span 30 gives labels at indices 29, 24, 19, 14, 9 and 4; prepending keeps them in
    // ascending order.
    const int step = span > 31 ? 15 : 5;
    for (int i = span - 1; i >= 0; i -= step)
        labels.prepend({i, last.addDays(i - span + 1).toString(QStringLiteral("M/d"))});
    return labels;
}

void replaceChart(QChartView *view, QChart *chart)
{
    // The old chart is taken before setChart and deleted only afterwards, so the view never points
    // at a deleted chart. The chart's series and axes go with it.
    QChart *old = view->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    view->setChart(chart);
    delete old;
}

QDate dateOfDay(const StudyDay &day)
{
    // The day's index counts days from 1970-01-01.
    return QDate(1970, 1, 1).addDays(day.index());
}

} // namespace

StatisticsPage::StatisticsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsPage"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_empty = new QLabel(QStringLiteral(
        "还没有复习记录。\n\n在单词或句子练习中作答，或打开「今日复习」复习到期的内容，"
        "这里就会显示每天的复习次数和学习时间、复习日历、今后30天的到期预测、"
        "每月的实际记忆保持率和各种状态的内容数量。"), m_pages);
    m_empty->setObjectName(QStringLiteral("StatsEmptyLabel"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_empty);

    auto *scroll = new QScrollArea(m_pages);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *grid = new QVBoxLayout(content);
    auto *top = new QHBoxLayout;
    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("StatsSummaryLabel"));
    m_span = new QComboBox(content);
    m_span->setObjectName(QStringLiteral("StatsSpanCombo"));
    m_span->addItem(QStringLiteral("最近30天"), 30);
    m_span->addItem(QStringLiteral("最近90天"), 90);
    m_span->addItem(QStringLiteral("最近365天"), 365);
    top->addWidget(m_summary, 1);
    top->addWidget(m_span);
    grid->addLayout(top);
    m_daily = makeView(content, QStringLiteral("DailyReviewsChart"));
    grid->addWidget(m_daily);
    m_heat = new HeatMapView(content);
    grid->addWidget(m_heat);
    auto *pair = new QHBoxLayout;
    m_forecast = makeView(content, QStringLiteral("DueForecastChart"));
    m_states = makeView(content, QStringLiteral("CardStatesChart"));
    pair->addWidget(m_forecast, 3);
    pair->addWidget(m_states, 2);
    grid->addLayout(pair);
    m_retention = makeView(content, QStringLiteral("RetentionChart"));
    grid->addWidget(m_retention);
    scroll->setWidget(content);
    m_pages->addWidget(scroll);
    connect(m_span, &QComboBox::currentIndexChanged, this, [this] { redrawDaily(); });
}

bool StatisticsPage::showsEmptyHint() const
{
    return m_pages->currentWidget() == m_empty;
}

int StatisticsPage::spanDays() const
{
    // Each combo item's data is its day count: 30, 90 or 365.
    return m_span->currentData().toInt();
}

void StatisticsPage::load(ReviewStore &store, const StudyDay &today, int utcOffsetSeconds)
{
    display(ScheduleStats::gather(store, today, utcOffsetSeconds), today);
}

void StatisticsPage::display(const ScheduleStats &stats, const StudyDay &today)
{
    m_stats = stats;
    m_today = today;
    // With no records, only the hint is shown; the charts keep whatever they last showed.
    if (stats.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    // Index 1 is the scroll area, the second page added in the constructor.
    m_pages->setCurrentIndex(1);
    const QDate last = dateOfDay(today);
    // The heat map takes all days, whatever the span chosen.
    m_heat->setDays(stats.days, last);
    redrawDaily();

    // Due forecast: today, then every fifth day.
    {
        auto *set = new QBarSet(QStringLiteral("到期数量"));
        QList<std::pair<int, QString>> labels;
        // forecast[0] is today. Indices 5, 10, 15… get dates, and the axis has one category per
        // forecast entry.
        for (int i = 0; i < stats.forecast.size(); ++i) {
            *set << stats.forecast[i];
            if (i == 0)
                labels.append({i, QStringLiteral("今天")});
            else if (i % 5 == 0)
                labels.append({i, last.addDays(i).toString(QStringLiteral("M/d"))});
        }
        auto *series = new QBarSeries;
        series->append(set);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("今后30天的到期预测"));
        chart->addSeries(series);
        auto *x = dayAxis(int(stats.forecast.size()), labels);
        auto *y = new QValueAxis;
        wholeNumberAxis(y, stats.forecast.isEmpty() ? 1 : *std::max_element(stats.forecast.begin(), stats.forecast.end()));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        chart->legend()->hide();
        replaceChart(m_forecast, chart);
    }
    // Cards by state; the legend beside the pie, a state a line, where the
    // half-width chart has room for the names.
    {
        auto *series = new QPieSeries;
        const char *names[4] = {"新内容", "学习中", "复习中", "重新学习"};
        // States with no cards are left out, so the pie has no empty slices. names follows the
        // order of byState.
        for (int i = 0; i < 4; ++i)
            if (stats.byState[size_t(i)] > 0)
                series->append(QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i])).arg(stats.byState[size_t(i)]),
                               stats.byState[size_t(i)]);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("各状态的内容（共%1）").arg(stats.cards()));
        chart->addSeries(series);
        replaceChart(m_states, chart);
        // Set after replaceChart, because replaceChart puts every legend at the bottom.
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->legend()->setFont(labelFont());
    }
    // True retention by month, the last twelve months (a month's name is
    // then never shown twice).
    {
        auto *set = new QBarSet(QStringLiteral("实际记忆保持率 %"));
        QStringList months;
        // Example: today in March gives the first of April a year earlier. Months without reviews
        // are skipped so that each bar stays paired with its name.
        const QDate firstMonth = QDate(last.year(), last.month(), 1).addMonths(-11);
        for (auto it = stats.months.lowerBound(firstMonth); it != stats.months.cend(); ++it) {
            if (it->reviews == 0)
                continue;
            *set << it->retention() * 100;
            months << QStringLiteral("%1月").arg(it.key().month());
        }
        auto *series = new QBarSeries;
        series->append(set);
        auto *chart = new QChart;
        chart->setTitle(months.isEmpty() ? QStringLiteral("最近12个月的实际记忆保持率（还没有到期复习的记录）")
                                         : QStringLiteral("最近12个月的实际记忆保持率（复习中的内容答对的比例）"));
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append(months);
        useLabelFont(x);
        auto *y = new QValueAxis;
        y->setRange(0, 100);
        y->setTickCount(5);
        y->setLabelFormat(QStringLiteral("%d%%"));
        useLabelFont(y);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        chart->legend()->hide();
        replaceChart(m_retention, chart);
    }
}

void StatisticsPage::redrawDaily()
{
    if (m_stats.isEmpty())
        return;
    const int span = spanDays();
    const QDate last = dateOfDay(m_today);
    const auto totals = m_stats.lastDays(m_today, span);
    m_summary->setText(QStringLiteral("最近%1天：复习 %2 次，学习 %3 分钟，学习了 %4 天")
                           .arg(span)
                           .arg(totals.reviews)
                           .arg(qRound64(totals.timeMs / 60000.0))
                           .arg(totals.daysStudied));
    auto *reviews = new QBarSet(QStringLiteral("复习次数"));
    auto *minutes = new QLineSeries;
    minutes->setName(QStringLiteral("学习时间（分钟）"));
    // Both maxima start at 1, so the axes keep a range when every day is empty.
    int most = 1;
    double mostMinutes = 1;
    for (int i = 0; i < span; ++i) {
        const QDate d = last.addDays(i - span + 1);
        const auto it = m_stats.days.constFind(d);
        const int n = it == m_stats.days.cend() ? 0 : it->reviews;
        const double m = it == m_stats.days.cend() ? 0 : it->timeMs / 60000.0;
        *reviews << n;
        // The line's points use the bar index as x, so they share the day axis with the bars.
        minutes->append(i, m);
        most = std::max(most, n);
        mostMinutes = std::max(mostMinutes, m);
    }
    auto *bars = new QBarSeries;
    bars->append(reviews);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("每天的复习次数和学习时间"));
    chart->addSeries(bars);
    chart->addSeries(minutes);
    // One day axis for the bars and the line.
    auto *x = dayAxis(span, spanLabels(last, span));
    auto *y = new QValueAxis;
    wholeNumberAxis(y, most);
    auto *y2 = new QValueAxis;
    // The minutes get their own axis on the right, scaled to the busiest day's minutes.
    wholeNumberAxis(y2, mostMinutes);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(y2, Qt::AlignRight);
    bars->attachAxis(x);
    bars->attachAxis(y);
    minutes->attachAxis(x);
    minutes->attachAxis(y2);
    replaceChart(m_daily, chart);
}

void StatisticsPage::setSpanDays(int days)
{
    const int index = m_span->findData(days);
    // findData gives −1 for a day count the combo does not offer, and nothing changes. A real
    // index change redraws the daily chart through the combo's signal.
    if (index >= 0)
        m_span->setCurrentIndex(index);
}

StatisticsDialog::StatisticsDialog(QWidget *over)
    : QDialog(over)
{
    setObjectName(QStringLiteral("StatisticsForm"));
    setWindowTitle(QStringLiteral("学习统计"));
    // Within the main window's usual client area (1002 × 666).
    resize(900, 580);
    auto *layout = new QVBoxLayout(this);
    m_page = new StatisticsPage(this);
    layout->addWidget(m_page);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
}

void showStatistics(const IniFile &settings, Database &user, Dialogs &dialogs, QWidget *over)
{
    StatisticsDialog dialog(over);
    try {
        ReviewStore store(settings, user);
        // The same local UTC offset fixes today's study day and is passed to the gathering.
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        dialog.page()->load(store, StudyDay(QDateTime::currentMSecsSinceEpoch(), offset), offset);
    } catch (const DbError &e) {
        // On a database error, the message replaces the dialog, which is never shown.
        dialogs.message(QStringLiteral("提示"), QStringLiteral("复习记录无法读取：") + e.message(), Dialogs::Icon::Warning);
        return;
    }
    dialog.exec();
}

} // namespace vezi
