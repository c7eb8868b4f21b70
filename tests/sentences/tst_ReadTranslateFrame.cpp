/*
 * Tests the read-and-translate module, first through its free helpers and then as a frame inside a
 * running program. The helpers covered are the text splitting for speech, speed-to-rate mapping,
 * the speech synthesiser, text-file decoding, MP3 output naming and Mp3Conversion. Shell builds a
 * temporary export folder and a LocalHttpServer before ProgramShell, so the settings callback can
 * write their addresses. It then opens the frame through the module host and closes it again in
 * its destructor. Sound goes to a VirtualAudioBackend, whose clock moves only when a test calls
 * advanceMs, so playback ends under the test's control. Messages and file prompts go through
 * shell.dialogs, which records what is shown and answers prompts from its inputs queue.
 */
#include "LocalHttpServer.h"
#include "ProgramShell.h"
#include "Screenshots.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/AudioFileReader.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "media/WavImage.h"
#include "TestHome.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SystemSettings.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "sentences/ReadTranslateLogic.h"
#include "media/SpeechSynth.h"
#include "sentences/ExportFolderDialog.h"
#include "sentences/ReadTranslateFrame.h"
#include "shell/Fonts.h"
#include "shell/HangulInput.h"
#include "data/library/UserLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using namespace vezi;
using test::LocalHttpServer;

namespace {

// These are the codes the fake server lists at /languages once speakLibreTranslate is set up.
const QStringList kServerLanguages{QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("zh-Hans"),
                                   QStringLiteral("zh-Hant")};

// The export folder and the translation service, made before the program so
// that its settings name them.
struct Outside
{
    QTemporaryDir out;
    LocalHttpServer service;
};

// Base classes are built in declaration order, so Outside's folder and server exist when
// ProgramShell's constructor runs the settings callback that reads them.
struct Shell : Outside, test::ProgramShell
{
    std::unique_ptr<MainWindow> &main = form; // the names these tests use
    VirtualAudioBackend *const backend = &ProgramShell::backend();
    // This stays null when openModule returns something that is not a ReadTranslateFrame, which is
    // why the tests check f before using it.
    ReadTranslateFrame *frame = nullptr;

    // serviceUrl: "@" is the local server; empty: no server set.
    explicit Shell(int timeoutMs = 5000, const QString &serviceUrl = QStringLiteral("@"))
        : ProgramShell(QString(), [&](IniFile &ini) {
            // The lambda runs inside ProgramShell's constructor and captures by reference; out and
            // service are ready because Outside is the earlier base.
            ini.writeString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), out.path());
            ini.writeString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"),
                            serviceUrl == u"@" ? service.base() : serviceUrl);
            ini.writeString(QStringLiteral("Translate"), QStringLiteral("ApiKey"), QStringLiteral("key-1"));
            // Tests that expect timeouts pass a short value here, such as 600 ms, so they end
            // quickly.
            ini.writeInteger(QStringLiteral("Translate"), QStringLiteral("TimeoutMs"), timeoutMs);
        })
    {
        frame = qobject_cast<ReadTranslateFrame *>(main->host().openModule(ModuleCode::ReadTranFrame));
    }
    // The body of the destructor runs before the bases are destroyed, so the frame closes while
    // the program and the server are still alive.
    ~Shell() { main->host().closeActiveFrame(); }

    SoundPlay &player() const { return *services->soundPlay(); }
    bool playing() const { return player().playerStatus(3) == SoundPlay::Playing; }
    bool autoPlay() const { return main->host().autoPlay(); }
    // Steps the virtual audio clock by 50 ms and handles events, up to 2000 times, which is at
    // most 100 s of audio time. It returns done() once more, so the caller learns whether the
    // condition was reached or the loop simply ran out.
    bool advanceUntil(const std::function<bool()> &done)
    {
        for (int i = 0; i < 2000 && !done(); ++i) {
            backend->advanceMs(50);
            QCoreApplication::processEvents();
        }
        return done();
    }
    // Lists only files directly inside the export folder, so any leftover or extra MP3 shows up in
    // the count.
    QStringList mp3s() const { return QDir(out.path()).entryList({QStringLiteral("*.mp3")}, QDir::Files); }
    // The scratch WAV sits in the program's temp folder; the tests check when it exists and when
    // it is gone.
    QString scratchWav() const { return QDir(Paths::tempDir()).filePath(QStringLiteral("ReadTran.wav")); }
};

// Root mean square of the samples, used as a "there is sound" check. For {0.5, -0.5} the sum is
// 0.5, and sqrt(0.5 / 2) gives 0.5. An empty vector returns 0 without dividing by zero.
double rms(const QVector<float> &samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.isEmpty() ? 0 : std::sqrt(sum / samples.size());
}

// Places the anchor at `from` and the cursor at `to`, both character offsets in the document,
// which selects that range without any mouse input.
void selectIn(QPlainTextEdit *memo, int from, int to)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

} // namespace

class TestReadTranFrame : public QObject
{
    Q_OBJECT

private slots:
    // --- the rules without widgets --------------------------------------

    void chunksBreakAtSentenceEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("short") << QStringLiteral(" 안녕하세요. ") << 50 << QStringList{QStringLiteral("안녕하세요.")};
        // With max 10 the whole text, 11 characters, does not fit. The cut falls after "?": "가나다.
        // 라마바?" is 9 characters, and the rest becomes a piece of its own.
        QTest::newRow("sentence ends") << QStringLiteral("가나다. 라마바? 사아") << 10
                                       << QStringList{QStringLiteral("가나다. 라마바?"), QStringLiteral("사아")};
        QTest::newRow("chinese marks") << QStringLiteral("你好。我很好！谢谢") << 5
                                       << QStringList{QStringLiteral("你好。"), QStringLiteral("我很好！"),
                                                      QStringLiteral("谢谢")};
        // Without a sentence end the cut falls on a blank: "abc def" is 7 characters, more than 6,
        // so each word stands alone.
        QTest::newRow("blank when no end") << QStringLiteral("abc def ghi") << 6
                                           << QStringList{QStringLiteral("abc"), QStringLiteral("def"),
                                                          QStringLiteral("ghi")};
        // With neither a sentence end nor a blank the text is cut at max: 8 characters at 3 give
        // 3, 3 and 2.
        QTest::newRow("hard cut") << QStringLiteral("abcdefgh") << 3
                                  << QStringList{QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("gh")};
        // A text made only of blanks and newlines gives no pieces at all, not one empty piece.
        QTest::newRow("blank lines dropped") << QStringLiteral("\n\n  \n") << 2 << QStringList{};
        // U+1F600 is a surrogate pair and stays whole.
        QTest::newRow("surrogate pair") << (QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("c"))
                                        << 3
                                        << QStringList{QStringLiteral("ab"),
                                                       QString::fromUcs4(U"\U0001F600") + QStringLiteral("c")};
    }

    void chunksBreakAtSentenceEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QStringList, pieces);
        // Pieces come back trimmed, as the "short" row's surrounding blanks show.
        QCOMPARE(Speech::chunks(text, max), pieces);
    }

    void rateFollowsTheSharedSpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("rate");
        // The rows fit 175 × (100 + speed) / 100, rounded half up: -50 gives 87.5 → 88, 50 gives
        // 262.5 → 263. 400 yields the same rate as 50, so speeds beyond the range are held at the
        // end.
        QTest::newRow("normal") << 0 << 175;
        QTest::newRow("slowest") << -50 << 88;
        QTest::newRow("fastest") << 50 << 263;
        QTest::newRow("out of range") << 400 << 263;
    }

    void rateFollowsTheSharedSpeed()
    {
        QFETCH(int, speed);
        QFETCH(int, rate);
        QCOMPARE(Speech::rateForSpeed(speed), rate);
    }

    void synthSpeaksBothLanguagesAtTheRate()
    {
        QString error;
        // The test needs a working synthesiser; QVERIFY2 prints the reason when one is not
        // available.
        QVERIFY2(SpeechSynth::isAvailable(&error), qPrintable(error));
        QVector<float> slow, fast, chinese;
        QVERIFY(SpeechSynth::speak(QStringLiteral("안녕하세요 반갑습니다"), QStringLiteral("ko"), 88, slow, nullptr, &error));
        QVERIFY(SpeechSynth::speak(QStringLiteral("안녕하세요 반갑습니다"), QStringLiteral("ko"), 263, fast, nullptr, &error));
        QVERIFY(SpeechSynth::speak(QStringLiteral("你好，谢谢"), QStringLiteral("cmn"), 175, chinese, nullptr, &error));
        QVERIFY(rms(fast) > 0.01 && rms(chinese) > 0.01);
        // Rate 263 is about three times rate 88, so requiring more than twice the samples leaves a
        // margin.
        QVERIFY2(slow.size() > fast.size() * 2, qPrintable(QStringLiteral("%1 vs %2").arg(slow.size()).arg(fast.size())));
        QVector<float> none;
        // An unknown voice must fail and must fill in the error text.
        QVERIFY(!SpeechSynth::speak(QStringLiteral("x"), QStringLiteral("no-such-voice"), 175, none, nullptr, &error));
        QVERIFY(!error.isEmpty());
    }

    void decodesTextFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<QString>("text");
        const QString korean = QStringLiteral("안녕하세요\n반갑습니다");
        // Valid UTF-8 wins over the fallback code page: a Korean text decodes correctly even with
        // the Chinese fallback.
        QTest::newRow("utf-8") << korean.toUtf8() << int(Cipher::CodePage::Chinese) << korean;
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF") + korean.toUtf8() << int(Cipher::CodePage::Chinese)
                                    << korean;
        // Builds UTF-16LE by hand: the FF FE mark, then for each QChar the low byte followed by
        // the high byte. Every character here is in the BMP, so one QChar is one code unit.
        QByteArray utf16("\xFF\xFE", 2);
        for (QChar c : korean)
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("utf-16 mark") << utf16 << int(Cipher::CodePage::Korean) << korean;
        QTest::newRow("code page 949") << Cipher::toCodePage(korean, Cipher::CodePage::Korean)
                                       << int(Cipher::CodePage::Korean) << korean;
        QTest::newRow("code page 936") << Cipher::toCodePage(QStringLiteral("你好世界"), Cipher::CodePage::Chinese)
                                       << int(Cipher::CodePage::Chinese) << QStringLiteral("你好世界");
    }

    void decodesTextFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fallback);
        QFETCH(QString, text);
        QCOMPARE(ReadTranslate::decodeTextFile(bytes, Cipher::CodePage(fallback)), text);
    }

    void outputNamesNeverOverwrite()
    {
        QTemporaryDir dir;
        const QDateTime when(QDate(2024, 3, 9), QTime(8, 5, 7));
        // The name comes from the date and time given. The second call, made after that file
        // exists, appends "-2" rather than reusing the name.
        const QString first = ReadTranslate::outputFile(dir.path(), when);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("朗读-20240309-080507.mp3"));
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(ReadTranslate::outputFile(dir.path(), when)).fileName(), QStringLiteral("朗读-20240309-080507-2.mp3"));
    }

    void conversionFailuresAndCancel()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("in.wav"));
        // Writes 2 s of mono tone at 22050 Hz (44100 samples, peak 0.3). It is called again before
        // each run because a cancelled or finished conversion deletes its input.
        auto writeInput = [&] {
            QVector<float> tone(22050 * 2);
            for (int i = 0; i < tone.size(); ++i)
                tone[i] = 0.3f * float(std::sin(i * 0.05));
            QFile f(wav);
            return f.open(QIODevice::WriteOnly) && f.write(encodeWav16(tone, 22050, 1)) > 0;
        };
        const QString mp3 = dir.filePath(QStringLiteral("out.mp3"));

        // No folder for the MP3.
        QVERIFY(writeInput());
        // A single Mp3Conversion is reused for every case. open returns a failure object on error
        // and an empty one on success, which is why success is tested with `!`.
        Mp3Conversion c;
        auto failure = c.open(wav, dir.filePath(QStringLiteral("missing/out.mp3")));
        QVERIFY(failure);
        QCOMPARE(failure->text, QStringLiteral("MP3文件建立失败！"));
        QCOMPARE(failure->icon, Dialogs::Icon::Error);

        // An input that is no sound: its name, and nothing written.
        const QString junk = dir.filePath(QStringLiteral("junk.wav"));
        QFile(junk).open(QIODevice::WriteOnly);
        failure = c.open(junk, mp3);
        QVERIFY(failure);
        // The message names the input in native separators. A bad input gives the question icon; a
        // missing output folder gives the error icon.
        QCOMPARE(failure->text, QDir::toNativeSeparators(junk) + QStringLiteral(" 文件读取失败！"));
        QCOMPARE(failure->icon, Dialogs::Icon::Question);
        QVERIFY(!QFileInfo::exists(mp3));

        // Cancelled half-way: no MP3, no input.
        QVERIFY(!c.open(wav, mp3));
        QVERIFY(c.step());
        c.cancel();
        QVERIFY(!QFileInfo::exists(mp3));
        QVERIFY(!QFileInfo::exists(wav));
        // The listing includes hidden files and any name that merely starts with .mp3, so a
        // partial temporary output left behind would be caught.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.mp3*")}, QDir::Files | QDir::Hidden), QStringList());

        // A whole run: 2 s of mono 22.05 kHz become 2 s of stereo 44.1 kHz at 128 kbit/s.
        QVERIFY(writeInput());
        QVERIFY(!c.open(wav, mp3));
        int blocks = 0;
        // step returns true while more input remains; this 2 s input takes exactly two steps.
        while (c.step())
            ++blocks;
        QCOMPARE(blocks, 2);
        // finish returns no failure on success, and it too deletes the input WAV.
        QVERIFY(!c.finish());
        QVERIFY(!QFileInfo::exists(wav));
        AudioFileReader r;
        QVERIFY(r.open(mp3));
        QCOMPARE(r.sampleRate(), 44100);
        QCOMPARE(r.channels(), 2);
        QCOMPARE(r.bitrateKbps(), 128);
        // The duration may differ from 2000 ms by up to 30 ms.
        QVERIFY(qAbs(r.durationMs() - 2000) < 30);
    }

    // --- the frame ------------------------------------------------------

    void opensWithItsListsAndFonts()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        QVERIFY(f);
        QCOMPARE(shell.services->modules().find(ModuleCode::ReadTranFrame)->caption, QStringLiteral("阅读翻译"));
        QCOMPARE(f->objectName(), QStringLiteral("ReadTranFrame"));
        QCOMPARE(shell.main->host().activeModuleCode(), ModuleCode::ReadTranFrame);
        QStringList source, target;
        for (int i = 0; i < 3; ++i) {
            source << f->m_sourceLanguageCombo->itemText(i);
            target << f->m_targetLanguageCombo->itemText(i);
        }
        // The two lists are ordered differently, so index 0 in both gives the default pair: Korean
        // to Simplified Chinese.
        QCOMPARE(source, (QStringList{QStringLiteral("韩语"), QStringLiteral("汉语（简体）"), QStringLiteral("汉语（繁体）")}));
        QCOMPARE(target, (QStringList{QStringLiteral("汉语（简体）"), QStringLiteral("汉语（繁体）"), QStringLiteral("韩语")}));
        QCOMPARE(f->m_sourceLanguageCombo->currentIndex(), 0);
        QCOMPARE(f->m_targetLanguageCombo->currentIndex(), 0);
        QCOMPARE(f->m_outFolderEdit->text(), shell.out.path());
        QVERIFY(f->m_outFolderEdit->isReadOnly());
        QVERIFY(f->m_outFolderPanel->isHidden());
        f->m_convertMp3Check->setChecked(true);
        // The output-folder panel is visible only while the MP3 box is checked.
        QVERIFY(!f->m_outFolderPanel->isHidden());
        // "设置" chooses the shared output folder with the output-folder dialog.
        QString made;
        // The zero-delay timer is queued before the click. It fires inside the modal dialog's own
        // event loop, creates a folder, and presses OK; without it, click() would wait for a user.
        QTimer::singleShot(0, [&made] {
            if (auto *form = qobject_cast<ExportFolderDialog *>(QApplication::activeModalWidget())) {
                made = form->newFolder();
                form->okClicked();
            }
        });
        f->m_chooseFolderButton->click();
        QVERIFY(!made.isEmpty());
        // The chosen folder is shown and saved in VoiceOut/OutPath with a trailing slash.
        QCOMPARE(f->m_outFolderEdit->text(), made + u'/');
        QCOMPARE(test::settings().readString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), QString()),
                 made + u'/');

        const QString korean = Fonts::koreanFont().family();
        const QString chinese = Fonts::chineseFont().family();
        QCOMPARE(f->m_sourceEdit->font().family(), korean);
        QCOMPARE(f->m_targetEdit->font().family(), chinese);
        // A swap exchanges the languages and also the fonts of the two panes.
        f->swapClicked();
        QCOMPARE(f->m_sourceLanguageCombo->currentText(), QStringLiteral("汉语（简体）"));
        QCOMPARE(f->m_targetLanguageCombo->currentText(), QStringLiteral("韩语"));
        QCOMPARE(f->m_sourceEdit->font().family(), chinese);
        QCOMPARE(f->m_targetEdit->font().family(), korean);
        // Both lists on Simplified Chinese stay there.
        f->m_targetLanguageCombo->setCurrentIndex(0);
        f->swapClicked();
        QCOMPARE(f->m_sourceLanguageCombo->currentText(), QStringLiteral("汉语（简体）"));
        QCOMPARE(f->m_targetLanguageCombo->currentText(), QStringLiteral("汉语（简体）"));

        // Opening asks nothing of the network and says nothing.
        QTest::qWait(300);
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QVERIFY(shell.service.requestLines.isEmpty());
        QVERIFY(!f->findChild<QTimer *>(QStringLiteral("Timer1")));

        // The target pane's panel takes 0.45 of the text area.
        f->m_textPanel->resize(780, 401);
        QResizeEvent resized(QSize(780, 401), QSize());
        QCoreApplication::sendEvent(f->m_textPanel, &resized);
        QCOMPARE(f->m_targetPanel->height(), 180);
    }

    void translatesWithTheChosenLanguages_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The indexes refer to the combo lists: source 0 is Korean and target 0 is Simplified
        // Chinese; index 2 in each list is Traditional Chinese and Korean.
        QTest::newRow("korean to simplified") << 0 << 0 << false << "ko" << "zh-Hans";
        QTest::newRow("after a swap") << 0 << 0 << true << "zh-Hans" << "ko";
        QTest::newRow("traditional to korean") << 2 << 2 << false << "zh-Hant" << "ko";
    }

    void translatesWithTheChosenLanguages()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(bool, swap);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        QVERIFY(f);
        shell.service.speakLibreTranslate(kServerLanguages, QStringLiteral("你好"));
        // The 200 ms delay leaves time to see the busy mark and the cleared target pane before the
        // answer comes.
        shell.service.delayMs = 200;
        f->m_sourceLanguageCombo->setCurrentIndex(source);
        f->m_targetLanguageCombo->setCurrentIndex(target);
        if (swap)
            f->m_swapButton->click();
        f->m_sourceEdit->setPlainText(QStringLiteral("ab"));
        f->m_targetEdit->setPlainText(QStringLiteral("old"));
        f->m_translateButton->click();
        QTRY_VERIFY(!f->m_translateBusy->isHidden());
        QVERIFY(f->m_targetEdit->toPlainText().isEmpty());
        QTRY_COMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("你好"));
        QVERIFY(f->m_translateBusy->isHidden());
        QVERIFY(!f->isTranslating());
        // Each press first asks for /languages and then posts one /translate request.
        QCOMPARE(shell.service.asked(), (QStringList{"GET /languages", "POST /translate"}));
        const QJsonObject body = shell.service.lastJson("/translate");
        QCOMPARE(body.value("q").toString(), QStringLiteral("ab"));
        QCOMPARE(body.value("source").toString(), from);
        QCOMPARE(body.value("target").toString(), to);
        // The key written by Shell's settings callback travels in the JSON body.
        QCOMPARE(body.value("api_key").toString(), QStringLiteral("key-1"));
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
    }

    void emptySourceSendsNothing()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        shell.service.speakLibreTranslate(kServerLanguages, QStringLiteral("你好"));
        f->m_sourceEdit->setPlainText(QStringLiteral(" \n\t"));
        f->m_targetEdit->setPlainText(QStringLiteral("keep"));
        f->m_translateButton->click();
        // Text of blanks, tabs and newlines starts no translate timer, sends no request and leaves
        // the target pane as it was.
        QVERIFY(!f->m_translateTimer->isActive());
        QTest::qWait(250);
        QVERIFY(shell.service.requestLines.isEmpty());
        QCOMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("keep"));
    }

    void failuresLeaveTheTargetEmpty_data()
    {
        QTest::addColumn<QString>("address"); // "@": the local server
        QTest::addColumn<QByteArray>("answer"); // of /translate
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("message");   // the start of the one message
        const QByteArray list = LocalHttpServer::json("200 OK", R"([{"code":"ko"},{"code":"zh"}])");
        // With Shell's 600 ms timeout, a 3000 ms delay ends as a timeout, and the message names
        // the server's host.
        QTest::newRow("slow server") << "@" << list << 3000 << "翻译服务器 127.0.0.1";
        QTest::newRow("not json") << "@" << LocalHttpServer::http("200 OK", "text/html", "<html><body>busy") << 300
                                  << "翻译服务器的应答无法读取";
        QTest::newRow("refused") << "@" << LocalHttpServer::json("403 FORBIDDEN", R"({"error":"Invalid API key"})")
                                 << 300 << "翻译服务器拒绝了请求（HTTP 403）：Invalid API key";
        // Nothing is expected to listen on port 1, so the connection fails at once and neither an
        // answer nor a delay is needed.
        QTest::newRow("unreachable") << "http://127.0.0.1:1" << QByteArray() << 0 << "无法连接到翻译服务器 127.0.0.1:1";
    }

    void failuresLeaveTheTargetEmpty()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(int, delayMs);
        QFETCH(QString, message);
        Shell shell(600, address);
        ReadTranslateFrame *f = shell.frame;
        shell.service.routes["/languages"] = LocalHttpServer::json("200 OK", R"([{"code":"ko"},{"code":"zh"}])");
        shell.service.routes["/translate"] = answer;
        shell.service.delayMs = delayMs;
        f->m_sourceEdit->setPlainText(QStringLiteral("안녕하세요"));
        f->m_targetEdit->setPlainText(QStringLiteral("old"));
        int ticks = 0;
        // A 10 ms timer counts ticks, showing that the event loop keeps running while the request
        // waits.
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
        heartbeat.start(10);
        f->m_translateButton->click();
        QTRY_VERIFY(f->isTranslating());
        // While the server keeps us waiting the window goes on: timers fire
        // and the panes take input.
        const int before = ticks;
        // The Hangul composer is switched off, so the typed keys arrive as plain Latin letters.
        f->m_sourceInput->setKorean(false); // Latin letters as they are
        QTest::keyClicks(f->m_sourceEdit, QStringLiteral("abc"));
        QTRY_VERIFY(ticks > before + 5);
        QVERIFY(f->m_sourceEdit->toPlainText().contains(QStringLiteral("abc")));
        // The wait limit is 8000 ms, well above the 3000 ms delay of the slowest row.
        QTRY_VERIFY_WITH_TIMEOUT(!f->isTranslating(), 8000);
        QVERIFY(f->m_translateBusy->isHidden());
        QVERIFY(f->m_targetEdit->toPlainText().isEmpty());
        // Exactly one message, in the program's words.
        QTest::qWait(200);
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QCOMPARE(shell.dialogs.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(shell.dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY2(shell.dialogs.shown[0].text.startsWith(message), qPrintable(shell.dialogs.shown[0].text));
        // The message must contain none of the English words of Qt's network errors.
        for (const char *english : {"Connection", "refused", "timed out", "Host", "Error", "canceled"})
            QVERIFY2(!shell.dialogs.shown[0].text.contains(QLatin1String(english)), english);
    }

    void withoutAServerTranslateSaysWhereToSetIt()
    {
        Shell shell(5000, QString());
        ReadTranslateFrame *f = shell.frame;
        QTest::qWait(300);
        // With no server set, opening the frame shows no message; only pressing the button does.
        QVERIFY(shell.dialogs.shown.isEmpty()); // opening never nags
        f->m_sourceEdit->setPlainText(QStringLiteral("안녕하세요"));
        f->m_targetEdit->setPlainText(QStringLiteral("keep"));
        f->m_translateButton->click();
        QTest::qWait(300);
        QCOMPARE(shell.dialogs.shown.size(), 1);
        const QString text = shell.dialogs.shown[0].text;
        // The message names the place in the system settings where the service is set, and the
        // target pane keeps its text.
        QVERIFY2(text.contains(QStringLiteral("“系统设置 → 翻译服务”")), qPrintable(text));
        QCOMPARE(shell.dialogs.shown[0].title, QStringLiteral("提示"));
        QVERIFY(!f->isTranslating());
        QVERIFY(f->m_translateBusy->isHidden());
        QCOMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("keep"));

        // A server set meanwhile in the settings is used at the next press.
        shell.service.speakLibreTranslate(kServerLanguages, QStringLiteral("你好"));
        // The address is read again at each press, so a value written now is used by the next
        // click without reopening the frame.
        test::settings().writeString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), shell.service.base());
        f->m_translateButton->click();
        QTRY_COMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("你好"));
        // A successful second press adds no message to the one already shown.
        QCOMPARE(shell.dialogs.shown.size(), 1);
    }

    void dictionaryLooksUpOffline()
    {
        Shell shell(5000, QString()); // no server, and none needed
        ReadTranslateFrame *f = shell.frame;
        Database *user = shell.databases().userDatabase;
        QVERIFY(user);
        UserLibrary library(test::settings(), *user, ItemKind::Word);
        const QString unit = UserFolder::seedWordUnit();
        // The three entries go into group 1 of the seed word unit, so the lookup finds them in the
        // user database with no network.
        for (const LibraryEntry &e : {LibraryEntry{0, QStringLiteral("저"), QStringLiteral("代"), QStringLiteral("我（谦称）")},
                                      LibraryEntry{0, QStringLiteral("학교(學校)"), QStringLiteral("名"), QStringLiteral("学校")},
                                      LibraryEntry{0, QStringLiteral("가다"), QStringLiteral("动"), QStringLiteral("去")}})
            library.addEntry(unit, UserLibrary::numberedGroup(unit, 1), e);

        QCOMPARE(f->dictionaryButton->objectName(), QStringLiteral("DictionaryButton"));
        QCOMPARE(f->dictionaryButton->text(), QStringLiteral("词典"));
        f->m_sourceEdit->setPlainText(QStringLiteral("저는 학교에 가요. 뷁꿻"));
        f->dictionaryButton->click();
        const QStringList lines = f->m_targetEdit->toPlainText().split(u'\n');
        // Each line has the form "text word → dictionary word — [kind] meaning". The inflected 저는
        // must map to the entry 저.
        QVERIFY2(lines.contains(QStringLiteral("저는 → 저 — [代] 我（谦称）")), qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("학교에 → 학교(學校) — [名] 学校　汉字词：学校（學校）")));
        QVERIFY2(lines.contains(QStringLiteral("가요 → 가다 — [动] 去")), qPrintable(lines.join(u"|")));
        // A word found nowhere gives the last line, with no arrow.
        QCOMPARE(lines.last(), QStringLiteral("뷁꿻 — 词典中没有"));
        // The words are shown in the program's Korean font, not the Chinese
        // pane's serif one.
        QCOMPARE(f->m_targetEdit->font().family(), Fonts::koreanFont().family());
        QVERIFY(Fonts::koreanFont().family() != Fonts::chineseFont().family());

        // A selection is looked up alone.
        selectIn(f->m_sourceEdit, 3, 6);
        f->dictionaryButton->click();
        QCOMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("학교에 → 학교(學校) — [名] 学校　汉字词：学校（學校）"));

        // Nothing Korean: a hint, and the pane stays.
        f->m_sourceEdit->setPlainText(QStringLiteral("我去学校。"));
        f->dictionaryButton->click();
        // Text with no Korean word shows a hint message and leaves the earlier lookup in the
        // target pane.
        QCOMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("학교에 → 학교(學校) — [名] 学校　汉字词：学校（學校）"));
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QVERIFY(shell.dialogs.shown[0].text.contains(QStringLiteral("韩语单词")));
    }

    void dictionaryShowsTheHanja_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("showHanja");
        QTest::addColumn<QString>("line");
        // Words of the shipped books: the book's reading after the meaning,
        // none for a native word.
        QTest::newRow("book word") << "도서관에" << true << "도서관에 → 도서관 — [名] 图书馆　汉字词：图书馆（圖書館）";
        QTest::newRow("native book word") << "오늘은" << true << "오늘은 → 오늘 — [名] 今天";
        // A word in no book: the lookup's only reading, marked as a hint.
        QTest::newRow("word in no book") << "수족관에" << true
                                         << "수족관에 — 词典中没有　汉字：水族馆（水族館）（汉字提示，非释义）";
        QTest::newRow("word in no book, no reading") << "뷁꿻" << true << "뷁꿻 — 词典中没有";
        // "显示汉字词" off: neither the reading nor the hint.
        QTest::newRow("book word, hanja off") << "도서관에" << false << "도서관에 → 도서관 — [名] 图书馆";
        QTest::newRow("word in no book, hanja off") << "수족관에" << false << "수족관에 — 词典中没有";
    }

    void dictionaryShowsTheHanja()
    {
        QFETCH(QString, text);
        QFETCH(bool, showHanja);
        QFETCH(QString, line);
        Shell shell(5000, QString());
        // The setting is written after the frame opens, so the lookup reads ShowHanja at the
        // moment of the click.
        SystemSettings::ShowHanja.write(test::settings(), showHanja);
        ReadTranslateFrame *f = shell.frame;
        f->m_sourceEdit->setPlainText(text);
        f->dictionaryButton->click();
        QCOMPARE(f->m_targetEdit->toPlainText(), line);
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
    }

    // Without a Korean input method the source pane composes Hangul from
    // Latin keys; the syllable still being typed counts when a button reads
    // the pane.
    void sourcePaneTypesHangulOnLatinKeys_data()
    {
        QTest::addColumn<bool>("translate"); // 翻译, else 词典
        QTest::newRow("词典") << false;
        QTest::newRow("翻译") << true;
    }

    void sourcePaneTypesHangulOnLatinKeys()
    {
        QFETCH(bool, translate);
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        shell.service.speakLibreTranslate(kServerLanguages, QStringLiteral("学校"));
        auto *hangulSwitch = f->findChild<QToolButton *>(QStringLiteral("HangulSwitch"));
        QVERIFY(hangulSwitch);
        QCOMPARE(hangulSwitch->parentWidget(), f->m_sourceEdit->parentWidget());
        QCOMPARE(hangulSwitch->text(), QStringLiteral("한"));
        f->m_sourceEdit->setFocus();
        // The keys produce 학, which is committed, and 교, which is still being composed and so not
        // yet in the text.
        QTest::keyClicks(f->m_sourceEdit, QStringLiteral("gkrry"));
        QCOMPARE(f->m_sourceEdit->toPlainText(), QStringLiteral("학")); // 교 is still being typed
        if (translate) {
            f->m_translateButton->click();
            QTRY_COMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("学校"));
            // The request carries 학교, so the syllable still being composed was committed before
            // the button read the pane.
            QCOMPARE(shell.service.lastJson("/translate").value("q").toString(), QStringLiteral("학교"));
        } else {
            f->dictionaryButton->click();
            QCOMPARE(f->m_targetEdit->toPlainText(), QStringLiteral("학교(學校) — [名] 学校　汉字词：学校（學校）"));
            // A screenshot is saved only when VEZI_SHOTS names a folder.
            if (const QByteArray shots = qgetenv("VEZI_SHOTS"); !shots.isEmpty()) {
                shell.main->resize(1002, 666);
                shell.main->show();
                test::saveScreenshot(shell.main.get(), QString::fromLocal8Bit(shots) + QStringLiteral("/read-translate-hangul.png"));
            }
        }
        QCOMPARE(f->m_sourceEdit->toPlainText(), QStringLiteral("학교"));

        // 한/EN: the switch lets Latin letters through as they are.
        hangulSwitch->click();
        QCOMPARE(hangulSwitch->text(), QStringLiteral("EN"));
        QTest::keyClicks(f->m_sourceEdit, QStringLiteral(" ok"));
        QCOMPARE(f->m_sourceEdit->toPlainText(), QStringLiteral("학교 ok"));
    }

    void remembersTheMouseSelection()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        f->m_sourceEdit->setPlainText(QStringLiteral("안녕하세요 여러분"));
        f->m_targetEdit->setPlainText(QStringLiteral("大家好 你们好"));
        auto pressAndSelect = [&](QPlainTextEdit *memo, int from, int to) {
            // Moving the cursor to the end first ensures any selection comes only from selectIn.
            // The press and the release around it drive the frame's mouse handling.
            memo->moveCursor(QTextCursor::End);
            QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            selectIn(memo, from, to);
            QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QCoreApplication::processEvents();
        };

        // Without "鼠标选读" nothing is remembered; the press ticks the pane.
        pressAndSelect(f->m_targetEdit, 0, 3);
        // Without 鼠标选读 a press only checks the pane's radio button, and no selection is stored.
        QVERIFY(f->m_targetRadio->isChecked());
        QVERIFY(f->selectedText().isEmpty());

        f->m_readSelectionCheck->setChecked(true);
        pressAndSelect(f->m_sourceEdit, 5, 9);
        QVERIFY(f->m_sourceRadio->isChecked());
        QCOMPARE(f->selectedText(), QStringLiteral("여러분"));
        // selectionPane is 1 for the source pane and 2 for the target pane, as this check and the
        // one after show.
        QCOMPARE(f->selectionPane(), 1);
        // A selection of blanks keeps the last one.
        pressAndSelect(f->m_targetEdit, 3, 4);
        QCOMPARE(f->selectedText(), QStringLiteral("여러분"));
        QVERIFY(f->m_targetRadio->isChecked());
        pressAndSelect(f->m_targetEdit, 0, 3);
        QCOMPARE(f->selectedText(), QStringLiteral("大家好"));
        QCOMPARE(f->selectionPane(), 2);
    }

    void loadsATextFile()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lesson.TXT"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is encoded in the Korean code page with CRLF line ends and has an upper-case
        // extension.
        file.write(Cipher::toCodePage(QStringLiteral("첫째 줄\r\n둘째 줄\r\n"), Cipher::CodePage::Korean));
        file.close();

        f->m_sourceEdit->setPlainText(QStringLiteral("mine"));
        // An empty answer to the file prompt means cancel, so the pane keeps its text.
        shell.dialogs.inputs.push_back(QString()); // cancelled: the text stays
        f->m_loadButton->click();
        QCOMPARE(f->m_sourceEdit->toPlainText(), QStringLiteral("mine"));
        shell.dialogs.inputs.push_back(path);
        f->m_loadButton->click();
        // Two lines plus the empty line after the final CRLF give three blocks.
        QCOMPARE(f->m_sourceEdit->document()->blockCount(), 3);
        QCOMPARE(f->m_sourceEdit->document()->findBlockByNumber(1).text(), QStringLiteral("둘째 줄"));
        shell.dialogs.inputs.push_back(dir.filePath(QStringLiteral("gone.txt")));
        f->m_loadButton->click();
        // A missing file shows a message and leaves the text loaded before.
        QCOMPARE(shell.dialogs.shown.last().kind, QStringLiteral("message"));
        QVERIFY(shell.dialogs.shown.last().text.endsWith(QStringLiteral(" 文件读取失败！")));
        QVERIFY(f->m_sourceEdit->toPlainText().startsWith(QStringLiteral("첫째 줄")));
    }

    void readsAloudOnTheLessonPlayer()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        shell.backend->setKeepOutput(true);
        f->m_sourceEdit->setPlainText(QStringLiteral("안녕하세요. 만나서 반갑습니다."));
        f->m_readButton->click();
        QVERIFY(f->isReading());
        QTRY_VERIFY_WITH_TIMEOUT(shell.playing(), 10000);
        QVERIFY(f->m_speakBusy->isHidden());
        // Without the MP3 box, the host's autoPlay stays off while reading.
        QVERIFY(!shell.autoPlay());
        const qint64 length = shell.player().durationMs(3);
        QVERIFY2(length > 1000, qPrintable(QString::number(length)));
        // The virtual clock advances until reading ends; the backend keeps what it played, so rms
        // can check there was sound.
        QVERIFY(shell.advanceUntil([&] { return !f->isReading(); }));
        QVERIFY(rms(shell.backend->output()) > 0.01);
        QTest::qWait(200); // ConvertTimer would have fired
        QVERIFY(shell.mp3s().isEmpty());
        QVERIFY(!QFileInfo::exists(shell.scratchWav()));
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));

        // Nothing to read: a message, no sound.
        f->m_sourceEdit->clear();
        f->m_readButton->click();
        // Reading an empty pane shows one message and starts nothing.
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QVERIFY(!f->isReading());
    }

    void convertsTheSpokenSelectionToMp3()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        f->m_targetEdit->setPlainText(QStringLiteral("你好，我们学习韩语。"));
        f->m_readSelectionCheck->setChecked(true);
        f->m_convertMp3Check->setChecked(true);
        QTest::mousePress(f->m_targetEdit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        selectIn(f->m_targetEdit, 0, 9);
        QTest::mouseRelease(f->m_targetEdit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(f->selectionPane(), 2);
        // Clicking the source radio after the selection does not change what is read: the
        // remembered target selection is used.
        f->m_sourceRadio->setChecked(true); // the remembered selection still wins

        f->m_readButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(shell.playing(), 10000);
        // With the MP3 box checked, autoPlay is on while playing and the scratch WAV already
        // exists.
        QVERIFY(shell.autoPlay());
        QVERIFY(QFileInfo::exists(shell.scratchWav()));
        const qint64 length = shell.player().durationMs(3);
        QVERIFY(shell.advanceUntil([&] { return !shell.playing(); }));
        // The end of playback starts the conversion through the hub.
        QTRY_VERIFY(f->isConverting() || !f->lastOutputFile().isEmpty());
        QTRY_VERIFY(!f->isReading());
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QVERIFY(!shell.autoPlay());
        QCOMPARE(shell.mp3s().size(), 1);
        QCOMPARE(f->lastOutputFile(), QDir(shell.out.path()).filePath(shell.mp3s().first()));
        QVERIFY(!QFileInfo::exists(shell.scratchWav()));
        AudioFileReader r;
        QVERIFY(r.open(f->lastOutputFile()));
        QCOMPARE(r.sampleRate(), 44100);
        QCOMPARE(r.channels(), 2);
        QCOMPARE(r.bitrateKbps(), 128);
        // The MP3 must last within 60 ms of what the player reported for the spoken audio.
        QVERIFY2(qAbs(r.durationMs() - length) < 60, qPrintable(QStringLiteral("%1 vs %2").arg(r.durationMs()).arg(length)));
        QVERIFY(rms(r.readAllFloat()) > 0.01);
        QVERIFY(shell.player().isLoaded(2)); // "ok.wav"
    }

    void stopLeavesNoMp3()
    {
        Shell shell;
        ReadTranslateFrame *f = shell.frame;
        f->m_convertMp3Check->setChecked(true);
        f->m_sourceEdit->setPlainText(QStringLiteral("안녕하세요. 만나서 반갑습니다."));
        f->m_readButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(shell.playing(), 10000);
        shell.backend->advanceMs(300);
        f->m_stopButton->click();
        // Stop turns autoPlay off at once; after playback ends no MP3 is made and the scratch WAV
        // is removed.
        QVERIFY(!shell.autoPlay());
        QVERIFY(shell.advanceUntil([&] { return !f->isReading(); }));
        QTest::qWait(200);
        QVERIFY(shell.mp3s().isEmpty());
        QVERIFY(!QFileInfo::exists(shell.scratchWav()));

        // Stopped while the text is still being spoken by the synthesiser.
        f->m_readButton->click();
        // Stopping before the synthesiser is done ends reading immediately, and no sound starts
        // later.
        f->m_stopButton->click();
        QVERIFY(!f->isReading());
        QTest::qWait(200);
        QVERIFY(!shell.playing());
        QVERIFY(shell.mp3s().isEmpty());
    }
};

QTEST_MAIN(TestReadTranFrame)
#include "tst_ReadTranslateFrame.moc"
