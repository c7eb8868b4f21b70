// Kills a worker that writes the learner's files with SIGKILL at random
// moments, again and again on the same user folder, and checks after every
// kill that what the worker reported as committed is there and that nothing
// is half-written.  The folder is judged on a copy, so the next worker starts
// on exactly what the kill left behind (journals and temporary files
// included).
//
// VEZI_CRASH_SEED chooses the kill delays (a failure prints the seed in use).

#include "CrashPlan.h"
#include "TestHome.h"

#include "core/IniFile.h"
#include "data/DatabaseFile.h"
#include "data/Secrets.h"
#include "data/db/Statement.h"
#include "data/UserFolder.h"
#include "data/library/LibraryBackup.h"
#include "data/library/UserLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;
using namespace vezi::crash;

namespace {

constexpr int kKillsPerOperation = 34;
constexpr int kMaxDelayMs = 150;
constexpr quint32 kDefaultSeed = 20240611;

quint32 runSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("VEZI_CRASH_SEED").toUInt(&ok);
    return ok ? seed : kDefaultSeed;
}

// Copies a folder with everything in it, hidden files included.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + base.relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(path, target))
            qFatal("cannot copy %s", qPrintable(path));
    }
}

// Judges what a kill left in a user folder.
class Checker
{
public:
    explicit Checker(Op op) : m_op(op) {}

    // The state token of the operation in a user folder; "bad:..." for
    // anything half-written or inconsistent.
    QString stateOf(const QString &home, const std::optional<Report> &last)
    {
        try {
            auto user = openUser(userFile(home), QStringLiteral("CrashCheck"));
            if (const QString fault = integrityFault(*user); !fault.isEmpty())
                return QStringLiteral("bad:integrity:") + fault;
            if (const QString fault = libraryFault(*user); !fault.isEmpty())
                return QStringLiteral("bad:library:") + fault;
            const IniFile settings(configFile(home));
            switch (m_op) {
            case Op::Import:
                return importToken(*user);
            case Op::Rename:
                return renameToken(*user);
            case Op::Restore:
                return libraryToken(*user);
            case Op::Setting:
                return settingToken(settings);
            case Op::Grade:
                return gradeToken(*user);
            case Op::Backup:
                return backupState(home, last);
            case Op::Drill: {
                Database disk(QStringLiteral("DiskCheck"));
                disk.setFileName(tempDbFile(home));
                if (QFileInfo::exists(tempDbFile(home))) {
                    if (const QString fault = integrityFault(disk); !fault.isEmpty())
                        return QStringLiteral("bad:store integrity:") + fault;
                }
                return drillToken(settings, disk, home);
            }
            }
        } catch (const DbError &e) {
            return QStringLiteral("bad:") + e.message();
        }
        return QStringLiteral("bad:unknown operation");
    }

private:
    // Every finished backup file stays a user database; the last one
    // reported holds the marker added just before it.  A file is judged
    // again only when its content changed.
    QString backupState(const QString &home, const std::optional<Report> &last)
    {
        const QDir folder(backupFolder(home));
        for (const QString &name : folder.entryList(QDir::Files)) {
            const QString path = folder.filePath(name);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QStringLiteral("bad:unreadable backup ") + name;
            const bool isLast = last && last->now == name;
            const QByteArray key = name.toUtf8() + '|' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                   + '|' + QByteArray::number(isLast ? last->seq : -1);
            if (m_judged.contains(key))
                continue;
            QString fault;
            if (isLast) {
                LibraryBackup::verifyUserDatabase(path, Secrets::databasePassword(test::settings()));
                fault = backupMarkerFault(path, last->seq);
            } else {
                fault = userDatabaseFault(path);
            }
            if (!fault.isEmpty())
                return QStringLiteral("bad:backup %1: %2").arg(name, fault);
            m_judged.insert(key);
        }
        if (last && last->now != QStringLiteral("-") && !folder.exists(last->now))
            return QStringLiteral("bad:backup %1 missing").arg(last->now);
        return QStringLiteral("-");
    }

    Op m_op;
    QSet<QByteArray> m_judged;
};

QString tail(const QString &text, int lines)
{
    const QStringList all = text.split(u'\n', Qt::SkipEmptyParts);
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(u'\n');
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killsLoseNothing_data()
    {
        QTest::addColumn<int>("op");
        for (Op op : allOps())
            QTest::newRow(qPrintable(opName(op))) << int(op);
    }

    // Each row: a fresh user folder, 34 workers killed at random moments.
    void killsLoseNothing()
    {
        QFETCH(int, op);
        const Op operation = Op(op);
        const quint32 seed = runSeed();
        QRandomGenerator rng(seed ^ (quint32(op) * 0x9e3779b9u));
        QElapsedTimer clock;
        clock.start();

        test::TestHome home;
        QString error;
        QVERIFY2(UserFolder::prepare(test::settings(), &error), qPrintable(error));
        Checker checker(operation);
        QString known = checker.stateOf(home.path(), std::nullopt);
        QVERIFY2(!known.startsWith(QStringLiteral("bad:")), qPrintable(known));
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());

        for (int kill = 0; kill < kKillsPerOperation; ++kill) {
            // The first step of a run varies (the restore worker alternates
            // restores and edits).
            const qint64 base = qint64(kill + 1) * 1000 + rng.bounded(4);
            const int waitLines = 1 + int(rng.bounded(2));
            const int delay = int(rng.bounded(kMaxDelayMs + 1));
            const QString where = QStringLiteral("seed %1, %2, kill %3, %4 ms after report %5")
                                      .arg(seed).arg(opName(operation)).arg(kill).arg(delay).arg(waitLines);

            QProcess worker;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VEZI_HOME"), home.path());
            worker.setProcessEnvironment(env);
            worker.start(QStringLiteral(CRASH_WORKER),
                         {opName(operation), home.path(), QString::number(rng.generate()), QString::number(base)});
            QVERIFY2(worker.waitForStarted(30000), qPrintable(where + QStringLiteral(": no worker")));

            // The worker changes nothing before its first line; from there
            // (or from the line after it, so that kills also reach a run's
            // second step) it runs for the chosen delay.
            QByteArray out;
            while (out.count('\n') < waitLines && worker.state() == QProcess::Running) {
                const bool more = worker.waitForReadyRead(30000);
                out += worker.readAllStandardOutput();
                if (!more)
                    break;
            }
            const bool exited = worker.waitForFinished(delay);
            if (!exited) {
                worker.kill();
                worker.waitForFinished(30000);
            }
            out += worker.readAllStandardOutput();
            const QString output = QString::fromUtf8(out);
            const QString context = where + QStringLiteral("\nworker output (last lines):\n") + tail(output, 6)
                                    + QStringLiteral("\nworker errors:\n")
                                    + tail(QString::fromUtf8(worker.readAllStandardError()), 10);

            // Only whole lines count (each is one write, so there are no others).
            QStringList lines = output.split(u'\n');
            lines.removeLast();
            std::optional<Report> last;
            for (const QString &line : std::as_const(lines)) {
                QVERIFY2(!line.startsWith(QStringLiteral("fault")), qPrintable(context));
                last = parseReport(line);
                QVERIFY2(last.has_value(), qPrintable(context + QStringLiteral("\nunreadable line: ") + line));
            }
            QVERIFY2(!exited, qPrintable(context + QStringLiteral("\nthe worker ended by itself")));
            QVERIFY2(last.has_value(), qPrintable(context + QStringLiteral("\nno report")));
            const QString now = last->now == QStringLiteral("-") ? known : last->now;
            const QStringList allowed{now, last->next};

            const QString copy = scratch.filePath(QStringLiteral("home%1").arg(kill));
            copyFolder(home.path(), copy);
            const QString found = checker.stateOf(copy, last);
            QDir(copy).removeRecursively();
            QVERIFY2(allowed.contains(found),
                     qPrintable(context + QStringLiteral("\nfound %1, expected one of %2")
                                              .arg(found, allowed.join(QStringLiteral(" / ")))));
            known = found;
        }
        qInfo("%s: %d kills in %lld ms (seed %u)", qPrintable(opName(operation)), kKillsPerOperation,
              clock.elapsed(), seed);
    }

    // The case the random kills reach only now and then: a change of the
    // library is killed half-way (its rollback journal, or its write-ahead
    // log, stays), and the next start restores a backup before anything has
    // read the library.  What the old file left beside it must never be
    // played back onto the restored one.
    void restoreAfterInterruptedChange_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("leftBeside");
        QTest::newRow("rollback journal") << false << QStringLiteral("-journal");
        QTest::newRow("write-ahead log") << true << QStringLiteral("-wal");
    }

    void restoreAfterInterruptedChange()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, leftBeside);
        test::TestHome home;
        QString error;
        QVERIFY2(UserFolder::prepare(test::settings(), &error), qPrintable(error));
        const QString backup = backupFolder(home.path()) + QStringLiteral("/before.dat");
        QString expected;
        {
            auto user = openUser(userFile(home.path()), QStringLiteral("User_Data"));
            if (writeAheadLog)
                QVERIFY(useWriteAheadLog(*user));
            UserLibrary(test::settings(), *user, ItemKind::Word).addUnit(QStringLiteral("备份里的单元"));
            LibraryBackup::backup(*user, backup);
            expected = libraryToken(*openUser(backup, QStringLiteral("Expected")));
        }
        // A backup is one file of its own, whatever the library's mode.
        QVERIFY(!QFileInfo::exists(backup + QStringLiteral("-wal")));
        QCOMPARE(journalMode(backup), QStringLiteral("delete"));

        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEZI_HOME"), home.path());
        worker.setProcessEnvironment(env);
        worker.start(QStringLiteral(CRASH_WORKER), {QStringLiteral("interrupt"), home.path(), QStringLiteral("0"),
                                                    QStringLiteral("0")});
        QByteArray out;
        while (!out.contains('\n') && worker.waitForReadyRead(30000))
            out += worker.readAllStandardOutput();
        QCOMPARE(out, QByteArray("holding\n"));
        worker.kill();
        QVERIFY(worker.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(userFile(home.path()) + leftBeside));

        {
            Database user(QStringLiteral("User_Data"));
            user.setFileName(userFile(home.path()));
            user.setPassword(Secrets::databasePassword(test::settings()));
            LibraryBackup::restore(user, backup);
        }
        QString integrity, library, token;
        try {
            auto restored = openUser(userFile(home.path()), QStringLiteral("Restored"));
            integrity = integrityFault(*restored);
            library = libraryFault(*restored);
            token = libraryToken(*restored);
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("the restored library does not open: ") + e.message()));
        }
        QCOMPARE(integrity, QString());
        QCOMPARE(library, QString());
        QCOMPARE(token, expected);
    }

private:
    static QString journalMode(const QString &file)
    {
        auto db = openUser(file, QStringLiteral("ModeCheck"));
        Statement st(db->handle(), QStringLiteral("PRAGMA journal_mode"));
        return st.step() ? st.column(0).toString().toLower() : QString();
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_CrashSafety.moc"
