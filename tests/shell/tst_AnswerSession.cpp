#include "shell/AnswerSession.h"

#include <QtTest>

using namespace vezi;

Q_DECLARE_METATYPE(AnswerSession::Next)
Q_DECLARE_METATYPE(AnswerSession::Move)

class TestAnswerSession : public QObject
{
    Q_OBJECT
private slots:
    void judged_data();
    void judged();
    void verdictFollowsTheLatestAnswer();
    void done_data();
    void done();
};

using Next = AnswerSession::Next;
using Move = AnswerSession::Move;

void TestAnswerSession::judged_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<Next>("next");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<Move>("move");

    QTest::newRow("right, more to come") << true << 5 << Next::Pause << 1 << 1500 << Move::Remove;
    QTest::newRow("wrong, more to come") << false << 5 << Next::Pause << 0 << 3500 << Move::Requeue;
    QTest::newRow("right, two left") << true << 2 << Next::Pause << 1 << 1500 << Move::Remove;
    QTest::newRow("wrong, two left") << false << 2 << Next::Pause << 0 << 3500 << Move::Requeue;
    // The only item left ends the lesson even when it was answered wrong.
    QTest::newRow("right, last item") << true << 1 << Next::LessonDone << 1 << 1500 << Move::Remove;
    QTest::newRow("wrong, last item") << false << 1 << Next::LessonDone << 0 << 3500 << Move::Requeue;
    QTest::newRow("empty drill") << false << 0 << Next::LessonDone << 0 << 3500 << Move::Requeue;
}

void TestAnswerSession::judged()
{
    QFETCH(bool, right);
    QFETCH(int, remaining);
    QFETCH(Next, next);
    QFETCH(int, verdict);
    QFETCH(int, pauseMs);
    QFETCH(Move, move);

    AnswerSession session;
    QCOMPARE(session.judged(right, remaining), next);
    QCOMPARE(session.verdict(), verdict);
    QCOMPARE(session.pauseMs(), pauseMs);
    QCOMPARE(session.move(true), move);
    // Nothing moves when the drill lost its item meanwhile (closed, reloaded).
    QCOMPARE(session.move(false), Move::Stay);
}

void TestAnswerSession::verdictFollowsTheLatestAnswer()
{
    AnswerSession session;
    // Before any answer the current item counts as not yet known.
    QCOMPARE(session.verdict(), 0);
    QCOMPARE(session.move(true), Move::Requeue);

    session.judged(true, 3);
    QCOMPARE(session.move(true), Move::Remove);
    // A wrong answer after a right one must not inherit its verdict or pause.
    session.judged(false, 2);
    QCOMPARE(session.verdict(), 0);
    QCOMPARE(session.pauseMs(), AnswerSession::WrongPauseMs);
    QCOMPARE(session.move(true), Move::Requeue);
    session.judged(true, 2);
    QCOMPARE(session.pauseMs(), AnswerSession::RightPauseMs);
    QCOMPARE(session.move(true), Move::Remove);
}

void TestAnswerSession::done_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("done");
    QTest::newRow("nothing done yet") << 10 << 10 << 0;
    QTest::newRow("part done") << 10 << 3 << 7;
    QTest::newRow("all done") << 10 << 0 << 10;
    QTest::newRow("more rows than the lesson") << 3 << 5 << 0;
    QTest::newRow("no rows count") << 5 << -1 << 5;
}

void TestAnswerSession::done()
{
    QFETCH(int, total);
    QFETCH(int, remaining);
    QFETCH(int, done);
    QCOMPARE(AnswerSession::done(total, remaining), done);
}

QTEST_GUILESS_MAIN(TestAnswerSession)
#include "tst_AnswerSession.moc"
