/*
 * Tests export of the learner's own groups to MP3 through the VEZI_CLI program, run as a child
 * process, and tests ExportRenderer directly. Expected lengths are rebuilt from their parts:
 * silences read from MuteData files and speech synthesised with the same voices. They are then
 * compared with the decoded length of the output, within a tolerance. Lyric files are checked by
 * parsing their text lines.
 */
#include "../userlib/LibraryFixture.h"
#include "media/AudioFileReader.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "media/export/ExportRenderer.h"
#include "media/SpeechSynth.h"
#include "media/export/VoiceOutLogic.h"
#include "data/library/UserLibrary.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace vezi;

// The learner's own words and sentences carry no recordings: an export of a
// group speaks them with the synthesiser instead of stopping at the first one.

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// Waits up to 60 seconds; the exit code and both outputs are read afterwards.
Run cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VEZI_CLI), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Length is frames × 1000 / sample rate, so 44100 frames at 44100 Hz give 1000 ms; -1 when the
// file won't open.
double fileLengthMs(const QString &path)
{
    AudioFileReader r;
    return r.open(path) ? double(r.frames()) * 1000.0 / r.sampleRate() : -1;
}

// Length of the silence file numbered n, the one the export's interval n is compared against.
double silenceMs(int n)
{
    return fileLengthMs(Paths::resolve(QStringLiteral("MuteData/%1.MP3").arg(n)));
}

// Speaks the text chunk by chunk into one buffer, so the length matches speech cut into the same
// pieces. A failed chunk adds nothing and only logs a warning.
double spokenMs(const QString &text, const QString &voice)
{
    QVector<float> samples;
    QString error;
    for (const QString &piece : Speech::chunks(text))
        if (!SpeechSynth::speak(piece, voice, Speech::rateForSpeed(0), samples, nullptr, &error))
            qWarning("speech failed: %s", qPrintable(error));
    return double(samples.size()) * 1000.0 / SpeechSynth::sampleRate();
}

// Peak level of a stretch of a decoded file.
float peak(const QString &path, double fromMs, double toMs)
{
    AudioFileReader r;
    if (!r.open(path))
        return -1;
    // Milliseconds become interleaved sample indexes: 100 ms at 44100 Hz stereo is 4410 frames, so
    // index 8820.
    const qint64 from = qint64(fromMs * r.sampleRate() / 1000.0) * r.channels();
    const qint64 to = qint64(toMs * r.sampleRate() / 1000.0) * r.channels();
    qint64 pos = 0;
    float top = 0;
    for (;;) {
        // Reads about one second per block until the reader returns nothing; pos counts samples
        // across all blocks.
        const QVector<float> block = r.readFloat(r.sampleRate() * r.channels());
        if (block.isEmpty())
            break;
        for (qsizetype i = 0; i < block.size(); ++i, ++pos)
            if (pos >= from && pos < to)
                top = std::max(top, std::abs(block[i]));
    }
    return top;
}

QStringList lyricTexts(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines = lines.mid(7, lines.size() - 7 - 4); // header, trailer and the final empty line
    QStringList texts;
    for (const QString &l : lines)
        texts << l.mid(l.indexOf(u']') + 1);
    return texts;
}

} // namespace

class TestExportUserLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // Every case needs the synthesiser, so its absence fails the run at once with the reason.
        QVERIFY2(SpeechSynth::isAvailable(&error), qPrintable(error));
    }

    void wordGroupIsSpoken_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("korean first") << QStringLiteral("korean-first");
        QTest::newRow("chinese first") << QStringLiteral("chinese-first");
    }
    void wordGroupIsSpoken()
    {
        QFETCH(QString, order);
        test::LibraryFixture f; // VEZI_HOME for the child process too
        const QList<LibraryEntry> words{{0, QStringLiteral("사과"), QStringLiteral("名"), QStringLiteral("苹果")},
                                        {0, QStringLiteral("학교"), QStringLiteral("名"), QStringLiteral("学校")},
                                        {0, QStringLiteral("가다"), QStringLiteral("动"), QStringLiteral("去")}};
        {
            UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
            lib.addUnit(QStringLiteral("生活"));
            for (const LibraryEntry &e : words)
                lib.addEntry(QStringLiteral("生活"), QStringLiteral("生活第1组"), e);
            // The library's connection is closed before the CLI opens the same database.
            f.db->disconnect();
        }
        const QString out = f.home.file(QStringLiteral("mp3"));
        // A distributor's web site gives the lyric its closing line.
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"), QStringLiteral("https://vezi.test/"));
        // Interval 1 makes the export use the silence that silenceMs(1) measures.
        const Run r = cli({"export", "--words", "用户词库", "生活第1组", "--out", out, "--interval", "1", "--order", order});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        const VoiceOut::Paths paths = VoiceOut::exportPaths(out, ItemKind::Word, QStringLiteral("用户词库"),
                                                            QStringLiteral("生活第1组"));
        QVERIFY(QFile::exists(paths.mp3));

        // Lead-in, then per word its text and its meaning, each spoken and
        // followed by the interval's silence.
        const double gap = silenceMs(1);
        // The output starts with one gap of lead-in.
        double t = gap;
        double firstSpeechEnd = 0;
        for (const LibraryEntry &e : words) {
            const double k = spokenMs(e.text, QStringLiteral("ko"));
            const double c = spokenMs(e.meaning, QStringLiteral("cmn"));
            QVERIFY(k > 200 && c > 200);
            // The first spoken piece ends after the Korean text or after the meaning, depending on
            // the order.
            if (firstSpeechEnd == 0)
                firstSpeechEnd = t + (order == u"korean-first" ? k : c);
            // Each word adds the same total whatever the order: with a 1000 ms gap, 600 ms Korean
            // and 700 ms meaning, 3300 ms.
            t += k + gap + c + gap;
        }
        const double length = fileLengthMs(paths.mp3);
        QVERIFY2(qAbs(length - t) < 100, qPrintable(QStringLiteral("%1 vs %2").arg(length).arg(t)));
        // The first item is heard, not silent.
        QVERIFY(peak(paths.mp3, gap + 50, firstSpeechEnd - 50) > 0.05f);
        // The lyric holds one line per word with the Korean text only, in either order.
        QCOMPARE(lyricTexts(paths.lrc), (QStringList{words[0].text, words[1].text, words[2].text}));
    }

    void sentenceGroupIsSpoken()
    {
        test::LibraryFixture f;
        const LibraryEntry sentence{0, QStringLiteral("안녕하세요. 만나서 반갑습니다."), QString(),
                                    QStringLiteral("你好。很高兴见到你。")};
        {
            UserLibrary lib(test::settings(), *f.db, ItemKind::Sentence);
            // A fresh sentence library is expected to have a unit and a group to add to.
            const QString unit = lib.units().value(0);
            QVERIFY(!unit.isEmpty());
            lib.addEntry(unit, lib.groups(unit).value(0), sentence);
            f.db->disconnect();
        }
        UserLibrary lib(test::settings(), *f.db, ItemKind::Sentence);
        const QString group = lib.groups(lib.units().value(0)).value(0);
        f.db->disconnect();
        const QString out = f.home.file(QStringLiteral("mp3"));
        const Run r = cli({"export", "--sentences", "用户句子", group, "--out", out, "--interval", "1", "--korean", "2",
                           "--no-lrc"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        const QString mp3 = VoiceOut::exportPaths(out, ItemKind::Sentence, QStringLiteral("用户句子"), group).mp3;
        const double gap = silenceMs(1);
        // With --korean 2 the Korean sentence is spoken twice, each time followed by a gap, then
        // the meaning once, with the lead-in in front.
        const double t = gap + 2 * (spokenMs(sentence.text, QStringLiteral("ko")) + gap)
                         + spokenMs(sentence.meaning, QStringLiteral("cmn")) + gap;
        QVERIFY2(qAbs(fileLengthMs(mp3) - t) < 100, qPrintable(QString::number(fileLengthMs(mp3))));
    }

    // The export module hands each step over as a scratch file: an item
    // without a recording leaves it empty.
    void emptyScratchFileIsSpoken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("spoken");
        QTest::newRow("with a text") << QStringLiteral("사과") << true;
        QTest::newRow("nothing to say") << QStringLiteral("  ") << false;
    }
    void emptyScratchFileIsSpoken()
    {
        QFETCH(QString, text);
        QFETCH(bool, spoken);
        test::TestHome home;
        const QString scratch = home.file(QStringLiteral("Temp_File.mp3"));
        const QString output = home.file(QStringLiteral("out.mp3"));
        QFile empty(scratch);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        ExportRenderer renderer;
        // The scratch file exists but is empty; the renderer must speak the given text instead and
        // then remove the scratch file.
        QCOMPARE(renderer.renderFile(output, scratch, 1, ExportRenderer::korean(text)), ExportRenderer::Result::Ok);
        QVERIFY(!QFile::exists(scratch));
        const double lead = silenceMs(1);
        // Whitespace gives nothing to speak, so only the lead-in silence is expected.
        const double expected = spoken ? lead + spokenMs(text, QStringLiteral("ko")) + silenceMs(1) : lead;
        // The running total is held to 20 ms before finish(); the written file gets 100 ms.
        QVERIFY(qAbs(double(renderer.runningMs()) - expected) < 20);
        QVERIFY(renderer.finish());
        QVERIFY(qAbs(fileLengthMs(output) - expected) < 100);
    }

    // A scratch file that has bytes but doesn't decode must still fail with ReadFailed rather than
    // be spoken.
    void unreadableRecordingIsStillAnError()
    {
        test::TestHome home;
        const QString scratch = home.file(QStringLiteral("Temp_File.mp3"));
        QFile junk(scratch);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a sound at all");
        junk.close();
        ExportRenderer renderer;
        QCOMPARE(renderer.renderFile(home.file(QStringLiteral("out.mp3")), scratch, 1, ExportRenderer::korean("사과")),
                 ExportRenderer::Result::ReadFailed);
        QVERIFY(renderer.errorText().endsWith(QStringLiteral(" 文件读取失败！")));
    }
};

QTEST_GUILESS_MAIN(TestExportUserLibrary)
#include "tst_ExportUserLibrary.moc"
