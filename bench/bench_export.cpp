// Times the export of a 20-word lesson (Korean twice, Chinese once) and, side
// by side, the lame command-line encoder on the same PCM at the same settings
// (128 kbit/s CBR, 44.1 kHz, stereo).  Our export decodes, resamples and
// encodes; lame only encodes, so the ratio shows what the export costs on top
// of the encoder.  The module's timer pauses are not part of this.
//
//   bench_export [--runs N]

#include "core/IniFile.h"
#include "media/AudioFileReader.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "media/export/LessonExporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace vezi;

namespace {
// v is taken by value, so sorting leaves the caller's samples alone; an even count gives the upper
// middle (four samples give index 2) and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // This is set before QCoreApplication and before any path is resolved, so the user folder
    // lands in the temporary dir.
    qputenv("VEZI_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int runs = 5;
    const QStringList args = app.arguments();
    // i > 0 skips the program name at index 0, and a value must follow; "--runs x" gives toInt 0,
    // which max() raises to 1.
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i > 0 && i + 1 < args.size())
        runs = std::max(1, args[i + 1].toInt());

    IniFile settings(Paths::configFile());
    QString error;
    if (!UserFolder::prepare(settings, &error)) {
        out << "user folder: " << error << '\n';
        return 1;
    }
    Database menu(QStringLiteral("BenchMenu"));
    menu.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::MenuFile)));
    menu.setPassword(Secrets::databasePassword(settings));
    Database user(QStringLiteral("BenchUser"));
    user.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
    user.setPassword(Secrets::databasePassword(settings));
    LessonCatalog catalog(menu, user);
    Database book(QStringLiteral("BenchBook"));
    // The book's file name comes from the catalogue and is resolved under data/.
    book.setFileName(Paths::resolve(QStringLiteral("data/") + catalog.fileNameOf(ItemKind::Word, DataFiles::defaultBook())));
    book.setPassword(Secrets::databasePassword(settings));
    auto items = readLessonItems(settings, book, ItemKind::Word, DataFiles::defaultLesson());
    // A lesson of fewer than 20 words ends with status 1; otherwise resize() cuts it to exactly
    // 20.
    if (items.size() < 20) {
        out << "the lesson has only " << items.size() << " words\n";
        return 1;
    }
    items.resize(20);

    QTemporaryDir work;
    ExportOptions options;
    options.book = DataFiles::defaultBook();
    options.lesson = DataFiles::defaultLesson();
    options.outDir = work.path();
    // Each word is spoken twice in Korean and once in Chinese.
    options.koreanCount = 2;
    options.chineseCount = 1;
    options.interval = 2;

    std::vector<double> ours;
    ExportOutcome result;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // Every run writes into the same outDir; only the last run's result is kept, for its
        // duration and MP3 path.
        result = exportLesson(items, options);
        // nsecsElapsed / 1e6 keeps fractions of a millisecond, which elapsed() would drop.
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!result.ok) {
            out << "export failed: " << result.error << '\n';
            return 1;
        }
    }
    out << "export: 20 words, counts 2/1, " << result.durationMs / 1000.0 << " s of audio, median "
        << median(ours) << " ms over " << runs << " runs\n";

    // The same PCM for lame: the export decoded back to 16-bit stereo 44.1 kHz.
    AudioFileReader reader;
    if (!reader.open(result.mp3)) {
        out << "cannot read the export back\n";
        return 1;
    }
    // The export is decoded in full: frames × channels interleaved samples.
    const QVector<qint16> pcm = reader.readInt16(reader.frames() * reader.channels());
    const QString raw = work.filePath(QStringLiteral("pcm.raw"));
    QFile f(raw);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    // Each qint16 is written as two bytes in host order, and the lame call below declares that
    // order little-endian.
    f.write(reinterpret_cast<const char *>(pcm.constData()), qint64(pcm.size()) * 2);
    f.close();

    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    // findExecutable returns an empty string when lame is not on PATH; this case ends with 0, not
    // an error.
    if (lame.isEmpty()) {
        out << "lame is not installed (apt-get install lame): no comparison\n";
        return 0;
    }
    std::vector<double> theirs;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        // -r reads raw PCM, -s 44.1 and --bitwidth 16 --signed --little-endian describe the file,
        // and -m j with --cbr -b 128 sets the output; the time includes starting the process.
        p.start(lame, {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("44.1"),
                       QStringLiteral("--bitwidth"), QStringLiteral("16"), QStringLiteral("--signed"),
                       QStringLiteral("--little-endian"), QStringLiteral("-m"), QStringLiteral("j"),
                       QStringLiteral("--cbr"), QStringLiteral("-b"), QStringLiteral("128"), raw,
                       work.filePath(QStringLiteral("lame.mp3"))});
        // -1 waits with no timeout; the exit code is checked only after the time is recorded.
        p.waitForFinished(-1);
        theirs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (p.exitCode() != 0) {
            out << "lame failed: " << p.readAllStandardError() << '\n';
            return 1;
        }
    }
    out << "lame:   same PCM, 128 kbit/s CBR joint stereo, median " << median(theirs) << " ms\n";
    // This is the ratio of the two medians, not a median of per-run ratios.
    out << "ratio export / lame: " << median(ours) / median(theirs) << '\n';
    return 0;
}
