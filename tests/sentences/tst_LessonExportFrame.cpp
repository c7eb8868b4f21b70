/*
 * Tests the MP3 export frame inside a running program shell. The tests cover its registration,
 * controls loaded from settings, a full export with its closing dialog, stopping, failures, the
 * lesson menu, control layout, Anki deck export and the output folder dialog. Shell creates the
 * temporary output folder before the program, so its settings hook can store that folder as
 * OutPath along with a home page and other VoiceOut keys. open() shows the frame through the
 * module host and shortens its three timers to 1 ms, so exports finish quickly inside the event
 * loop. The shell's fake dialogs give the replies through answers, inputs and desktopOpens. They
 * record in shown and opened what the frame asked for.
 */
#include "ProgramShell.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/LessonMenus.h"
#include "shell/LessonPopupMenu.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/AudioFileReader.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/UserFolder.h"
#include "sentences/ExportFolderDialog.h"
#include "sentences/LessonExportFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QAction>
#include <QImage>
#include <QTreeView>
#include <QFileInfo>
#include <QUrl>
#include <QtTest>

using namespace vezi;

namespace {
// Settings section for every export key these tests read or write.
const QString kSection = QStringLiteral("VoiceOut");

// Length in milliseconds from frames and sample rate, or -1 when the file cannot be opened.
double fileLengthMs(const QString &path)
{
    AudioFileReader r;
    return r.open(path) ? double(r.frames()) * 1000.0 / r.sampleRate() : -1;
}

QStringList lyricLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringList lines = QString::fromUtf8(b).split(QStringLiteral("\r\n"));
    // Drops the element after the final CRLF. Unlike a plain item parse, header and trailer lines
    // stay, so callers count all of them.
    lines.removeLast();
    return lines;
}

// The export folder, made before the program so that its settings name it.
struct ExportFolder
{
    // ExportFolder comes before ProgramShell in Shell's base list and is built first, so out
    // already exists when the settings hook captures its path.
    QTemporaryDir out;
};

struct Shell : ExportFolder, test::ProgramShell
{
    // A reference to ProgramShell's form. It stays valid as long as the shell does.
    std::unique_ptr<MainWindow> &main = form; // the name these tests use

    Shell()
        : ProgramShell(kSection, [outPath = out.path()](IniFile &ini) {
            ini.writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"), QStringLiteral("https://vezi.test/"));
            ini.writeString(kSection, QStringLiteral("OutPath"), outPath);
            ini.writeInteger(kSection, QStringLiteral("JGTime"), 1);
            ini.writeInteger(kSection, QStringLiteral("ActTTS_YS_Convert"), 1);
        })
    {
    }
    // The destructor body runs before the ProgramShell base is destroyed, so the frame is closed
    // while the main window and host still exist.
    ~Shell()
    {
        main->host().closeActiveFrame();
    }

    LessonExportFrame *open()
    {
        // qobject_cast yields null when the opened module is not a LessonExportFrame, and open()
        // passes that null on.
        auto *frame = qobject_cast<LessonExportFrame *>(main->host().openModule(ModuleCode::VoiceOutFrame));
        if (!frame)
            return nullptr;
        // 1 ms intervals let the speak and advance steps run back to back, so a whole lesson
        // exports within the test timeouts.
        for (QTimer *t : {frame->m_firstSpeakTimer, frame->m_secondSpeakTimer, frame->m_advanceTimer})
            t->setInterval(1);
        return frame;
    }
};
} // namespace

class TestVoiceOutFrame : public QObject
{
    Q_OBJECT
private slots:
    void registered()
    {
        test::TestHome home;
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>());
        const auto info = services.modules().find(ModuleCode::VoiceOutFrame);
        QVERIFY(info);
        QCOMPARE(info->caption, QStringLiteral("MP3制作"));
        QCOMPARE(info->frameName, QStringLiteral("VoiceOutFrame"));
    }

    void opensWithTheSettings()
    {
        Shell shell;
        // These settings are written after the shell exists but before open(), so the frame loads
        // them as it builds its controls.
        test::settings().writeInteger(kSection, QStringLiteral("QwSpeakCiShu"), 3);
        test::settings().writeInteger(kSection, QStringLiteral("LrcOutputFormat"), 1);
        LessonExportFrame *f = shell.open();
        QVERIFY(f);
        QCOMPARE(shell.main->host().activeModuleCode(), ModuleCode::VoiceOutFrame);
        QCOMPARE(f->objectName(), QStringLiteral("VoiceOutFrame"));
        QCOMPARE(f->m_koreanCountLabel->text(), QStringLiteral("韩语发音次数:"));
        QCOMPARE(f->m_koreanCountSpin->value(), 3);
        // LrcOutputFormat 1 selects the ANSI entry of the encoding box.
        QCOMPARE(f->m_lyricEncodingCombo->currentText(), QStringLiteral("ANSI格式编码"));
        QCOMPARE(f->m_orderCombo->itemText(1), QStringLiteral("汉语→韩语"));
        QCOMPARE(f->m_audioParamsCombo->currentText(), QStringLiteral("128kBPS, 44kHz, Stereo"));
        QCOMPARE(f->m_outFolderEdit->text(), shell.out.path());
        QCOMPARE(f->m_lessonLabel->text(), QStringLiteral("vivodu(一) 第1课"));
        // The Korean label is filled after the frame opens, so the test polls for it.
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        QCOMPARE(f->m_progressBar->value(), 0);
        QVERIFY(f->m_progressBar->maximum() >= 16);
        QCOMPARE(f->m_elapsedLabel->text(), QStringLiteral("00:00:00"));

        // Choosing Chinese first also ticks "汉语发音"; controls write at once.
        f->m_speakChineseCheck->setChecked(false);
        f->m_orderCombo->setCurrentIndex(1);
        QVERIFY(f->m_speakChineseCheck->isChecked());
        // Changing a control writes the settings immediately, with no separate save step.
        QCOMPARE(test::settings().readInteger(kSection, QStringLiteral("FirstSpeak"), 0), 1);
        QCOMPARE(test::settings().readBool(kSection, QStringLiteral("SpeakChinese"), false), true);
        f->m_chineseCountSpin->setValue(4);
        QCOMPARE(test::settings().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 0), 4);
    }

    void exportsAWordLesson()
    {
        Shell shell;
        test::settings().writeInteger(kSection, QStringLiteral("QwSpeakCiShu"), 2);
        test::settings().writeInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1);
        LessonExportFrame *f = shell.open();
        QVERIFY(f);
        QTRY_VERIFY2(!f->m_koreanLabel->text().isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        // The progress bar's maximum is read before starting and used as the item count.
        const int items = f->m_progressBar->maximum();
        f->m_startButton->click();
        // While an export runs, the button reads as stop, the speak panel is disabled and the host
        // is in auto-play. All three are restored at the end.
        QVERIFY(f->isExporting());
        QCOMPARE(f->m_startButton->text(), QStringLiteral("停 止"));
        QVERIFY(!f->m_speakPanel->isEnabled());
        QVERIFY(shell.main->host().autoPlay());
        // The export advances on timers, so the test waits in the event loop for up to 60 s.
        QTRY_VERIFY_WITH_TIMEOUT(!f->isExporting(), 60000);
        QCOMPARE(f->m_startButton->text(), QStringLiteral("开 始"));
        QVERIFY(f->m_speakPanel->isEnabled());
        QVERIFY(!shell.main->host().autoPlay());
        const QString mp3 = shell.out.filePath(QStringLiteral("vivodu-单词/vivodu(一) 第1课.mp3"));
        QCOMPARE(f->outputFile(), mp3);
        // The end is said: the files, their folder, and an offer to open it
        // (answered No here, so nothing is opened).
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QCOMPARE(shell.dialogs.shown[0].kind, QStringLiteral("question"));
        const QString said = shell.dialogs.shown[0].text;
        QVERIFY2(said.startsWith(QStringLiteral("MP3制作完成。")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("vivodu(一) 第1课.mp3")) && said.contains(QStringLiteral("vivodu(一) 第1课.lrc"))
                     && said.contains(QDir::toNativeSeparators(QFileInfo(mp3).absolutePath())),
                 qPrintable(said));
        const double length = fileLengthMs(mp3);
        // The running time the frame kept matches the length of the written MP3 within 100 ms.
        QVERIFY(qAbs(length - double(f->runningMs())) < 100);
        const QStringList lines = lyricLines(f->lyricFile());
        // The lyric file has 7 header lines, two lines per item because the Korean count is 2, and
        // 3 trailer lines.
        QCOMPARE(lines.size(), 7 + 2 * items + 3);
        QCOMPARE(lines[0], QStringLiteral("[ti:vivodu(一) 第1课]"));
        // The last trailer line is stamped 3000 ms after the running time.
        QVERIFY(lines.last().startsWith(QStringLiteral("[") + VoiceOut::lrcTimestamp(f->runningMs() + 3000)));
        // "ok.wav" on the effects player at the end.
        QVERIFY(shell.services->soundPlay()->isLoaded(2));
    }

    // The lesson label opens the lesson menu of the kind being exported, but
    // not while an export runs.
    void lessonLabelOpensTheMenuUnlessExporting()
    {
        Shell shell;
        LessonExportFrame *f = shell.open();
        QVERIFY(f);
        shell.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.main.get()));
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        LessonMenus *menus = shell.main->lessonMenus();
        // The menus are built in the background. They are waited for before the word menu is
        // taken, so its visibility can be checked.
        menus->waitForBuilds();
        QMenu *words = menus->wordMenu();

        f->m_startButton->click();
        QVERIFY(f->isExporting());
        // A click on the label during an export must leave the menu closed.
        QTest::mouseClick(f->m_lessonLabel, Qt::LeftButton);
        QVERIFY(!words->isVisible());
        // With 1 ms timers the export may already be over, so stop is clicked only if it still
        // runs. A click on a finished export would start a new one.
        if (f->isExporting())
            f->m_startButton->click();
        QTRY_VERIFY(!f->isExporting());

        QTest::mouseClick(f->m_lessonLabel, Qt::LeftButton);
        QTRY_VERIFY(words->isVisible());
        QVERIFY(!menus->sentenceMenu()->isVisible());
        words->hide();
    }

    void finishedExportOpensItsFolder()
    {
        Shell shell;
        LessonExportFrame *f = shell.open();
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        // Answering yes to the closing question makes the frame open the output folder. The fake
        // records that folder as a local file URL.
        shell.dialogs.answers = {true};
        f->m_startButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->isExporting(), 60000);
        QCOMPARE(shell.dialogs.opened, (QList<QUrl>{QUrl::fromLocalFile(QFileInfo(f->outputFile()).absolutePath())}));
        // A desktop without a file manager: that is said too.
        shell.dialogs.desktopOpens = false;
        shell.dialogs.answers = {true};
        f->m_startButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->isExporting(), 60000);
        QVERIFY2(shell.dialogs.texts().last().startsWith(QStringLiteral("无法打开文件夹")),
                 qPrintable(shell.dialogs.texts().last()));
    }

    void stopDuringTheFirstItem()
    {
        Shell shell;
        // Lyrics are switched on so that a stopped export still writes its lyric file.
        test::settings().writeBool(kSection, QStringLiteral("OutLrc"), true);
        LessonExportFrame *f = shell.open();
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        f->m_startButton->click();
        // Waits until some audio has been written, then clicks again to stop during the first
        // item.
        QTRY_VERIFY(f->runningMs() > 0);
        f->m_startButton->click();
        QVERIFY(!f->isExporting());
        QVERIFY(f->m_progressBar->value() <= 2);
        const double length = fileLengthMs(f->outputFile());
        QVERIFY(length > 0);
        QVERIFY(length < 15000);
        // Ten lines are the 7 header and 3 trailer lines, so the lyric file is complete even if no
        // item line was written.
        QVERIFY(lyricLines(f->lyricFile()).size() >= 10);
        // Nothing fires afterwards.
        QTest::qWait(50);
        // The length is unchanged after the wait, so none of the timers wrote more audio after the
        // stop.
        QCOMPARE(fileLengthMs(f->outputFile()), length);
    }

    void outputThatCannotBeCreated()
    {
        Shell shell;
        // A file with the subfolder's name blocks creating the output folder, as in the library
        // test.
        QFile blocker(shell.out.filePath(QStringLiteral("vivodu-单词")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LessonExportFrame *f = shell.open();
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        f->m_startButton->click();
        QTRY_VERIFY(!f->isExporting());
        // The failure, then (the lyric file has no folder either) its save error.
        QCOMPARE(shell.dialogs.shown.size(), 2);
        QVERIFY(shell.dialogs.shown[1].text.contains(QStringLiteral(".lrc")));
        QCOMPARE(shell.dialogs.shown[0].title, QStringLiteral("提示"));
        QVERIFY(shell.dialogs.shown[0].text.endsWith(QStringLiteral(" 文件建立失败！")));
        QCOMPARE(f->m_startButton->text(), QStringLiteral("开 始"));
        // After the failure the frame returns to its idle state with an empty progress bar.
        QCOMPARE(f->m_progressBar->value(), 0);
    }

    // At the main window's usual size the lesson box is one line high and
    // the arrow of "导出Anki" lies beside its caption, not on it.
    void controlsAtTheUsualSize()
    {
        Shell shell;
        // The main window's usual size, at which the layout is checked.
        shell.main->resize(1002, 666);
        shell.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.main.get()));
        LessonExportFrame *f = shell.open();
        QVERIFY(f);
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        QCoreApplication::processEvents();
        // A label no taller than its size hint shows a single line.
        QVERIFY2(f->m_lessonLabel->height() <= f->m_lessonLabel->sizeHint().height(),
                 qPrintable(QString::number(f->m_lessonLabel->height())));

        // The same button without a menu: where the two pictures differ is
        // the arrow, which must keep clear of the caption's ink.
        QToolButton *anki = f->m_ankiExportButton;
        // A sibling button with the same text, font and size but no menu. Any pixel that differs
        // between the two images belongs to the menu arrow.
        QToolButton plain(anki->parentWidget());
        plain.setText(anki->text());
        plain.setFont(anki->font());
        plain.setFixedSize(anki->size());
        plain.show();
        const QImage withArrow = anki->grab().toImage();
        const QImage without = plain.grab().toImage();
        QCOMPARE(withArrow.size(), without.size());
        // The background colour is sampled 2 pixels in from the left edge, at mid-height.
        const QColor background = without.pixelColor(2, without.height() / 2);
        int inkLeft = without.width(), inkRight = -1;
        // Ink is any pixel, in rows 3 px in from the top and bottom edges, whose lightness differs
        // from the background by more than 80. Only its horizontal extent is kept.
        for (int x = 0; x < without.width(); ++x)
            for (int y = 3; y < without.height() - 3; ++y)
                if (qAbs(without.pixelColor(x, y).lightness() - background.lightness()) > 80) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        QVERIFY(inkRight > inkLeft);
        int arrowLeft = withArrow.width(), arrowRight = -1;
        // Every differing pixel widens the arrow's extent. If the pictures were identical,
        // arrowRight would stay -1 and the next check would fail.
        for (int x = 0; x < withArrow.width(); ++x)
            for (int y = 0; y < withArrow.height(); ++y)
                if (withArrow.pixel(x, y) != without.pixel(x, y)) {
                    arrowLeft = std::min(arrowLeft, x);
                    arrowRight = std::max(arrowRight, x);
                }
        QVERIFY(arrowRight >= arrowLeft);
        // Clear of the caption by at least its own width.
        QVERIFY2(arrowLeft - inkRight > arrowRight - arrowLeft,
                 qPrintable(QStringLiteral("caption %1…%2, arrow %3…%4").arg(inkLeft).arg(inkRight).arg(arrowLeft).arg(arrowRight)));
    }

    // "导出Anki" asks where to save the deck, writes it there and proposes
    // that folder the next time; a cancelled dialog writes nothing, and an
    // existing file is replaced only when the learner says so.
    void ankiDeckGoesWhereTheLearnerSaves()
    {
        Shell shell;
        LessonExportFrame *f = shell.open();
        QVERIFY(f);
        QTRY_VERIFY(!f->m_koreanLabel->text().isEmpty());
        // The first action of the menu exports the current lesson.
        QAction *lesson = f->m_ankiExportButton->menu()->actions().front();
        QTemporaryDir decks;

        // No input is preset, so the fake save dialog is cancelled.
        lesson->trigger(); // cancelled
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QCOMPARE(shell.dialogs.shown[0].kind, QStringLiteral("save"));
        QCOMPARE(shell.dialogs.shown[0].title, QStringLiteral("导出Anki卡组"));
        QVERIFY(QDir(shell.out.path()).entryList({QStringLiteral("*.apkg")}).isEmpty());
        // A cancelled save leaves AnkiFolder unset.
        QCOMPARE(test::settings().readString(kSection, QStringLiteral("AnkiFolder"), QString()), QString());

        const QString chosen = decks.filePath(QStringLiteral("我的卡组")); // the ending is added
        shell.dialogs.shown.clear();
        shell.dialogs.inputs = {chosen};
        lesson->trigger();
        QVERIFY2(QFile::exists(chosen + QStringLiteral(".apkg")), qPrintable(shell.dialogs.texts().join(u'|')));
        // The folder of the saved deck is remembered for the next proposal, and the deck goes
        // there instead of the MP3 folder.
        QCOMPARE(test::settings().readString(kSection, QStringLiteral("AnkiFolder"), QString()), decks.path());
        QCOMPARE(shell.dialogs.shown.size(), 2);
        QVERIFY(shell.dialogs.shown[1].text.startsWith(QStringLiteral("Anki卡组导出完成：")));
        QVERIFY(shell.dialogs.shown[1].text.contains(QDir::toNativeSeparators(decks.path())));
        QVERIFY(QDir(shell.out.path()).entryList({QStringLiteral("*.apkg")}).isEmpty());

        // The same file again, and No to replacing it: nothing is written.
        QFile::resize(chosen + QStringLiteral(".apkg"), 3);
        shell.dialogs.shown.clear();
        shell.dialogs.inputs = {chosen + QStringLiteral(".apkg")};
        shell.dialogs.answers = {false};
        lesson->trigger();
        // Two dialogs are shown: the save dialog and the question about the existing file, which
        // is answered no.
        QCOMPARE(shell.dialogs.shown.size(), 2);
        QVERIFY(shell.dialogs.shown[1].text.contains(QStringLiteral("已经存在")));
        QCOMPARE(QFileInfo(chosen + QStringLiteral(".apkg")).size(), qint64(3));
    }

    void proposedAnkiFile_data()
    {
        QTest::addColumn<QString>("remembered"); // "", "kept" or "gone"
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("expected"); // folder "out" or "kept", then the name
        QTest::newRow("lesson beside the MP3s") << "" << 0 << "out/vivodu-vivodu(一) 第1课.apkg";
        QTest::newRow("unit") << "" << 1 << "out/vivodu-vivodu(一).apkg";
        QTest::newRow("book") << "" << 2 << "out/vivodu.apkg";
        QTest::newRow("folder used last") << "kept" << 0 << "kept/vivodu-vivodu(一) 第1课.apkg";
        QTest::newRow("folder used last is gone") << "gone" << 0 << "out/vivodu-vivodu(一) 第1课.apkg";
    }
    void proposedAnkiFile()
    {
        QFETCH(QString, remembered);
        QFETCH(int, scope);
        QFETCH(QString, expected);
        test::TestHome home;
        QTemporaryDir root;
        // Only "out" and "kept" are made. "gone" is remembered but never created, so that row
        // falls back to the MP3 folder.
        QDir(root.path()).mkpath(QStringLiteral("out"));
        QDir(root.path()).mkpath(QStringLiteral("kept"));
        if (!remembered.isEmpty())
            test::settings().writeString(kSection, QStringLiteral("AnkiFolder"), root.filePath(remembered));
        LessonNames chosen;
        chosen.book = QStringLiteral("vivodu");
        chosen.unit = QStringLiteral("vivodu(一)");
        chosen.lesson = QStringLiteral("vivodu(一) 第1课");
        // Going by the rows, scope 0 names the deck after the lesson, 1 after the unit and 2 after
        // the book.
        QCOMPARE(LessonExportFrame::proposedAnkiFile(test::settings(), root.filePath(QStringLiteral("out")), chosen, scope),
                 root.filePath(expected));
    }

    void outputFolderDialog()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        QTemporaryDir dir;
        ExportFolderDialog form(test::settings(), dialogs);
        QCOMPARE(form.windowTitle(), QStringLiteral("输出位置"));
        // The dialog opens at a fixed size of 332 by 444.
        QCOMPARE(form.size(), QSize(332, 444));
        form.setFolder(dir.path());
        // The selected folder is reported with a trailing '/'.
        QCOMPARE(form.selectedFolder(), dir.path() + u'/');
        QVERIFY(!form.selectionChanged());

        // Counting starts at 1 and skips existing names. Once 新建文件夹1 exists, the next free name is
        // 新建文件夹2.
        QCOMPARE(ExportFolderDialog::freeFolderName(dir.path()), QStringLiteral("新建文件夹1"));
        const QString made = form.newFolder();
        QCOMPARE(made, dir.path() + QStringLiteral("/新建文件夹1"));
        QVERIFY(QDir(made).exists());
        QCOMPARE(ExportFolderDialog::freeFolderName(dir.path()), QStringLiteral("新建文件夹2"));
        QCOMPARE(form.selectedFolder(), made + u'/');
        QVERIFY(form.selectionChanged());

        // After a change, okClicked accepts the dialog and stores the chosen folder as OutPath.
        form.okClicked();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.chosenFolder(), made + u'/');
        QCOMPARE(test::settings().readString(kSection, QStringLiteral("OutPath"), QString()), made + u'/');

        // Without a change "确定" leaves the stored folder alone.
        ExportFolderDialog again(test::settings(), dialogs);
        again.setFolder(dir.path());
        again.okClicked();
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QCOMPARE(test::settings().readString(kSection, QStringLiteral("OutPath"), QString()), made + u'/');
        // Neither dialog showed any message.
        QVERIFY(dialogs.shown.isEmpty());
    }
};

// QTEST_MAIN creates a full application, which the frame's widgets and window tests need.
QTEST_MAIN(TestVoiceOutFrame)
#include "tst_LessonExportFrame.moc"
