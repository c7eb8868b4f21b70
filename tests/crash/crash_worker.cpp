// The child of the crash-safety test: performs one operation on the learner's
// files over and over, printing a line after each committed step (see
// CrashPlan.h), until the test kills it.
//
//     crash_worker <operation> <user folder> <seed> <first seq>
//     crash_worker interrupt <user folder> 0 0

#include "CrashPlan.h"
#include "FakeDialogs.h"

#include "TestHome.h"
#include "core/IniFile.h"
#include "data/DatabaseFile.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "data/library/LibraryBackup.h"
#include "data/library/LibraryImport.h"
#include "data/library/UserLibrary.h"
#include "data/WordDrillStore.h"
#include "data/schedule/ReviewStore.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <utility>
#include <vector>
#include <cstdlib>

using namespace vezi;
using namespace vezi::crash;

namespace {

// Enough steps for any kill delay; the test kills the worker long before.
constexpr qint64 kMaxSteps = 100000;

// The operation named in every report line; main sets it just before the chosen run function
// starts, and the interrupt run never calls report.
Op g_op = Op::Import;

// Writes the whole line with one fwrite and flushes at once, so the line reaches the test before
// the next step starts to change anything the line's tokens describe.
void report(qint64 seq, const QString &now, const QString &next)
{
    const QByteArray line = formatReport(g_op, seq, now, next).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The test rejects any line starting with "fault", and the exit also fails the check that the
// worker never ends by itself.
[[noreturn]] void fault(const QString &why)
{
    const QByteArray line = "fault " + why.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    std::exit(3);
}

// Counted before any deletion, so the import run knows how far the entry count will drop when this
// unit goes.
qint64 entriesOfUnit(Database &user, const QString &unit)
{
    Query q(&user);
    q.addLine(QStringLiteral("select count(*) as N from TB_Word where Unit = :Unit"));
    q.setParam(QStringLiteral("Unit"), unit);
    q.open();
    return q.integer(QStringLiteral("N"));
}

// Each step imports a sheet into a new unit, then deletes the units of the
// earlier imports (one transaction each), so the library stays small.
void runImport(const QString &home, QRandomGenerator &rng, qint64 base)
{
    auto user = openUser(userFile(home), QStringLiteral("User_Data"));
    UserLibrary library(test::settings(), *user, ItemKind::Word);
    qint64 count = importToken(*user).toLongLong();
    // The first commit of step seq adds one batch, or all rows when the sheet is smaller than a
    // batch.
    auto firstBatch = [](qint64 seq) { return qint64(std::min(LibraryImporter::batchSize, importRows(seq))); };
    report(base - 1, QString::number(count), QString::number(count + firstBatch(base)));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        const QString unit = importUnit(seq);
        // A run killed after adding this unit but before importing into it leaves the unit behind;
        // adding a unit changes no entry count.
        if (!library.unitExists(unit))
            library.addUnit(unit);
        // Every other imported unit, with its size, in the order it will be deleted after this
        // step's import.
        std::vector<std::pair<QString, qint64>> earlier;
        for (const QString &u : library.units())
            if (u.startsWith(QStringLiteral("导入")) && u != unit)
                earlier.emplace_back(u, entriesOfUnit(*user, u));
        // After `deleted` units are gone, the next commit removes earlier[deleted]; once all are
        // gone it is the next step's first batch. Example: earlier = {A:40, B:30} and committed
        // 100 give 60, then 30, then 30 plus firstBatch(seq + 1).
        auto nextAfter = [&](size_t deleted, qint64 committed) {
            return deleted < earlier.size() ? committed - earlier[deleted].second : committed + firstBatch(seq + 1);
        };

        ImportRequest request;
        request.unit = unit;
        // bounded(60) yields 0 to 59, so groups hold 5 to 64 entries; group size does not affect
        // the entry-count token.
        request.groupSize = 5 + int(rng.bounded(60));
        request.columns = {0, 1, 2};
        const qint64 start = count;
        LibraryImporter importer(test::settings(), *user, ItemKind::Word);
        importer.setProgress([&](int done, int total) {
            // Only a batch boundary marks a commit. With a batch size of 50 and 120 rows, reports
            // come at 50 (next 100) and 100 (next 120); the last 20 rows are reported after run
            // returns.
            if (done % LibraryImporter::batchSize == 0) {
                // The batch of this row was committed just before.
                const qint64 committed = start + done;
                // When the last row ends a batch, the following commit is the first deletion or,
                // with none, the next step's first batch.
                const qint64 next = done == total ? nextAfter(0, committed)
                                                  : start + std::min(done + LibraryImporter::batchSize, total);
                report(seq, QString::number(committed), QString::number(next));
            }
            return true;
        });
        const ImportResult result = importer.run(importSheet(seq), request);
        // The tokens assume every row of the sheet is written; a short count would make the
        // reported numbers wrong.
        if (result.written != importRows(seq))
            fault(QStringLiteral("import wrote %1 of %2 rows").arg(result.written).arg(importRows(seq)));
        count = start + result.written;
        // A final partial batch is never reported by the callback, since done is not a multiple of
        // the batch size there.
        if (result.written % LibraryImporter::batchSize != 0)
            report(seq, QString::number(count), QString::number(nextAfter(0, count)));

        // Each deletion is its own commit, reported with the count minus that unit's measured
        // entries.
        for (size_t i = 0; i < earlier.size(); ++i) {
            library.deleteUnit(earlier[i].first);
            count -= earlier[i].second;
            report(seq, QString::number(count), QString::number(nextAfter(i + 1, count)));
        }
    }
}

void runRename(const QString &home, qint64 base)
{
    auto user = openUser(userFile(home), QStringLiteral("User_Data"));
    UserLibrary library(test::settings(), *user, ItemKind::Word);
    QString now = renameToken(*user);
    if (now.startsWith(QStringLiteral("bad:")))
        fault(QStringLiteral("the renamed unit is not whole at start: ") + now);
    // No unit yet: the setup unit is built first, and its report names "none" now and the setup
    // name next.
    if (now == QStringLiteral("none")) {
        report(base - 1, now, renameSetupName());
        const QString unit = renameSetupName();
        // Every group and entry of the setup unit commits together, so a kill leaves no unit or
        // the whole unit.
        Transaction tx(*user);
        library.addUnit(unit);
        for (int g = 1; g <= renameGroups; ++g) {
            const QString group = UserLibrary::numberedGroup(unit, g);
            // Group 1 is not added here; its entries go in straight after addUnit.
            if (g > 1)
                library.addGroup(unit, group);
            for (int e = 1; e <= renameEntries; ++e)
                library.addEntry(unit, group, {0, QStringLiteral("어휘%1-%2").arg(g).arg(e), QStringLiteral("n."),
                                               QStringLiteral("词义%1-%2").arg(g).arg(e)});
        }
        tx.commit();
        now = unit;
    }
    // Also reached when a unit survived an earlier run; renaming continues from whatever name is
    // on disk.
    report(base - 1, now, renameTarget(base));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        // Each rename is one commit, moving the token from the old name to renameTarget(seq).
        library.renameUnit(now, renameTarget(seq));
        now = renameTarget(seq);
        report(seq, now, renameTarget(seq + 1));
    }
}

void runBackup(const QString &home, qint64 base)
{
    auto user = openUser(userFile(home), QStringLiteral("User_Data"));
    UserLibrary library(test::settings(), *user, ItemKind::Word);
    const QString unit = UserFolder::seedWordUnit();
    const QString group = UserLibrary::numberedGroup(unit, 1);
    // The backup token is judged by the checker, which answers "-" when every backup passes; <now>
    // names the file that must hold this step's marker.
    report(base - 1, QStringLiteral("-"), QStringLiteral("-"));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        // The marker is committed before the backup is taken, so backup seq must contain
        // backupMarker(seq).
        library.addEntry(unit, group, {0, backupMarker(seq), {}, QStringLiteral("标记")});
        LibraryBackup::backup(*user, backupFolder(home) + u'/' + backupName(seq));
        report(seq, backupName(seq), QStringLiteral("-"));
    }
}

void runRestore(const QString &home, qint64 base)
{
    // The sources are the worker's own fixtures, written before the first report as the report
    // rule requires.
    prepareRestoreSources(home);
    const QStringList tokens = restoreSourceTokens(home);
    // An edit renames the big unit of A or B back and forth: A <-> A2, B <-> B2.
    static const int toggled[restoreSources] = {1, 0, 3, 2};
    static const char *const names[restoreSources][2] = {
        {"甲", "甲改"}, {"甲改", "甲"}, {"乙", "乙改"}, {"乙改", "乙"}};
    // Configured with file and password only; a run starting with a restore does not read it
    // first.
    Database user(QStringLiteral("User_Data"));
    user.setFileName(userFile(home));
    user.setPassword(Secrets::databasePassword(test::settings()));
    // Even steps restore: seq 1004 restores A (index 0), seq 1002 restores B (index 2); odd steps
    // edit.
    auto isRestore = [](qint64 seq) { return seq % 2 == 0; };
    auto restoredSource = [](qint64 seq) { return seq % 4 == 0 ? 0 : 2; };

    // A run that starts with a restore does not read the library before it
    // (a restore right after a crash is what it tries); one that starts with
    // an edit reads it as the edit does.
    int current = -1; // which source the library equals; -1: none of them
    QString now = QStringLiteral("-");
    if (!isRestore(base)) {
        now = libraryToken(user);
        // indexOf yields -1 when the library equals no source, e.g. a freshly prepared folder.
        current = int(tokens.indexOf(now));
    }
    auto nextOf = [&](qint64 seq) {
        if (isRestore(seq))
            return tokens[restoredSource(seq)];
        // With no known source the edit is skipped, so the next state is the current one.
        return current < 0 ? now : tokens[toggled[current]];
    };
    report(base - 1, now, nextOf(base));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        if (isRestore(seq)) {
            LibraryBackup::restore(user, restoreSourceFile(home, restoredSource(seq)));
            current = restoredSource(seq);
        } else if (current >= 0) {
            // A page cache smaller than the change makes the engine write
            // (and sync its journal) before the commit, as a big change does.
            user.execute(QStringLiteral("PRAGMA cache_size = 20"));
            UserLibrary(test::settings(), user, ItemKind::Word)
                .renameUnit(QString::fromUtf8(names[current][0]), QString::fromUtf8(names[current][1]));
            current = toggled[current];
        }
        // When current stays -1 the step commits nothing and reports the unchanged token.
        if (current >= 0)
            now = tokens[current];
        report(seq, now, nextOf(seq + 1));
    }
}

// Not one of the steps: starts a big change of the library, reports and
// waits inside the transaction to be killed, leaving a hot journal.
[[noreturn]] void runInterrupt(const QString &home)
{
    auto user = openUser(userFile(home), QStringLiteral("User_Data"));
    // A page cache smaller than the change makes the engine write (and sync
    // its journal) before the commit, as a big change does.
    user->execute(QStringLiteral("PRAGMA cache_size = 20"));
    Transaction tx(*user);
    const QString unit = UserFolder::seedWordUnit();
    // Any fixed seq works; it only chooses a sheet big enough to spill pages before the commit.
    SheetData sheet = importSheet(7);
    ImportRequest request;
    request.unit = unit;
    request.group = UserLibrary::numberedGroup(unit, 1);
    request.columns = {0, 1, 2};
    LibraryImporter(test::settings(), *user, ItemKind::Word).run(sheet, request);
    // Printed only after the uncommitted change is under way; the test kills on this line, and
    // sleeping keeps the transaction open until then.
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

void runSetting(qint64 base)
{
    IniFile &settings = test::settings();
    // The fillers carry fixed values from fillerValue, so writing them again at each start keeps
    // them as they were.
    writeFillers(settings);
    const QString now = settingToken(settings);
    if (now.startsWith(QStringLiteral("bad:")))
        fault(QStringLiteral("the settings are not whole at start: ") + now);
    report(base - 1, now, QString::number(base));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        // A failed write makes the worker fault instead of reporting a value that is not on disk.
        if (!settings.writeString(QStringLiteral("Crash"), QStringLiteral("Value"), settingValue(seq)))
            fault(QStringLiteral("the settings file could not be written"));
        report(seq, QString::number(seq), QString::number(seq + 1));
    }
}

// Each step grades one word: its memory state and its log row are written
// in one transaction, so the log grows by exactly one row a step.
void runGrade(const QString &home, qint64 base)
{
    auto user = openUser(userFile(home), QStringLiteral("User_Data"));
    ReviewStore store(test::settings(), *user);
    const QString now = gradeToken(*user);
    if (now.startsWith(QStringLiteral("bad:")))
        fault(QStringLiteral("the schedule is not whole at start: ") + now);
    // The token is the log row count; each grade commits state and row together and adds one.
    qint64 count = now.toLongLong();
    FsrsParameters params;
    // Fuzz changes the computed intervals but not the row count the token checks.
    params.fuzz = true;
    const Fsrs fsrs(params);
    report(base - 1, QString::number(count), QString::number(count + 1));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        const ItemKey key{ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第1课"), gradeItem(seq)};
        store.grade(key, QStringLiteral("词"), Rating(gradeRating(seq)), gradeTime(seq), 1500, fsrs);
        ++count;
        report(seq, QString::number(count), QString::number(count + 1));
    }
}

void runDrill(const QString &home, qint64 base)
{
    using WordDrill::Module;
    prepareDrillWordBook(home);
    Database source(QStringLiteral("CrashWords"));
    source.setFileName(drillWordBook(home));
    Database disk(QStringLiteral("UnFinishedDB"));
    disk.setFileName(tempDbFile(home));
    disk.setCreateIfMissing(true);
    // The drill tables live only in memory; only saveOnClose and resumeCheck touch the disk store.
    Database scratch{Database::InMemory{}}; // the drill tables
    IniFile &settings = test::settings();
    test::FakeDialogs dialogs;

    QString fm = drillModuleToken(Module::FirstMemory, settings, disk, home);
    QString rv = drillModuleToken(Module::Review, settings, disk, home);
    if (fm.startsWith(QStringLiteral("bad:")) || rv.startsWith(QStringLiteral("bad:")))
        fault(QStringLiteral("the unfinished store is not whole at start: ") + drillToken(fm, rv));
    // Builds the combined token with one module's part replaced and the other as stored.
    auto with = [&](Module m, const QString &value) {
        return m == Module::FirstMemory ? drillToken(value, rv) : drillToken(fm, value);
    };
    // Returns a reference, so assigning through it updates fm or rv, which with() and drillToken
    // read.
    auto stored = [&](Module m) -> QString & { return m == Module::FirstMemory ? fm : rv; };
    // A step first takes back what its module stored, then saves anew.
    auto nextOf = [&](qint64 seq) {
        const Module m = drillModule(seq);
        return stored(m) != QStringLiteral("none") ? with(m, QStringLiteral("none"))
                                                   : with(m, QStringLiteral("g%1").arg(seq));
    };

    report(base - 1, drillToken(fm, rv), nextOf(base));
    for (qint64 seq = base; seq < base + kMaxSteps; ++seq) {
        const Module module = drillModule(seq);
        const QString generation = QStringLiteral("g%1").arg(seq);
        Query drill(&scratch);
        if (stored(module) != QStringLiteral("none")) {
            const QString previous = stored(module);
            // The mode the earlier save recorded for this module, default 1.
            const int mode = settings.readInteger(WordDrill::section(module), QStringLiteral("UnfinishedWZ"), 1);
            // The resume prompt is answered yes, so the stored drill is restored rather than
            // dropped.
            dialogs.answers = {true};
            const WordDrill::ResumeResult r = WordDrill::resumeCheck(module, mode, drill, settings, disk, dialogs);
            if (r.outcome != WordDrill::ResumeOutcome::Restored)
                fault(QStringLiteral("%1 was not restored: %2").arg(previous, r.error));
            // Strips the "g": "g1003" gives 1003, whose saved drill had drillRows(1003) rows, each
            // stamped "g1003".
            const qint64 was = previous.mid(1).toLongLong();
            int rows = 0;
            for (drill.first(); !drill.eof(); drill.next(), ++rows)
                if (drill.text(QStringLiteral("YinBiao")) != previous)
                    fault(QStringLiteral("%1 restored with a row of %2").arg(previous, drill.text(QStringLiteral("YinBiao"))));
            if (rows != drillRows(was))
                fault(QStringLiteral("%1 restored with %2 rows").arg(previous).arg(rows));
            stored(module) = QStringLiteral("none");
            // Taking back is its own commit; the module then reads "none" and the next commit is
            // this step's save.
            report(seq, drillToken(fm, rv), with(module, generation));
        }
        const bool first = module == Module::FirstMemory;
        WordDrill::fill(test::settings(), drill, source, drillLesson(seq), false,
                        first ? WordDrill::Variant::FirstMemory : WordDrill::Variant::Review);
        drill.first();
        // Removes seq % 3 rows from the front, e.g. two for seq 1005.
        for (int k = 0; k < int(seq % 3); ++k)
            WordDrill::removeCurrent(drill);
        // Stamps each row with the generation so a restore shows which save it came from.
        for (drill.first(); !drill.eof(); drill.next()) {
            drill.edit();
            drill.setValue(QStringLiteral("YinBiao"), generation);
            drill.post();
        }
        drill.first();
        // Leaves the cursor seq % 3 rows in, so the saved position varies by step.
        drill.moveBy(int(seq % 3));
        const int mode = drillMode(seq);
        // Only a review in mode 2 passes an order list, built from one less than the drill's row
        // count; every other save passes an empty list.
        const bool listening = !first && mode == 2;
        WordDrill::saveOnClose(module, mode, drill, settings, disk,
                               listening ? WordDrill::orderList(drill.recordCount() - 1) : QStringList());
        stored(module) = generation;
        report(seq, drillToken(fm, rv), nextOf(seq + 1));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Four arguments are required, the interrupt run included, whose seed and seq are ignored.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: crash_worker <operation> <user folder> <seed> <first seq>\n");
        return 2;
    }
    const std::optional<Op> op = opFromName(args[1]);
    // "interrupt" is not an Op, so opFromName gives nothing for it.
    if (!op && args[1] != QStringLiteral("interrupt")) {
        std::fprintf(stderr, "unknown operation %s\n", qPrintable(args[1]));
        return 2;
    }
    const QString home = args[2];
    // The seed only drives the import's random group sizes.
    QRandomGenerator rng(args[3].toUInt());
    const qint64 base = args[4].toLongLong();
    qputenv("VEZI_HOME", home.toUtf8());
    test::resetSettings();

    QString error;
    // Preparing happens before any report, so a failure here shows as a fault with nothing
    // reported.
    if (!UserFolder::prepare(test::settings(), &error))
        fault(QStringLiteral("the user folder cannot be prepared: ") + error);
    try {
        // Runs before write-ahead logging is switched on, so the library keeps whatever journal
        // mode the test left it in.
        if (!op)
            runInterrupt(home);
        // The program's library keeps a write-ahead log (the schedule turns
        // it on at start); every operation runs on the library so.
        useWriteAheadLog(*openUser(userFile(home), QStringLiteral("LogSetup")));
        // Set before the run starts so each report names this operation.
        g_op = *op;
        switch (g_op) {
        case Op::Import: runImport(home, rng, base); break;
        case Op::Rename: runRename(home, base); break;
        case Op::Backup: runBackup(home, base); break;
        case Op::Restore: runRestore(home, base); break;
        case Op::Setting: runSetting(base); break;
        case Op::Drill: runDrill(home, base); break;
        case Op::Grade: runGrade(home, base); break;
        }
    } catch (const DbError &e) {
        fault(e.message());
    } catch (const SpreadsheetError &e) {
        fault(e.message());
    } catch (const std::exception &e) {
        fault(QString::fromUtf8(e.what()));
    }
    // Reached only when all kMaxSteps steps finish; the test counts a worker that ends by itself
    // as a failure.
    return 0;
}
