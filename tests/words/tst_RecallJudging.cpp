#include "words/RecallJudging.h"

#include <QtTest>

using namespace vezi;

namespace {
const QString kAsk = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kConfirm = QStringLiteral(" 您确认正确记住了吗？");
const QString kStudy = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
} // namespace

class TestRecallJudging : public QObject
{
    Q_OBJECT

private slots:
    // The countdown as the page's timer sees it: the seconds left after a
    // given time, and whether that tick ends the time.
    void countdown_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("timeUp");
        QTest::newRow("at once") << qint64(0) << kAsk + "15" << false;
        QTest::newRow("within the first second") << qint64(999) << kAsk + "15" << false;
        QTest::newRow("one second") << qint64(1000) << kAsk + "14" << false;
        QTest::newRow("last second") << qint64(15999) << kAsk + "0" << false;
        QTest::newRow("sixteen seconds") << qint64(16000) << kStudy << true;
        // A tick that comes late (a busy machine) still ends the time, and
        // the count never starts again from the top.
        QTest::newRow("a minute late") << qint64(61000) << kStudy << true;
        QTest::newRow("seventy-six seconds") << qint64(76000) << kStudy << true;
    }
    void countdown()
    {
        QFETCH(qint64, after);
        QFETCH(QString, prompt);
        QFETCH(bool, timeUp);
        qint64 now = 5000;
        RecallJudging judging([&now] { return now; });
        judging.ask();
        now += after;
        QCOMPARE(judging.tick(), timeUp);
        QCOMPARE(judging.prompt(), prompt);
        QCOMPARE(judging.step(), timeUp ? RecallJudging::Step::Studying : RecallJudging::Step::Asking);
    }

    void timeUpIsToldOnce()
    {
        qint64 now = 0;
        RecallJudging judging([&now] { return now; });
        judging.ask();
        now = 20000;
        QVERIFY(judging.tick());
        QVERIFY(!judging.tick());
        // The next word starts a fresh countdown.
        judging.ask();
        QCOMPARE(judging.prompt(), kAsk + "15");
        QVERIFY(!judging.tick());
    }

    void answersStopTheCountdown()
    {
        qint64 now = 0;
        RecallJudging judging([&now] { return now; });
        judging.ask();
        judging.remembered();
        QCOMPARE(judging.prompt(), kConfirm);
        now = 30000;
        QVERIFY(!judging.tick()); // confirming is not timed
        QCOMPARE(judging.step(), RecallJudging::Step::Confirming);

        judging.ask();
        judging.forgotten();
        QCOMPARE(judging.prompt(), kStudy);
        now = 60000;
        QVERIFY(!judging.tick());
    }
};

QTEST_GUILESS_MAIN(TestRecallJudging)
#include "tst_RecallJudging.moc"
