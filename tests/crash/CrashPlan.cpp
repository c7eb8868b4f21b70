/*
 * Shared crash-test plan for seven operations, with a one-line report format "op seq now next" and
 * its parser. For each operation, a sequence number seq gives fixed, repeatable inputs. A token
 * function reads the on-disk state back as a short string: the matching seq or unit, "none" when
 * nothing was stored, or "bad:" and a reason. Fault helpers run SQLite's integrity check and
 * cross-check the unit, group and entry tables. Restore source databases, their tokens and the
 * drill word book are built once under the sources folder and reused while their files exist.
 */
#include "CrashPlan.h"
#include "TestHome.h"

#include "core/IniFile.h"
#include "data/DatabaseFile.h"
#include "data/LessonData.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Statement.h"
#include "data/schedule/ReviewStore.h"
#include "data/library/LibraryImport.h"
#include "data/library/UserLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sqlite3.h>

namespace vezi::crash {

namespace {

// Returns the first column of the first row, or 0 when the query yields no row.
qint64 scalar(Database &db, const QString &sql)
{
    Statement s(db.handle(), sql);
    return s.step() ? s.column(0).toLongLong() : 0;
}

const QString kCrash = QStringLiteral("Crash");
const QString kValue = QStringLiteral("Value");
const QString kFiller = QStringLiteral("Filler");

} // namespace

const QList<Op> &allOps()
{
    // A fixed order; opFromName() searches this list.
    static const QList<Op> ops{Op::Import, Op::Rename, Op::Backup, Op::Restore, Op::Setting, Op::Drill, Op::Grade};
    return ops;
}

QString opName(Op op)
{
    switch (op) {
    case Op::Import: return QStringLiteral("import");
    case Op::Rename: return QStringLiteral("rename");
    case Op::Backup: return QStringLiteral("backup");
    case Op::Restore: return QStringLiteral("restore");
    case Op::Setting: return QStringLiteral("setting");
    case Op::Drill: return QStringLiteral("drill");
    case Op::Grade: return QStringLiteral("grade");
    }
    // Reached only for a value outside the enum, and gives an empty name.
    return {};
}

std::optional<Op> opFromName(const QString &name)
{
    for (Op op : allOps())
        if (opName(op) == name)
            return op;
    // An unknown name gives nullopt, not a default operation.
    return std::nullopt;
}

QString formatReport(Op op, qint64 seq, const QString &now, const QString &next)
{
    // Fields are joined by single spaces, so a space inside now or next makes parseReport() reject
    // the line.
    return opName(op) + u' ' + QString::number(seq) + u' ' + now + u' ' + next;
}

std::optional<Report> parseReport(const QString &line)
{
    // Only the line's ends are trimmed; any extra space inside makes more than four parts, and the
    // line is rejected.
    const QStringList parts = line.trimmed().split(u' ');
    if (parts.size() != 4)
        return std::nullopt;
    bool ok = false;
    // The second field must parse as a whole integer, so "12a" is rejected.
    Report r{parts[0], parts[1].toLongLong(&ok), parts[2], parts[3]};
    if (!ok)
        return std::nullopt;
    return r;
}

// These locations are built by plain concatenation under the given home, with no normalising.
QString userFile(const QString &home) { return home + QStringLiteral("/data/u_Data.dat"); }
QString configFile(const QString &home) { return home + QStringLiteral("/Config.ini"); }
QString tempDbFile(const QString &home) { return home + QStringLiteral("/data/TempDB.dat"); }
QString remainingListFile(const QString &home) { return home + QStringLiteral("/data/WZStrList.dat"); }
QString backupFolder(const QString &home) { return home + QStringLiteral("/Backup"); }
QString sourcesFolder(const QString &home) { return home + QStringLiteral("/sources"); }

std::unique_ptr<Database> openUser(const QString &path, const QString &name)
{
    // The returned object belongs to the caller; each caller passes its own connection name.
    auto db = std::make_unique<Database>(name);
    db->setFileName(path);
    db->setPassword(Secrets::databasePassword(test::settings()));
    db->connect();
    return db;
}

QString integrityFault(Database &db)
{
    Statement s(db.handle(), QStringLiteral("PRAGMA integrity_check"));
    QStringList said;
    while (s.step())
        said << s.column(0).toString();
    // Healthy only when the check returns exactly one row, "ok"; otherwise all of its messages are
    // joined with "; ".
    return said == QStringList{QStringLiteral("ok")} ? QString() : said.join(QStringLiteral("; "));
}

QString userDatabaseFault(const QString &path)
{
    try {
        auto db = openUser(path, QStringLiteral("UserDatabaseCheck"));
        // All three tables for both word and sentence kinds must exist before the integrity check
        // runs, so a missing table is reported by name.
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence})
            for (const QString &table : {unitTable(kind), lessonTable(kind), itemTable(kind)})
                if (!db->tableExists(table))
                    return QStringLiteral("table %1 missing").arg(table);
        return integrityFault(*db);
    } catch (const DbError &e) {
        return e.message();
    }
}

QString libraryFault(Database &db)
{
    QStringList faults;
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        const QString units = unitTable(kind);
        const QString groups = lessonTable(kind);
        const QString items = itemTable(kind);
        // Each check counts rows that break one rule of the unit, group and entry tables. Units
        // and groups must be unique per book. Each group needs its unit and each unit at least one
        // group. Each entry needs both its group and its unit.
        const struct { const char *what; QString sql; } checks[] = {
            {"duplicate unit", QStringLiteral("select count(*) from (select 1 from %1 group by Book, Unit "
                                              "having count(*) > 1)").arg(units)},
            {"duplicate group", QStringLiteral("select count(*) from (select 1 from %1 group by Book, Lesson "
                                               "having count(*) > 1)").arg(groups)},
            {"group without unit", QStringLiteral("select count(*) from %2 g where not exists (select 1 from %1 u "
                                                  "where u.Book = g.Book and u.Unit = g.Unit)").arg(units, groups)},
            {"unit without group", QStringLiteral("select count(*) from %1 u where not exists (select 1 from %2 g "
                                                  "where g.Book = u.Book and g.Unit = u.Unit)").arg(units, groups)},
            {"entry without group", QStringLiteral("select count(*) from %2 e where not exists (select 1 from %1 g "
                                                   "where g.Book = e.Book and g.Unit = e.Unit and g.Lesson = e.Lesson)")
                                        .arg(groups, items)},
            {"entry without unit", QStringLiteral("select count(*) from %2 e where not exists (select 1 from %1 u "
                                                  "where u.Book = e.Book and u.Unit = e.Unit)").arg(units, items)},
        };
        for (const auto &check : checks) {
            const qint64 n = scalar(db, check.sql);
            if (n != 0)
                faults << QStringLiteral("%1: %2 × %3").arg(items, QString::fromLatin1(check.what)).arg(n);
        }
    }
    return faults.join(QStringLiteral("; "));
}

QString libraryToken(Database &db)
{
    // Builds a fingerprint of the library's content: equal tokens mean the same rows, IDs and
    // texts in both kinds.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        const LibraryConfig &config = LibraryConfig::of(kind);
        const QStringList queries{
            QStringLiteral("select ID, Book, Unit from %1 order by ID").arg(config.unitTable),
            QStringLiteral("select ID, Book, Unit, Lesson from %1 order by ID").arg(config.groupTable),
            QStringLiteral("select ID, Book, Unit, Lesson, %2, %3 from %1 order by ID")
                .arg(config.entryTable, config.textField, config.meaningField)};
        for (const QString &sql : queries) {
            Statement s(db.handle(), sql);
            while (s.step()) {
                for (int c = 0; c < s.columnCount(); ++c)
                    hash.addData((s.column(c).toString() + u'\x1f').toUtf8());
                hash.addData(QByteArrayView("\x1e"));
            }
            hash.addData(QByteArrayView("\x1d"));
        }
    }
    // Keeps the first 12 hex digits of the SHA-1, which is short enough for a report field.
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// --- import ---------------------------------------------------------------

int importRows(qint64 seq)
{
    // Row counts from 300 to 1799. For example, seq 1 gives 300 + 7919 % 1500 = 300 + 419 = 719.
    return 300 + int((seq * 7919) % 1500);
}

QString importUnit(qint64 seq)
{
    return QStringLiteral("导入") + QString::number(seq);
}

SheetData importSheet(qint64 seq)
{
    SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.rows = importRows(seq);
    sheet.columns = 3;
    sheet.cells.reserve(sheet.rows * 3);
    for (int r = 0; r < sheet.rows; ++r) {
        // Three cells per row: a word, "n." on odd rows and empty on even rows, and a meaning,
        // each tagged with seq and row so imports stay distinguishable.
        sheet.cells << QStringLiteral("단어%1-%2").arg(seq).arg(r) << (r % 2 ? QStringLiteral("n.") : QString())
                    << QStringLiteral("词%1-%2").arg(seq).arg(r);
    }
    return sheet;
}

QString importToken(Database &user)
{
    // The token is just the number of word entries, which a whole import changes and a half-done
    // one shows as an unexpected count.
    return QString::number(scalar(user, QStringLiteral("select count(*) from TB_Word")));
}

// --- rename ---------------------------------------------------------------

QString renameSetupName()
{
    return QStringLiteral("改名初");
}

QString renameTarget(qint64 seq)
{
    return QStringLiteral("改名") + QString::number(seq);
}

QString renameToken(Database &user)
{
    // A valid state has exactly one unit starting with 改名. It holds renameGroups groups, each
    // named after the unit and together holding renameGroups × renameEntries entries. No word
    // entry may still carry another 改名 unit name.
    UserLibrary library(test::settings(), user, ItemKind::Word);
    QStringList found;
    for (const QString &unit : library.units())
        if (unit.startsWith(QStringLiteral("改名")))
            found << unit;
    if (found.isEmpty())
        return QStringLiteral("none");
    if (found.size() > 1)
        return QStringLiteral("bad:two-units:") + found.join(u',');
    const QString unit = found.first();
    const QStringList groups = library.groups(unit);
    if (groups.size() != renameGroups)
        return QStringLiteral("bad:groups=%1").arg(groups.size());
    int entries = 0;
    for (const QString &g : groups) {
        if (!g.startsWith(unit))
            return QStringLiteral("bad:group-name:") + g;
        entries += int(library.entries(g).size());
    }
    if (entries != renameGroups * renameEntries)
        return QStringLiteral("bad:entries=%1").arg(entries);
    // Looks for entries whose unit column kept a different 改名 name, meaning only part of the rows
    // were renamed.
    Statement strayQuery(user.handle(), QStringLiteral("select count(*) from TB_Word where Unit like '改名%' "
                                                       "and Unit <> ?1"));
    strayQuery.bind(1, unit);
    const qint64 strays = strayQuery.step() ? strayQuery.column(0).toLongLong() : 0;
    if (strays != 0)
        return QStringLiteral("bad:stray-entries=%1").arg(strays);
    // On success the token is the unit name itself, so it shows which name won: the setup name or
    // a renameTarget(seq).
    return unit;
}

// --- backup ---------------------------------------------------------------

QString backupName(qint64 seq)
{
    // Only three names rotate, so seq 0, 3 and 6 all write 备份0.dat and a backup replaces an older
    // one.
    return QStringLiteral("备份%1.dat").arg(seq % 3);
}

QString backupMarker(qint64 seq)
{
    return QStringLiteral("标记%1").arg(seq);
}

QString backupMarkerFault(const QString &file, qint64 seq)
{
    try {
        auto db = openUser(file, QStringLiteral("BackupMarker"));
        // A copy that fails the integrity check is reported before its contents are looked at.
        if (const QString fault = integrityFault(*db); !fault.isEmpty())
            return QStringLiteral("integrity: ") + fault;
        UserLibrary library(test::settings(), *db, ItemKind::Word);
        // The marker for seq is expected as an entry in group 1 of the seed word unit.
        const QString group = UserLibrary::numberedGroup(UserFolder::seedWordUnit(), 1);
        if (!library.hasEntry(group, backupMarker(seq)))
            return QStringLiteral("marker %1 missing").arg(backupMarker(seq));
        return {};
    } catch (const DbError &e) {
        return e.message();
    }
}

// --- restore --------------------------------------------------------------

QString restoreSourceFile(const QString &home, int index)
{
    // index must be 0 to 3, one name for each source writeSource() builds.
    static const char *names[] = {"A.dat", "A2.dat", "B.dat", "B2.dat"};
    return sourcesFolder(home) + u'/' + QString::fromLatin1(names[index]);
}

namespace {
void fillUnit(Database &db, const QString &unit, int rows, int groupSize, qint64 seed)
{
    UserLibrary(test::settings(), db, ItemKind::Word).addUnit(unit);
    // Reuses the import sheet for seed, with the row count set to rows and the cell list resized
    // to match rows × columns.
    SheetData sheet = importSheet(seed);
    sheet.rows = rows;
    sheet.cells.resize(rows * sheet.columns);
    ImportRequest request;
    request.unit = unit;
    request.groupSize = groupSize;
    request.columns = {0, 1, 2};
    LibraryImporter(test::settings(), db, ItemKind::Word).run(sheet, request);
}

void writeSource(const QString &path, int index)
{
    // The database is built under a ".making" name. A leftover from an interrupted run, and its
    // journal, are removed first.
    const QString part = path + QStringLiteral(".making");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    QString error;
    if (!UserFolder::createUserLibrary(test::settings(), part, &error))
        throw DbError(error);
    {
        auto db = openUser(part, QStringLiteral("RestoreSource"));
        Transaction tx(*db);
        // Sources 0 and 1 hold units 甲 and 丙 and an empty sentence unit 句甲. Sources 2 and 3 hold
        // unit 乙 and one entry in the seed sentence unit.
        if (index < 2) {
            fillUnit(*db, QStringLiteral("甲"), 4000, 100, 100001);
            fillUnit(*db, QStringLiteral("丙"), 200, 40, 100002);
            UserLibrary(test::settings(), *db, ItemKind::Sentence).addUnit(QStringLiteral("句甲"));
        } else {
            fillUnit(*db, QStringLiteral("乙"), 3000, 100, 100003);
            UserLibrary sentences(test::settings(), *db, ItemKind::Sentence);
            sentences.addEntry(UserFolder::seedSentenceUnit(),
                               UserLibrary::numberedGroup(UserFolder::seedSentenceUnit(), 1),
                               {0, QStringLiteral("안녕하세요."), {}, QStringLiteral("你好。")});
        }
        // The odd-numbered sources are copies of the even ones with the big unit renamed, so a
        // restore can be told apart by the unit name alone.
        if (index == 1)
            UserLibrary(test::settings(), *db, ItemKind::Word).renameUnit(QStringLiteral("甲"), QStringLiteral("甲改"));
        if (index == 3)
            UserLibrary(test::settings(), *db, ItemKind::Word).renameUnit(QStringLiteral("乙"), QStringLiteral("乙改"));
        tx.commit();
        // The database is committed and closed before the move, so the file that arrives at path
        // is complete.
        db->disconnect();
    }
    // Only a finished file ever appears under the final name, so prepareRestoreSources() can take
    // an existing file as done.
    if (!replaceFile(part, path, &error))
        throw DbError(error);
}
} // namespace

QString tokensFile(const QString &home)
{
    return sourcesFolder(home) + QStringLiteral("/tokens.txt");
}

void prepareRestoreSources(const QString &home)
{
    QDir().mkpath(sourcesFolder(home));
    for (int i = 0; i < restoreSources; ++i) {
        const QString path = restoreSourceFile(home, i);
        // A source left over from an earlier run is reused as it stands.
        if (!QFileInfo::exists(path))
            writeSource(path, i);
    }
}

QStringList restoreSourceTokens(const QString &home)
{
    // Each token costs an open of an enciphered file: they are kept beside
    // the sources once computed.
    QFile kept(tokensFile(home));
    if (kept.open(QIODevice::ReadOnly)) {
        const QStringList tokens = QString::fromLatin1(kept.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // The cached list is used only if it has one token per source; otherwise every token is
        // computed again.
        if (tokens.size() == restoreSources)
            return tokens;
    }
    QStringList tokens;
    for (int i = 0; i < restoreSources; ++i)
        tokens << libraryToken(*openUser(restoreSourceFile(home, i), QStringLiteral("RestoreSource")));
    QSaveFile out(tokensFile(home));
    // QSaveFile writes the tokens beside the target and replaces it only on commit(), so a failure
    // never leaves a half-written list.
    if (!out.open(QIODevice::WriteOnly) || out.write(tokens.join(u'\n').toLatin1()) < 0 || !out.commit())
        throw DbError(QStringLiteral("cannot write ") + tokensFile(home));
    return tokens;
}

// --- settings -------------------------------------------------------------

QString settingValue(qint64 seq)
{
    // Lengths from none to a few kilobytes, so the file grows and shrinks.
    const int length = int((seq * 131) % 3000);
    QString payload;
    payload.reserve(length);
    for (int i = 0; i < length; ++i)
        payload += QChar(u'가' + int((seq + i) % 400));
    return QString::number(seq) + u':' + payload;
}

QString fillerValue(int index)
{
    // For example, index 7 gives "填充值7-" repeated 1 + 7 % 5 = 3 times.
    return QStringLiteral("填充值%1-").arg(index).repeated(1 + index % 5);
}

void writeFillers(IniFile &settings)
{
    // Runs once per settings file: the Done flag skips the fillers once they are all written.
    if (settings.readBool(kFiller, QStringLiteral("Done"), false))
        return;
    for (int i = 0; i < settingFillers; ++i)
        settings.writeString(kFiller + QString::number(i % 4), QStringLiteral("Key%1").arg(i), fillerValue(i));
    // Done is written last, so a stop partway through leaves it false and the next call writes all
    // the fillers again.
    settings.writeBool(kFiller, QStringLiteral("Done"), true);
}

QString settingToken(const IniFile &settings)
{
    // Every filler must still hold its exact value, so a rewrite that lost or damaged other keys
    // shows as "bad:filler" plus the key's number.
    if (settings.readBool(kFiller, QStringLiteral("Done"), false)) {
        for (int i = 0; i < settingFillers; ++i)
            if (settings.readString(kFiller + QString::number(i % 4), QStringLiteral("Key%1").arg(i), {})
                != fillerValue(i))
                return QStringLiteral("bad:filler%1").arg(i);
    }
    // An absent key is "none", kept apart from a key holding a wrong value.
    if (!settings.hasKey(kCrash, kValue))
        return QStringLiteral("none");
    const QString value = settings.readString(kCrash, kValue, {});
    bool ok = false;
    // The seq comes from the text before the first colon, and the whole value must then equal
    // settingValue(seq). A cut-off or mixed value is reported by its length.
    const qint64 seq = value.section(u':', 0, 0).toLongLong(&ok);
    if (!ok || value != settingValue(seq))
        return QStringLiteral("bad:value-of-length-%1").arg(value.size());
    return QString::number(seq);
}

// --- unfinished-word store --------------------------------------------------

WordDrill::Module drillModule(qint64 seq)
{
    // Even seq uses FirstMemory, odd seq uses Review.
    return seq % 2 ? WordDrill::Module::Review : WordDrill::Module::FirstMemory;
}

int drillMode(qint64 seq)
{
    const int step = int((seq / 2) % 3);
    // FirstMemory uses modes 2 to 4 and Review modes 1 to 3. For example, seq 0 gives 2, seq 1
    // gives 1 and seq 3 gives 1 + 1 = 2.
    return drillModule(seq) == WordDrill::Module::FirstMemory ? 2 + step : 1 + step;
}

QString drillLesson(qint64 seq)
{
    return QStringLiteral("L%1").arg(seq % 5);
}

int drillLessonSize(const QString &lesson)
{
    // The lesson number follows the L. For example, "L3" gives 8 + 6 = 14.
    return 8 + 2 * lesson.mid(1).toInt();
}

int drillRows(qint64 seq)
{
    // Zero to two rows fewer than a full lesson. For example, seq 4 gives L4, 16 - 1 = 15.
    return drillLessonSize(drillLesson(seq)) - int(seq % 3);
}

QString drillWordBook(const QString &home)
{
    return sourcesFolder(home) + QStringLiteral("/words.dat");
}

void prepareDrillWordBook(const QString &home)
{
    const QString path = drillWordBook(home);
    // The word book is built once and reused.
    if (QFileInfo::exists(path))
        return;
    QString error;
    const bool ok = writeDatabaseFile(path, {}, [](Database &db) {
        Schema::createItems(db, ItemKind::Word);
        Statement insert(db.handle(), QStringLiteral(
            "INSERT INTO TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Qw, Sound_Chi, Lesson, Unit, Book) "
            "VALUES (?1, '', ?2, ?3, ?4, ?5, ?6, 'U', 'B')"));
        for (int l = 0; l < 5; ++l) {
            const QString lesson = QStringLiteral("L%1").arg(l);
            // Five lessons, L0 to L4, of 8, 10, 12, 14 and 16 words, 60 rows in all.
            for (int i = 1; i <= drillLessonSize(lesson); ++i) {
                insert.bind(1, encipherItemText(test::settings(), ItemKind::Word, QStringLiteral("단어%1-%2").arg(l).arg(i)));
                insert.bind(2, i % 2 ? QStringLiteral("n.") : QString());
                insert.bind(3, encipherItemMeaning(test::settings(), ItemKind::Word, QStringLiteral("词%1-%2").arg(l).arg(i)));
                insert.bind(4, QByteArray("qw-") + QByteArray::number(i));
                insert.bind(5, QByteArray("chi-") + QByteArray::number(i));
                insert.bind(6, lesson);
                insert.run();
                // SQLite needs a reset before a prepared statement can run again with the next
                // values.
                sqlite3_reset(insert.get());
            }
        }
    }, &error);
    if (!ok)
        throw DbError(error);
}

QString drillModuleToken(WordDrill::Module module, const IniFile &settings, Database &disk, const QString &home)
{
    const QString sec = WordDrill::section(module);
    // FinishProgress 1 marks an unfinished session as stored; anything else counts as nothing
    // saved.
    if (settings.readInteger(sec, QStringLiteral("FinishProgress"), 0) != 1)
        return QStringLiteral("none");
    const QString table = WordDrill::diskTable(module);
    if (!disk.tableExists(table))
        return QStringLiteral("bad:no-table");
    QSet<QString> generations;
    int rows = 0;
    {
        // The YinBiao column of every saved row carries the generation tag g<seq>. More than one
        // tag means rows from two sessions got mixed.
        Statement s(disk.handle(), QStringLiteral("select YinBiao from %1").arg(table));
        while (s.step()) {
            generations.insert(s.column(0).toString());
            ++rows;
        }
    }
    if (generations.size() != 1)
        return QStringLiteral("bad:generations=%1").arg(generations.size());
    const QString generation = *generations.begin();
    bool ok = false;
    const qint64 seq = generation.mid(1).toLongLong(&ok);
    if (!ok || !generation.startsWith(u'g') || drillModule(seq) != module)
        return QStringLiteral("bad:generation=") + generation;
    // The row count must match drillRows() for the seq in the tag.
    if (rows != drillRows(seq))
        return QStringLiteral("bad:%1-rows-of-%2").arg(rows).arg(generation);
    const int mode = drillMode(seq);
    if (settings.readInteger(sec, QStringLiteral("UnfinishedWZ"), -1) != mode)
        return QStringLiteral("bad:mode-of-") + generation;
    // Review in mode 2 is listening, which keeps one row fewer in the residual count and also a
    // remaining-order list file.
    const bool listening = module == WordDrill::Module::Review && mode == 2;
    // FirstMemory in mode 2 stores a position, 1 + seq % 3, instead of a residual count.
    if (module == WordDrill::Module::FirstMemory && mode == 2) {
        if (settings.readInteger(sec, QStringLiteral("RecordWZ"), -1) != 1 + int(seq % 3))
            return QStringLiteral("bad:position-of-") + generation;
    } else if (settings.readInteger(sec, QStringLiteral("ResidualRecordCount"), -1) != (listening ? rows - 1 : rows)) {
        return QStringLiteral("bad:residual-of-") + generation;
    }
    if (listening) {
        QFile list(remainingListFile(home));
        if (!list.open(QIODevice::ReadOnly))
            return QStringLiteral("bad:no-list");
        // The list file must equal orderList(rows - 1) joined with CRLF, including a final CRLF.
        // For example, seq 3 gives Review mode 2 with 14 rows, so 13 entries are listed.
        if (list.readAll() != WordDrill::orderList(rows - 1).join(QStringLiteral("\r\n")).toLatin1() + "\r\n")
            return QStringLiteral("bad:list-of-") + generation;
    }
    return generation;
}

QString drillToken(const QString &firstMemory, const QString &review)
{
    // For example, "FM:none,RV:g3": one token covers both modules.
    return QStringLiteral("FM:") + firstMemory + QStringLiteral(",RV:") + review;
}

QString drillToken(const IniFile &settings, Database &disk, const QString &home)
{
    return drillToken(drillModuleToken(WordDrill::Module::FirstMemory, settings, disk, home),
                      drillModuleToken(WordDrill::Module::Review, settings, disk, home));
}

QString gradeItem(qint64 seq)
{
    // Only 40 distinct items, so the same item is graded again and again.
    return QStringLiteral("단어%1").arg(seq % 40);
}

int gradeRating(qint64 seq)
{
    // Ratings 1 to 4. For example, seq 1 gives 1 + 7 % 4 = 4, and seq 2 gives 1 + 14 % 4 = 3.
    return int(1 + (seq * 7) % 4);
}

// In milliseconds, strictly rising with seq, so seq 2 lies 840000 ms after seq 0.
qint64 gradeTime(qint64 seq)
{
    // 2026-01-01T00:00:00Z, then seven minutes a step.
    return 1767225600000LL + seq * 7 * 60000;
}

QString gradeToken(Database &user)
{
    ReviewStore store(test::settings(), user);
    // A schedule fault is reported before the count; otherwise the token is the number of logged
    // grades.
    if (const QString fault = store.consistencyFault(); !fault.isEmpty())
        return QStringLiteral("bad:schedule:") + fault;
    return QString::number(store.logCount());
}

} // namespace vezi::crash
