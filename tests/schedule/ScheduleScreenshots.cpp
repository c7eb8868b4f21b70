// Draws the spaced-repetition screens with two months of simulated study and
// saves them as PNG pictures for the documentation:
//   schedule_screenshots <folder>
// Run it under a real X server (QT_QPA_PLATFORM=xcb, e.g. with xvfb-run) for
// the look of the desktop; the offscreen platform works as well.
#include "TestHome.h"
#include "app/ProgramServices.h"
#include "data/MainDatabases.h"
#include "app/MainWindow.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/schedule/DailyQueue.h"
#include "data/schedule/ReviewStore.h"
#include "stats/StatisticsPage.h"
#include "words/ScheduleReviewDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>
#include <cstdio>

using namespace vezi;

namespace {
// Runs queued layout, paint and timer events five times over about a quarter second, so a widget
// shown just before is laid out when grabbed.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
}

// Renders the widget itself rather than the screen, so this also works on the offscreen platform.
// Each written path goes to stdout and each failure to stderr; false lets main end non-zero.
bool save(QWidget *widget, const QString &path)
{
    settle();
    if (!widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A learner who studied the first lessons most days for two months: each day
// a few new words, then the words the schedule brought back, answered mostly
// right.
void simulateStudy(Database &user)
{
    ReviewStore store(test::settings(), user);
    const Fsrs fsrs;
    // A fixed seed gives every run the same simulated history, and so the same pictures.
    QRandomGenerator rng(7);
    const QStringList lessons{QStringLiteral("vivodu(一) 第1课"), QStringLiteral("vivodu(一) 第2课"),
                              QStringLiteral("vivodu(一) 第3课")};
    // Times are relative to now, so cards fall due around today whenever the pictures are made.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int introduced = 0;
    // Counts down from 60 days ago to yesterday; bounded(7) == 0 skips roughly one day in seven.
    for (int day = 60; day >= 1; --day) {
        if (rng.bounded(7) == 0)
            continue; // a day off
        const qint64 dayStart = now - qint64(day) * Fsrs::MsPerDay;
        // Up to six new words a day and 60 in all. introduced / 20 puts words 0–19 in lesson 1,
        // 20–39 in lesson 2 and 40–59 in lesson 3.
        for (int i = 0; i < 6 && introduced < 60; ++i, ++introduced)
            store.addNew({ItemKind::Word, QStringLiteral("vivodu"), lessons[introduced / 20],
                          QStringLiteral("단어%1").arg(introduced)},
                         QStringLiteral("词%1").arg(introduced));
        // Up to 200 cards due by the middle of that simulated day.
        const auto due = store.dueCards(dayStart + Fsrs::MsPerDay / 2, 200);
        int minute = 0;
        for (const StoredCard &card : due) {
            const int roll = int(rng.bounded(100));
            // roll is 0–99: below 10 gives Again, 10–19 Hard, 20–89 Good and 90–99 Easy, about
            // 10/10/70/10 percent.
            const Rating rating = roll < 10 ? Rating::Again : roll < 20 ? Rating::Hard : roll < 90 ? Rating::Good : Rating::Easy;
            // Reviews start 8 hours after that day's start point, 40 seconds apart, each counted
            // as 8 seconds of work.
            store.gradeCard(card.id, rating, dayStart + 8 * 3600000LL + (minute++) * 40000LL, 8000, fsrs);
        }
        // New cards are graded Good from 9 hours on. minute keeps counting from the reviews, so no
        // two grades of a day share a time.
        for (const StoredCard &card : store.newCards(6))
            store.gradeCard(card.id, Rating::Good, dayStart + 9 * 3600000LL + (minute++) * 40000LL, 12000, fsrs);
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The output folder defaults to the current directory and is created if missing.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    test::TestHome home;
    // The user folder is prepared and these settings are written before MainWindow is built.
    UserFolder::prepare(test::settings());
    IniFile &ini = test::settings();
    ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 0);

    // A virtual audio backend, so nothing is played while drawing.
    ProgramServices about(test::settings(), std::make_shared<VirtualAudioBackend>());
    MainWindow form(about);
    Database *user = about.databases().userDatabase;
    // Without the user library there is nothing to simulate, so the run stops with exit code 1.
    if (!user) {
        std::fprintf(stderr, "the user library is not open\n");
        return 1;
    }
    // The history is written after the window exists but before it is shown and grabbed.
    simulateStudy(*user);
    form.resize(1010, 660);
    form.show();
    bool ok = save(&form, folder + QStringLiteral("/screenshot-today-review.png"));

    ScheduleReviewDialog review(about, *user, &form);
    // If start() finds nothing to review, that picture can't be made and the run counts as failed.
    // revealAnswer brings the answer on screen before the grab.
    if (review.start()) {
        review.show();
        review.revealAnswer();
        // save comes before && ok, so every picture is still tried after an earlier one failed.
        ok = save(&review, folder + QStringLiteral("/screenshot-review-grades.png")) && ok;
        review.close();
    } else {
        ok = false;
    }

    StatisticsPage page;
    page.resize(900, 580);
    ReviewStore store(test::settings(), *user);
    // A fresh ReviewStore over the same library feeds the page, for the current study day and the
    // local UTC offset in seconds.
    page.load(store, StudyDay::current(), QDateTime::currentDateTime().offsetFromUtc());
    page.show();
    ok = save(&page, folder + QStringLiteral("/screenshot-statistics.png")) && ok;
    // Exit code 0 only if all three pictures were written.
    return ok ? 0 : 1;
}
