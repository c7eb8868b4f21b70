/*
 * Checks the pronunciation chart tables and the helpers around them: the 8-column letter chart of
 * 64 cells, the 165-cell syllable chart, syllable composition and code names, the centring of a
 * waveform picture, and loadStoredSound. Most checks are data-driven, so each `_data` slot adds
 * named rows and the matching slot fetches one row at a time. cellOf finds a cell by button
 * number. silenceWav builds a WAV image in memory, which the two stored-sound tests hand to a
 * SoundPlay on a virtual backend, once with a writable scratch file and once with a blocked one.
 */
#include "TestHome.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/Paths.h"
#include "pronunciation/PronunciationChart.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vezi;
namespace PC = vezi::PronunciationChart;

namespace {
// Searches linearly by button number rather than by index, so the lookup does not depend on the
// order of the cells.
PC::Cell cellOf(const QVector<PC::Cell> &cells, int button)
{
    for (const PC::Cell &c : cells)
        if (c.button == button)
            return c;
    // A button not in the chart yields a default Cell, whose caption and code are empty.
    return {};
}

// A short WAV image of silence.
QByteArray silenceWav(int ms)
{
    // The format is 44100 Hz stereo at 16 bits, so each frame takes 4 bytes; 250 ms gives 11025
    // frames and 44100 zero bytes.
    const int frames = 44100 * ms / 1000;
    QByteArray pcm(frames * 4, '\0');
    QByteArray wav;
    QDataStream s(&wav, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 4-byte "WAVE" tag, the 24-byte fmt
    // chunk, the 8-byte data chunk header and the samples.
    s << quint32(36 + pcm.size());
    s.writeRawData("WAVEfmt ", 8);
    // The fmt chunk holds size 16, PCM format 1, 2 channels, 44100 Hz, 176400 bytes per second,
    // block align 4 and 16 bits per sample.
    s << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(44100 * 4) << quint16(4)
      << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(pcm.size());
    s.writeRawData(pcm.constData(), pcm.size());
    return wav;
}
} // namespace

class TestPronunciationChart : public QObject
{
    Q_OBJECT

private slots:
    void letterChart_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::newRow("ㅏ") << 1 << "ㅏ" << "YY_01";
        QTest::newRow("ㅣ") << 10 << "ㅣ" << "YY_10";
        QTest::newRow("ㅐ") << 17 << "ㅐ" << "YY_11";
        QTest::newRow("ㅢ") << 27 << "ㅢ" << "YY_21";
        QTest::newRow("ㄱ") << 33 << "ㄱ" << "FY_01";
        QTest::newRow("ㅈ") << 41 << "ㅈ" << "FY_09";
        QTest::newRow("ㅎ") << 46 << "ㅎ" << "FY_14";
        QTest::newRow("ㄲ") << 49 << "ㄲ" << "FY_15";
        QTest::newRow("ㅉ") << 53 << "ㅉ" << "FY_19";
        // These listed buttons must exist with an empty caption and an empty code.
        for (int blank : {11, 16, 28, 32, 47, 48, 54, 57, 64})
            QTest::addRow("blank %d", blank) << blank << QString() << QString();
    }
    void letterChart()
    {
        QFETCH(int, button);
        QFETCH(QString, caption);
        QFETCH(QString, code);
        const QVector<PC::Cell> cells = PC::letterChart();
        QCOMPARE(cells.size(), 64);
        const PC::Cell c = cellOf(cells, button);
        QCOMPARE(c.caption, caption);
        QCOMPARE(c.code, code);
        // Buttons are numbered from 1 in row-major order over 8 columns, so button 41 lands in row
        // 5, column 0.
        QCOMPARE(c.row, (button - 1) / 8);
        QCOMPARE(c.column, (button - 1) % 8);
    }

    void letterChartHasFortyDistinctCodes()
    {
        QSet<QString> codes;
        for (const PC::Cell &c : PC::letterChart())
            if (!c.code.isEmpty())
                codes.insert(c.code);
        // There are 21 vowel codes (YY_01 to YY_21) and 19 consonant codes (FY_01 to FY_19); a
        // duplicate or a missing code changes this count.
        QCOMPARE(codes.size(), 40);
    }

    void syllableChart_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        // Button 1 is the empty corner. Buttons 2 to 11 hold the vowel headers and each later row
        // starts with a consonant header, which gives 11 columns and 15 rows; 나 therefore sits at
        // 24, right after its header at 23.
        QTest::newRow("corner") << 1 << QString() << QString();
        QTest::newRow("ㅏ") << 2 << "ㅏ" << "YY_01";
        QTest::newRow("ㅣ") << 11 << "ㅣ" << "YY_10";
        QTest::newRow("ㄱ") << 12 << "ㄱ" << "FY_01";
        QTest::newRow("가") << 13 << "가" << "Tab_001";
        QTest::newRow("기") << 22 << "기" << "Tab_010";
        QTest::newRow("나") << 24 << "나" << "Tab_011";
        QTest::newRow("자") << 101 << "자" << "Tab_081";
        QTest::newRow("ㅎ") << 155 << "ㅎ" << "FY_14";
        QTest::newRow("히") << 165 << "히" << "Tab_140";
    }
    void syllableChart()
    {
        QFETCH(int, button);
        QFETCH(QString, caption);
        QFETCH(QString, code);
        const QVector<PC::Cell> cells = PC::syllableChart();
        QCOMPARE(cells.size(), 165);
        const PC::Cell c = cellOf(cells, button);
        QCOMPARE(c.caption, caption);
        QCOMPARE(c.code, code);
    }

    // Composition agrees with the syllable arithmetic of the standard for all
    // 140 cells, and outside the chart there is nothing.
    void syllablesMatchArithmetic()
    {
        // These are the indices of the 14 row consonants among the 19 leading consonants and of
        // the 10 column vowels among the 21 vowels, in the standard composition order.
        const int initial[] = {0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18};
        const int medial[] = {0, 2, 4, 6, 8, 12, 13, 17, 18, 20};
        for (int r = 1; r <= 14; ++r) {
            for (int c = 1; c <= 10; ++c) {
                // For row 2, column 1: initial 2 gives 0xAC00 + 2*21*28 = 0xB098, which is 나.
                const QChar expected(char16_t(0xAC00 + (initial[r - 1] * 21 + medial[c - 1]) * 28));
                QCOMPARE(PC::syllable(r, c), QString(expected));
                // Codes number the cells row by row and are padded to three digits, so row 2,
                // column 1 is Tab_011.
                QCOMPARE(PC::syllableCode(r, c),
                         QStringLiteral("Tab_%1").arg((r - 1) * 10 + c, 3, 10, QLatin1Char('0')));
            }
        }
        QVERIFY(PC::syllable(0, 1).isEmpty());
        QVERIFY(PC::syllable(15, 1).isEmpty());
        QVERIFY(PC::syllable(1, 11).isEmpty());
        QVERIFY(PC::syllableCode(1, 0).isEmpty());
    }

    void pictureLeft_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("peaks");
        QTest::addColumn<int>("left");
        QTest::newRow("even gap") << 320 << 84 << 118;
        // The gap is 320 - 81 = 239, and half of it, 119.5, rounds to the even 120; with 83 peaks,
        // 118.5 rounds to 118.
        QTest::newRow("half rounds up to even") << 320 << 81 << 120;
        QTest::newRow("half rounds down to even") << 320 << 83 << 118;
        QTest::newRow("full width") << 320 << 320 << 0;
        QTest::newRow("wider than strip") << 320 << 400 << 0;
        // Here half of the gap of 319 is 159.5, which rounds to the even 160.
        QTest::newRow("one peak") << 320 << 1 << 160;
    }
    void pictureLeft()
    {
        QFETCH(int, width);
        QFETCH(int, peaks);
        QFETCH(int, left);
        QCOMPARE(PC::pictureLeft(width, peaks), left);
    }

    void storedSoundGoesThroughScratchFile()
    {
        test::TestHome home;
        SoundPlay player(std::make_shared<VirtualAudioBackend>());
        const QByteArray wav = silenceWav(250);
        const QString scratch = Paths::writable(QStringLiteral("Temp/Sound.wav"));
        QFile stale(scratch);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The check below fails if any of these old bytes survive in front of or behind the new
        // WAV, so the scratch file must be rewritten from scratch.
        stale.write("old contents that are longer than nothing");
        stale.close();

        QCOMPARE(loadStoredSound(player, 1, wav, QStringLiteral("Temp/Sound.wav")), StoredSound::FromFile);
        QFile f(scratch);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), wav);
        QVERIFY(player.isLoaded(1));
        // The reported length comes from the 250 ms of silence passed in.
        QCOMPARE(player.durationMs(1), 250);
    }

    void storedSoundFallsBackToMemory()
    {
        test::TestHome home;
        SoundPlay player(std::make_shared<VirtualAudioBackend>());
        // A folder where the scratch file should be: writing it fails.
        QVERIFY(QDir().mkpath(Paths::writable(QStringLiteral("Temp/Sound.wav")) + QStringLiteral("/x")));
        QCOMPARE(loadStoredSound(player, 2, silenceWav(100), QStringLiteral("Temp/Sound.wav")),
                 StoredSound::FromMemory);
        QVERIFY(player.isLoaded(2));

        // Nothing stored: nothing handed over, and the channel is emptied.
        QCOMPARE(loadStoredSound(player, 2, QByteArray(), QStringLiteral("Temp/Sound.wav")),
                 StoredSound::Nothing);
        QVERIFY(!player.isLoaded(2));
        // Undecodable bytes also yield Nothing, here with a different scratch name.
        QCOMPARE(loadStoredSound(player, 2, QByteArray("not a sound"), QStringLiteral("Temp/Other.wav")),
                 StoredSound::Nothing);
    }
};

QTEST_GUILESS_MAIN(TestPronunciationChart)
#include "tst_PronunciationChart.moc"
