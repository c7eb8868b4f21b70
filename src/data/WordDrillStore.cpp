/*
 * Builds and keeps the drill table. fill reads one lesson from TB_Word, deciphers each word and
 * meaning, and copies the rows in stored or shuffled order into a freshly recreated table of the
 * drill query's database. While a drill runs, the modules remove or requeue its current row. On
 * close, saveOnClose copies WordTemp to the disk database and records the mode and counts in the
 * module's settings section, bracketed by FinishProgress. At the next lesson load, resumeCheck
 * reads those keys, asks the learner, resets the keys and may copy the table back.
 */
#include "WordDrillStore.h"

#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/ItemCipher.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/db/Statement.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <sqlite3.h>
#include <vector>

namespace vezi::WordDrill {

namespace {
// These settings keys are all written under section(module); FinishProgress is 1 only while a
// complete save is stored.
const QString kWordSteno = QStringLiteral("WordSteno");
const QString kWordReview = QStringLiteral("WordReview");
const QString kFinish = QStringLiteral("FinishProgress");
const QString kUnfinishedWZ = QStringLiteral("UnfinishedWZ");
const QString kResidual = QStringLiteral("ResidualRecordCount");
const QString kRecordWZ = QStringLiteral("RecordWZ");
const QString kWordTemp = QStringLiteral("WordTemp");

// The copied columns after ID, in table order.
const QStringList &copiedColumns()
{
    // This order must match both the CREATE TABLE of tableScript and the INSERT in fill, where
    // GD_Flag, the tenth name, takes the literal '0' and HanZi takes ?10.
    static const QStringList c{QStringLiteral("DanCi"),    QStringLiteral("YinBiao"),
                               QStringLiteral("CiXing"),   QStringLiteral("CiYi"),
                               QStringLiteral("Sound_Qw"), QStringLiteral("Sound_Chi"),
                               QStringLiteral("Lesson"),   QStringLiteral("Unit"),
                               QStringLiteral("Book"),     QStringLiteral("GD_Flag"),
                               QStringLiteral("HanZi")};
    return c;
}

// SQL NULL stays a null QVariant and any other value becomes text, so NULL and empty columns
// remain distinguishable.
QVariant nullableText(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}
} // namespace

QString tableName(Variant variant)
{
    // FirstMemory and Review both fall to the default and share WordTemp, the one table that save
    // and resume copy.
    switch (variant) {
    case Variant::Mini:
        return QStringLiteral("WordMiniTemp");
    case Variant::Sound:
        return QStringLiteral("SoundTemp");
    default:
        return kWordTemp;
    }
}

QStringList tableScript(Variant variant)
{
    const QString name = tableName(variant);
    return {QStringLiteral("Drop table if exists %1;").arg(name),
            QStringLiteral("Create table %1(").arg(name),
            QStringLiteral("  ID INTEGER PRIMARY KEY AUTOINCREMENT,"),
            QStringLiteral("  DanCi TEXT,"),
            QStringLiteral("  YinBiao TEXT,"),
            QStringLiteral("  CiXing TEXT,"),
            QStringLiteral("  CiYi TEXT,"),
            QStringLiteral("  Sound_Qw BLOB,"),
            QStringLiteral("  Sound_Chi BLOB,"),
            QStringLiteral("  Lesson TEXT,"),
            QStringLiteral("  Unit TEXT,"),
            QStringLiteral("  Book TEXT,"),
            QStringLiteral("  GD_Flag TEXT,"),
            QStringLiteral("  HanZi TEXT"),
            QStringLiteral("  );"),
            QStringLiteral("select * from %1;").arg(name)};
}

QStringList orderList(int n)
{
    QStringList list;
    list.reserve(n);
    // For n = 3 this gives "1","2","3"; an n of zero or less gives an empty list.
    for (int i = 1; i <= n; ++i)
        list << QString::number(i);
    return list;
}

QStringList shuffledOrder(const QStringList &order, QRandomGenerator &rng)
{
    QStringList left = order;
    QStringList out;
    out.reserve(order.size());
    const int n = int(order.size());
    while (!left.isEmpty()) {
        // k ranges over the full length, not over the entries left; with order "1","2","3" and
        // draws 2, 2, 0, 1, 0 the takes are "3", a retry, "1", a retry, "2", giving "3","1","2".
        const int k = int(rng.bounded(n));
        if (k >= left.size())
            continue;
        out << left.takeAt(k);
    }
    return out;
}

FillResult fill(const IniFile &settings, Query &drill, Database &source, const QString &lesson,
                bool randomOrder, Variant variant, const std::function<void(int)> &beforeCreate)
{
    // Seeded from the current millisecond, so two fills started in the same millisecond shuffle
    // alike.
    QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()));
    return fill(settings, drill, source, lesson, randomOrder, variant, rng, beforeCreate);
}

FillResult fill(const IniFile &settings, Query &drill, Database &source, const QString &lesson,
                bool randomOrder, Variant variant, QRandomGenerator &rng,
                const std::function<void(int)> &beforeCreate)
{
    // One pass over the lesson: read its rows once, in stored order.
    struct Source
    {
        QVariant danCi, yinBiao, ciXing, ciYi, soundQw, soundChi, lesson, unit, book, hanZi;
    };
    std::vector<Source> rows;
    // The word field key is derived from the settings once per fill and used for every row.
    const ItemCipher cipher(settings, ItemKind::Word);
    {
        Query q(&source);
        q.addLine(QStringLiteral("select *"));
        q.addLine(QStringLiteral("From TB_Word"));
        q.addLine(QStringLiteral("Where Lesson=:dept1"));
        q.setParam(QStringLiteral("dept1"), lesson);
        q.open();
        rows.reserve(size_t(q.recordCount()));
        // Books built before words had their hanja lack the column.
        const bool hasHanZi = q.fieldIndex(QStringLiteral("HanZi")) >= 0;
        for (q.first(); !q.eof(); q.next()) {
            Source s;
            const QVariant d = q.value(QStringLiteral("DanCi"));
            // DanCi and CiYi go through the cipher only when not NULL; a NULL one stays null.
            if (!d.isNull())
                s.danCi = cipher.text(d.toString());
            s.yinBiao = nullableText(q.value(QStringLiteral("YinBiao")));
            s.ciXing = nullableText(q.value(QStringLiteral("CiXing")));
            const QVariant m = q.value(QStringLiteral("CiYi"));
            if (!m.isNull())
                s.ciYi = cipher.meaning(m.toString());
            s.soundQw = q.value(QStringLiteral("Sound_Qw"));
            s.soundChi = q.value(QStringLiteral("Sound_Chi"));
            s.lesson = nullableText(q.value(QStringLiteral("Lesson")));
            s.unit = nullableText(q.value(QStringLiteral("Unit")));
            s.book = nullableText(q.value(QStringLiteral("Book")));
            // Without the column, hanZi stays a null QVariant for every row.
            if (hasHanZi)
                s.hanZi = nullableText(q.value(QStringLiteral("HanZi")));
            rows.push_back(std::move(s));
        }
    }

    FillResult result;
    result.total = int(rows.size());
    // Entries are 1-based indexes into rows, in stored order unless shuffled below.
    result.order = orderList(result.total);
    if (randomOrder)
        result.order = shuffledOrder(result.order, rng);
    // beforeCreate sees the total after the read but before the drill table is touched, so it runs
    // even for an empty lesson.
    if (beforeCreate)
        beforeCreate(result.total);

    // Controls stay disabled across the rebuild and copy; both the normal exit and the rethrowing
    // catch re-enable them.
    drill.disableControls();
    try {
        drill.close();
        drill.clearSql();
        for (const QString &line : tableScript(variant))
            drill.addLine(line);
        // Opening runs the drop, create and select script, and closing it lets the inserts below
        // work directly on the database handle.
        drill.open();
        drill.close();

        Database &mem = drill.requireDatabase();
        Transaction tx(mem);
        Statement insert(mem.handle(),
                         QStringLiteral("INSERT INTO %1 (%2) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,'0',?10)")
                             .arg(tableName(variant), copiedColumns().join(u',')));
        for (const QString &entry : result.order) {
            // Entry "2" picks rows[1], so with order "2","3","1" the second stored word is
            // inserted first.
            const Source &s = rows[size_t(entry.toInt() - 1)];
            const QVariant values[] = {s.danCi,    s.yinBiao, s.ciXing, s.ciYi, s.soundQw,
                                       s.soundChi, s.lesson,  s.unit,   s.book, s.hanZi};
            for (int i = 0; i < 10; ++i)
                insert.bind(i + 1, values[i]);
            insert.run();
            // Reset and cleared after each row so the same prepared statement is reused without
            // stale bindings.
            sqlite3_reset(insert.get());
            sqlite3_clear_bindings(insert.get());
        }
        tx.commit();

        drill.clearSql();
        // The query ends open on the filled table at its first row.
        drill.addLine(QStringLiteral("select * from %1").arg(tableName(variant)));
        drill.open();
        drill.first();
    } catch (...) {
        drill.enableControls();
        throw;
    }
    drill.enableControls();
    return result;
}

void removeCurrent(Dataset &drill)
{
    drill.remove();
}

void requeueCurrent(Dataset &drill, bool &requeuing)
{
    // requeuing is cleared on both exits, including when an exception is rethrown.
    requeuing = true;
    try {
        // Every column but the row's ID goes with it, so any drill table
        // (the word tables, the sentence module's TextTemp) keeps its
        // texts and recordings.
        QStringList columns = drill.fieldNames();
        columns.removeIf([](const QString &c) { return c.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0; });
        QVariantList values;
        for (const QString &column : columns)
            values << drill.value(column);
        // Values are read before the remove, because afterwards the current row is another one.
        drill.remove();
        drill.append();
        for (int i = 0; i < columns.size(); ++i)
            drill.setValue(columns[i], values[i]);
        drill.post();
    } catch (...) {
        requeuing = false;
        throw;
    }
    requeuing = false;
    drill.first();
}

QString meaningText(const QString &partOfSpeech, const QString &meaning, bool meaningNull)
{
    // For example ("n.", "apple", false) gives "[n.] apple", and a null or empty meaning gives 无
    // whatever the part of speech.
    if (meaningNull || meaning.isEmpty())
        return QStringLiteral("无");
    if (partOfSpeech.isEmpty())
        return meaning;
    return QStringLiteral("[") + partOfSpeech + QStringLiteral("] ") + meaning;
}

QString meaningText(const Dataset &drill)
{
    return meaningText(drill.text(QStringLiteral("CiXing")), drill.text(QStringLiteral("CiYi")),
                       drill.isNull(QStringLiteral("CiYi")));
}

QString section(Module module)
{
    // Any module other than FirstMemory maps to the WordReview section.
    return module == Module::FirstMemory ? kWordSteno : kWordReview;
}

QString diskTable(Module module)
{
    return module == Module::FirstMemory ? QStringLiteral("UnFinishedWord1")
                                         : QStringLiteral("UnFinishedWord2");
}

QString remainingListFile()
{
    // The path is relative: it is written through Paths::writable and read through Paths::resolve.
    return QStringLiteral("data/WZStrList.dat");
}

namespace {
void copyToDisk(Module module, const Query &drill, Database &disk)
{
    Database &mem = drill.requireDatabase();
    // Without a WordTemp table nothing is copied, so the Mini and Sound tables are never stored
    // and the disk table keeps its old contents.
    if (!mem.tableExists(kWordTemp))
        return;
    // copyTable replaces the disk table in one transaction.
    mem.copyTable(kWordTemp, disk, diskTable(module));
}

void writeRemainingList(const QStringList &remaining)
{
    QSaveFile f(Paths::writable(remainingListFile()));
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("无法写入 ") + f.fileName());
    for (const QString &entry : remaining)
        f.write(entry.toLatin1() + "\r\n");
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier list in
    // place.
    if (!f.commit())
        throw DbError(QStringLiteral("无法写入 ") + f.fileName());
}
} // namespace

void saveOnClose(Module module, int mode, Query &drill, IniFile &settings, Database &disk,
                 const QStringList &remaining)
{
    const QString sec = section(module);
    // FirstMemory has modes 1 to 4 and Review has 1 to 3; any other mode stores nothing.
    const int modes = module == Module::FirstMemory ? 4 : 3;
    if (module == Module::FirstMemory && mode == 1)
        return; // the browse mode keeps nothing
    if (mode < 1 || mode > modes)
        return;
    // Each key is its own write, and the table lives in another file: the
    // store is marked empty first and complete last, so a crash in between
    // leaves nothing to resume rather than new keys over an old table.
    settings.writeInteger(sec, kFinish, 0);
    // An inactive drill counts as empty.
    const int rows = drill.isActive() ? drill.recordCount() : 0;
    if (rows == 0) {
        // With no rows left the next mode is stored instead, for example FirstMemory 4 → 1 and
        // Review 1 → 2; FinishProgress stays 0, so no resume is offered.
        settings.writeInteger(sec, kUnfinishedWZ, mode % modes + 1);
        settings.writeInteger(sec, kResidual, 0);
        return;
    }
    // Review's mode 2 also saves the remaining list, and its residual is that list's length rather
    // than the table's row count.
    const bool listening = module == Module::Review && mode == 2;
    copyToDisk(module, drill, disk);
    if (listening)
        writeRemainingList(remaining);
    settings.writeInteger(sec, kUnfinishedWZ, mode);
    // FirstMemory mode 2 stores the current row number instead of a residual count.
    if (module == Module::FirstMemory && mode == 2)
        settings.writeInteger(sec, kRecordWZ, drill.recNo());
    else
        settings.writeInteger(sec, kResidual, listening ? int(remaining.size()) : rows);
    settings.writeInteger(sec, kFinish, 1);
}

QString resumeQuestion(Module module, int mode, int residual)
{
    const QString counted = QStringLiteral("上次有 ") + QString::number(residual)
                            + QStringLiteral(" 个单词未学完，要继续学完吗？");
    if (module == Module::FirstMemory) {
        switch (mode) {
        case 2:
            return QStringLiteral("上次未学完，要接着学完吗？");
        case 3:
            // Here a question is asked only when at least 5 words remain, so a residual of 4 gives
            // an empty text and no question.
            return residual >= 5 ? counted : QString();
        case 4:
            return counted;
        default:
            return {};
        }
    }
    switch (mode) {
    case 1:
    case 3:
        return counted;
    case 2:
        return residual >= 5 ? counted : QString();
    default:
        return {};
    }
}

namespace {
QStringList readRemainingList()
{
    QFile f(Paths::resolve(remainingListFile()));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取 ") + f.fileName());
    QStringList out;
    // Lines are split on LF and trimmed, so CRLF and blank lines are accepted, but any line that
    // is not an integer rejects the whole list.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        t.toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("剩余单词列表已损坏"));
        out << QString::fromLatin1(t);
    }
    return out;
}
} // namespace

ResumeResult resumeCheck(Module module, int mode, Query &drill, IniFile &settings, Database &disk,
                         Dialogs &dialogs)
{
    ResumeResult result;
    const QString sec = section(module);
    // Only a save that reached FinishProgress = 1 counts; otherwise the result stays NotStored and
    // no key is changed.
    if (settings.readInteger(sec, kFinish, 0) != 1)
        return result;
    if (module == Module::FirstMemory && mode == 1)
        return result;

    const int residual = settings.readInteger(sec, kResidual, 0);
    const QString question = resumeQuestion(module, mode, residual);
    // An empty question counts as a no, so the keys are still reset and the result is Fresh.
    const bool yes = !question.isEmpty() && dialogs.question(QStringLiteral("提示"), question);

    // Taken back first, so a crash while the keys reset never offers the old
    // table under another mode.
    settings.writeInteger(sec, kFinish, 0);
    settings.writeInteger(sec, kUnfinishedWZ, 1);
    settings.writeInteger(sec, kResidual, 0);
    // The saved row number survives only when FirstMemory mode 2 is resumed; every other
    // FirstMemory case zeroes it.
    const bool keepsPosition = module == Module::FirstMemory && mode == 2 && yes;
    if (module == Module::FirstMemory && !keepsPosition)
        settings.writeInteger(sec, kRecordWZ, 0);
    result.outcome = ResumeOutcome::Fresh;
    if (!yes)
        return result;

    // A restore that cannot be done falls back to a fresh fill.
    try {
        const bool listening = module == Module::Review && mode == 2;
        // The list is read first, so a missing or corrupt list fails before the drill query is
        // closed.
        if (listening)
            result.remaining = readRemainingList();
        if (!disk.tableExists(diskTable(module)))
            throw DbError(QStringLiteral("未找到上次保存的单词表"));
        drill.close();
        // The disk table always comes back as WordTemp in the drill query's own database.
        disk.copyTable(diskTable(module), drill.requireDatabase(), kWordTemp);
        drill.clearSql();
        drill.addLine(QStringLiteral("Select * From WordTemp"));
        drill.open();
        drill.first();
        result.total = listening ? int(result.remaining.size()) : drill.recordCount();
        result.outcome = ResumeOutcome::Restored;
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
        result.remaining.clear();
        if (module == Module::FirstMemory)
            settings.writeInteger(sec, kRecordWZ, 0);
    }
    return result;
}

} // namespace vezi::WordDrill
