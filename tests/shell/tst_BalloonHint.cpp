/*
 * Checks the balloon hint widget's behaviour: it hides itself when its timer runs out and emits
 * hintHidden once, places its body above and right of a spot on a widget's lower edge, flips below
 * when there is no room above, and hides on a click. It also checks that the program's services
 * hold one balloon that is a window of its own.
 */
#include "shell/BalloonHint.h"
#include "TestHome.h"
#include "app/ProgramServices.h"
#include "media/VirtualAudioBackend.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vezi;

class TestBalloonHint : public QObject
{
    Q_OBJECT
private slots:
    void hidesItselfAfterItsTime();
    void pointsAtTheLowerEdgeFromAboveRight();
    void flipsBelowWithoutRoomAbove();
    void clickHides();
    void programKeepsOneBalloon();
};

void TestBalloonHint::hidesItselfAfterItsTime()
{
    QWidget host;
    host.setGeometry(100, 300, 200, 100);
    host.show();
    BalloonHint hint;
    QSignalSpy hidden(&hint, &BalloonHint::hintHidden);
    hint.showFor(&host, QStringLiteral("点击这里，选择学习课程！"), BalloonHint::defaultTitle(), 50);
    QVERIFY(hint.isVisible());
    QCOMPARE(hint.title(), QStringLiteral("提示："));
    QCOMPARE(hint.text(), QStringLiteral("点击这里，选择学习课程！"));
    QTRY_VERIFY_WITH_TIMEOUT(!hint.isVisible(), 2000);
    QCOMPARE(hidden.count(), 1);

    // The default time is the program's 5000 ms.
    hint.showFor(&host, QStringLiteral("x"));
    // The timer is looked up by its object name, so the name "HideTimer" in BalloonHint must stay
    // as it is.
    auto *timer = hint.findChild<QTimer *>(QStringLiteral("HideTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    hint.hideHint();
    QVERIFY(!timer->isActive());
}

void TestBalloonHint::pointsAtTheLowerEdgeFromAboveRight()
{
    QWidget window;
    window.setGeometry(100, 300, 400, 200);
    auto *button = new QPushButton(QStringLiteral("首页[F12]"), &window);
    button->setGeometry(150, 120, 100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    BalloonHint hint;
    hint.showFor(button, QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"));
    // The spot is the middle of the button's lower edge: (50, 30) on a 100×30 button, mapped to
    // screen coordinates.
    const QPoint spot = button->mapToGlobal(QPoint(50, 30));
    QCOMPARE(hint.spot(), spot);
    QVERIFY(hint.pointsDown());
    const QRect g = hint.geometry();
    // QRect::bottom() is inclusive (top + height − 1), hence the + 1 to reach the spot.
    QCOMPARE(g.bottom() + 1, spot.y());        // the tail ends on the spot
    QVERIFY(g.left() < spot.x());              // the body starts a little left of it...
    // A right edge past spot.x + width/2 means most of the body lies right of the spot.
    QVERIFY(g.right() > spot.x() + g.width() / 2); // ...and extends to the right
}

void TestBalloonHint::flipsBelowWithoutRoomAbove()
{
    BalloonHint hint;
    // At y = 2 there is no room above for the body, so it goes below and its top sits on the spot.
    hint.showAt(QPoint(200, 2), QStringLiteral("text"));
    QVERIFY(!hint.pointsDown());
    QCOMPARE(hint.geometry().top(), 2);
    hint.hideHint();
}

void TestBalloonHint::clickHides()
{
    BalloonHint hint;
    hint.showAt(QPoint(300, 300), QStringLiteral("text"));
    QVERIFY(hint.isVisible());
    QTest::mouseClick(&hint, Qt::LeftButton, {}, QPoint(hint.width() / 2, 10));
    QVERIFY(!hint.isVisible());
}

void TestBalloonHint::programKeepsOneBalloon()
{
    test::TestHome home;
    ProgramServices program(test::settings(), std::make_shared<VirtualAudioBackend>());
    BalloonHint *a = &program.hint();
    QVERIFY(!a->isVisible());
    QVERIFY(!a->parentWidget()); // a window of its own, over any other
    // Each call to hint() returns the same object.
    QCOMPARE(&program.hint(), a);
}

QTEST_MAIN(TestBalloonHint)
#include "tst_BalloonHint.moc"
