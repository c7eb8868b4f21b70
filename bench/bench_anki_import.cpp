// Imports an Anki deck package of 10,000 word notes, each with its own small
// MP3 recording, into a fresh user library and prints the time of each step;
// then times `unzip` extracting the same package to disk, for comparison.
//   bench_anki_import [NOTES]
#include "core/Paths.h"
#include "core/IniFile.h"
#include "media/anki/AnkiCollection.h"
#include "media/anki/AnkiExport.h"
#include "media/anki/AnkiImport.h"
#include "media/anki/AnkiPackage.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vezi;
using namespace vezi::anki;

namespace {

// A short tone as MP3, made distinct per note by an ID3 tag in front.
QByteArray distinctMp3(const QByteArray &tone, int n)
{
    const QByteArray text = "TIT2 note " + QByteArray::number(n);
    // The frame header is the four-byte frame ID, a four-byte big-endian size and two zero flag
    // bytes; the body that follows starts with the ID3 text-encoding byte.
    QByteArray frame = "TIT2";
    const QByteArray body = QByteArray(1, '\x03') + "note " + QByteArray::number(n);
    // The size counts only the body, not the 10-byte frame header: for n = 7 the body is 1 + "note
    // 7" = 7 bytes, so the size bytes are 00 00 00 07.
    const quint32 size = quint32(body.size());
    frame += char(size >> 24);
    frame += char(size >> 16);
    frame += char(size >> 8);
    frame += char(size);
    frame += QByteArray(2, '\0');
    frame += body;
    // The tag header is "ID3", major version 3, revision 0 and no flags, then the size of all that
    // follows the 10-byte header in syncsafe form (seven bits per byte, top bit clear): for n = 7
    // the frame is 10 + 7 = 17 bytes, giving 00 00 00 11 hex.
    QByteArray tag = "ID3";
    tag += char(3);
    tag += char(0);
    tag += char(0);
    const quint32 s = quint32(frame.size()); // syncsafe
    tag += char((s >> 21) & 0x7f);
    tag += char((s >> 14) & 0x7f);
    tag += char((s >> 7) & 0x7f);
    tag += char(s & 0x7f);
    // Because the tone bytes follow the tag, no two notes' files are byte-identical, yet each
    // holds the same audio.
    return tag + frame + tone;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes toInt return 0, so no notes are built.
    const int notes = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir home;
    // This is set before Paths::configFile is called, so that call can see it; `home` and all it
    // holds are removed when main returns.
    qputenv("VEZI_HOME", home.path().toUtf8());
    IniFile settings(Paths::configFile());
    QString error;
    if (!UserFolder::prepare(settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // VEZI_SOURCE_DIR is a string macro joined with the literal at compile time.
    QFile toneFile(QStringLiteral(VEZI_SOURCE_DIR "/tests/fixtures/anki/src/tone440.mp3"));
    if (!toneFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing tone fixture\n");
        return 1;
    }
    const QByteArray tone = toneFile.readAll();

    // The package: 100 lessons of 100 words.
    std::vector<ExportLesson> lessons;
    for (int n = 0; n < notes; ++n) {
        // A lesson starts every 100 notes and the unit number rises every 1,000, so n = 1200 opens
        // unit 2, lesson 13; lesson numbers run on across units.
        if (n % 100 == 0)
            lessons.push_back({QStringLiteral("单元%1").arg(n / 1000 + 1), QStringLiteral("第%1课").arg(n / 100 + 1), {}});
        LessonItem item;
        item.text = QStringLiteral("단어%1").arg(n);
        item.meaning = QStringLiteral("词%1").arg(n);
        item.partOfSpeech = QStringLiteral("名");
        item.soundKorean = distinctMp3(tone, n);
        // back() always exists here because n = 0 pushes the first lesson.
        lessons.back().items.push_back(item);
    }
    const QString package = home.filePath(QStringLiteral("deck.apkg"));
    const AnkiExportResult written = writeApkg(package, ItemKind::Word, QStringLiteral("测试书"), lessons);
    std::printf("package: %d notes, %d MP3 files, %lld bytes\n", written.notes, written.mediaFiles,
                QFile(package).size());

    Database db(QStringLiteral("User_Data"));
    db.setFileName(home.filePath(QStringLiteral("data/u_Data.dat")));
    db.setPassword(Secrets::databasePassword(settings));
    db.connect();

    // The total covers open, prepare and write only; building the package and connecting the
    // database are left out.
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    auto pkg = AnkiPackage::open(package);
    const Collection col = readCollection(pkg->collection());
    // restart() returns the time so far and resets the timer, so each step is timed on its own.
    const qint64 openMs = step.restart();
    AnkiImportRequest request;
    request.noteType = col.noteTypes.front().id;
    // The import takes the collection's first note type and the field mapping guessed for it.
    request.fields = guessMapping(col, col.noteTypes.front());
    AnkiImporter importer(*pkg, col);
    AnkiImportReport report;
    const auto items = importer.prepare(request, &report);
    const qint64 prepareMs = step.restart();
    // The items that prepare() returned are what write() stores, adding its counts to the same
    // report.
    importer.write(settings, db, ItemKind::Word, items, request, &report);
    const qint64 writeMs = step.elapsed();
    const qint64 ourMs = total.elapsed();
    std::printf("import: %d entries, %d with recordings\n", report.written, report.withSound);
    std::printf("  open + read collection %lld ms, read media + check %lld ms, write %lld ms, total %lld ms\n",
                openMs, prepareMs, writeMs, ourMs);

    const QString out = home.filePath(QStringLiteral("unzipped"));
    QElapsedTimer unzipTimer;
    unzipTimer.start();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), package, QStringLiteral("-d"), out});
    // This waits at most ten minutes; a missing unzip, a timeout or a non-zero exit ends with
    // status 0, so the comparison is optional.
    if (!unzip.waitForFinished(600000) || unzip.exitCode() != 0) {
        std::printf("unzip: not available or failed\n");
        return 0;
    }
    const qint64 unzipMs = unzipTimer.elapsed();
    std::printf("unzip -q -o to disk: %lld ms\n", unzipMs);
    // The max() stops a division by zero when unzip finishes within a millisecond.
    std::printf("ratio import / unzip: %.2f (target: at most 3)\n", double(ourMs) / double(std::max<qint64>(1, unzipMs)));
    return 0;
}
