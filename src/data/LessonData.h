#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vezi {

class Database;
class IniFile;

// Word books and sentence books use parallel tables ("TB_cBook" / "TB_jBook",
// "TB_Word" / "TB_Sentence") and parallel database names.
enum class ItemKind { Word, Sentence };

namespace DataFiles {
inline constexpr const char *MenuData = "Menu_Data";
inline constexpr const char *UserData = "User_Data";
inline constexpr const char *WordData = "Word_Data";
inline constexpr const char *SentenceData = "Sentence_Data";
inline constexpr const char *ForeignVoice = "Foreign_Voice";
inline constexpr const char *Grammar = "Grammar";
inline constexpr const char *ResourceData = "Resource_Data";
inline constexpr const char *UnFinishedDB = "UnFinishedDB";
inline constexpr const char *CuTable = "CuTable";

// Relative names inside the program folder; they resolve through Paths.
inline constexpr const char *MenuFile = "data/m_Data.dat";
inline constexpr const char *UserFile = "data/u_Data.dat";
inline constexpr const char *VoiceFile = "data/VoiceDB.dat";
inline constexpr const char *GrammarFile = "data/GData.dat";
inline constexpr const char *ResourceFile = "data/Resource.dat";
inline constexpr const char *TempFile = "data/TempDB.dat";
inline constexpr const char *CuTableFile = "data/RuDiDuz.Dat";

// The user library's books as the catalogues list them.
inline constexpr const char *UserWordBook = "用户词库";
inline constexpr const char *UserSentenceBook = "用户句子";
inline constexpr const char *UserFileName = "u_Data.dat";

// The default lesson of every module.
QString defaultBook();
QString defaultUnit();
QString defaultLesson();
} // namespace DataFiles

QString bookTable(ItemKind kind);    // TB_cBook / TB_jBook
QString unitTable(ItemKind kind);    // TB_cUnit / TB_jUnit
QString lessonTable(ItemKind kind);  // TB_cLesson / TB_jLesson
QString itemTable(ItemKind kind);    // TB_Word / TB_Sentence
bool isUserBook(ItemKind kind, const QString &book);

struct BookEntry
{
    QString book;
    QString fileName;
};

struct LessonEntry
{
    QString unit;
    QString lesson;
};

// One item of a lesson with its texts deciphered.  For sentences `text` is
// JuZi and `meaning` JuYi; romanisation and part of speech stay empty.
struct LessonItem
{
    qint64 id = 0;
    QString text;          // DanCi / JuZi
    QString romanisation;  // YinBiao
    QString partOfSpeech;  // CiXing
    QString meaning;       // CiYi / JuYi
    QString hanZi;         // HanZi (words): the hanja reading's display form; empty when none or unknown
    QByteArray soundKorean;  // Sound_Qw
    QByteArray soundChinese; // Sound_Chi
};

// Reads the catalogues.  The user library's books list their units and
// lessons from the user database; every other book from the catalogue file.
class LessonCatalog
{
public:
    LessonCatalog(Database &menuData, Database &userData);

    std::vector<BookEntry> books(ItemKind kind);
    QStringList units(ItemKind kind, const QString &book);
    std::vector<LessonEntry> lessons(ItemKind kind, const QString &book);
    QStringList lessons(ItemKind kind, const QString &book, const QString &unit);
    // The data file of a book; empty when the catalogue has no such book.
    QString fileNameOf(ItemKind kind, const QString &book);

private:
    Database &unitSource(ItemKind kind, const QString &book);
    Database &m_menu;
    Database &m_user;
};

// The items of a lesson, in stored order, texts deciphered with the field
// key of the kind (a data key of the settings).
std::vector<LessonItem> readLessonItems(const IniFile &settings, Database &bookData, ItemKind kind,
                                        const QString &lesson);

// The enciphered columns, one value at a time (ItemCipher for many rows),
// with the field key of the kind from the settings and the code page of the
// column.
QString encipherItemText(const IniFile &settings, ItemKind kind, const QString &text); // DanCi / JuZi
QString encipherItemMeaning(const IniFile &settings, ItemKind kind, const QString &text); // CiYi / JuYi
QString decipherItemText(const IniFile &settings, ItemKind kind, const QString &stored);
QString decipherItemMeaning(const IniFile &settings, ItemKind kind, const QString &stored);

} // namespace vezi
