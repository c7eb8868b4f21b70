#include "StatisticsPage.h"

#include "core/Dialogs.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/schedule/ReviewStore.h"

#include <algorithm>
#include <cmath>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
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

// The last year's study days as a calendar: a column a week, a row a
// weekday, darker for more reviews.
class HeatMapView : public QWidget
{
public:
    explicit HeatMapView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("HeatMapView"));
        setMinimumHeight(7 * 13 + 24);
    }
    void setDays(const QMap<QDate, ScheduleStats::Day> &days, const QDate &today)
    {
        m_days = days;
        m_today = today;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int cell = 13;
        const QDate first = m_today.addDays(-364 - (m_today.dayOfWeek() % 7));
        int most = 1;
        for (const auto &d : m_days)
            most = std::max(most, d.reviews);
        for (QDate d = first; d <= m_today; d = d.addDays(1)) {
            const int week = int(first.daysTo(d) / 7);
            const int row = d.dayOfWeek() % 7;
            const auto it = m_days.constFind(d);
            const int n = it == m_days.cend() ? 0 : it->reviews;
            QColor c(235, 237, 240);
            if (n > 0) {
                const double share = std::min(1.0, 0.25 + 0.75 * double(n) / most);
                c = QColor::fromRgbF(float(1 - 0.85 * share), float(1 - 0.45 * share), float(1 - 0.85 * share));
            }
            p.fillRect(QRect(4 + week * cell, 4 + row * cell, cell - 2, cell - 2), c);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(4, 7 * cell + 6, width() - 8, 16), Qt::AlignLeft,
                   QStringLiteral("过去一年每天的复习（颜色越深，复习越多）"));
    }

private:
    QMap<QDate, ScheduleStats::Day> m_days;
    QDate m_today;
};

namespace {

// An axis of counts from 0 whose ticks fall on whole numbers (1, 2, 5, 10 …
// apart), so no label repeats a rounded value.
void wholeNumberAxis(QValueAxis *axis, double most)
{
    const double top = std::max(1.0, std::ceil(most));
    double step = 1;
    while (top / step > 6)
        step *= (QString::number(step).startsWith(u'2') ? 2.5 : 2);
    const double end = std::ceil(top / step) * step;
    axis->setRange(0, end);
    axis->setTickCount(int(std::lround(end / step)) + 1);
    axis->setLabelFormat(QStringLiteral("%d"));
}

QChartView *makeView(QWidget *parent, const QString &name)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(240);
    return view;
}

void replaceChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    view->setChart(chart);
    delete old;
}

QDate dateOfDay(const StudyDay &day)
{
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
    if (stats.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    m_pages->setCurrentIndex(1);
    const QDate last = dateOfDay(today);
    m_heat->setDays(stats.days, last);
    redrawDaily();

    // Due forecast.
    {
        auto *set = new QBarSet(QStringLiteral("到期数量"));
        QStringList days;
        for (int i = 0; i < stats.forecast.size(); ++i) {
            *set << stats.forecast[i];
            days << (i == 0 ? QStringLiteral("今天") : last.addDays(i).toString(QStringLiteral("M/d")));
        }
        auto *series = new QBarSeries;
        series->append(set);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("今后30天的到期预测"));
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append(days);
        x->setLabelsAngle(-90);
        auto *y = new QValueAxis;
        wholeNumberAxis(y, stats.forecast.isEmpty() ? 1 : *std::max_element(stats.forecast.begin(), stats.forecast.end()));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        chart->legend()->hide();
        replaceChart(m_forecast, chart);
    }
    // Cards by state.
    {
        auto *series = new QPieSeries;
        const char *names[4] = {"新内容", "学习中", "复习中", "重新学习"};
        for (int i = 0; i < 4; ++i)
            if (stats.byState[size_t(i)] > 0)
                series->append(QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i])).arg(stats.byState[size_t(i)]),
                               stats.byState[size_t(i)]);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("各状态的内容（共%1）").arg(stats.cards()));
        chart->addSeries(series);
        replaceChart(m_states, chart);
    }
    // True retention by month.
    {
        auto *set = new QBarSet(QStringLiteral("实际记忆保持率 %"));
        QStringList months;
        for (auto it = stats.months.cbegin(); it != stats.months.cend(); ++it) {
            if (it->reviews == 0)
                continue;
            *set << it->retention() * 100;
            months << it.key().toString(QStringLiteral("yyyy-MM"));
        }
        auto *series = new QBarSeries;
        series->append(set);
        auto *chart = new QChart;
        chart->setTitle(months.isEmpty() ? QStringLiteral("每月实际记忆保持率（还没有到期复习的记录）")
                                         : QStringLiteral("每月实际记忆保持率（复习中的内容答对的比例）"));
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append(months);
        auto *y = new QValueAxis;
        y->setRange(0, 100);
        y->setLabelFormat(QStringLiteral("%d%%"));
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
    QStringList labels;
    int most = 1;
    double mostMinutes = 1;
    for (int i = 0; i < span; ++i) {
        const QDate d = last.addDays(i - span + 1);
        const auto it = m_stats.days.constFind(d);
        const int n = it == m_stats.days.cend() ? 0 : it->reviews;
        const double m = it == m_stats.days.cend() ? 0 : it->timeMs / 60000.0;
        *reviews << n;
        minutes->append(i, m);
        most = std::max(most, n);
        mostMinutes = std::max(mostMinutes, m);
        labels << d.toString(QStringLiteral("M/d"));
    }
    auto *bars = new QBarSeries;
    bars->append(reviews);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("每天的复习次数和学习时间"));
    chart->addSeries(bars);
    chart->addSeries(minutes);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsAngle(-90);
    x->setLabelsVisible(span <= 31); // a date a bar only while they fit
    auto *y = new QValueAxis;
    wholeNumberAxis(y, most);
    auto *y2 = new QValueAxis;
    wholeNumberAxis(y2, mostMinutes);
    auto *xLine = new QValueAxis;
    xLine->setRange(-0.5, span - 0.5);
    xLine->setVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(xLine, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(y2, Qt::AlignRight);
    bars->attachAxis(x);
    bars->attachAxis(y);
    minutes->attachAxis(xLine);
    minutes->attachAxis(y2);
    replaceChart(m_daily, chart);
}

void showStatistics(const IniFile &settings, Database &user, Dialogs &dialogs, QWidget *over)
{
    QDialog dialog(over);
    dialog.setObjectName(QStringLiteral("StatisticsForm"));
    dialog.setWindowTitle(QStringLiteral("学习统计"));
    dialog.resize(900, 580);
    auto *layout = new QVBoxLayout(&dialog);
    auto *page = new StatisticsPage(&dialog);
    layout->addWidget(page);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(close);
    try {
        ReviewStore store(settings, user);
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        page->load(store, StudyDay(QDateTime::currentMSecsSinceEpoch(), offset), offset);
    } catch (const DbError &e) {
        dialogs.message(QStringLiteral("提示"), QStringLiteral("复习记录无法读取：") + e.message(), Dialogs::Icon::Warning);
        return;
    }
    dialog.exec();
}

} // namespace vezi
