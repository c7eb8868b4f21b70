/*
 * Fills the user database with due and new cards, then checks that the home page's
 * TodayReviewButton and a session opened through ScheduleReviewDialog start from the same card
 * count. Each row writes its daily limits with ScheduleSettings before the store adds cards, and
 * the form is shown only afterwards, so both read the same stored schedule.
 */
#include "ProgramShell.h"

#include "data/schedule/DailyQueue.h"
#include "data/schedule/ReviewStore.h"
#include "words/ScheduleReviewDialog.h"

#include <QDateTime>
#include <QLabel>
#include <QtTest>

using namespace vezi;

// "今日复习" counts one thing in both places: the home page's button and the
// session it opens start from the same number of cards.
class TestTodayReview : public QObject
{
    Q_OBJECT
private slots:
    void homePageAndSessionCountAlike_data();
    void homePageAndSessionCountAlike();
};

// The counts in the rows are due cards up to the review limit plus new cards up to the new-card
// limit: 4 + min(5, 3) = 7 and min(6, 4) + 2 = 6.
void TestTodayReview::homePageAndSessionCountAlike_data()
{
    QTest::addColumn<int>("due");
    QTest::addColumn<int>("fresh");
    QTest::addColumn<int>("newPerDay");
    QTest::addColumn<int>("reviewsPerDay");
    QTest::addColumn<int>("cards"); // what both show
    // The home page used to show the due cards alone ("到期 4") while the
    // session counted the new ones with them ("剩余 7").
    QTest::newRow("due and new") << 4 << 3 << 20 << 200 << 7;
    QTest::newRow("new-card limit") << 4 << 5 << 3 << 200 << 7;
    QTest::newRow("review limit") << 6 << 2 << 20 << 4 << 6;
    QTest::newRow("new only") << 0 << 3 << 20 << 200 << 3;
}

void TestTodayReview::homePageAndSessionCountAlike()
{
    QFETCH(int, due);
    QFETCH(int, fresh);
    QFETCH(int, newPerDay);
    QFETCH(int, reviewsPerDay);
    QFETCH(int, cards);
    test::ProgramShell shell{QString()};
    ScheduleSettings{newPerDay, reviewsPerDay, 0.9, false}.write(test::settings());
    Database &user = *shell.databases().userDatabase;
    {
        ReviewStore store(test::settings(), user);
        FsrsParameters p;
        p.fuzz = false;
        // Cards graded Good sixty days ago, with fuzz off, are counted as due today.
        const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() - 60 * Fsrs::MsPerDay;
        for (int i = 0; i < due; ++i)
            store.grade({ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第1课"),
                         QStringLiteral("복습%1").arg(i)},
                        QStringLiteral("复习"), Rating::Good, longAgo, 0, Fsrs(p));
        for (int i = 0; i < fresh; ++i)
            store.addNew({ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第2课"),
                          QStringLiteral("새말%1").arg(i)},
                         QStringLiteral("新词"));
    }

    shell.form->show();
    auto *home = shell.form->findChild<TodayReviewButton *>(QStringLiteral("TodayReviewButton"));
    QVERIFY(home);
    // Waits, processing events, until show() has taken effect.
    QTRY_VERIFY(home->isVisible());
    QCOMPARE(home->text(), QStringLiteral("今日复习\n剩余 %1").arg(cards));

    ScheduleReviewDialog session(*shell.services, user);
    QVERIFY(session.start());
    // The session's own count and its progress label must both match the button.
    QCOMPARE(session.session()->remaining(), cards);
    QCOMPARE(session.findChild<QLabel *>(QStringLiteral("ReviewProgressLabel"))->text(),
             QStringLiteral("已复习：0　剩余：%1").arg(cards));
}

QTEST_MAIN(TestTodayReview)
#include "tst_TodayReview.moc"
