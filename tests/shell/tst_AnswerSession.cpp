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
    void enterDuringTheVerdictNeverJudges();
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
    QTest::newRow("wrong, more to come") << false << 5 << Next::WaitForLearner << 0 << 3500 << Move::Requeue;
    QTest::newRow("right, two left") << true << 2 << Next::Pause << 1 << 1500 << Move::Remove;
    QTest::newRow("wrong, two left") << false << 2 << Next::WaitForLearner << 0 << 3500 << Move::Requeue;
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

// Between a verdict and the next item Enter moves on and never judges; a
// wrong answer waits for the learner unless asked to go on by itself.
void TestAnswerSession::enterDuringTheVerdictNeverJudges()
{
    using Enter = AnswerSession::Enter;
    AnswerSession session;
    QCOMPARE(session.enter(), Enter::Judge);
    QVERIFY(!session.showingVerdict());
    QCOMPARE(session.judged(false, 5), Next::WaitForLearner);
    QCOMPARE(session.enter(), Enter::MoveOn);
    QCOMPARE(session.move(true), Move::Requeue);
    QCOMPARE(session.enter(), Enter::Judge);

    QCOMPARE(session.judged(false, 5, true), Next::Pause);
    QCOMPARE(session.pauseMs(), AnswerSession::WrongPauseMs);
    QCOMPARE(session.enter(), Enter::MoveOn);
    session.clear();
    QCOMPARE(session.enter(), Enter::Judge);

    QCOMPARE(session.judged(true, 5), Next::Pause);
    QCOMPARE(session.enter(), Enter::MoveOn);
    session.move(false);
    QCOMPARE(session.enter(), Enter::Judge);

    // After the lesson's last item the question decides; Enter does nothing.
    QCOMPARE(session.judged(true, 1), Next::LessonDone);
    QCOMPARE(session.enter(), Enter::Ignore);
    session.clear();
    QCOMPARE(session.enter(), Enter::Judge);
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
