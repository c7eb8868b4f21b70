#pragma once

#include "data/LessonData.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vezi {

class Database;
class HanjaDictionary;
class IniFile;

// What tells the word library from the sentence library: book name, tables,
// enciphered fields and the texts of their screens.
struct LibraryConfig
{
    ItemKind kind;
    QString book;          // "用户词库" / "用户句子"
    QString unitTable;     // TB_cUnit / TB_jUnit
    QString groupTable;    // TB_cLesson / TB_jLesson
    QString entryTable;    // TB_Word / TB_Sentence
    QString textField;     // DanCi / JuZi (code page 949)
    QString meaningField;  // CiYi / JuYi (code page 936)
    QString posField;      // CiXing; empty for sentences
    QString unitListLabel; // "词库单元" / "句子库单元"
    QString editorLabel;   // "单词录入" / "句子录入"
    QString entryNoun;     // "单词" / "句子"

    static const LibraryConfig &of(ItemKind kind);
};

// One entry of a group with its texts deciphered.
struct LibraryEntry
{
    qint64 id = 0;
    QString text;
    QString partOfSpeech; // words only
    QString meaning;
    // Words: the hanja reading as entries() reads it back ("学校（學校）"),
    // empty when the word has none or it is not known yet.  The library
    // works it out itself whenever it stores a word; a value given here is
    // not stored.
    QString hanZi = {};
};

// The learner's own library of one kind in the user database: units hold
// groups, groups hold entries.  A group's full name is the unit name followed
// by the name the learner typed ("生活" + "第1组"); entries point at their
// group and unit by name.  Every change that touches several tables runs in
// one transaction.  Failures throw DbError.
class UserLibrary
{
public:
    // settings: where the field keys of the enciphered columns come from.
    UserLibrary(const IniFile &settings, Database &db, ItemKind kind);

    const LibraryConfig &config() const { return m_config; }
    Database &database() const { return m_db; }
    const IniFile &settings() const { return m_settings; }

    // unit + "第" + n + "组"
    static QString numberedGroup(const QString &unit, int number);

    QStringList units();
    QStringList groups(const QString &unit);
    bool unitExists(const QString &unit);
    // The unit a group (full name) belongs to; empty when no such group.
    QString unitOfGroup(const QString &fullName);

    // A new unit with its first group (unit + "第1组").
    void addUnit(const QString &unit);
    // The unit's groups and entries follow the new name.
    void renameUnit(const QString &from, const QString &to);
    // Removes the unit with its groups and entries; the last unit stays.
    void deleteUnit(const QString &unit);

    void addGroup(const QString &unit, const QString &fullName);
    void renameGroup(const QString &unit, const QString &from, const QString &to);
    // Removes the group's entries, and the group itself unless it is the last
    // one of its unit.  Returns whether the group went.
    bool deleteGroup(const QString &unit, const QString &fullName);

    std::vector<LibraryEntry> entries(const QString &group);
    // Whether the group holds an entry with this text (stored values compared).
    bool hasEntry(const QString &group, const QString &text);
    // Texts are trimmed before they are stored, a word with its hanja
    // reading (WordHanZi) worked out from its text and meaning.  Returns the
    // new row's ID.
    qint64 addEntry(const QString &unit, const QString &group, const LibraryEntry &entry);
    void updateEntry(qint64 id, const QString &unit, const QString &group, const LibraryEntry &entry);
    void removeEntry(qint64 id);

    // Why the entry cannot be stored as typed: the characters its text or
    // meaning holds that the stored code pages have no form for.  Empty when
    // every character can be kept.
    QString unstorableReason(const LibraryEntry &entry) const;
    // The same for the two texts of a row of an import: how the row comes
    // back ("『사과(苹果)』→『사과(?果)』"), empty when unchanged.
    static QString storedChange(const QString &text, const QString &meaning);

    // The stored forms of the two enciphered fields.
    QString storedText(const QString &text) const;
    QString storedMeaning(const QString &text) const;
    QString plainText(const QString &stored) const;
    QString plainMeaning(const QString &stored) const;

    // Adds the words' HanZi column to a library that lacks it (a library
    // made before it, or a backup of one put back), so it can be written.
    void addHanZiColumn();
    // What a word stores in its HanZi column (WordHanZi::storedValue) with
    // the program's hanja lookup, opened on first use; NULL for sentences
    // and when there is no lookup.
    QVariant hanZiFor(const QString &text, const QString &meaning);

private:
    QStringList column(const QString &sql, const QString &param);
    const IniFile &m_settings;
    Database &m_db;
    const LibraryConfig &m_config;
    // The hanja lookup, once opened; hanjaTried tells a missing one apart.
    std::shared_ptr<HanjaDictionary> m_hanja;
    bool m_hanjaTried = false;
};

} // namespace vezi
