// Damaged data files: missing, cut short, locked with another password, or
// not ours at all.  With one shipped or user file damaged at a time the
// program starts, every module opens, the damage is reported in the program's
// own words where a module needs the file, and nothing crashes.

#include "FakeDialogs.h"
#include "TestHome.h"

#include "shell/ModuleFrame.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "shell/BalloonHint.h"

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;

namespace {

// Copies every file, hidden ones included, from all subfolders, keeping each file's path relative
// to `from`. It stops at the first file that fails to copy, and QFile::copy fails when the target
// already exists.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

// PlainDatabase is used only in the extra u_Data.dat row, not crossed with every file.
enum class Damage { Missing, Truncated, WrongPassword, PlainDatabase, RandomBytes };

// Writes the damaged form of `path` (the original is kept by the caller).
void damage(const QString &path, Damage kind)
{
    QFile original(path);
    QByteArray bytes;
    // If the original cannot be read, bytes stays empty and Truncated writes an empty file.
    if (original.open(QIODevice::ReadOnly))
        bytes = original.readAll();
    original.close();
    // Removing the file first means the database cases create a new file rather than opening the
    // old one.
    QFile::remove(path);
    switch (kind) {
    case Damage::Missing:
        return;
    case Damage::Truncated: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Keeps the first third, so a 90-byte file becomes 30 bytes.
        f.write(bytes.left(bytes.size() / 3));
        return;
    }
    case Damage::WrongPassword:
    case Damage::PlainDatabase: {
        Database db(QStringLiteral("damage"));
        db.setFileName(path);
        // An empty password produces an unlocked database that holds none of the expected tables.
        db.setPassword(kind == Damage::WrongPassword ? QByteArray("not the password") : QByteArray());
        db.setCreateIfMissing(true);
        db.execute(QStringLiteral("CREATE TABLE Other (A TEXT, B INTEGER)"));
        db.disconnect();
        return;
    }
    case Damage::RandomBytes: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray junk(64 * 1024, '\0');
        quint32 x = 12345;
        for (char &c : junk) {
            // This linear congruential step with a fixed seed gives the same bytes on every run,
            // and only the top byte of each state is kept.
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        // A fixed header is written in front of 64 KiB of generated bytes.
        f.write("\x89PNG\r\n\x1a\n" + junk);
        return;
    }
    }
}

} // namespace

class TestBadData : public QObject
{
    Q_OBJECT

    QTemporaryDir m_share;
    // Read at construction so that cleanupTestCase can put back whatever was set before.
    QByteArray m_previousShare = qgetenv("VEZI_SHARE");

private slots:
    void initTestCase()
    {
        // Windows are closed after every row, and this keeps that from ending the application.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(copyTree(QStringLiteral(VEZI_TEST_SHARE), m_share.path()));
        // Points the program at the private copy, so damaging a file never touches the shipped
        // test data.
        qputenv("VEZI_SHARE", m_share.path().toUtf8());
    }
    void cleanupTestCase()
    {
        qputenv("VEZI_SHARE", m_previousShare);
    }

    void everyModuleSurvives_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("userFile");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("modules"); // the modules that read the file

        using namespace ModuleCode;
        // Each of the 8 files is crossed with these 4 kinds, which gives 32 rows and then one
        // extra row.
        const QList<QPair<const char *, Damage>> kinds{
            {"missing", Damage::Missing},
            {"truncated", Damage::Truncated},
            {"wrong password", Damage::WrongPassword},
            {"not a database", Damage::RandomBytes}};
        const QList<int> lessonModules{WordFrame01, WordFrame02, TextFrame01, VoiceRepeatFrame,
                                       VoiceOutFrame, GameFrame1, GameFrame2};
        const QList<std::tuple<QString, bool, QList<int>>> files{
            {"data/m_Data.dat", false, lessonModules},
            {"data/vivodu_c.dat", false, {WordFrame01, WordFrame02, VoiceRepeatFrame, VoiceOutFrame, GameFrame1, GameFrame2}},
            {"data/vivodu_j.dat", false, {TextFrame01}},
            {"data/VoiceDB.dat", false, {VoiceFrame2, VoiceFrame3}},
            {"data/Resource.dat", false, {GameFrame1, GameFrame2}},
            {"data/GData.dat", false, {VoiceFrame1}},
            {"data/RuDiDuz.Dat", false, {WordFrame01, ReadTranFrame}},
            {"data/u_Data.dat", true, {UserWordFrame, UserSentenceFrame, WordFrame01}}};
        for (const auto &[file, user, modules] : files)
            for (const auto &[name, kind] : kinds)
                QTest::addRow("%s %s", qPrintable(file), name) << file << user << int(kind) << modules;
        // A plain database of another program in place of the learner's library.
        QTest::addRow("data/u_Data.dat plain database")
            << QStringLiteral("data/u_Data.dat") << true << int(Damage::PlainDatabase)
            << QList<int>{UserWordFrame, UserSentenceFrame};
    }

    void everyModuleSurvives()
    {
        QFETCH(QString, file);
        QFETCH(bool, userFile);
        QFETCH(int, kind);
        QFETCH(QList<int>, modules);

        test::TestHome home;
        test::FakeDialogs dialogs;
        test::settings().writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        UserFolder::prepare(test::settings());

        // User files live under the test home, and shipped files live in the private share copy.
        const QString path = userFile ? home.file(file) : m_share.filePath(file);
        const QString kept = path + QStringLiteral(".kept");
        // Fails if a .kept file is left over from an earlier row.
        QVERIFY(QFile::copy(path, kept));
        damage(path, Damage(kind));
        // The guard puts the original back when the slot returns, including an early return after
        // a failed check.
        auto restore = qScopeGuard([&] {
            QFile::remove(path);
            QFile::rename(kept, path);
        });

        {
            ProgramServices about(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
            MainWindow form(about);
            // A zero fade duration keeps module switches from waiting on an animation.
            form.host().setFadeDuration(0);
            form.show();
            QTest::qWait(50);
            // Only the modules listed as reading the damaged file are opened.
            for (const int code : modules) {
                const auto info = about.modules().find(code);
                QVERIFY2(info && info->createFrame, "module not registered");
                form.host().openModule(code);
                // Lesson loading runs from the frame's "Timer1": wait for it.
                if (ModuleFrame *frame = form.host().activeFrame())
                    if (auto *load = frame->findChild<QTimer *>(QStringLiteral("Timer1")))
                        QTRY_VERIFY_WITH_TIMEOUT(!load->isActive(), 5000);
                QTest::qWait(20);
            }
            form.host().closeActiveFrame();
            about.hint().hideHint();
        }

        // Every dialog shown must carry a message, and a failure names the dialog kind.
        for (const auto &shown : dialogs.shown)
            QVERIFY2(!shown.text.trimmed().isEmpty(), qPrintable(shown.kind));
        // A damaged lesson book or catalogue is reported.
        if (!userFile && (file.contains(QStringLiteral("vivodu")) || file.contains(QStringLiteral("m_Data"))))
            QVERIFY2(!dialogs.shown.isEmpty(), "the damage went unreported");
    }
};

QTEST_MAIN(TestBadData)
#include "tst_BadData.moc"
