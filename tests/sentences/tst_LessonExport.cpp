/*
 * Tests the lesson audio export: LessonTextTable loading a lesson into an in-memory table, and
 * exportLesson turning lesson items into an MP3 and a lyric file. initTestCase prepares the user
 * folder, opens the menu, user, word and sentence databases, and keeps the first three words in
 * m_items. The export tests share m_items, and each takes options() as its base settings. Each
 * export test rebuilds the expected running time from the lengths of the item sounds and of the
 * silence file. It then checks the MP3 length and the "[mm:ss]" lyric timestamps against that time
 * within a tolerance. The helpers measure audio, parse lyric files, decode GB18030 with iconv and,
 * when ffprobe is installed, cross-check the MP3 format.
 */
#include "TestHome.h"
#include "core/IniFile.h"
#include "core/MakerInfo.h"
#include "media/AudioFileReader.h"
#include "core/Paths.h"
#include "data/Cipher.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "media/export/LessonExporter.h"
#include "media/export/LessonTextTable.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <iconv.h>

using namespace vezi;

namespace {
// Reads GB18030 bytes back (glibc's converter, independent of the code under test).
QString fromGb18030(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    QByteArray in = bytes;
    // UTF-8 never needs more than four bytes for each GB18030 byte, so a buffer of four times the
    // input plus slack lets one iconv call convert everything.
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // iconv advances both pointers and decrements both counts as it converts. size_t(-1) means an
    // invalid or incomplete sequence, and the marker string returned for it makes the callers'
    // contains() checks fail.
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1))
        return QStringLiteral("<not GB18030>");
    // outLeft is the unused tail of the buffer. For example, 10 input bytes give a 56-byte buffer;
    // if 12 bytes are written, outLeft is 44 and the array is cut to 12.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}
} // namespace

namespace {

// Length in milliseconds from the frame count and sample rate: 22050 frames at 44100 Hz give 500
// ms. Data that cannot be opened gives -1.
double lengthMs(const QByteArray &sound)
{
    AudioFileReader r;
    return r.openMemory(sound) ? double(r.frames()) * 1000.0 / r.sampleRate() : -1;
}

double fileLengthMs(const QString &path)
{
    AudioFileReader r;
    return r.open(path) ? double(r.frames()) * 1000.0 / r.sampleRate() : -1;
}

// Length of silence file number n under MuteData. The tests use number 1 both as the lead-in and
// as the gap after every voicing.
double silenceMs(int n)
{
    return fileLengthMs(Paths::resolve(QStringLiteral("MuteData/%1.MP3").arg(n)));
}

// "[mm:ss]text" lines after the header, without the three trailer lines.
QList<QPair<int, QString>> itemLines(const QString &lrcPath)
{
    QFile f(lrcPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A UTF-8 byte order mark is dropped so that it does not end up glued to the first header
    // line.
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Splitting on CRLF leaves an empty last element when the file ends with a terminator. At
    // least 11 elements are needed: 7 header lines, 3 trailer lines and that empty tail.
    if (lines.size() < 11 || !lines.last().isEmpty())
        return {};
    // Keeps the item lines only: 17 elements give 6 items, taken from indexes 7 to 12.
    lines = lines.mid(7, lines.size() - 7 - 4);
    QList<QPair<int, QString>> out;
    for (const QString &l : lines) {
        // The text between the leading '[' and the first ']' is split at ':' into minutes and
        // seconds, so "[01:05]abc" becomes (65, "abc").
        const int close = l.indexOf(u']');
        const QStringList mmss = l.mid(1, close - 1).split(u':');
        out.append({mmss[0].toInt() * 60 + mmss[1].toInt(), l.mid(close + 1)});
    }
    return out;
}

// The timestamp of a line shows the whole seconds of the running time.
bool sameSecond(int shownSeconds, double expectedMs)
{
    // A shown second s covers starts from s*1000 to s*1000+999 ms. Comparing with the midpoint
    // s*1000+500 and a tolerance of 550 accepts that window plus 50 ms of slack: shown 3 accepts
    // expected values from 2950 to 4050 ms.
    return qAbs(shownSeconds * 1000.0 + 500.0 - expectedMs) <= 550.0;
}

// Values parsed from ffprobe's stream entries. Any entry missing from the output stays zero.
struct Probe
{
    int rate = 0, channels = 0, bitRate = 0;
    double seconds = 0;
};

// ffprobe's view of a file, when ffprobe is installed.
std::optional<Probe> ffprobe(const QString &path)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    // With no ffprobe on the PATH the caller skips the cross-check instead of failing.
    if (exe.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(exe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                  QStringLiteral("stream=sample_rate,channels,bit_rate,duration"), QStringLiteral("-of"),
                  QStringLiteral("default=noprint_wrappers=1"), path});
    // Waits at most 20 s. Whatever output exists by then is parsed.
    p.waitForFinished(20000);
    Probe probe;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        // section() takes everything after the first '=': "sample_rate=44100" gives "44100". Lines
        // with other keys are ignored, and a later stream overwrites an earlier one.
        const QString value = line.section(u'=', 1);
        if (line.startsWith(QStringLiteral("sample_rate=")))
            probe.rate = value.toInt();
        else if (line.startsWith(QStringLiteral("channels=")))
            probe.channels = value.toInt();
        else if (line.startsWith(QStringLiteral("bit_rate=")))
            probe.bitRate = value.toInt();
        else if (line.startsWith(QStringLiteral("duration=")))
            probe.seconds = value.toDouble();
    }
    return probe;
}

} // namespace

class TestLessonExport : public QObject
{
    Q_OBJECT

    test::TestHome m_home;
    // The four databases are opened once in initTestCase and stay open for every test.
    std::unique_ptr<Database> m_menu;
    std::unique_ptr<Database> m_user;
    std::unique_ptr<Database> m_words;
    std::unique_ptr<Database> m_sentences;
    std::vector<LessonItem> m_items;
    // One output folder is shared by all export tests. Tests that must not overwrite each other's
    // files set their own lesson name or kind.
    QTemporaryDir m_out;

    // LessonCatalog maps the kind and the default book to a data file name. That name is resolved
    // under "data/", and the database gets its password from the settings.
    std::unique_ptr<Database> openBook(ItemKind kind, const QString &name)
    {
        LessonCatalog catalog(*m_menu, *m_user);
        const QString file = catalog.fileNameOf(kind, DataFiles::defaultBook());
        auto db = std::make_unique<Database>(name);
        db->setFileName(Paths::resolve(QStringLiteral("data/") + file));
        db->setPassword(Secrets::databasePassword(test::settings()));
        return db;
    }

    // Base settings: the default book and lesson, output into m_out, interval 1, and the web site
    // from the settings. Tests override single fields.
    ExportOptions options() const
    {
        ExportOptions o;
        o.book = DataFiles::defaultBook();
        o.lesson = DataFiles::defaultLesson();
        o.outDir = m_out.path();
        o.interval = 1;
        o.webSite = MakerInfo::webSite(test::settings());
        return o;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(UserFolder::prepare(test::settings(), &error), qPrintable(error));
        // A distributor's web site gives the lyrics their site lines.
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"), QStringLiteral("https://vezi.test/"));
        m_menu = std::make_unique<Database>(QStringLiteral("TestMenu"));
        m_menu->setFileName(Paths::resolve(QString::fromLatin1(DataFiles::MenuFile)));
        m_menu->setPassword(Secrets::databasePassword(test::settings()));
        m_user = std::make_unique<Database>(QStringLiteral("TestUser"));
        m_user->setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
        m_user->setPassword(Secrets::databasePassword(test::settings()));
        m_words = openBook(ItemKind::Word, QStringLiteral("TestWords"));
        m_sentences = openBook(ItemKind::Sentence, QStringLiteral("TestSentences"));
        // Three word items are enough to cover the per-item loop while keeping the MP3s short.
        const auto all = readLessonItems(test::settings(), *m_words, ItemKind::Word, DataFiles::defaultLesson());
        QVERIFY(all.size() >= 3);
        m_items.assign(all.begin(), all.begin() + 3); // three words keep the test short
    }

    void rowOrderIsAPermutation()
    {
        // Seeded generators make the shuffle repeatable, so the inequality check below is
        // deterministic.
        QRandomGenerator random(7);
        const auto shuffled = LessonTextTable::rowOrder(20, true, random);
        QCOMPARE(int(shuffled.size()), 20);
        // The shuffled order holds exactly the same row numbers as the unshuffled one.
        QVERIFY(std::is_permutation(shuffled.begin(), shuffled.end(), LessonTextTable::rowOrder(20, false, random).begin()));
        QVERIFY(shuffled != LessonTextTable::rowOrder(20, false, random));
        // Zero rows give an empty order.
        QCOMPARE(LessonTextTable::rowOrder(0, true, random), std::vector<int>{});
    }

    void wordTextTempHoldsTheLesson_data()
    {
        QTest::addColumn<bool>("words");
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("words in order") << true << false;
        QTest::newRow("words shuffled") << true << true;
        QTest::newRow("sentences") << false << false;
    }
    void wordTextTempHoldsTheLesson()
    {
        QFETCH(bool, words);
        QFETCH(bool, shuffle);
        const ItemKind kind = words ? ItemKind::Word : ItemKind::Sentence;
        Database &book = words ? *m_words : *m_sentences;
        const auto stored = readLessonItems(test::settings(), book, kind, DataFiles::defaultLesson());
        QRandomGenerator random(3);
        Database scratch{Database::InMemory{}};
        // load returns the number of rows written to WordTextTemp in the scratch database. That
        // number must match the items read directly from the book.
        const int n = LessonTextTable::load(test::settings(), book, kind, DataFiles::defaultLesson(), shuffle, scratch, random);
        QCOMPARE(n, int(stored.size()));

        Query q(&scratch);
        q.addLine(QStringLiteral("select * from WordTextTemp"));
        q.open();
        QCOMPARE(q.recordCount(), n);
        // The text field is named differently for words and for sentences. Only the field for the
        // loaded kind may exist.
        QCOMPARE(q.fieldIndex(QStringLiteral("DanCi")) >= 0, words);
        QCOMPARE(q.fieldIndex(QStringLiteral("JuZi")) >= 0, !words);
        QStringList texts, expected;
        for (const LessonItem &item : stored)
            expected << item.text + u'|' + item.meaning;
        for (q.first(); !q.eof(); q.next()) {
            texts << q.text(LessonTextTable::textField(kind)) + u'|' + q.text(LessonTextTable::meaningField(kind));
            QVERIFY(!q.blob(QStringLiteral("Sound_Qw")).isEmpty());
            QVERIFY(!q.blob(QStringLiteral("Sound_Chi")).isEmpty());
            QCOMPARE(q.text(QStringLiteral("Lesson")), DataFiles::defaultLesson());
        }
        // Deciphered texts: Hangul in the Korean field.
        QVERIFY(texts.first().contains(QRegularExpression(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"))));
        // Order is compared only without shuffling. The sorted comparison then checks in both
        // cases that the contents are the same.
        if (!shuffle)
            QCOMPARE(texts, expected);
        texts.sort();
        expected.sort();
        QCOMPARE(texts, expected);
    }

    void koreanFirstTwoAndOne()
    {
        ExportOptions o = options();
        o.koreanCount = 2;
        o.chineseCount = 1;
        const ExportOutcome r = exportLesson(m_items, o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFile::exists(r.mp3));
        // The path is built from the kind's subfolder under the output folder and the lesson name.
        QVERIFY(r.mp3.endsWith(QStringLiteral("/vivodu-单词/vivodu(一) 第1课.mp3")));

        // Expected running time, step by step.
        const double gap = silenceMs(1);
        double t = silenceMs(1); // lead-in
        QList<double> koreanStarts;
        for (const LessonItem &item : m_items) {
            for (int i = 0; i < 2; ++i) {
                koreanStarts << t;
                t += lengthMs(item.soundKorean) + gap;
            }
            t += lengthMs(item.soundChinese) + gap;
        }
        // The file length and the reported duration must both be within 100 ms of the computed
        // total.
        QVERIFY(qAbs(fileLengthMs(r.mp3) - t) < 100);
        QVERIFY(qAbs(double(r.durationMs) - t) < 100);

        AudioFileReader reader;
        QVERIFY(reader.open(r.mp3));
        QCOMPARE(reader.sampleRate(), 44100);
        QCOMPARE(reader.channels(), 2);
        QCOMPARE(reader.bitrateKbps(), 128);
        // The format is checked again with an independent tool when one is available.
        if (const auto probe = ffprobe(r.mp3)) {
            QCOMPARE(probe->rate, 44100);
            QCOMPARE(probe->channels, 2);
            QCOMPARE(probe->bitRate, 128000);
            QVERIFY2(qAbs(probe->seconds * 1000 - t) < 100, qPrintable(QString::number(probe->seconds)));
        }

        const auto lines = itemLines(r.lrc);
        // There is one lyric line for each Korean voicing: line i belongs to item i/2, and its
        // timestamp shows the start second of that voicing.
        QCOMPARE(lines.size(), 2 * int(m_items.size()));
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].second, m_items[size_t(i / 2)].text);
            QVERIFY2(sameSecond(lines[i].first, koreanStarts[i]), qPrintable(QString::number(i)));
        }
    }

    void chineseFirstOneAndOne()
    {
        ExportOptions o = options();
        o.order = VoiceOut::ChineseFirst;
        o.lesson = QStringLiteral("chinese first");
        const ExportOutcome r = exportLesson(m_items, o);
        QVERIFY2(r.ok, qPrintable(r.error));
        const double gap = silenceMs(1);
        // Chinese first: a Korean start comes after the item's Chinese voicing and its gap. The
        // test expects one lyric line per item.
        double t = silenceMs(1);
        QList<double> koreanStarts;
        for (const LessonItem &item : m_items) {
            t += lengthMs(item.soundChinese) + gap;
            koreanStarts << t;
            t += lengthMs(item.soundKorean) + gap;
        }
        QVERIFY(qAbs(fileLengthMs(r.mp3) - t) < 100);
        const auto lines = itemLines(r.lrc);
        QCOMPARE(lines.size(), int(m_items.size()));
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY(sameSecond(lines[i].first, koreanStarts[i]));
    }

    void noChineseWhenSpeakChineseIsOff_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("korean first") << 0;
        QTest::newRow("chinese first") << 1;
    }
    // In both orders, switching speakChinese off outweighs chineseCount 3, so the timeline holds
    // only one Korean voicing plus a gap per item. Each row uses its own lesson name so the files
    // do not collide.
    void noChineseWhenSpeakChineseIsOff()
    {
        QFETCH(int, order);
        ExportOptions o = options();
        o.order = VoiceOut::Order(order);
        o.speakChinese = false;
        o.chineseCount = 3;
        o.writeLyrics = false;
        o.lesson = QStringLiteral("no chinese %1").arg(order);
        const ExportOutcome r = exportLesson(m_items, o);
        QVERIFY2(r.ok, qPrintable(r.error));
        double t = silenceMs(1);
        for (const LessonItem &item : m_items)
            t += lengthMs(item.soundKorean) + silenceMs(1);
        QVERIFY(qAbs(fileLengthMs(r.mp3) - t) < 100);
        // With writeLyrics off, no lyric path is returned and no file exists where exportPaths
        // would put it.
        QVERIFY(r.lrc.isEmpty());
        QVERIFY(!QFile::exists(VoiceOut::exportPaths(o.outDir, o.kind, o.book, o.lesson).lrc));
    }

    void stopDuringTheFirstItem()
    {
        ExportOptions o = options();
        o.lesson = QStringLiteral("stopped");
        int blocks = 0;
        // The lead-in is shorter than a block: stop after the first block of the first word.
        const ExportOutcome r = exportLesson(m_items, o, [&blocks] { return ++blocks < 2; });
        QVERIFY(r.stopped);
        QVERIFY(!r.ok);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.itemsDone, 0);
        const double length = fileLengthMs(r.mp3);
        // Bounds: at least the lead-in, with 50 ms of tolerance, and less than the lead-in plus
        // the first Korean voicing and its gap.
        QVERIFY2(length > silenceMs(1) - 50, qPrintable(QString::number(length)));
        QVERIFY(length < silenceMs(1) + lengthMs(m_items[0].soundKorean) + silenceMs(1));
        QVERIFY(qAbs(double(r.durationMs) - length) < 100);
        // A stopped export still writes its lyric file, with the line of the item that had
        // started.
        const auto lines = itemLines(r.lrc);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].second, m_items[0].text);
    }

    void sentencesAndAnsiLyrics()
    {
        auto sentences = readLessonItems(test::settings(), *m_sentences, ItemKind::Sentence, DataFiles::defaultLesson());
        QVERIFY(!sentences.empty());
        // A single sentence keeps the export short.
        sentences.resize(1);
        ExportOptions o = options();
        o.kind = ItemKind::Sentence;
        o.lyricEncoding = LyricBuffer::Encoding::Ansi;
        const ExportOutcome r = exportLesson(sentences, o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.mp3.contains(QStringLiteral("/vivodu-句子/")));
        QFile f(r.lrc);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The ANSI encoding writes no UTF-8 byte order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // GB18030: the Korean text and the Chinese lesson name both survive.
        const QString text = fromGb18030(bytes);
        QVERIFY(text.contains(sentences[0].text));
        QVERIFY(text.contains(QStringLiteral("[ti:") + DataFiles::defaultLesson() + QStringLiteral("]")));
    }

    void unwritableOutputIsReported()
    {
        QTemporaryDir dir;
        // A plain file with the name of the word subfolder makes creating the output fail.
        QFile blocker(dir.filePath(QStringLiteral("vivodu-单词")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the subfolder should be
        blocker.close();
        ExportOptions o = options();
        o.outDir = dir.path();
        const ExportOutcome r = exportLesson(m_items, o);
        QVERIFY(!r.ok);
        QVERIFY(r.error.endsWith(QStringLiteral(" 文件建立失败！")));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestLessonExport)
#include "tst_LessonExport.moc"
