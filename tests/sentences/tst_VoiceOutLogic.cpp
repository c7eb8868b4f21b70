/*
 * Tests the pure helpers behind the voice export and the lyric file, with no audio involved.
 * Data-driven rows check how a parameter text is parsed against a fallback format, how the timer
 * chain orders the Korean and Chinese steps of one item, and which silence file is chosen. Other
 * rows check timestamp formatting, file-name sanitizing, export paths and the output-path setting.
 * A LyricBuffer is built through start, addLine and finish, then read back as lines, encoded bytes
 * and a saved file. The GB18030 bytes are decoded with the system iconv, so the check does not
 * rely on LyricBuffer's own converter.
 */
#include "TestHome.h"
#include "core/IniFile.h"
#include "data/Cipher.h"
#include "media/export/LyricBuffer.h"
#include "media/export/VoiceOutLogic.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <iconv.h>

using namespace vezi;

namespace {
// Reads GB18030 bytes back (glibc's converter, independent of the code under test).
QString fromGb18030(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    QByteArray in = bytes;
    // Sized at four output bytes per input byte plus slack: a GB18030 character of n bytes never
    // needs more than four UTF-8 bytes, so one iconv call always fits.
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // An invalid or incomplete sequence returns a marker text that can never equal the expected
    // lyric text, so the comparison fails visibly rather than silently.
    if (r == size_t(-1))
        return QStringLiteral("<not GB18030>");
    // outLeft is the unused tail of the buffer, so cutting it leaves exactly the bytes iconv
    // wrote.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// The step kinds one item goes through, as the module's timers chain them.
QList<int> itemSteps(VoiceOut::Order order, int korean, int chinese, bool speakChinese)
{
    QList<int> kinds;
    // effectiveOrder folds the speakChinese switch into the order; the rows show Chinese-first
    // with speakChinese false running like Korean-first.
    const VoiceOut::Order effective = VoiceOut::effectiveOrder(order, speakChinese);
    VoiceOut::Timer timer = VoiceOut::SpeakTimer1;
    // The 1000-step cap stops a chain that never reaches AdvanceTimer from hanging the test; the
    // over-long list then fails the comparison.
    while (timer != VoiceOut::AdvanceTimer && kinds.size() < 1000) {
        const VoiceOut::Step step = VoiceOut::stepOf(timer, effective);
        kinds << step.kind;
        // nextTimer picks the next step from the kind just played and the counts, e.g. korean 2,
        // chinese 1 gives kinds 1, 1, 3 before AdvanceTimer.
        timer = VoiceOut::nextTimer(step.kind, korean, chinese, speakChinese);
    }
    return kinds;
}
} // namespace

class TestVoiceOutLogic : public QObject
{
    Q_OBJECT
private slots:
    void audioParameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<int>("channels");
        QTest::newRow("the offered item") << "128kBPS, 44kHz, Stereo" << 44100 << 128 << 2;
        QTest::newRow("mono 22k") << "64kBPS, 22kHz, Mono" << 22050 << 64 << 1;
        QTest::newRow("no commas") << "320kBPS 88kHz Stereo" << 88200 << 320 << 2;
        // Tokens that are not recognised leave each field at the fallback 11025 Hz, 40 kbps, mono
        // passed in below.
        QTest::newRow("unknown tokens keep values") << "999kBPS, 7kHz, Quad" << 11025 << 40 << 1;
        QTest::newRow("empty text") << "" << 11025 << 40 << 1;
    }
    void audioParameters()
    {
        QFETCH(QString, text);
        QFETCH(int, rate);
        QFETCH(int, kbps);
        QFETCH(int, channels);
        const Mp3Format f = VoiceOut::parseAudioParameters(text, Mp3Format{11025, 40, 1});
        QCOMPARE(f.sampleRate, rate);
        QCOMPARE(f.bitrateKbps, kbps);
        QCOMPARE(f.channels, channels);
    }

    void stepChain_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("korean");
        QTest::addColumn<int>("chinese");
        QTest::addColumn<bool>("speakChinese");
        QTest::addColumn<QList<int>>("steps");
        // Kind 1 is Korean and 3 Chinese in Korean-first order; kind 2 is Chinese and 4 Korean in
        // Chinese-first order, each repeated by its count.
        QTest::newRow("korean first 2/1") << 0 << 2 << 1 << true << QList<int>{1, 1, 3};
        QTest::newRow("korean first 1/3") << 0 << 1 << 3 << true << QList<int>{1, 3, 3, 3};
        QTest::newRow("korean first, no chinese") << 0 << 3 << 2 << false << QList<int>{1, 1, 1};
        QTest::newRow("chinese first 1/1") << 1 << 1 << 1 << true << QList<int>{2, 4};
        QTest::newRow("chinese first 2/3") << 1 << 2 << 3 << true << QList<int>{2, 2, 2, 4, 4};
        QTest::newRow("chinese first, no chinese") << 1 << 2 << 1 << false << QList<int>{1, 1};
        // With zero counts the first step of the order still plays once, and the chain still ends.
        QTest::newRow("zero counts still end") << 0 << 0 << 0 << true << QList<int>{1};
        QTest::newRow("zero counts, chinese first") << 1 << 0 << 0 << true << QList<int>{2};
    }
    void stepChain()
    {
        QFETCH(int, order);
        QFETCH(int, korean);
        QFETCH(int, chinese);
        QFETCH(bool, speakChinese);
        QFETCH(QList<int>, steps);
        QCOMPARE(itemSteps(VoiceOut::Order(order), korean, chinese, speakChinese), steps);
    }

    void stepsRenderTheRightSound()
    {
        // Korean steps carry the lyric line and wait for the convert timer.
        for (int order : {0, 1})
            for (auto timer : {VoiceOut::SpeakTimer1, VoiceOut::SpeakTimer2}) {
                // Both speak timers under both orders are checked, so the rule holds for every
                // step stepOf can return.
                const VoiceOut::Step s = VoiceOut::stepOf(timer, VoiceOut::Order(order));
                QCOMPARE(s.korean, s.kind == 1 || s.kind == 4);
                QCOMPARE(s.atOnce, !s.korean);
            }
    }

    void silences()
    {
        // Counts 1 to 5 each have a file; anything above 5, and 0, fall back to 5.MP3.
        QCOMPARE(VoiceOut::intervalSilence(1), QStringLiteral("MuteData/1.MP3"));
        QCOMPARE(VoiceOut::intervalSilence(4), QStringLiteral("MuteData/4.MP3"));
        QCOMPARE(VoiceOut::intervalSilence(5), QStringLiteral("MuteData/5.MP3"));
        QCOMPARE(VoiceOut::intervalSilence(9), QStringLiteral("MuteData/5.MP3"));
        QCOMPARE(VoiceOut::intervalSilence(0), QStringLiteral("MuteData/5.MP3"));
    }

    void timestamps_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("lrc");
        QTest::addColumn<QString>("clock");
        QTest::newRow("zero") << qint64(0) << "00:00" << "00:00:00";
        QTest::newRow("under a second") << qint64(999) << "00:00" << "00:00:00";
        QTest::newRow("59:59") << qint64(3599999) << "59:59" << "00:59:59";
        // LRC minutes are not folded into hours: 3665000 ms is 61 min 5 s, so "61:05" but clock
        // "01:01:05"; parts of a second are dropped, as 999 shows.
        QTest::newRow("past an hour") << qint64(3665000) << "61:05" << "01:01:05";
        QTest::newRow("past 100 minutes") << qint64(6001000) << "100:01" << "01:40:01";
    }
    void timestamps()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, lrc);
        QFETCH(QString, clock);
        QCOMPARE(VoiceOut::lrcTimestamp(ms), lrc);
        QCOMPARE(VoiceOut::clockText(ms), clock);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "vivodu(一) 第1课" << "vivodu(一) 第1课";
        QTest::newRow("separators") << "a/b\\c" << "a_b_c";
        QTest::newRow("parent") << ".." << "__";
        // Only the leading dots are replaced: "../" becomes "___", the inner ".." stays, and each
        // later "/" becomes "_".
        QTest::newRow("parent path") << "../../etc/x" << "___.._etc_x";
        QTest::newRow("hidden") << ".lesson" << "_lesson";
        QTest::newRow("control and nul") << QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c")
                                         << "a_b_c";
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("windows specials") << "a:b*c?" << "a_b_c_";
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(VoiceOut::safeFileName(name), safe);
    }

    void exportPathsStayInside()
    {
        // The subfolder is the safe book name plus a kind label, and both files take the safe
        // lesson name, so "../" cannot leave /tmp/out.
        const auto p = VoiceOut::exportPaths(QStringLiteral("/tmp/out"), ItemKind::Word,
                                             QStringLiteral("../x"), QStringLiteral("../../y"));
        QCOMPARE(p.subfolder, QStringLiteral("/tmp/out/___x-单词"));
        QCOMPARE(p.mp3, QStringLiteral("/tmp/out/___x-单词/___.._y.mp3"));
        QCOMPARE(p.lrc, QStringLiteral("/tmp/out/___x-单词/___.._y.lrc"));
        const auto s = VoiceOut::exportPaths(QStringLiteral("/tmp/out/"), ItemKind::Sentence,
                                             QStringLiteral("vivodu"), QStringLiteral("L1"));
        // A trailing slash on the output folder is not doubled.
        QCOMPARE(s.mp3, QStringLiteral("/tmp/out/vivodu-句子/L1.mp3"));
        const QString longName(300, QChar(u'가'));
        // 300 Hangul syllables are 900 UTF-8 bytes, over the 240-byte cap the sanitizer keeps.
        QVERIFY(VoiceOut::safeFileName(longName).toUtf8().size() <= 240);
    }

    void lyricWithoutAWebSite()
    {
        // No site set: neither the header nor the closing lines name one.
        LyricBuffer lrc;
        lrc.start(QStringLiteral("第1课"), QStringLiteral("vivodu"), QStringLiteral("maker"), QString());
        lrc.addLine(0, QStringLiteral("안녕하세요"));
        lrc.finish(1000);
        // finish(1000) puts the closing credit lines one second after the whole second of the end
        // (1 s gives [00:02]), then one per second.
        QCOMPARE(lrc.lines(), (QStringList{"[ti:第1课]", "[ar:]", "[al:vivodu]", "[by:vezi]", "[by:maker]", "",
                                           "[00:00]안녕하세요", "[00:02]vezi", "[00:03]maker"}));
    }

    void outPathSetting()
    {
        test::TestHome home;
        // A Windows drive path is not taken and the default under home applies; an absolute Unix
        // path is kept as written.
        QCOMPARE(VoiceOut::outPath(test::settings()), QDir::homePath() + QStringLiteral("/veziMP3"));
        test::settings().writeString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), QStringLiteral("C:\\veziMP3"));
        QCOMPARE(VoiceOut::outPath(test::settings()), QDir::homePath() + QStringLiteral("/veziMP3"));
        test::settings().writeString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), QStringLiteral("/srv/mp3"));
        QCOMPARE(VoiceOut::outPath(test::settings()), QStringLiteral("/srv/mp3"));
    }

    void lyricFile()
    {
        LyricBuffer lrc;
        lrc.start(QStringLiteral("第1课"), QStringLiteral("vivodu"), QStringLiteral("maker"), QStringLiteral("https://m/"));
        lrc.addLine(0, QStringLiteral("안녕하세요"));
        lrc.addLine(3665400, QStringLiteral("감사합니다"));
        // 3665400 ms ends in second 3665, so the closing lines start at 3666 s, "[61:06]".
        lrc.finish(3665400);
        const QStringList expected{
            "[ti:第1课]", "[ar:]", "[al:vivodu]", "[by:vezi]", "[by:maker]", "[by:https://m/]", "",
            "[00:00]안녕하세요", "[61:05]감사합니다", "[61:06]vezi", "[61:07]maker", "[61:08]https://m/"};
        QCOMPARE(lrc.lines(), expected);

        const QByteArray utf8 = lrc.encoded(LyricBuffer::Encoding::Utf8Bom);
        QVERIFY(utf8.startsWith("\xEF\xBB\xBF[ti:"));
        QVERIFY(utf8.endsWith("[61:08]https://m/\r\n"));
        // Every line, the last included, ends in CRLF, so the CRLF count equals the line count.
        QCOMPARE(utf8.count("\r\n"), expected.size());

        // The ANSI choice (GB18030) keeps Korean and Chinese alike.
        const QByteArray ansi = lrc.encoded(LyricBuffer::Encoding::Ansi);
        // Decoding the ANSI bytes as GB18030 must give back the same lines with CRLF endings, so
        // the Korean text survives alongside the Chinese.
        QCOMPARE(fromGb18030(ansi), lrc.lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QVERIFY(!ansi.startsWith("\xEF\xBB\xBF"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lrc"));
        QVERIFY(lrc.save(path, LyricBuffer::Encoding::Ansi));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // save writes exactly the bytes encoded returns.
        QCOMPARE(f.readAll(), ansi);
        QString error;
        // A folder that does not exist makes save fail and fill the error text.
        QVERIFY(!lrc.save(dir.filePath(QStringLiteral("missing/x.lrc")), LyricBuffer::Encoding::Utf8Bom, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVoiceOutLogic)
#include "tst_VoiceOutLogic.moc"
