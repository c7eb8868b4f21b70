/*
 * Keeps a user-built library of words or sentences in three database tables: units under a book,
 * groups (the Lesson column) under a unit, and entries under a group. LibraryConfig::of picks the
 * table and column names for each ItemKind, and UserLibrary runs all of its SQL through those
 * names. Group names begin with their unit's name, so renaming a unit rewrites both the groups'
 * and the entries' Lesson values. Changes that touch several tables run in a Transaction that is
 * committed at the end, and rule violations throw DbError with a message for the user. Entry text
 * and meaning are enciphered with the settings before they are written and deciphered through
 * ItemCipher when read, and word entries also get a HanZi value from a hanja lookup that is opened
 * on first use.
 */
#include "UserLibrary.h"

#include "data/Cipher.h"
#include "data/ItemCipher.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/hanja/HanjaDictionary.h"
#include "data/hanja/WordHanZi.h"

namespace vezi {

namespace {
// Parameter names shared by the queries below; each must match a :Book, :Unit or :Lesson
// placeholder in the SQL.
const QString kBook = QStringLiteral("Book");
const QString kUnit = QStringLiteral("Unit");
const QString kLesson = QStringLiteral("Lesson");

// Sentences get an empty posField, and later code tests that to skip both the part of speech and
// the HanZi column.
LibraryConfig makeConfig(ItemKind kind)
{
    const bool words = kind == ItemKind::Word;
    LibraryConfig c{kind,
                    QString::fromUtf8(words ? DataFiles::UserWordBook : DataFiles::UserSentenceBook),
                    unitTable(kind),
                    lessonTable(kind),
                    itemTable(kind),
                    words ? QStringLiteral("DanCi") : QStringLiteral("JuZi"),
                    words ? QStringLiteral("CiYi") : QStringLiteral("JuYi"),
                    words ? QStringLiteral("CiXing") : QString(),
                    words ? QStringLiteral("词库单元") : QStringLiteral("句子库单元"),
                    words ? QStringLiteral("单词录入") : QStringLiteral("句子录入"),
                    words ? QStringLiteral("单词") : QStringLiteral("句子")};
    return c;
}

// The group name without its unit prefix.
QString groupSuffix(const QString &unit, const QString &fullName)
{
    // Example: unit "A" and full name "A第2组" give "第2组"; a name that does not start with the unit
    // comes back whole.
    return fullName.startsWith(unit) ? fullName.mid(unit.size()) : fullName;
}
} // namespace

// Each config is built once, on the first call, as a function-local static, so the returned
// reference stays valid for the rest of the program.
const LibraryConfig &LibraryConfig::of(ItemKind kind)
{
    static const LibraryConfig words = makeConfig(ItemKind::Word);
    static const LibraryConfig sentences = makeConfig(ItemKind::Sentence);
    return kind == ItemKind::Word ? words : sentences;
}

// m_config holds a reference into the static configs of LibraryConfig::of, so it never dangles.
UserLibrary::UserLibrary(const IniFile &settings, Database &db, ItemKind kind)
    : m_settings(settings)
    , m_db(db)
    , m_config(LibraryConfig::of(kind))
{
}

// Example: unit "A" and number 1 give "A第1组", the first group that addUnit creates.
QString UserLibrary::numberedGroup(const QString &unit, int number)
{
    return unit + QStringLiteral("第") + QString::number(number) + QStringLiteral("组");
}

// The SQL must select one column aliased v and may use :dept1, which is bound to param; rows come
// back in query order, giving an empty list when nothing matches.
QStringList UserLibrary::column(const QString &sql, const QString &param)
{
    Query q(&m_db);
    q.addLine(sql);
    q.setParam(QStringLiteral("dept1"), param);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("v"));
    return out;
}

QStringList UserLibrary::units()
{
    return column(QStringLiteral("select Unit as v from ") + m_config.unitTable
                      + QStringLiteral(" where Book=:dept1 order by ID"),
                  m_config.book);
}

QStringList UserLibrary::groups(const QString &unit)
{
    return column(QStringLiteral("select Lesson as v from ") + m_config.groupTable
                      + QStringLiteral(" where Unit=:dept1 order by ID"),
                  unit);
}

// Unlike units(), the query does not filter on Book, so a name found in any row of the unit table
// counts.
bool UserLibrary::unitExists(const QString &unit)
{
    return !column(QStringLiteral("select Unit as v from ") + m_config.unitTable
                       + QStringLiteral(" where Unit=:dept1"),
                   unit)
                .isEmpty();
}

// Used as an existence test: an empty string means no group has this full name, otherwise the unit
// of the lowest-ID match.
QString UserLibrary::unitOfGroup(const QString &fullName)
{
    const QStringList u = column(QStringLiteral("select Unit as v from ") + m_config.groupTable
                                     + QStringLiteral(" where Lesson=:dept1 order by ID"),
                                 fullName);
    return u.isEmpty() ? QString() : u.first();
}

void UserLibrary::addUnit(const QString &unit)
{
    if (unit.isEmpty())
        throw DbError(QStringLiteral("单元名称不能为空！"));
    // The first group name is checked too, because the insert below would otherwise create a
    // second group with a name that is already taken.
    if (unitExists(unit) || !unitOfGroup(numberedGroup(unit, 1)).isEmpty())
        throw DbError(QStringLiteral("『 ") + unit + QStringLiteral(" 』已经存在，请重新输入！"));
    // The unit row and its first group are committed together at tx.commit(); if either exec
    // throws, commit is never reached.
    Transaction tx(m_db);
    Query q(&m_db);
    q.addLine(QStringLiteral("insert into ") + m_config.unitTable
              + QStringLiteral(" (Book, Unit) values (:Book, :Unit)"));
    q.setParam(kBook, m_config.book);
    q.setParam(kUnit, unit);
    q.exec();
    Query g(&m_db);
    g.addLine(QStringLiteral("insert into ") + m_config.groupTable
              + QStringLiteral(" (Book, Unit, Lesson) values (:Book, :Unit, :Lesson)"));
    g.setParam(kBook, m_config.book);
    g.setParam(kUnit, unit);
    g.setParam(kLesson, numberedGroup(unit, 1));
    g.exec();
    tx.commit();
}

void UserLibrary::renameUnit(const QString &from, const QString &to)
{
    if (to.isEmpty())
        throw DbError(QStringLiteral("单元名称不能为空！"));
    if (from == to)
        return;
    if (unitExists(to))
        throw DbError(QStringLiteral("『 ") + to + QStringLiteral(" 』已经存在，请重新输入！"));
    // The groups are listed before any update, because their names still carry the old unit
    // prefix; a new name already owned by the same unit is not a clash.
    const QStringList oldGroups = groups(from);
    for (const QString &g : oldGroups) {
        // Example: renaming "A" to "B" checks "B第1组" for the group "A第1组".
        const QString owner = unitOfGroup(to + groupSuffix(from, g));
        if (!owner.isEmpty() && owner != from)
            throw DbError(QStringLiteral("『 ") + to + groupSuffix(from, g)
                          + QStringLiteral(" 』已经存在，请重新输入！"));
    }

    Transaction tx(m_db);
    for (const QString &g : oldGroups) {
        const QString renamed = to + groupSuffix(from, g);
        // Entries and group rows get the same update, so each entry's Lesson keeps matching its
        // group's name.
        for (const QString &table : {m_config.entryTable, m_config.groupTable}) {
            Query q(&m_db);
            q.addLine(QStringLiteral("update ") + table
                      + QStringLiteral(" set Unit=:New, Lesson=:NewLesson where Unit=:Old and Lesson=:OldLesson"));
            q.setParam(QStringLiteral("New"), to);
            q.setParam(QStringLiteral("NewLesson"), renamed);
            q.setParam(QStringLiteral("Old"), from);
            q.setParam(QStringLiteral("OldLesson"), g);
            q.exec();
        }
    }
    // Entries whose group row went missing still follow their unit.
    Query rest(&m_db);
    rest.addLine(QStringLiteral("update ") + m_config.entryTable
                 + QStringLiteral(" set Unit=:New where Unit=:Old"));
    rest.setParam(QStringLiteral("New"), to);
    rest.setParam(QStringLiteral("Old"), from);
    rest.exec();
    Query u(&m_db);
    // The unit row is renamed last, limited to this library's book.
    u.addLine(QStringLiteral("update ") + m_config.unitTable
              + QStringLiteral(" set Unit=:New where Unit=:Old and Book=:Book"));
    u.setParam(QStringLiteral("New"), to);
    u.setParam(QStringLiteral("Old"), from);
    u.setParam(kBook, m_config.book);
    u.exec();
    tx.commit();
}

void UserLibrary::deleteUnit(const QString &unit)
{
    // Counts the units of this book; the unit to delete is not checked for existence.
    if (units().size() <= 1)
        throw DbError(QStringLiteral("最后一个单元不能删除。"));
    Transaction tx(m_db);
    // Entries, groups and the unit row are removed by unit name alone, in one transaction.
    for (const QString &table : {m_config.entryTable, m_config.groupTable, m_config.unitTable}) {
        Query q(&m_db);
        q.addLine(QStringLiteral("delete from ") + table + QStringLiteral(" where Unit=:Unit"));
        q.setParam(kUnit, unit);
        q.exec();
    }
    tx.commit();
}

void UserLibrary::addGroup(const QString &unit, const QString &fullName)
{
    // fullName is the unit plus the typed suffix, so equality means the suffix was empty.
    if (fullName == unit)
        throw DbError(QStringLiteral("组名称不能为空！"));
    // Group names must be unique across the whole table, not only within the unit.
    if (!unitOfGroup(fullName).isEmpty())
        throw DbError(QStringLiteral("『 ") + groupSuffix(unit, fullName)
                      + QStringLiteral(" 』已经存在，请重新输入！"));
    Query g(&m_db);
    g.addLine(QStringLiteral("insert into ") + m_config.groupTable
              + QStringLiteral(" (Book, Unit, Lesson) values (:Book, :Unit, :Lesson)"));
    g.setParam(kBook, m_config.book);
    g.setParam(kUnit, unit);
    g.setParam(kLesson, fullName);
    g.exec();
}

void UserLibrary::renameGroup(const QString &unit, const QString &from, const QString &to)
{
    if (from == to)
        return;
    // The new name is checked against every unit's groups.
    if (!unitOfGroup(to).isEmpty())
        throw DbError(QStringLiteral("『 ") + groupSuffix(unit, to)
                      + QStringLiteral(" 』已经存在，请重新输入！"));
    Transaction tx(m_db);
    for (const QString &table : {m_config.entryTable, m_config.groupTable}) {
        Query q(&m_db);
        q.addLine(QStringLiteral("update ") + table
                  + QStringLiteral(" set Lesson=:New where Lesson=:Old and Unit=:Unit"));
        q.setParam(QStringLiteral("New"), to);
        q.setParam(QStringLiteral("Old"), from);
        q.setParam(kUnit, unit);
        q.exec();
    }
    tx.commit();
}

bool UserLibrary::deleteGroup(const QString &unit, const QString &fullName)
{
    // The only group of a unit keeps its row and loses just its entries; the false result tells
    // the caller the group is still there.
    const bool last = groups(unit).size() <= 1;
    Transaction tx(m_db);
    Query q(&m_db);
    q.addLine(QStringLiteral("delete from ") + m_config.entryTable
              + QStringLiteral(" where Lesson=:Lesson and Unit=:Unit"));
    q.setParam(kLesson, fullName);
    q.setParam(kUnit, unit);
    q.exec();
    if (!last) {
        Query g(&m_db);
        g.addLine(QStringLiteral("delete from ") + m_config.groupTable
                  + QStringLiteral(" where Lesson=:Lesson and Unit=:Unit"));
        g.setParam(kLesson, fullName);
        g.setParam(kUnit, unit);
        g.exec();
    }
    tx.commit();
    return !last;
}

std::vector<LibraryEntry> UserLibrary::entries(const QString &group)
{
    Query q(&m_db);
    q.addLine(QStringLiteral("select * from ") + m_config.entryTable
              + QStringLiteral(" where Lesson=:dept1 order by ID"));
    q.setParam(QStringLiteral("dept1"), group);
    q.open();
    std::vector<LibraryEntry> out;
    // The field key is derived once for the group, not for every field.
    const ItemCipher cipher(m_settings, m_config.kind);
    // Libraries made before words had their hanja lack the column.
    const QString hanZi = QString::fromLatin1(WordHanZi::Column);
    // fieldIndex is negative when the column is absent, and then hanZi stays empty for every
    // entry.
    const bool hasHanZi = q.fieldIndex(hanZi) >= 0;
    for (q.first(); !q.eof(); q.next()) {
        LibraryEntry e;
        e.id = q.integer(QStringLiteral("ID"));
        e.text = cipher.text(q.text(m_config.textField));
        e.meaning = cipher.meaning(q.text(m_config.meaningField));
        if (!m_config.posField.isEmpty())
            e.partOfSpeech = q.text(m_config.posField);
        if (hasHanZi)
            e.hanZi = q.text(hanZi);
        out.push_back(e);
    }
    return out;
}

// The trimmed text is enciphered first, because the column holds the stored form and is compared
// against it.
bool UserLibrary::hasEntry(const QString &group, const QString &text)
{
    Query q(&m_db);
    q.addLine(QStringLiteral("select ID from ") + m_config.entryTable);
    q.addLine(QStringLiteral("where (Lesson=:dept1) and (") + m_config.textField
              + QStringLiteral("=:dept2)"));
    q.setParam(QStringLiteral("dept1"), group);
    q.setParam(QStringLiteral("dept2"), storedText(text.trimmed()));
    q.open();
    return !q.isEmpty();
}

// Column names and placeholders are built side by side so that each column lines up with its
// value; the new row's id comes from lastInsertRowId.
qint64 UserLibrary::addEntry(const QString &unit, const QString &group, const LibraryEntry &entry)
{
    Query q(&m_db);
    QString columns = QStringLiteral("Book, Unit, Lesson, ") + m_config.textField + QStringLiteral(", ")
        + m_config.meaningField;
    QString values = QStringLiteral(":Book, :Unit, :Lesson, :Text, :Meaning");
    if (!m_config.posField.isEmpty()) {
        columns += QStringLiteral(", ") + m_config.posField;
        values += QStringLiteral(", :Pos");
        q.setParam(QStringLiteral("Pos"), entry.partOfSpeech.trimmed());
        // Checked every time: a backup of an older library may have been put back.
        addHanZiColumn();
        columns += QStringLiteral(", HanZi");
        values += QStringLiteral(", :HanZi");
        q.setParam(QStringLiteral("HanZi"), hanZiFor(entry.text.trimmed(), entry.meaning.trimmed()));
    }
    q.addLine(QStringLiteral("insert into ") + m_config.entryTable + QStringLiteral(" (") + columns
              + QStringLiteral(") values (") + values + QStringLiteral(")"));
    q.setParam(kBook, m_config.book);
    q.setParam(kUnit, unit);
    q.setParam(kLesson, group);
    q.setParam(QStringLiteral("Text"), storedText(entry.text.trimmed()));
    q.setParam(QStringLiteral("Meaning"), storedMeaning(entry.meaning.trimmed()));
    q.exec();
    return m_db.lastInsertRowId();
}

// The update is matched by ID alone; an exec result other than 1 is taken to mean the row is gone,
// and a DbError is thrown.
void UserLibrary::updateEntry(qint64 id, const QString &unit, const QString &group,
                              const LibraryEntry &entry)
{
    Query q(&m_db);
    QString sets = QStringLiteral("Book=:Book, Unit=:Unit, Lesson=:Lesson, ") + m_config.textField
        + QStringLiteral("=:Text, ") + m_config.meaningField + QStringLiteral("=:Meaning");
    if (!m_config.posField.isEmpty()) {
        sets += QStringLiteral(", ") + m_config.posField + QStringLiteral("=:Pos");
        q.setParam(QStringLiteral("Pos"), entry.partOfSpeech.trimmed());
        addHanZiColumn();
        sets += QStringLiteral(", HanZi=:HanZi");
        q.setParam(QStringLiteral("HanZi"), hanZiFor(entry.text.trimmed(), entry.meaning.trimmed()));
    }
    q.addLine(QStringLiteral("update ") + m_config.entryTable + QStringLiteral(" set ") + sets
              + QStringLiteral(" where ID=:ID"));
    q.setParam(kBook, m_config.book);
    q.setParam(kUnit, unit);
    q.setParam(kLesson, group);
    q.setParam(QStringLiteral("Text"), storedText(entry.text.trimmed()));
    q.setParam(QStringLiteral("Meaning"), storedMeaning(entry.meaning.trimmed()));
    q.setParam(QStringLiteral("ID"), id);
    if (q.exec() != 1)
        throw DbError(QStringLiteral("这条记录已不存在。"));
}

// The exec result is not checked, so deleting an id that does not exist raises no error here.
void UserLibrary::removeEntry(qint64 id)
{
    Query q(&m_db);
    q.addLine(QStringLiteral("delete from ") + m_config.entryTable + QStringLiteral(" where ID=:ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.exec();
}

namespace {
// Splits by code point rather than UTF-16 unit, so a character outside the BMP stays whole;
// example: "ab" gives “a”、“b”.
QString quotedEach(const QString &chars)
{
    QStringList out;
    for (const uint c : chars.toUcs4())
        out << QStringLiteral("“") + QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1) + QStringLiteral("”");
    return out.join(QStringLiteral("、"));
}
} // namespace

// Text is checked against the Korean code page and meaning against the Chinese one; an empty
// result means both fit, otherwise there is one line per failing field plus a closing request to
// edit.
QString UserLibrary::unstorableReason(const LibraryEntry &entry) const
{
    const bool words = m_config.kind == ItemKind::Word;
    const QString inText = Cipher::missingCharacters(entry.text.trimmed(), Cipher::CodePage::Korean);
    const QString inMeaning = Cipher::missingCharacters(entry.meaning.trimmed(), Cipher::CodePage::Chinese);
    QStringList lines;
    if (!inText.isEmpty())
        lines << m_config.entryNoun + QStringLiteral("中的 ") + quotedEach(inText)
                + QStringLiteral(" 不能保存（") + m_config.entryNoun
                + QStringLiteral("只能保存韩文、繁体汉字和常用符号）。");
    if (!inMeaning.isEmpty())
        lines << (words ? QStringLiteral("词意") : QStringLiteral("句意")) + QStringLiteral("中的 ")
                + quotedEach(inMeaning)
                + QStringLiteral(" 不能保存（只能保存简体中文和常用符号）。");
    if (lines.isEmpty())
        return {};
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n请修改后再保存。");
}

// Values are used as given, not trimmed; for each field with characters missing from its code
// page, the change shows the value converted to that code page and back, so the user sees what
// would be stored. The result is empty when both fit.
QString UserLibrary::storedChange(const QString &text, const QString &meaning)
{
    QStringList changes;
    const std::pair<const QString *, Cipher::CodePage> fields[] = {{&text, Cipher::CodePage::Korean},
                                                                    {&meaning, Cipher::CodePage::Chinese}};
    for (const auto &[value, page] : fields) {
        if (Cipher::missingCharacters(*value, page).isEmpty())
            continue;
        changes << QStringLiteral("『") + *value + QStringLiteral("』→『")
                + Cipher::fromCodePage(Cipher::toCodePage(*value, page), page) + QStringLiteral("』");
    }
    return changes.join(QStringLiteral("，"));
}

void UserLibrary::addHanZiColumn()
{
    // Only word tables have the HanZi column.
    if (m_config.kind == ItemKind::Word)
        WordHanZi::addColumn(m_db);
}

// Sentences get a null QVariant. m_hanjaTried is set before the open, so the lookup is opened at
// most once per UserLibrary, and whatever openShipped returned is reused on every later call.
QVariant UserLibrary::hanZiFor(const QString &text, const QString &meaning)
{
    if (m_config.kind != ItemKind::Word)
        return {};
    if (!m_hanjaTried) {
        m_hanjaTried = true;
        m_hanja = HanjaLookupFile::openShipped();
    }
    return WordHanZi::storedValue(m_hanja.get(), text, meaning);
}

// The stored forms depend on the settings and the kind; plainText and plainMeaning reverse them
// with the same inputs.
QString UserLibrary::storedText(const QString &text) const
{
    return encipherItemText(m_settings, m_config.kind, text);
}
QString UserLibrary::storedMeaning(const QString &text) const
{
    return encipherItemMeaning(m_settings, m_config.kind, text);
}
QString UserLibrary::plainText(const QString &stored) const
{
    return decipherItemText(m_settings, m_config.kind, stored);
}
QString UserLibrary::plainMeaning(const QString &stored) const
{
    return decipherItemMeaning(m_settings, m_config.kind, stored);
}

} // namespace vezi
