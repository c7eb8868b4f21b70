/*
 * Opens the real widget dialogs and inspects them while they are up. A zero-delay timer is queued
 * before each blocking call. It fires inside the dialog's own event loop, finds the dialog as the
 * active modal widget, checks its icon, buttons, flags or options, and then closes it. The `seen`
 * flag proves the timer ran while a dialog was shown. The value returned by the blocking call is
 * checked only after the dialog has closed.
 */
#include "TestHome.h"
#include "ui/WidgetDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace vezi;

class TestWidgetDialogs : public QObject
{
    Q_OBJECT

private slots:
    // "Lesson done" choices: information icon, OK and Cancel, on top.
    void confirmIsAnInformationOnTop_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<bool>("result");
        QTest::newRow("OK") << QMessageBox::Ok << true;
        QTest::newRow("Cancel") << QMessageBox::Cancel << false;
    }
    void confirmIsAnInformationOnTop()
    {
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(bool, result);
        test::TestHome home;
        WidgetDialogs dialogs;
        bool seen = false;
        // The lambda captures `seen` and the fetched `press` by reference; this is valid because
        // confirm() blocks until the box closes.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
            QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // The data row's button decides what confirm() returns: Ok gives true and Cancel gives
            // false.
            box->button(press)->click();
        });
        QCOMPARE(dialogs.confirm(QStringLiteral("提示"), QStringLiteral("课\r\n已经学习完")), result);
        // Fails if confirm() returned without ever showing a modal message box.
        QVERIFY(seen);
    }

    // The backup asks about an existing file itself: the file dialog must
    // not ask first.
    void saveDialogLeavesTheOverwriteQuestionToTheProgram()
    {
        test::TestHome home;
        WidgetDialogs dialogs;
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            // Rejecting the dialog makes saveFile() return an empty string, which is what the
            // comparison expects.
            dialog->reject();
        });
        QCOMPARE(dialogs.saveFile(QStringLiteral("vezi资料备份"), home.path(), QStringLiteral("*.dat")), QString());
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestWidgetDialogs)
#include "tst_WidgetDialogs.moc"
