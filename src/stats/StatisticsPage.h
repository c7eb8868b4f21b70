#pragma once

#include "data/schedule/ScheduleStats.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QChartView;
class QStackedWidget;

namespace vezi {

class Database;
class Dialogs;
class IniFile;
class ReviewStore;
class HeatMapView;

// The learner's statistics: reviews a day with the time studied (30, 90 or
// 365 days), a calendar heat map of the last year, the due forecast for the
// next 30 days, the true retention by month and the cards by state.  An empty
// history shows an explanation instead of empty axes.
class StatisticsPage : public QWidget
{
public:
    explicit StatisticsPage(QWidget *parent = nullptr);

    // Reads the figures and redraws.  Throws DbError.
    void load(ReviewStore &store, const StudyDay &today, int utcOffsetSeconds);
    // Draws figures gathered elsewhere.
    void display(const ScheduleStats &stats, const StudyDay &today);

    bool showsEmptyHint() const;
    int spanDays() const;
    // Chooses the span of the daily chart (30, 90 or 365 days).
    void setSpanDays(int days);

private:
    void redrawDaily();

    ScheduleStats m_stats;
    StudyDay m_today{0, 0};
    QStackedWidget *m_pages = nullptr;
    QLabel *m_empty = nullptr;
    QComboBox *m_span = nullptr;
    QLabel *m_summary = nullptr;
    QChartView *m_daily = nullptr;
    HeatMapView *m_heat = nullptr;
    QChartView *m_forecast = nullptr;
    QChartView *m_retention = nullptr;
    QChartView *m_states = nullptr;
};

// "学习统计": the page in a dialog with a close button, over `over`, sized
// to fit within the main window at its usual size.
class StatisticsDialog : public QDialog
{
public:
    explicit StatisticsDialog(QWidget *over);
    StatisticsPage *page() const { return m_page; }

private:
    StatisticsPage *m_page = nullptr;
};

// "学习统计": the statistics of the learner's schedule, kept in the user
// database, in a dialog over `over` (a message through dialogs when the
// review history cannot be read).
void showStatistics(const IniFile &settings, Database &user, Dialogs &dialogs, QWidget *over);

} // namespace vezi
