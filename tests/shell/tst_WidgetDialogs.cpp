/*
 * Drives WidgetDialogs' modal message box and file dialogs by scheduling a QTimer callback that
 * runs inside the dialog's own event loop. The callback finds the dialog as the active modal
 * widget, checks how it is set up and closes it. Each test sets `seen` in the callback so that a
 * dialog which never opened fails the test. A failing QVERIFY inside the lambda only returns from
 * the lambda, so the file-dialog test closes its dialog through a scope guard to let the blocking
 * call return.
 */
#include "TestHome.h"
#include "core/IniFile.h"
#include "shell/WidgetDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QScopeGuard>
#include <QScreen>
#include <algorithm>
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
        // press is the button the callback clicks, and result is the bool confirm must return for
        // it.
        QTest::newRow("OK") << QMessageBox::Ok << true;
        QTest::newRow("Cancel") << QMessageBox::Cancel << false;
    }
    void confirmIsAnInformationOnTop()
    {
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(bool, result);
        test::TestHome home;
        WidgetDialogs dialogs(test::settings());
        bool seen = false;
        // A zero-delay timer fires once confirm's modal loop is running, so the box can be
        // inspected while it is open; the test stays blocked in confirm until the click closes the
        // box.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
            QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            box->button(press)->click();
        });
        QCOMPARE(dialogs.confirm(QStringLiteral("提示"), QStringLiteral("课\r\n已经学习完")), result);
        QVERIFY(seen);
    }

    // The backup asks about an existing file itself: the file dialog must
    // not ask first.
    void saveDialogLeavesTheOverwriteQuestionToTheProgram()
    {
        test::TestHome home;
        WidgetDialogs dialogs(test::settings());
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            // Rejecting acts as the user cancelling, which saveFile reports as an empty string.
            dialog->reject();
        });
        QCOMPARE(dialogs.saveFile(QStringLiteral("vezi资料备份"), home.path(), QStringLiteral("*.dat")), QString());
        QVERIFY(seen);
    }
    // Our file dialogs show the folder in detail, large enough that a long
    // file name is not cut: the name column gets the width the other
    // columns leave, and every column fits without scrolling sideways.
    void fileDialogsShowWholeNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open") << "open";
        QTest::newRow("save") << "save";
        QTest::newRow("folder") << "folder";
    }
    void fileDialogsShowWholeNames()
    {
        QFETCH(QString, kind);
        test::TestHome home;
        // The long mixed-script name sets, by its pixel width, how wide the name column must be.
        const QString longName = QStringLiteral("vivodu(一) 第12课 单词表 2026-12-13.xlsx");
        QDir(home.path()).mkpath(QStringLiteral("sub"));
        QFile file(QDir(home.path()).filePath(longName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        WidgetDialogs dialogs(test::settings());
        bool seen = false;
        // The 50 ms delay, and the further 50 ms wait below, give the view time to lay out before
        // its columns are measured.
        QTimer::singleShot(50, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The guard rejects the dialog on every exit from the lambda, a failed check included,
            // so the blocking call always returns.
            const auto closing = qScopeGuard([dialog] { dialog->reject(); });
            seen = true;
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->viewMode(), QFileDialog::Detail);
            // Large, but never larger than the screen.
            const QSize room = dialog->screen()->availableGeometry().size();
            // The width must be at least 760 or 85 % of the screen width, whichever is smaller: on
            // a screen 1280 wide 85 % is 1088, so 760 applies; on one 800 wide the bound is 680.
            QVERIFY2(dialog->width() >= std::min(760, room.width() * 85 / 100)
                         && dialog->width() <= room.width() && dialog->height() <= room.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
            auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(details && details->isVisible());
            QTest::qWait(50);
            QHeaderView *header = details->header();
            QVERIFY(header->count() >= 2);
            // Adds 40 pixels of slack to the text width for the cell's margins.
            const int nameWidth = details->fontMetrics().horizontalAdvance(longName) + 40;
            QVERIFY2(header->sectionSize(0) >= nameWidth && header->sectionSize(0) >= details->viewport()->width() / 2,
                     qPrintable(QStringLiteral("%1 < %2 or half of %3")
                                    .arg(header->sectionSize(0)).arg(nameWidth).arg(details->viewport()->width())));
            // A total header length within the viewport means no sideways scrolling.
            QVERIFY(header->length() <= details->viewport()->width());
            for (int column = 1; column < header->count(); ++column)
                if (!header->isSectionHidden(column))
                    QVERIFY(header->sectionSize(column) >= header->sectionSizeHint(column));
        });
        QString chosen;
        if (kind == QLatin1String("open"))
            chosen = dialogs.openFile(QStringLiteral("打开"), home.path(), QStringLiteral("Excel (*.xlsx)"));
        else if (kind == QLatin1String("save"))
            chosen = dialogs.saveFile(QStringLiteral("vezi资料备份"), home.path(), QStringLiteral("*.xlsx"));
        else
            chosen = dialogs.chooseFolder(QStringLiteral("选择文件夹"), home.path());
        QVERIFY(seen);
        // Every path rejects the dialog, so each of the three calls returns an empty string.
        QCOMPARE(chosen, QString());
    }
};

QTEST_MAIN(TestWidgetDialogs)
#include "tst_WidgetDialogs.moc"
