#include "FakeDialogs.h"
#include "app/ProgramApplication.h"
#include "core/ErrorBoundary.h"
#include "data/db/DbError.h"

#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace vezi;

// An exception out of a slot or a timer ends at the action's boundary: it is
// told to the learner and the program goes on; nothing reaches Qt's event
// handling.
class TestProgramApplication : public QObject
{
    Q_OBJECT

private slots:
    void exceptionsFromSlotsAreReported_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("database");
        QTest::newRow("Enter in a box, database error") << true << true;
        QTest::newRow("timer, other exception") << false << false;
    }
    void exceptionsFromSlotsAreReported()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, database);
        test::FakeDialogs dialogs;
        // The last resort must stay quiet: the boundary has told the learner.
        test::FakeDialogs lastResort;
        auto *app = qobject_cast<ProgramApplication *>(QCoreApplication::instance());
        app->setDialogs(&lastResort);
        const auto restore = qScopeGuard([app] { app->setDialogs(nullptr); });
        const auto fail = ErrorBoundary::guarded(dialogs, [database] {
            if (database)
                throw DbError(QStringLiteral("数据集没有打开"));
            throw std::runtime_error("bad thing");
        });
        QLineEdit box;
        connect(&box, &QLineEdit::returnPressed, &box, fail);
        if (byKey)
            QTest::keyClick(&box, Qt::Key_Return);
        else
            QTimer::singleShot(0, &box, fail);
        QTRY_COMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(dialogs.shown[0].text.contains(database ? QStringLiteral("数据集没有打开")
                                                        : QStringLiteral("bad thing")));
        // The program still works, and the next failure is told again.
        QTimer::singleShot(0, &box, fail);
        QTRY_COMPARE(dialogs.shown.size(), 2);
        QVERIFY(dialogs.shown[1].text.startsWith(ProgramApplication::messageFor(QString()).left(10)));
        QTest::qWait(10);
        QVERIFY(lastResort.shown.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    ProgramApplication app(argc, argv);
    TestProgramApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProgramApplication.moc"
