#pragma once

#include "data/schedule/ItemRecordings.h"
#include "data/schedule/ReviewSession.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>

#include <array>
#include <memory>

class QLabel;

namespace vezi {

class Database;
class Query;
class Services;

// "今日复习": the day's due and new words and sentences on the recall screen.
// The word is shown (and spoken); "显示答案" reveals the meaning, and one of
// the four grade buttons, each with the interval it would give, moves on.
class ScheduleReviewDialog : public QDialog
{
    Q_OBJECT
public:
    ScheduleReviewDialog(Services &services, Database &user, QWidget *parent = nullptr);
    ~ScheduleReviewDialog() override;

    // Loads today's cards; false (with a message shown) when none are due or
    // the schedule cannot be read.
    bool start();
    ReviewSession *session() const { return m_session.get(); }

    void revealAnswer();
    void gradeClicked(int rating); // 1 again … 4 easy
    void speakCurrent();

private:
    void showCurrent();

    Services &m_services;
    Database &m_user;
    std::unique_ptr<ReviewStore> m_store;
    std::unique_ptr<ReviewSession> m_session;
    std::unique_ptr<ItemRecordings> m_recordings;
    std::unique_ptr<Query> m_speech;
    QLabel *m_progress = nullptr;
    QLabel *m_word = nullptr;
    QLabel *m_meaning = nullptr;
    QLabel *m_source = nullptr;
    QPushButton *m_reveal = nullptr;
    QPushButton *m_speak = nullptr;
    std::array<QPushButton *, 4> m_grades{};
    QElapsedTimer m_shownFor;
};

// The home page's "今日复习" button: shows how many cards today's session
// holds (DailySession::cardsToday(), the "剩余" the session starts with; the
// due and new ones apart in its tip), refreshed whenever it comes into view,
// and opens the review session.
class TodayReviewButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TodayReviewButton(Services &services, QWidget *parent = nullptr);
    void refresh();
    void openSession();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Services &m_services;
};

// Opens today's review session over parent (a message when nothing is due
// or the schedule cannot be read).
void openTodayReview(Services &services, QWidget *parent);
// The home page's row: "今日复习" and "学习统计" (the program's statistics
// command).
QWidget *makeTodayReviewRow(Services &services, QWidget *parent);

} // namespace vezi
