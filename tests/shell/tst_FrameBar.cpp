/*
 * Checks a bar of titled groups where at most one is open at a time. Each group has a factory that
 * builds its frame when it opens. Opening another group closes the open one, emits groupClosed,
 * and discards the old frame. A click on the open group's title closes everything. openGroup opens
 * without emitting groupClicked and does nothing when the group is already open.
 */
#include "shell/FrameBar.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vezi;

class TestFrameBar : public QObject
{
    Q_OBJECT
private slots:
    void oneGroupOpenAtATime();
    void clickingTheOpenTitleClosesAll();
    void programOpenIsNoClick();
};

namespace {
// Each factory call increments *made and names its frame "Frame" plus the index, so a test can
// count builds and tell the frames apart.
void addGroups(FrameBar &bar, int count, int *made)
{
    for (int i = 0; i < count; ++i)
        bar.addGroup(QStringLiteral("G%1").arg(i), [i, made](QWidget *parent) {
            ++*made;
            auto *w = new QWidget(parent);
            w->setObjectName(QStringLiteral("Frame%1").arg(i));
            return w;
        });
}
} // namespace

void TestFrameBar::oneGroupOpenAtATime()
{
    FrameBar bar;
    int made = 0;
    addGroups(bar, 3, &made);
    // -1 means no group is open.
    QCOMPARE(bar.openIndex(), -1);
    QSignalSpy opened(&bar, &FrameBar::groupOpened);
    QSignalSpy closed(&bar, &FrameBar::groupClosed);

    bar.titleButton(1)->click();
    QCOMPARE(bar.openIndex(), 1);
    QCOMPARE(bar.openFrame()->objectName(), QStringLiteral("Frame1"));
    QPointer<QWidget> first = bar.openFrame();

    bar.titleButton(2)->click();
    QCOMPARE(bar.openIndex(), 2);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), 1);
    QCOMPARE(opened.count(), 2);
    // Two builds for two openings: a frame is built only when its group opens.
    QCOMPARE(made, 2);
    // The discarded frame goes away.
    QTRY_VERIFY(first.isNull());
    QVERIFY(bar.titleButton(2)->isChecked());
    QVERIFY(!bar.titleButton(1)->isChecked());
}

void TestFrameBar::clickingTheOpenTitleClosesAll()
{
    FrameBar bar;
    int made = 0;
    addGroups(bar, 2, &made);
    QSignalSpy clicked(&bar, &FrameBar::groupClicked);
    bar.titleButton(0)->click();
    bar.titleButton(0)->click();
    // Both clicks emit groupClicked, including the second one, which closes the group.
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(bar.openIndex(), -1);
    QVERIFY(!bar.openFrame());
    QVERIFY(!bar.titleButton(0)->isChecked());
    bar.titleButton(0)->click();
    QCOMPARE(bar.openIndex(), 0);
    // Reopening group 0 builds a new frame, so a closed group's frame is not reused.
    QCOMPARE(made, 2);
}

void TestFrameBar::programOpenIsNoClick()
{
    FrameBar bar;
    int made = 0;
    addGroups(bar, 2, &made);
    QSignalSpy clicked(&bar, &FrameBar::groupClicked);
    QSignalSpy opened(&bar, &FrameBar::groupOpened);
    bar.openGroup(1);
    bar.openGroup(1); // already open: nothing new
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(made, 1);
    bar.setGroupTitle(0, QStringLiteral("韩语发音"));
    QCOMPARE(bar.groupTitle(0), QStringLiteral("韩语发音"));
}

QTEST_MAIN(TestFrameBar)
#include "tst_FrameBar.moc"
