/*
 * Runs the lesson export frame end to end. It prepares a user folder, points the voice output path
 * at a temporary directory, and builds the main window over a virtual audio backend and fake
 * dialogs. It then opens the export module and triggers the first entry of the Anki button's menu.
 * The fake dialogs answer the save prompt with a queued path. The test checks the file and the two
 * dialogs shown, then reads the package back through an external script to check its decks, cards
 * and media.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/UserFolder.h"
#include "sentences/LessonExportFrame.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

using namespace vezi;

class TestAnkiExportButton : public QObject
{
    Q_OBJECT
private slots:
    void exportsTheChosenLessonBesideTheMp3s();
};

void TestAnkiExportButton::exportsTheChosenLessonBesideTheMp3s()
{
    test::TestHome home;
    test::FakeDialogs dialogs;
    QTemporaryDir out;
    QString error;
    // Runs before any setting is written or any service is built, so those steps start from a
    // prepared folder; on failure the reason is left in error.
    QVERIFY(UserFolder::prepare(test::settings(), &error));
    IniFile &ini = test::settings();
    ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    // OutPath is the temporary directory, which the saved package path and the completion message
    // below are both checked against.
    ini.writeString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), out.path());
    auto about = std::make_unique<ProgramServices>(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    auto main = std::make_unique<MainWindow>(*about);
    // A zero fade lets the frame be looked at right after openModule returns.
    main->host().setFadeDuration(0);
    auto *frame = qobject_cast<LessonExportFrame *>(main->host().openModule(ModuleCode::VoiceOutFrame));
    QVERIFY(frame);
    QCOMPARE(frame->m_lessonLabel->text(), QStringLiteral("vivodu(一) 第1课"));
    QToolButton *button = frame->findChild<QToolButton *>(QStringLiteral("AnkiExportButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("导出Anki"));
    const QList<QAction *> actions = button->menu()->actions();
    // The first of the three entries is the one for the current lesson.
    QCOMPARE(actions.size(), 3);
    // The save dialog proposes the lesson's name beside the MP3s; the learner takes it.
    const QString path = QDir(out.path()).filePath(QStringLiteral("vivodu-vivodu(一) 第1课.apkg"));
    // The fake dialogs hand this path back as the answer to the save dialog.
    dialogs.inputs = {path};
    actions.front()->trigger(); // this lesson

    // On failure, every dialog text shown is printed, which includes any error the export
    // reported.
    QVERIFY2(QFile::exists(path), qPrintable(dialogs.texts().join(u'\n')));
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.front().kind, QStringLiteral("save"));
    QCOMPARE(dialogs.shown.back().kind, QStringLiteral("question"));
    QVERIFY(dialogs.shown.back().text.startsWith(QStringLiteral("Anki卡组导出完成：")));
    QVERIFY(dialogs.shown.back().text.contains(QDir::toNativeSeparators(out.path())));

    QProcess p;
    // Both macros are build definitions; the script is expected to print the package as one JSON
    // object with errors, notes and media keys, within a minute.
    p.start(QStringLiteral(VEZI_PYTHON3), {QStringLiteral(VEZI_READ_APKG), path});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject pkg = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QCOMPARE(pkg["errors"].toArray(), QJsonArray());
    const QJsonArray notes = pkg["notes"].toArray();
    QVERIFY(notes.size() >= 16);
    QCOMPARE(notes.at(0)["cards"].toArray().at(0)["deck"].toString(),
             QStringLiteral("vivodu::vivodu(一)::vivodu(一) 第1课"));
    QCOMPARE(notes.at(0)["cards"].toArray().size(), 2); // bundled words carry their recordings
    // Each note is expected to bring at least one media file.
    QVERIFY(pkg["media"].toObject().size() >= notes.size());
    main->host().closeActiveFrame();
}

QTEST_MAIN(TestAnkiExportButton)
#include "tst_AnkiExportButton.moc"
