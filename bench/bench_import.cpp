// Imports a 10,000-row word workbook (.xlsx, three columns) into a unit of a
// fresh user library and prints the time of each step; then times openpyxl
// (Debian's python3-openpyxl) just reading the same file, for comparison.
//   bench_import [ROWS]
#include "core/Paths.h"
#include "core/IniFile.h"
#include "XlsxFixture.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/library/LibraryImport.h"
#include "data/library/UserLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vezi;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The default is 10,000; a non-numeric argument gives 0 rows.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir home;
    qputenv("VEZI_HOME", home.path().toUtf8());
    IniFile settings(Paths::configFile());
    QString error;
    if (!UserFolder::prepare(settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString path = home.filePath(QStringLiteral("words.xlsx"));
    // wordSheet builds `rows` data rows below a header row, which is why skipHeader is set below.
    test::XlsxSheet sheet = test::wordSheet(rows);
    if (!test::writeFile(path, test::makeXlsx({sheet}))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("workbook: %d rows + header, %lld bytes\n", rows, QFile(path).size());

    Database db(QStringLiteral("User_Data"));
    db.setFileName(home.filePath(QStringLiteral("data/u_Data.dat")));
    db.setPassword(Secrets::databasePassword(settings));
    db.connect();
    // The unit must exist before the import, since request.unit names it.
    UserLibrary(settings, db, ItemKind::Word).addUnit(QStringLiteral("生活"));

    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    // Only the first sheet is read, and the read step covers opening the workbook too.
    const SheetData data = openWorkbook(path)->sheet(0);
    const qint64 readMs = step.elapsed();
    step.restart();
    ImportRequest request;
    request.unit = QStringLiteral("生活");
    request.skipHeader = true;
    // The first three columns are taken, in order.
    request.columns = {0, 1, 2};
    const ImportResult result = LibraryImporter(settings, db, ItemKind::Word).run(data, request);
    const qint64 writeMs = step.elapsed();
    const qint64 ourMs = total.elapsed();
    std::printf("vezi read:                 %6lld ms\n", readMs);
    std::printf("vezi encipher + write:     %6lld ms (%d words, %d groups)\n", writeMs, result.written,
                result.groupsCreated + 1);
    std::printf("vezi whole import:         %6lld ms\n", ourMs);

    // /usr/bin/python3 is preferred, so the distribution's openpyxl is used; otherwise python3 is
    // found on PATH.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    // The timing is done inside Python and starts after `import openpyxl`, so interpreter start-up
    // and module loading are left out; the script prints the milliseconds and the row count,
    // separated by a space.
    const QString script = QStringLiteral(
        "import sys, time\n"
        "import openpyxl\n"
        "t = time.perf_counter()\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "n = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))\n"
        "print(int((time.perf_counter() - t) * 1000), n)\n");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    // This waits up to five minutes; a missing module makes Python exit non-zero, and its stderr
    // is shown before the run ends with status 0.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::printf("openpyxl: not available (%s)\n", qPrintable(QString::fromUtf8(p.readAllStandardError()).trimmed()));
        return 0;
    }
    // Output such as "123 10001\n" splits into "123" and "10001\n"; value() gives an empty string
    // for a missing index, which parses as 0.
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u' ');
    const qint64 pyMs = out.value(0).toLongLong();
    std::printf("openpyxl read only:        %6lld ms (%s rows)\n", pyMs, qPrintable(out.value(1).trimmed()));
    // When the Python time is 0, the ratio is printed as 0.
    std::printf("whole import / openpyxl read: %.2f\n", pyMs > 0 ? double(ourMs) / double(pyMs) : 0.0);
    return 0;
}
