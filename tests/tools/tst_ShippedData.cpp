// Invariants of the data the build puts in the shipped folder: the
// pronunciation database, the game resources, the documents, the translation
// settings and the loose sound files.
#include "Hangul.h"
#include "TestHome.h"
#include "VoiceDbBuilder.h"
#include "media/AudioFileReader.h"
#include "core/Paths.h"
#include "core/IniFile.h"
#include "data/ItemCipher.h"
#include "data/Secrets.h"
#include "data/hanja/HanjaChoice.h"
#include "data/hanja/HanjaReading.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace vezi;
using namespace vezi::tools;

namespace {

// Result of decoding one in-memory sound; every field keeps its zero default unless the reader
// opened the bytes.
struct Decoded
{
    // Set only after openMemory succeeds, so callers check it before trusting the other fields.
    bool ok = false;
    int rate = 0;
    int channels = 0;
    // Reported in kbps; silencesGrowInHalfSeconds expects 128.
    int bitrate = 0;
    qint64 ms = 0;
    // Interleaved by channel: pitchOf steps through them in strides of channels, taking the first
    // sample of each frame.
    QVector<float> samples;
};

// Empty input is rejected before the reader is touched, so a missing blob or an unreadable file
// yields ok == false rather than a reader error.
Decoded decode(const QByteArray &bytes)
{
    Decoded d;
    AudioFileReader reader;
    if (bytes.isEmpty() || !reader.openMemory(bytes))
        return d;
    d.ok = true;
    d.rate = reader.sampleRate();
    d.channels = reader.channels();
    d.bitrate = reader.bitrateKbps();
    d.ms = reader.durationMs();
    d.samples = reader.readAllFloat();
    return d;
}

// Returns an empty array when the file cannot be opened, which decode then reports as not ok.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fundamental frequency of the loudest 60 ms of a mono-or-stereo sound,
// by autocorrelation over 60 … 500 Hz.
double pitchOf(const Decoded &d)
{
    // Only the first channel of each frame is kept; a trailing partial frame is dropped by the i +
    // channels - 1 bound.
    std::vector<float> mono;
    for (qsizetype i = 0; i + d.channels - 1 < d.samples.size(); i += d.channels)
        mono.push_back(d.samples[i]);
    // At 44100 Hz the window is 2646 samples; anything shorter than two windows gives pitch 0,
    // which callers treat as failure.
    const size_t window = size_t(d.rate * 60 / 1000);
    if (mono.size() < window * 2)
        return 0;
    size_t best = 0;
    double bestEnergy = -1;
    // Windows overlap by half (hop 1323 at 44100 Hz), and the start with the largest sum of
    // squares wins.
    for (size_t start = 0; start + window < mono.size(); start += window / 2) {
        double e = 0;
        for (size_t i = start; i < start + window; ++i)
            e += double(mono[i]) * mono[i];
        if (e > bestEnergy) {
            bestEnergy = e;
            best = start;
        }
    }
    // Lags span 500 Hz down to 60 Hz: at 44100 Hz that is 88 to 735 samples.
    const int minLag = d.rate / 500;
    const int maxLag = d.rate / 60;
    double bestCorr = -1;
    int bestLag = 0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double c = 0;
        // Products stay inside the chosen window, so a larger lag sums fewer terms.
        for (size_t i = best; i + size_t(lag) < best + window && i + size_t(lag) < mono.size(); ++i)
            c += double(mono[i]) * mono[i + size_t(lag)];
        if (c > bestCorr) {
            bestCorr = c;
            bestLag = lag;
        }
    }
    // Pitch is rate over the best lag, e.g. 44100 / 200 = 220.5 Hz; a zero lag means nothing was
    // found.
    return bestLag ? double(d.rate) / bestLag : 0;
}

QString dataFile(const QString &name)
{
    // Every database file lives in the data subfolder of the shipped directory.
    return test::shippedDir() + QStringLiteral("/data/") + name;
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT

private:
    test::TestHome m_home;

    // A private connection to a shipped database file.
    static std::unique_ptr<Database> open(const QString &file, const QByteArray &password)
    {
        // Only configures the connection; connecting is left to Query or to an explicit connect(),
        // which translationSettingsUseTheirOwnPassword uses to see the wrong password fail.
        auto db = std::make_unique<Database>(QStringLiteral("ShippedCheck"));
        db->setFileName(dataFile(file));
        db->setPassword(password);
        return db;
    }

private Q_SLOTS:
    // Valid rows run 1..14 and columns 1..10; the code is Tab_ plus (row - 1) * 10 + column in
    // three digits, e.g. row 13, column 9 gives 129. The last three rows fall outside the chart
    // and expect empty text and code.
    void chartSyllablesAreComposedFromTheJamo_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("ga") << 1 << 1 << QStringLiteral("가") << "Tab_001";
        QTest::newRow("gya") << 1 << 2 << QStringLiteral("갸") << "Tab_002";
        QTest::newRow("gi") << 1 << 10 << QStringLiteral("기") << "Tab_010";
        QTest::newRow("na") << 2 << 1 << QStringLiteral("나") << "Tab_011";
        QTest::newRow("sa") << 7 << 1 << QStringLiteral("사") << "Tab_061";
        QTest::newRow("a") << 8 << 1 << QStringLiteral("아") << "Tab_071";
        QTest::newRow("ja") << 9 << 1 << QStringLiteral("자") << "Tab_081";
        QTest::newRow("peu") << 13 << 9 << QStringLiteral("프") << "Tab_129";
        QTest::newRow("ha") << 14 << 1 << QStringLiteral("하") << "Tab_131";
        QTest::newRow("hi") << 14 << 10 << QStringLiteral("히") << "Tab_140";
        QTest::newRow("row 0") << 0 << 1 << QString() << QString();
        QTest::newRow("row 15") << 15 << 1 << QString() << QString();
        QTest::newRow("column 11") << 1 << 11 << QString() << QString();
    }
    void chartSyllablesAreComposedFromTheJamo()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(Hangul::syllable(row, column), text);
        QCOMPARE(Hangul::syllableCode(row, column), code);
        // Only valid cells are looked up in the flat list, at index (row - 1) * 10 + column - 1,
        // e.g. row 2, column 1 is index 10, whose code is Tab_011.
        if (!code.isEmpty()) {
            const auto all = Hangul::chartSyllables();
            const auto &entry = all[size_t((row - 1) * 10 + column - 1)];
            QCOMPARE(entry.code, code);
            QCOMPARE(entry.text, text);
        }
    }

    void chartSyllablesAreOpenAndDistinct()
    {
        const auto all = Hangul::chartSyllables();
        // 14 rows of 10 columns.
        QCOMPARE(all.size(), size_t(140));
        QSet<QString> texts;
        for (const auto &s : all) {
            QCOMPARE(s.text.size(), 1);
            // Precomposed syllables start at U+AC00 and number 11172; with 28 final-consonant
            // slots per initial-and-vowel pair, an index divisible by 28 has no final, e.g. 갸 is
            // index 56.
            const int index = s.text.at(0).unicode() - 0xAC00;
            QVERIFY(index >= 0 && index < 11172);
            QCOMPARE(index % 28, 0); // no final consonant
            texts.insert(s.text);
        }
        QCOMPARE(texts.size(), 140);
    }

    void pronunciationDatabaseHasEveryEntryWithBothVoices()
    {
        auto db = open(QStringLiteral("VoiceDB.dat"), Secrets::databasePassword(test::settings()));
        Query q(db.get());
        // No ORDER BY is given, so the final comparison also fixes the stored row order: the
        // letter codes first, then the chart codes in chart order.
        q.addLine(QStringLiteral("select ChaXunBZ, SoundData_W, SoundData_M, FaYinGuiZhe from Korean_Letter"));
        q.open();
        QStringList expected = VoiceDbBuilder::letterCodes();
        const QStringList letters = expected;
        for (const auto &s : Hangul::chartSyllables())
            expected << s.code;
        QStringList found;
        for (q.first(); !q.eof(); q.next()) {
            const QString code = q.text(QStringLiteral("ChaXunBZ"));
            found << code;
            const QByteArray w = q.blob(QStringLiteral("SoundData_W"));
            const QByteArray m = q.blob(QStringLiteral("SoundData_M"));
            // The two voices must be different recordings, not one blob stored twice.
            QVERIFY2(w != m, qPrintable(code));
            for (const QByteArray &sound : {w, m}) {
                const Decoded d = decode(sound);
                QVERIFY2(d.ok, qPrintable(code));
                // Each sound must decode and last between 100 ms and 4 s; the failure message
                // appends the measured duration to the code.
                QVERIFY2(d.ms > 100 && d.ms < 4000, qPrintable(code + QString::number(d.ms)));
            }
            const QString rules = QString::fromUtf8(q.blob(QStringLiteral("FaYinGuiZhe")));
            // Letters carry HTML rules with a paragraph; chart syllables must have none at all.
            if (letters.contains(code))
                QVERIFY2(rules.contains(QStringLiteral("<p>")), qPrintable(code));
            else
                QVERIFY2(rules.isEmpty(), qPrintable(code));
        }
        // QStringList comparison is ordered and counts duplicates, so extra, missing or reordered
        // rows all fail.
        QCOMPARE(found, expected);
    }

    void femaleVoiceIsHigherThanMaleVoice()
    {
        auto db = open(QStringLiteral("VoiceDB.dat"), Secrets::databasePassword(test::settings()));
        int higher = 0;
        const QStringList codes{"YY_01", "YY_05", "YY_10", "FY_05", "Tab_071", "Tab_051"};
        for (const QString &code : codes) {
            Query q(db.get());
            // One parameterised query per code; each code must match exactly one row.
            q.addLine(QStringLiteral("select * From Korean_Letter Where ChaXunBZ=:dept1"));
            q.setParam(QStringLiteral("dept1"), code);
            q.open();
            QCOMPARE(q.recordCount(), 1);
            const double female = pitchOf(decode(q.blob(QStringLiteral("SoundData_W"))));
            const double male = pitchOf(decode(q.blob(QStringLiteral("SoundData_M"))));
            QVERIFY(female > 0 && male > 0);
            // Female counts as higher only above 1.25 times the male pitch, e.g. 220 Hz against
            // 170 Hz passes because 170 * 1.25 = 212.5.
            if (female > male * 1.25)
                ++higher;
        }
        // One of the six codes may miss, leaving room for a pitch estimate to land on a harmonic.
        QVERIFY2(higher >= codes.size() - 1, qPrintable(QString::number(higher)));
    }

    void everyLetterHasExampleWords()
    {
        auto db = open(QStringLiteral("VoiceDB.dat"), Secrets::databasePassword(test::settings()));
        const QStringList letters = VoiceDbBuilder::letterCodes();
        QHash<QString, int> count;
        Query q(db.get());
        q.addLine(QStringLiteral("select * From Exemple"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString code = q.text(QStringLiteral("ChaXunBZ"));
            // Example words may only belong to letter codes, never to chart syllables.
            QVERIFY2(letters.contains(code), qPrintable(code));
            QVERIFY(!q.text(QStringLiteral("Word")).isEmpty());
            QVERIFY(!q.text(QStringLiteral("Word_Chinese")).isEmpty());
            QVERIFY2(decode(q.blob(QStringLiteral("Sound"))).ok, qPrintable(q.text(QStringLiteral("Word"))));
            ++count[code];
        }
        for (const QString &code : letters)
            QVERIFY2(count.value(code) >= 2 && count.value(code) <= 4, qPrintable(code));
    }

    void gameResourcesAreDistinctImages()
    {
        auto db = open(QStringLiteral("Resource.dat"), Secrets::databasePassword(test::settings()));
        // A failing check inside the lambda returns only from the lambda, so the PIC table is
        // still checked after an ICO failure.
        auto check = [&db](const QString &table, int minimum, const QByteArray &format, int minW, int minH,
                           int maxSide) {
            Query q(db.get());
            q.addLine(QStringLiteral("select * from ") + table);
            q.open();
            QVERIFY(q.recordCount() >= minimum);
            QSet<QByteArray> seen;
            int row = 0;
            // Only the first minimum rows are examined; the image blob sits in a column named like
            // its table.
            for (q.first(); !q.eof() && row < minimum; q.next(), ++row) {
                QByteArray bytes = q.blob(table);
                QBuffer buffer(&bytes);
                QImageReader reader(&buffer);
                // The format is sniffed from the bytes before decoding, so a PNG stored where a
                // JPEG is expected fails even if it would load.
                QCOMPARE(reader.format(), format);
                const QImage image = reader.read();
                QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
                QVERIFY(image.width() >= minW && image.height() >= minH);
                QVERIFY(image.width() <= maxSide && image.height() <= maxSide);
                QVERIFY(!seen.contains(bytes));
                seen.insert(bytes);
                // Not a blank canvas: a drawing has several colours.
                QSet<QRgb> colours;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        colours.insert(image.pixel(x * image.width() / 16, y * image.height() / 16));
                QVERIFY2(colours.size() >= 3, qPrintable(q.text(QStringLiteral("Name"))));
            }
            // Each examined image must have distinct bytes, so the set holds exactly minimum
            // entries.
            QCOMPARE(seen.size(), minimum);
        };
        check(QStringLiteral("ICO"), 15, "png", 16, 16, 128);
        // Icons are PNGs of 16 to 128 pixels a side; pictures are JPEGs of at least 800 by 600 and
        // no side above 4096.
        check(QStringLiteral("PIC"), 24, "jpeg", 800, 600, 4096);
    }

    void documentTreeIsWholeAndDocumentsCarryTheirPictures()
    {
        auto db = open(QStringLiteral("GData.dat"), Secrets::databasePassword(test::settings()));
        Query tree(db.get());
        tree.addLine(QStringLiteral("select * from Introduction_TV"));
        tree.open();
        QVERIFY(tree.recordCount() >= 10);
        QSet<qint64> keys;
        QList<QPair<qint64, QVariant>> parents;
        QStringList titles;
        for (tree.first(); !tree.eof(); tree.next()) {
            const qint64 key = tree.integer(QStringLiteral("Key"));
            // Keys must be unique, since parents are resolved against this set.
            QVERIFY(!keys.contains(key));
            keys.insert(key);
            parents.append({key, tree.value(QStringLiteral("Parent"))});
            titles << tree.text(QStringLiteral("List"));
        }
        int roots = 0;
        for (const auto &p : parents) {
            // A NULL or zero Parent marks a root; any other value must name an existing Key, so no
            // node hangs from a missing parent.
            if (p.second.isNull() || p.second.toLongLong() == 0)
                ++roots;
            else
                QVERIFY2(keys.contains(p.second.toLongLong()), qPrintable(QString::number(p.first)));
        }
        QVERIFY(roots >= 1);

        // Pictures are expected inline as base64 PNG data URIs; the capture is the base64 payload
        // alone.
        static const QRegularExpression image(QStringLiteral("src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\""));
        int pictures = 0;
        for (const QString &title : titles) {
            Query doc(db.get());
            // Each tree title must match exactly one document, so duplicate or missing titles
            // fail.
            doc.addLine(QStringLiteral("Select * From Introduction_Data Where Title=:t"));
            doc.setParam(QStringLiteral("t"), title);
            doc.open();
            QCOMPARE(doc.recordCount(), 1);
            const QString html = doc.text(QStringLiteral("Data"));
            QVERIFY2(html.contains(QStringLiteral("<p>")) || html.contains(QStringLiteral("<h2>")), qPrintable(title));
            // No unresolved pic: references may remain in the stored HTML.
            QVERIFY(!html.contains(QStringLiteral("pic:")));
            auto it = image.globalMatch(html);
            while (it.hasNext()) {
                QImage img;
                QVERIFY(img.loadFromData(QByteArray::fromBase64(it.next().captured(1).toLatin1()), "PNG"));
                QVERIFY(img.width() > 100);
                ++pictures;
            }
        }
        // Counted over all documents together, not per document.
        QVERIFY(pictures >= 3);
    }

    // The bundled course: enough lessons and items for a beginner's first
    // year, each item with both recordings, each word lesson fit for both
    // games, each sentence lesson beside its word lesson.
    void courseIsCompleteAndSpoken()
    {
        const QByteArray password = Secrets::databasePassword(test::settings());
        struct Book
        {
            QString words;
            QString sentences;
        };
        // Each entry pairs a word database with the sentence database of the same course.
        const QList<Book> books{{QStringLiteral("vivodu_c.dat"), QStringLiteral("vivodu_j.dat")},
                                {QStringLiteral("shuzi_c.dat"), QStringLiteral("shuzi_j.dat")}};
        int wordLessons = 0, words = 0, sentenceLessons = 0, sentences = 0;
        for (const Book &book : books) {
            QSet<QString> lessonsWithWords;
            {
                auto db = open(book.words, password);
                Query q(db.get());
                q.addLine(QStringLiteral("select Lesson, count(*) as N, count(distinct CiYi) as Meanings,"
                                         " sum(length(Sound_Qw) > 0 and length(Sound_Chi) > 0) as Spoken"
                                         " from TB_Word group by Lesson"));
                q.open();
                for (q.first(); !q.eof(); q.next()) {
                    const QString lesson = q.text(QStringLiteral("Lesson"));
                    lessonsWithWords << lesson;
                    ++wordLessons;
                    words += int(q.integer(QStringLiteral("N")));
                    // Every word lesson needs at least 15 distinct CiYi values.
                    QVERIFY2(q.integer(QStringLiteral("Meanings")) >= 15, qPrintable(lesson));
                    QVERIFY2(q.integer(QStringLiteral("Spoken")) == q.integer(QStringLiteral("N")), qPrintable(lesson));
                }
            }
            auto db = open(book.sentences, password);
            Query q(db.get());
            q.addLine(QStringLiteral("select Lesson, count(*) as N,"
                                     " sum(length(Sound_Qw) > 0 and length(Sound_Chi) > 0) as Spoken"
                                     " from TB_Sentence group by Lesson"));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const QString lesson = q.text(QStringLiteral("Lesson"));
                ++sentenceLessons;
                sentences += int(q.integer(QStringLiteral("N")));
                // Within a book every sentence lesson must also be a word lesson; with grouped,
                // distinct lessons and equal totals at the end, each book's two lesson sets must
                // then be equal.
                QVERIFY2(lessonsWithWords.contains(lesson), qPrintable(lesson));
                QVERIFY2(q.integer(QStringLiteral("Spoken")) == q.integer(QStringLiteral("N")), qPrintable(lesson));
            }
        }
        QVERIFY2(wordLessons >= 60, qPrintable(QString::number(wordLessons)));
        QVERIFY2(words >= 1500, qPrintable(QString::number(words)));
        // Since each book has no more sentence lessons than word lessons, equal totals force
        // equality in every book.
        QCOMPARE(sentenceLessons, wordLessons);
        QVERIFY2(sentences >= 700, qPrintable(QString::number(sentences)));
    }

    // Every word of the course has been looked at (HanZi not NULL); a good
    // share of them are Sino-Korean with their reading, the course's hints
    // among them.
    void courseWordsCarryTheirHanja()
    {
        const IniFile &settings = test::settings();
        // DanCi is stored encoded and cipher.text turns it back into the word used for hints and
        // samples.
        const ItemCipher cipher(settings, ItemKind::Word);
        int withHanja = 0;
        int hints = 0;
        QHash<QString, QString> shown;
        for (const QString &file : {QStringLiteral("vivodu_c.dat"), QStringLiteral("shuzi_c.dat")}) {
            auto db = open(file, Secrets::databasePassword(settings));
            Query q(db.get());
            q.addLine(QStringLiteral("select DanCi, HanZi from TB_Word"));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const QString word = cipher.text(q.text(QStringLiteral("DanCi")));
                // NULL means the word was never examined; an empty stored reading is allowed and
                // simply does not count.
                QVERIFY2(!q.isNull(QStringLiteral("HanZi")), qPrintable(word));
                const HanjaReading reading = HanjaReading::fromStored(q.text(QStringLiteral("HanZi")));
                if (!reading.isEmpty())
                    ++withHanja;
                // Keyed by word, so a word appearing in both files keeps the display of the later
                // row.
                shown.insert(word, reading.display());
                if (const QString hint = HanjaChoice::wordForm(word).hint; !hint.isEmpty()) {
                    ++hints;
                    // Wherever HanjaChoice supplies a hint for the word, the stored hanja must
                    // agree with it exactly.
                    QCOMPARE(reading.hanja, hint);
                }
            }
        }
        // 347 when this was written (31 of them from hints).
        QVERIFY2(withHanja >= 340, qPrintable(QString::number(withHanja)));
        // At least 31 words must have a hint, each checked above.
        QVERIFY(hints >= 31);
        const QList<std::pair<const char *, const char *>> samples{
            {"학교(學校)", "学校（學校）"}, {"후(後)", "后（後）"}, {"도서관", "图书馆（圖書館）"},
            {"청소하다", "清扫（淸掃）"}, {"사랑하다", ""}, {"강아지", ""}, {"기차", ""}};
        for (const auto &[word, display] : samples)
            QCOMPARE(shown.value(QString::fromUtf8(word), QStringLiteral("?")), QString::fromUtf8(display));
    }

    void translationSettingsUseTheirOwnPassword()
    {
        // This file opens only with the cuTable password and holds exactly one non-empty APPID.
        auto db = open(QStringLiteral("RuDiDuz.Dat"), Secrets::cuTablePassword(test::settings()));
        Query q(db.get());
        q.addLine(QStringLiteral("select APPID from CuTable"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QVERIFY(!q.text(QStringLiteral("APPID")).isEmpty());

        auto wrong = open(QStringLiteral("RuDiDuz.Dat"), Secrets::databasePassword(test::settings()));
        // The general database password must be refused at connect time with a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, wrong->connect());
    }

    void feedbackSoundsAreShortDistinctWaves()
    {
        const QString dir = test::shippedDir();
        QSet<QByteArray> seen;
        for (const char *name : {"ok.wav", "no.wav", "click.wav", "fail.wav", "pass.wav", "WRONG.wav",
                                 "OK.wav", "Fail.wav", "Win.wav"}) {
            // All nine names must resolve; the two capitalised duplicates count in the check but
            // not in the set.
            const QString path = Paths::findIn(dir, QString::fromLatin1(name));
            QVERIFY2(!path.isEmpty(), name);
            const QByteArray bytes = readFile(path);
            // A WAV container is required, checked on the raw header before decoding.
            QVERIFY(bytes.startsWith("RIFF"));
            const Decoded d = decode(bytes);
            QVERIFY2(d.ok && d.ms >= 15 && d.ms <= 3000, name);
            float peak = 0;
            for (float s : d.samples)
                peak = std::max(peak, std::fabs(s));
            // A peak above 0.2 rules out near-silent clips; at most 1.0 keeps samples in the
            // normalised float range.
            QVERIFY2(peak > 0.2f && peak <= 1.0f, name);
            seen.insert(bytes);
        }
        QCOMPARE(seen.size(), 7); // "OK.wav" and "Fail.wav" are "ok.wav" and "fail.wav"
    }

    void silencesGrowInHalfSeconds()
    {
        for (int n = 1; n <= 5; ++n) {
            // Files 1.MP3 to 5.MP3 should last n half-seconds, e.g. file 3 must measure between
            // 1440 and 1560 ms.
            const QString path = Paths::findIn(test::shippedDir(), QStringLiteral("MuteData\\%1.MP3").arg(n));
            QVERIFY(!path.isEmpty());
            const Decoded d = decode(readFile(path));
            QVERIFY(d.ok);
            QCOMPARE(d.rate, 44100);
            QCOMPARE(d.channels, 2);
            QCOMPARE(d.bitrate, 128);
            QVERIFY2(std::abs(d.ms - n * 500) <= 60, qPrintable(QString::number(d.ms)));
            for (float s : d.samples)
                QVERIFY(std::fabs(s) < 0.001f);
        }
    }

    // The help pages share one stylesheet beside them, and every page they
    // link to (the stylesheet, the other pages) is in the help folder.
    void helpPagesLinkFilesBesideThem()
    {
        const QDir help(test::shippedDir() + QStringLiteral("/help"));
        // Only top-level .htm files are checked; Main.htm must be among them.
        const QStringList pages = help.entryList({QStringLiteral("*.htm")}, QDir::Files);
        QVERIFY(pages.contains(QStringLiteral("Main.htm")));
        // Values containing '#' or ':' do not match at all, so fragment links and links with a
        // scheme are left unchecked; the rest are resolved relative to the help folder.
        const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
        for (const QString &page : pages) {
            const QString html = QString::fromUtf8(readFile(help.filePath(page)));
            // Inline style blocks are refused; each page must use the shared help.css through this
            // exact link tag.
            QVERIFY2(!html.contains(QStringLiteral("<style")), qPrintable(page));
            QVERIFY2(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"help.css\">")), qPrintable(page));
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(help.exists(target), qPrintable(page + QStringLiteral(" → ") + target));
            }
        }
        const QString css = QString::fromUtf8(readFile(help.filePath(QStringLiteral("help.css"))));
        // The stylesheet must contain a body rule and no markup.
        QVERIFY(css.contains(QStringLiteral("body {")) && !css.contains(QStringLiteral("<")));
    }

    void previewsAreSpoken()
    {
        // Both previews are looked up in the shipped directory and must decode to between 1 and 15
        // seconds.
        for (const char *name : {"Data\\RiDoz.mp3", "Data\\ZaZiz.mp3"}) {
            const QString path = Paths::findIn(test::shippedDir(), QString::fromLatin1(name));
            QVERIFY2(!path.isEmpty(), name);
            const Decoded d = decode(readFile(path));
            QVERIFY2(d.ok && d.ms > 1000 && d.ms < 15000, name);
        }
    }
};

// Creates a core application only; the image checks need no GUI application.
QTEST_GUILESS_MAIN(TestShippedData)
#include "tst_ShippedData.moc"
