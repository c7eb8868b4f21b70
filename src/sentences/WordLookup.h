#pragma once

#include "data/hanja/HanjaReading.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace vezi {

class Database;
class HanjaDictionary;
class IniFile;

// One word of a word book or of the learner's word library.
struct DictionaryEntry
{
    QString word;         // as stored, hints included: "학교(學校)"
    QString partOfSpeech; // "名", "动", … or empty
    QString meaning;
    // The word's hanja reading as its book stores it ("学校（學校）"); empty
    // when it has none.
    QString hanZi = {};

    bool operator==(const DictionaryEntry &) const = default;
};

// A word (or set phrase) of a text and what the dictionary knows of it.
struct WordMatch
{
    QString form;           // as it stands in the text: "학교에", "안녕히 가세요"
    QStringList headwords;  // the dictionary forms found, best first: "학교"; "가요", "가다"
    QList<DictionaryEntry> entries; // theirs, in that order
    // For a word no book holds: the hanja readings the lookup has for it
    // (WordLookup::hanjaHint).  A hint at where the word comes from, never
    // its meaning.
    std::vector<HanjaReading> hanjaHint;

    bool found() const { return !entries.isEmpty(); }
};

// The Korean rules of the offline dictionary, without any data.
namespace WordLookup {

// A stored word as it is looked up: the hints in brackets removed and the
// blanks evened ("학교(學校)" -> "학교", "숙제(를) 하다" -> "숙제 하다").
QString headwordOf(const QString &stored);

// The Korean words of a text, in order (runs of Hangul; everything else,
// punctuation, digits, Latin and Chinese, separates them).
QStringList koreanWords(const QString &text);

// The forms under which a word of a text may stand in a dictionary, best
// first: the word itself; the noun with its particles (은/는, 이/가, 을/를, 에,
// 에서, 의, 도, 와/과, 하고, (으)로, 까지, 부터, 만, …) or the copula (이에요,
// 예요, 입니다 …) taken off; and for verbs and adjectives the dictionary form
// in -다 from the usual endings (-아요/-어요/-해요, past -았어요/-었어요/-했어요,
// -습니다/-ㅂ니다, -고, -지만, -세요, -(으)면, …), contractions and the common
// irregular stems included (가요 -> 가다, 봐요 -> 보다, 마셔요 -> 마시다,
// 추워요 -> 춥다, 몰라요 -> 모르다, 써요 -> 쓰다, 사세요 -> 살다).  Some forms
// are guesses; only those the dictionary holds count.
QStringList baseForms(const QString &word);
// Only the forms with the particles or the copula taken off (the word first).
QStringList nounForms(const QString &word);

// The readings a word no book holds may have: those of its first
// dictionary form (baseForms) of two syllables or more that the hanja lookup
// knows, in the lookup's order.  Without a meaning nothing tells homophones
// apart, and single syllables have too many, so they get none.
std::vector<HanjaReading> hanjaHint(HanjaDictionary &hanja, const QString &word);

// The most readings a hint lists; more are cut off with "等".
inline constexpr int MaxHintReadings = 3;

// Whether the lines show the hanja of the words ("显示汉字词").
enum class Hanja { Shown, Hidden };

// The matches as the target pane shows them, one meaning a line:
// "저 — [代] 我（谦称）", "가요 → 가다 — [动] 去", and for a word the
// dictionary does not hold "은행 — 词典中没有".  With Hanja::Shown a meaning
// is followed by the word's reading ("学校　汉字词：学校（學校）"), and a word
// the dictionary does not hold by its hint, marked as one: "汉字：…" for a
// single reading, "可能的汉字：…、…" for several, then "（汉字提示，非释义）".
QString format(const QList<WordMatch> &matches, Hanja hanja = Hanja::Shown);

} // namespace WordLookup

// The words of the bundled word books and of the learner's own word library,
// looked up by their dictionary form.
class WordDictionary
{
public:
    void add(const DictionaryEntry &entry);
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Every word book of the catalogue (book files through the catalogue,
    // the learner's library from its own database), fields deciphered, the
    // hanja reading where the table has its column.  A
    // book that cannot be read is left out and named in *problems.  The data
    // keys come from the settings.
    static WordDictionary load(const IniFile &settings, Database &menu, Database &user,
                               QStringList *problems = nullptr);

    // The entries whose headword (or headword without blanks) is key.
    QList<DictionaryEntry> find(const QString &key) const;

    // Looks up each Korean word of a text in order; set phrases of the
    // dictionary ("안녕히 가세요", "숙제(를) 하다") are matched across words.
    // A word is looked up as written and under every dictionary form it may
    // come from (가요: the noun 가요 and the verb 가다).  A word or phrase
    // that comes again is listed once.  With a hanja lookup, a word found in
    // no book gets its hint (WordLookup::hanjaHint).
    QList<WordMatch> lookUp(const QString &text, HanjaDictionary *hanja = nullptr) const;

private:
    WordMatch matchWord(const QString &word) const;

    QHash<QString, QList<DictionaryEntry>> m_entries;
    int m_longestPhrase = 1; // in words
    int m_size = 0;
};

} // namespace vezi
