// Reading, writing and decoding sound files.

#include "AudioTestSupport.h"

#include "media/AudioFileReader.h"
#include "media/AudioFileWriter.h"
#include "media/MixDecoder.h"
#include "media/Mp3Encoder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;
using namespace vezi::test;

// Fixtures are written into m_dir, a temporary directory that lives as long as the test object.
class TestAudioFiles : public QObject
{
    Q_OBJECT

private:
    QString makeFixture(const QString &kind, int rate, int channels, double seconds);
    QVector<float> readAll(AudioFileReader &reader, qint64 block);

    QTemporaryDir m_dir;

private slots:
    void readerReadsEveryKind_data();
    void readerReadsEveryKind();
    void readerReadsMemoryLikeFile();
    void readerGivesInt16Blocks();
    void readerRejectsBadInput_data();
    void readerRejectsBadInput();

    void writerMakesExactMp3();
    void writerResamplesOtherInput_data();
    void writerResamplesOtherInput();
    void writerAppendsInputsOfDifferentFormats();
    void writerNeverLeavesHalfFile();
    void writerReportsErrors();

    void encodeMp3KeepsSpeechFormat();
    void mixDecoderConverts_data();
    void mixDecoderConverts();
};

// Writes a test tone of the given kind and returns its path, or an empty string when the kind is
// unknown or the write fails.
QString TestAudioFiles::makeFixture(const QString &kind, int rate, int channels, double seconds)
{
    const QVector<float> samples = tone(rate, channels, seconds);
    // The duration is not part of the name, so a later call with the same kind, rate and channels
    // overwrites the earlier file. For example, flac, 16000 and 1 give "flac-16000-1.flac".
    const QString path = m_dir.filePath(QStringLiteral("%1-%2-%3.%4")
                                            .arg(kind)
                                            .arg(rate)
                                            .arg(channels)
                                            .arg(kind.left(4)));
    bool ok = false;
    if (kind == "wav16")
        ok = writeSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples, rate, channels);
    else if (kind == "wavfloat")
        ok = writeSndfile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, samples, rate, channels);
    else if (kind == "flac")
        ok = writeSndfile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, samples, rate, channels);
    else if (kind == "ogg")
        ok = writeSndfile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, samples, rate, channels);
    else if (kind == "mp3") {
        // The MP3 fixture goes through the project's own writer, with an input format equal to the
        // output format.
        AudioFileWriter writer;
        writer.setOutputFormat(rate, 128, channels);
        ok = writer.create(path) && writer.setInputFormat(rate, channels)
            && writer.writeSamples(samples) && writer.close();
    }
    return ok ? path : QString();
}

// Reads until an empty block comes back. The block size counts samples, not frames.
QVector<float> TestAudioFiles::readAll(AudioFileReader &reader, qint64 block)
{
    QVector<float> all;
    for (;;) {
        const QVector<float> part = reader.readFloat(block);
        if (part.isEmpty())
            break;
        all += part;
    }
    return all;
}

void TestAudioFiles::readerReadsEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    // exactLength is true only for the lossless kinds. For ogg and mp3 the frame count is checked
    // within a tolerance instead.
    QTest::addColumn<bool>("exactLength");

    QTest::newRow("wav 16-bit 44.1 kHz stereo") << "wav16" << 44100 << 2 << true;
    QTest::newRow("wav 16-bit 22.05 kHz mono") << "wav16" << 22050 << 1 << true;
    QTest::newRow("wav float 48 kHz stereo") << "wavfloat" << 48000 << 2 << true;
    QTest::newRow("flac 16 kHz mono") << "flac" << 16000 << 1 << true;
    QTest::newRow("ogg 44.1 kHz stereo") << "ogg" << 44100 << 2 << false;
    QTest::newRow("mp3 44.1 kHz stereo") << "mp3" << 44100 << 2 << false;
    QTest::newRow("mp3 22.05 kHz mono") << "mp3" << 22050 << 1 << false;
}

void TestAudioFiles::readerReadsEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(bool, exactLength);

    const QString path = makeFixture(kind, rate, channels, 0.8);
    QVERIFY(!path.isEmpty());
    AudioFileReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QCOMPARE(reader.lastError(), int(AudioNoError));
    QCOMPARE(reader.sampleRate(), rate);
    QCOMPARE(reader.channels(), channels);

    // For 22050 Hz, 0.8 s is 17640 frames.
    const qint64 expected = qint64(rate * 0.8);
    // Blocks of about one second, as the exporter reads them, plus an odd size.
    const QVector<float> samples = readAll(reader, qint64(rate) * channels / 3 + 1);
    const qint64 frames = samples.size() / channels;
    if (exactLength) {
        QCOMPARE(frames, expected);
        QCOMPARE(reader.frames(), expected);
    } else {
        // The tolerance is rate/50 frames, which is 20 ms; at 44100 Hz that is 882 frames.
        QVERIFY2(std::abs(frames - expected) <= rate / 50, qPrintable(QString::number(frames)));
    }
    QVERIFY(std::abs(reader.durationMs() - 800) <= 20);
    QVERIFY(std::abs(dominantFrequency(samples, channels, rate) - 440.0) < 5.0);
    // The peak is compared against 0.5 with a tolerance of 0.05.
    QVERIFY(std::abs(peakOf(samples) - 0.5f) < 0.05f);
    // Once the end has been reached, further reads stay empty.
    QVERIFY(reader.readFloat(1024).isEmpty());
}

void TestAudioFiles::readerReadsMemoryLikeFile()
{
    for (const QString &kind : {QStringLiteral("wav16"), QStringLiteral("mp3")}) {
        const QString path = makeFixture(kind, 44100, 2, 0.3);
        AudioFileReader fromFile;
        AudioFileReader fromMemory;
        QVERIFY(fromFile.open(path));
        QVERIFY(fromMemory.openMemory(readBytes(path)));
        QCOMPARE(fromMemory.sampleRate(), fromFile.sampleRate());
        QCOMPARE(fromMemory.channels(), fromFile.channels());
        // Decoding from memory must give exactly the same samples as decoding from the file.
        QCOMPARE(fromMemory.readAllFloat(), fromFile.readAllFloat());
    }
}

void TestAudioFiles::readerGivesInt16Blocks()
{
    const QString path = makeFixture("wav16", 22050, 1, 0.5);
    AudioFileReader reader;
    QVERIFY(reader.open(path));
    // An odd count for stereo would split a frame; mono reads exactly.
    const QVector<qint16> block = reader.readInt16(1001);
    QCOMPARE(block.size(), 1001);
    const auto [lo, hi] = std::minmax_element(block.begin(), block.end());
    // 0.5 of full scale is about 16383, so the peaks must lie in 15000..16500 and -16500..-15000.
    QVERIFY(*hi > 15000 && *hi <= 16500);
    QVERIFY(*lo < -15000 && *lo >= -16500);

    const QString stereo = makeFixture("wav16", 44100, 2, 0.1);
    QVERIFY(reader.open(stereo));
    // For stereo, 1001 samples are rounded down to 1000, which is 500 whole frames.
    QCOMPARE(reader.readInt16(1001).size(), 1000);
}

void TestAudioFiles::readerRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<int>("error");

    // A missing file fails to open, while an existing file that is not audio is reported as an
    // unsupported format.
    QTest::newRow("missing file") << QByteArray() << false << int(AudioOpenFailed);
    QTest::newRow("empty file") << QByteArray() << true << int(AudioUnsupportedFormat);
    QTest::newRow("text") << QByteArray("this is not a sound at all\n").repeated(40) << true
                          << int(AudioUnsupportedFormat);
    QTest::newRow("cut-off wav header") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << true
                                        << int(AudioUnsupportedFormat);
    QTest::newRow("id3 tag without audio") << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10)
                                           << true << int(AudioUnsupportedFormat);
}

void TestAudioFiles::readerRejectsBadInput()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, createFile);
    QFETCH(int, error);

    // The data tag makes the name, so each row gets its own file. The missing-file row never
    // creates one.
    const QString path = m_dir.filePath(QStringLiteral("bad-%1.wav").arg(QTest::currentDataTag()));
    if (createFile)
        QVERIFY(writeBytes(path, content));
    AudioFileReader reader;
    QVERIFY(!reader.open(path));
    QCOMPARE(reader.lastError(), error);
    QVERIFY(!reader.errorString().isEmpty());
    QVERIFY(!reader.isOpen());
    // A failed open leaves the reader closed with sample rate 0. A read afterwards replaces the
    // error with AudioNotOpen.
    QCOMPARE(reader.sampleRate(), 0);
    QVERIFY(reader.readFloat(100).isEmpty());
    QCOMPARE(reader.lastError(), int(AudioNotOpen));

    AudioFileReader memory;
    // Only the missing-file row, with no content and no file, skips the memory check. The
    // empty-file row still tries empty bytes.
    if (!content.isEmpty() || createFile)
        QVERIFY(!memory.openMemory(content));
}

void TestAudioFiles::writerMakesExactMp3()
{
    const QString path = m_dir.filePath("exact.mp3");
    AudioFileWriter writer;
    // The writer's default output is 44100 Hz, 128 kbit/s and stereo.
    QCOMPARE(writer.outputFormat().sampleRate, 44100);
    QCOMPARE(writer.outputFormat().bitrateKbps, 128);
    QCOMPARE(writer.outputFormat().channels, 2);
    QVERIFY(writer.create(path));
    // Written in uneven blocks.
    const QVector<float> samples = tone(44100, 2, 2.0);
    // The first block is 30001 frames and the second the remaining 58199, so the split falls on no
    // round number.
    QVERIFY(writer.writeSamples(samples.mid(0, 30001 * 2)));
    QVERIFY(writer.writeSamples(samples.mid(30001 * 2)));
    QVERIFY2(writer.close(), qPrintable(writer.errorString()));
    QCOMPARE(writer.lastError(), int(AudioNoError));

    AudioFileReader reader;
    QVERIFY(reader.open(path));
    QCOMPARE(reader.sampleRate(), 44100);
    QCOMPARE(reader.channels(), 2);
    QCOMPARE(reader.bitrateKbps(), 128);
    const QVector<float> back = reader.readAllFloat();
    // 2 s is 88200 frames, allowed to differ by 64.
    QVERIFY2(std::abs(back.size() / 2 - 88200) <= 64, qPrintable(QString::number(back.size() / 2)));
    // 128 kbit/s for 2 s is 32000 bytes.
    const qint64 size = QFileInfo(path).size();
    QVERIFY2(size > 30000 && size < 34500, qPrintable(QString::number(size)));
    QVERIFY(std::abs(dominantFrequency(back, 2, 44100) - 440.0) < 5.0);
}

void TestAudioFiles::writerResamplesOtherInput_data()
{
    QTest::addColumn<int>("inputRate");
    QTest::addColumn<int>("inputChannels");

    QTest::newRow("22.05 kHz mono") << 22050 << 1;
    QTest::newRow("48 kHz stereo") << 48000 << 2;
    QTest::newRow("16 kHz mono") << 16000 << 1;
}

void TestAudioFiles::writerResamplesOtherInput()
{
    QFETCH(int, inputRate);
    QFETCH(int, inputChannels);

    const QString path = m_dir.filePath(QStringLiteral("resampled-%1.mp3").arg(inputRate));
    AudioFileWriter writer;
    QVERIFY(writer.create(path));
    QVERIFY(writer.setInputFormat(inputRate, inputChannels));
    const QVector<float> samples = tone(inputRate, inputChannels, 1.0);
    QVector<qint16> ints(samples.size());
    // Scales each float by 32767 so that the int16 overload of writeSamples is exercised.
    std::transform(samples.begin(), samples.end(), ints.begin(),
                   [](float s) { return qint16(s * 32767); });
    QVERIFY(writer.writeSamples(ints));
    QVERIFY(writer.close());

    AudioFileReader reader;
    QVERIFY(reader.open(path));
    // Whatever the input format, the file comes out at the writer's default 44100 Hz stereo.
    QCOMPARE(reader.sampleRate(), 44100);
    QCOMPARE(reader.channels(), 2);
    const QVector<float> back = reader.readAllFloat();
    // One second of input gives 44100 output frames, allowed to differ by 64.
    QVERIFY2(std::abs(back.size() / 2 - 44100) <= 64, qPrintable(QString::number(back.size() / 2)));
    QVERIFY(std::abs(dominantFrequency(back, 2, 44100) - 440.0) < 5.0);
    // A mono source lands on both channels.
    double diff = 0;
    // Takes the largest difference between left and right over every frame.
    for (qsizetype f = 0; f < back.size() / 2; ++f)
        diff = std::max(diff, double(std::abs(back[f * 2] - back[f * 2 + 1])));
    QVERIFY(diff < 0.05);
}

void TestAudioFiles::writerAppendsInputsOfDifferentFormats()
{
    const QString path = m_dir.filePath("appended.mp3");
    AudioFileWriter writer;
    QVERIFY(writer.create(path));
    QVERIFY(writer.setInputFormat(44100, 2));
    QVERIFY(writer.writeSamples(tone(44100, 2, 0.5)));
    QVERIFY(writer.setInputFormat(22050, 1));
    QVERIFY(writer.writeSamples(tone(22050, 1, 0.5)));
    // The input format changes between writes without the file being reopened.
    QVERIFY(writer.setInputFormat(48000, 2));
    QVERIFY(writer.writeSamples(tone(48000, 2, 0.5)));
    QVERIFY(writer.close());

    AudioFileReader reader;
    QVERIFY(reader.open(path));
    // Three 0.5 s segments add up to 1500 ms, allowed to differ by 3 ms.
    QVERIFY2(std::abs(reader.durationMs() - 1500) <= 3, qPrintable(QString::number(reader.durationMs())));
}

void TestAudioFiles::writerNeverLeavesHalfFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lesson.mp3");
    QVERIFY(writeBytes(path, "previous export"));

    {
        AudioFileWriter writer;
        QVERIFY(writer.create(path));
        QVERIFY(writer.writeSamples(tone(44100, 2, 0.5)));
        // Until close the old file stays as it was.
        QCOMPARE(readBytes(path), QByteArray("previous export"));
        // cancel discards what was written and leaves the old file in place.
        writer.cancel();
    }
    QCOMPARE(readBytes(path), QByteArray("previous export"));
    {
        AudioFileWriter writer;
        QVERIFY(writer.create(path));
        QVERIFY(writer.writeSamples(tone(44100, 2, 0.5)));
        // Destroyed without close.
    }
    QCOMPARE(readBytes(path), QByteArray("previous export"));
    // No working file is left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lesson.mp3"});

    AudioFileWriter writer;
    QVERIFY(writer.create(path));
    QVERIFY(writer.writeSamples(tone(44100, 2, 0.5)));
    QVERIFY(writer.close());
    AudioFileReader reader;
    QVERIFY(reader.open(path));
    // After a successful close the target is readable, and it is still the only file in the
    // folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lesson.mp3"});
}

void TestAudioFiles::writerReportsErrors()
{
    AudioFileWriter writer;
    // Writing and closing before create both fail, and the error is AudioNotOpen.
    QVERIFY(!writer.writeSamples(tone(44100, 2, 0.1)));
    QCOMPARE(writer.lastError(), int(AudioNotOpen));
    QVERIFY(!writer.close());

    // A path inside folders that do not exist fails with AudioWriteFailed.
    QVERIFY(!writer.create(m_dir.filePath("no/such/folder/out.mp3")));
    QCOMPARE(writer.lastError(), int(AudioWriteFailed));
    QVERIFY(!writer.errorString().isEmpty());

    // Three channels are rejected at create, as is 320 kbit/s at 8000 Hz. The rejected bitrate
    // must not even create the file.
    writer.setOutputFormat(44100, 128, 3);
    QVERIFY(!writer.create(m_dir.filePath("three.mp3")));
    QCOMPARE(writer.lastError(), int(AudioBadFormat));
    writer.setOutputFormat(8000, 320, 2);
    QVERIFY(!writer.create(m_dir.filePath("toofast.mp3")));
    QCOMPARE(writer.lastError(), int(AudioBadFormat));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("toofast.mp3")));

    writer.setOutputFormat(44100, 128, 2);
    QVERIFY(writer.create(m_dir.filePath("ok.mp3")));
    // A zero input rate is rejected even on a writer that is open.
    QVERIFY(!writer.setInputFormat(0, 2));
    QCOMPARE(writer.lastError(), int(AudioBadFormat));
}

void TestAudioFiles::encodeMp3KeepsSpeechFormat()
{
    // Speech synthesis output: mono 22050 Hz, 16-bit.
    const QVector<float> speech = tone(22050, 1, 1.0, 300.0, 0.4f);
    QVector<qint16> ints(speech.size());
    std::transform(speech.begin(), speech.end(), ints.begin(),
                   [](float s) { return qint16(s * 32767); });
    // At 64 kbit/s and mono 22050 Hz, the reader below must report these same values back.
    const QByteArray mp3 = encodeMp3(ints, 22050, 1, 64);
    QVERIFY(!mp3.isEmpty());

    AudioFileReader reader;
    QVERIFY(reader.openMemory(mp3));
    QCOMPARE(reader.sampleRate(), 22050);
    QCOMPARE(reader.channels(), 1);
    QCOMPARE(reader.bitrateKbps(), 64);
    const QVector<float> back = reader.readAllFloat();
    QVERIFY2(std::abs(back.size() - 22050) <= 64, qPrintable(QString::number(back.size())));
    QVERIFY(std::abs(dominantFrequency(back, 1, 22050) - 300.0) < 5.0);

    // Encoding no samples gives no bytes.
    QVERIFY(encodeMp3(QVector<float>(), 22050, 1, 64).isEmpty());
}

void TestAudioFiles::mixDecoderConverts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");

    QTest::newRow("wav 44.1 kHz stereo") << "wav16" << 44100 << 2;
    QTest::newRow("wav 22.05 kHz mono") << "wav16" << 22050 << 1;
    QTest::newRow("flac 48 kHz stereo") << "flac" << 48000 << 2;
    QTest::newRow("ogg 32 kHz mono") << "ogg" << 32000 << 1;
    QTest::newRow("mp3 22.05 kHz mono") << "mp3" << 22050 << 1;
}

void TestAudioFiles::mixDecoderConverts()
{
    QFETCH(QString, kind);
    QFETCH(int, rate);
    QFETCH(int, channels);

    const QString path = makeFixture(kind, rate, channels, 0.5);
    QVERIFY(!path.isEmpty());
    QString error;
    const SharedPcm pcm = MixDecoder::decodeFile(path, &error);
    QVERIFY2(pcm, qPrintable(error));
    // Whatever the source format, the decoder gives interleaved stereo at 44100 Hz, so 0.5 s is
    // 22050 frames.
    const qint64 frames = pcm->size() / 2;
    QVERIFY2(std::abs(frames - 22050) <= 64, qPrintable(QString::number(frames)));
    QVERIFY(std::abs(dominantFrequency(*pcm, 2, 44100) - 440.0) < 5.0);
    // Every 97th frame is checked to show that a mono source lands equally on both channels.
    for (qint64 f = 0; f < frames; f += 97)
        QVERIFY(std::abs((*pcm)[f * 2] - (*pcm)[f * 2 + 1]) < 0.05f);

    const SharedPcm fromMemory = MixDecoder::decodeMemory(readBytes(path));
    QVERIFY(fromMemory);
    // Decoding from memory must match decoding from the file sample for sample.
    QCOMPARE(*fromMemory, *pcm);
}

QTEST_GUILESS_MAIN(TestAudioFiles)
#include "tst_AudioFiles.moc"
