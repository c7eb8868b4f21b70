/*
 * Looks up the Korean words of a text in an offline dictionary built from word books, undoing
 * particles, copula forms and verb endings by guessing the dictionary forms a word may come from.
 * The guessing works on Unicode Hangul syllables: it splits each into lead, vowel and tail and
 * rebuilds it with another tail or vowel. The noun rules strip stacked particles, and the
 * predicate rules turn a conjugated word into stems that then get -다. WordDictionary::load fills
 * one hash from every readable book and from the learner's library. lookUp splits a text into
 * Hangul runs, tries the longest set phrase at each word before trying single words, and format
 * turns the matches into the lines the pane shows. Guesses count only when the hash holds them,
 * and a word that stays unmatched may get a hanja hint instead.
 */
#include "WordLookup.h"

#include "core/Paths.h"
#include "data/ItemCipher.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/hanja/HanjaChoice.h"
#include "data/hanja/WordHanZi.h"

#include <QSet>
#include <functional>

namespace vezi {

namespace {

// --- Hangul syllables: lead consonant, vowel and tail ----------------------

constexpr char16_t kFirstSyllable = 0xAC00;
// Precomposed syllables fill this range in Unicode order: each is 0xAC00 + (lead × 21 + vowel) ×
// 28 + tail, with 21 vowels and 28 tails, where tail 0 means none.
constexpr char16_t kLastSyllable = 0xD7A3;

// Vowel and tail indices in that order, limited to those the rules need. For example, 한 is 0xD55C,
// offset 10588 = 18 × 588 + 0 × 28 + 4, so its vowel is A and its tail is TailN.
enum Vowel { A = 0, EO = 4, YEO = 6, O = 8, WA = 9, WAE = 10, OE = 11, U = 13, WO = 14, EU = 18, I = 20 };
enum Tail { NoTail = 0, TailN = 4, TailD = 7, TailL = 8, TailB = 17, TailSS = 20 };
constexpr int kLeadSilent = 11; // ㅇ

bool isSyllable(QChar c)
{
    return c.unicode() >= kFirstSyllable && c.unicode() <= kLastSyllable;
}
// These three and the builders below assume c is a syllable; callers check that first through
// isSyllable, endsOpen or endsClosed.
int leadOf(QChar c) { return (c.unicode() - kFirstSyllable) / (21 * 28); }
int vowelOf(QChar c) { return ((c.unicode() - kFirstSyllable) / 28) % 21; }
int tailOf(QChar c) { return (c.unicode() - kFirstSyllable) % 28; }
QChar syllable(int lead, int vowel, int tail)
{
    return QChar(char16_t(kFirstSyllable + (lead * 21 + vowel) * 28 + tail));
}
QChar withTail(QChar c, int tail) { return syllable(leadOf(c), vowelOf(c), tail); }
QChar withVowel(QChar c, int vowel) { return syllable(leadOf(c), vowel, tailOf(c)); }

// Whether the last syllable ends in a consonant ("closed") or a vowel.
bool endsClosed(const QString &s)
{
    // A string ending in anything but a syllable (a digit, a lone jamo) is neither open nor
    // closed, so no ending that depends on the sound before it is taken off.
    return !s.isEmpty() && isSyllable(s.back()) && tailOf(s.back()) != NoTail;
}
bool endsOpen(const QString &s)
{
    return !s.isEmpty() && isSyllable(s.back()) && tailOf(s.back()) == NoTail;
}

void addUnique(QStringList &list, const QString &s)
{
    // Keeps first-seen order, so earlier and better guesses stay in front; empty candidates are
    // dropped.
    if (!s.isEmpty() && !list.contains(s))
        list << s;
}

// --- nouns: particles and the copula ----------------------------------------

enum class After { Any, Consonant, Vowel, VowelOrL };

// A noun ending together with the sound the noun must end in for it to apply, so 은 is cut only
// after a tail and 는 only after a vowel.
struct Ending
{
    const char16_t *text;
    After after;
};

// Particles (and the polite 요, the plural 들) and the forms of the copula
// 이다 that follow a noun.
const Ending kNounEndings[] = {
    {u"에서", After::Any},   {u"에게", After::Any},     {u"한테", After::Any},     {u"께서", After::Any},
    {u"까지", After::Any},   {u"부터", After::Any},     {u"하고", After::Any},     {u"처럼", After::Any},
    {u"보다", After::Any},   {u"마다", After::Any},     {u"밖에", After::Any},     {u"에", After::Any},
    {u"의", After::Any},     {u"도", After::Any},       {u"만", After::Any},       {u"께", After::Any},
    {u"요", After::Any},     {u"들", After::Any},       {u"은", After::Consonant}, {u"이", After::Consonant},
    {u"을", After::Consonant}, {u"과", After::Consonant}, {u"으로", After::Consonant}, {u"이랑", After::Consonant},
    {u"이나", After::Consonant}, {u"는", After::Vowel},  {u"가", After::Vowel},     {u"를", After::Vowel},
    {u"와", After::Vowel},   {u"랑", After::Vowel},     {u"나", After::Vowel},     {u"로", After::VowelOrL},
    // the copula
    {u"입니다", After::Any}, {u"입니까", After::Any},   {u"이에요", After::Consonant}, {u"이었어요", After::Consonant},
    {u"이야", After::Consonant}, {u"이다", After::Consonant}, {u"예요", After::Vowel}, {u"였어요", After::Vowel},
    {u"야", After::Vowel},
};

// Checks the noun left after an ending is cut. VowelOrL also lets 로 follow a tail ㄹ, as in 서울로 ->
// 서울.
bool fits(const QString &rest, After after)
{
    switch (after) {
    case After::Any:
        return !rest.isEmpty();
    case After::Consonant:
        return endsClosed(rest);
    case After::Vowel:
        return endsOpen(rest);
    case After::VowelOrL:
        return endsOpen(rest) || (endsClosed(rest) && tailOf(rest.back()) == TailL);
    }
    return false;
}

// --- verbs and adjectives -----------------------------------------------------

// Endings that follow the stem itself ("으" forms only after a closed stem).
const char16_t *const kStemEndings[] = {
    u"습니다", u"습니까", u"습니다만", u"는다", u"는데", u"는데요", u"는", u"고", u"고요", u"지만",
    u"지", u"지요", u"죠", u"네요", u"네", u"게", u"기", u"기로", u"면서", u"자", u"겠습니다",
    u"겠어요", u"겠다", u"겠네요", u"겠지요", u"세요", u"셨어요", u"셨습니다", u"십시오", u"시고",
    u"시면", u"던", u"다가", u"도록", u"려고", u"러", u"면", u"니까", u"다",
};
// These endings begin with 으, or with the 은/을 that carries it. A cut counts only when the stem
// left ends in a tail: 읽으세요 -> 읽.
const char16_t *const kClosedStemEndings[] = {
    u"으세요", u"으셨어요", u"으셨습니다", u"으십시오", u"으면", u"으면서", u"으니까", u"으러",
    u"으려고", u"은데", u"은데요", u"을까요", u"을게요", u"을래요", u"을", u"은", u"읍시다",
};
// Endings after a stem whose last syllable took a tail: ㅂ니다, ㄹ까요, ㄴ다 …
struct TailEnding
{
    const char16_t *text;
    int tail;
};
// Each ending matches where the syllable before it carries the listed tail, and that tail is then
// removed: 갑니다, 갈까요 and 간다 all give 가. The empty text lets the word itself end in ㄹ or ㄴ, so 갈 or
// 간 also gives 가.
const TailEnding kTailEndings[] = {
    {u"니다", TailB}, {u"니까", TailB}, {u"시다", TailB}, {u"까요", TailL}, {u"게요", TailL},
    {u"래요", TailL}, {u"까", TailL},   {u"게", TailL},   {u"거예요", TailL}, {u"", TailL},
    {u"다", TailN},   {u"데", TailN},   {u"데요", TailN}, {u"", TailN},
};
// Endings after the -아/-어 form (가요, 먹어서, 봐도 …).
const char16_t *const kInfinitiveEndings[] = {
    u"요", u"서", u"서요", u"도", u"도요", u"야", u"주세요", u"줘요", u"줬어요", u"보세요", u"봐요", u"",
};
// Endings after the past -았/-었 (its ㅆ sits in the syllable before them).
const char16_t *const kPastEndings[] = {
    u"어요", u"어", u"습니다", u"습니까", u"다", u"고", u"지만", u"는데", u"는데요", u"어서",
    u"으니까", u"을까요", u"죠", u"지요", u"네요", u"던", u"으면",
};

// Cuts ending off word into *rest. It refuses when the word is nothing but the ending, so no empty
// stem or noun comes out.
bool chopEnding(const QString &word, const QString &ending, QString *rest)
{
    if (!word.endsWith(ending) || word.size() == ending.size())
        return false;
    *rest = word.left(word.size() - ending.size());
    return true;
}

// The stems an -아/-어 form can come from: 먹어 -> 먹, 가 -> 가, 봐 -> 보,
// 마셔 -> 마시, 해 -> 하, 돼 -> 되, 써 -> 쓰, 추워 -> 춥, 몰라 -> 모르, 들어 -> 듣.
QStringList stemsOfInfinitive(const QString &form)
{
    QStringList stems;
    // Only a form ending in an open syllable can be an -아/-어 form; a closed one yields no stems.
    if (!endsOpen(form))
        return stems;
    const QChar last = form.back();
    const QString before = form.left(form.size() - 1);
    const int vowel = vowelOf(last);
    const bool silentLead = leadOf(last) == kLeadSilent;
    const bool beforeClosed = endsClosed(before);
    // A silent lead with ㅏ or ㅓ is a separate 아/어 syllable, so what comes before it is the stem. A
    // tail ㄹ before it also suggests the ㄷ irregular.
    if (silentLead && (vowel == A || vowel == EO) && !before.isEmpty()) {
        addUnique(stems, before); // 먹어, 좋아
        if (beforeClosed && tailOf(before.back()) == TailL) // ㄷ irregular: 들어 -> 듣
            addUnique(stems, before.left(before.size() - 1) + withTail(before.back(), TailD));
    }
    if (last == u'해')
        addUnique(stems, before + u'하');
    // Contractions: the merged vowel of the last syllable is turned back into the stem's vowel,
    // and some cases add a second guess. The form itself is added as well, since only forms the
    // dictionary holds are kept.
    switch (vowel) {
    case A:
    case EO:
        addUnique(stems, form); // 가, 서: the vowel of the ending merged
        if (!silentLead)
            addUnique(stems, before + withVowel(last, EU)); // 써 -> 쓰, 바빠 -> 바쁘
        if ((last == u'라' || last == u'러') && beforeClosed && tailOf(before.back()) == TailL) // 몰라 -> 모르
            addUnique(stems, before.left(before.size() - 1) + withTail(before.back(), NoTail) + u'르');
        break;
    case WA:
        addUnique(stems, before + withVowel(last, O)); // 봐 -> 보, 와 -> 오
        if (last == u'와' && endsOpen(before)) // 도와 -> 돕
            addUnique(stems, before.left(before.size() - 1) + withTail(before.back(), TailB));
        break;
    case WO:
        addUnique(stems, before + withVowel(last, U)); // 줘 -> 주, 배워 -> 배우
        if (last == u'워' && endsOpen(before)) // 추워 -> 춥
            addUnique(stems, before.left(before.size() - 1) + withTail(before.back(), TailB));
        break;
    case YEO:
        addUnique(stems, before + withVowel(last, I)); // 마셔 -> 마시
        break;
    case WAE:
        addUnique(stems, before + withVowel(last, OE)); // 돼 -> 되
        break;
    default:
        addUnique(stems, form); // 내, 세: nothing to undo
        break;
    }
    return stems;
}

// Stems of a verb or adjective form, before the -다 of the dictionary form.
QStringList predicateStems(const QString &word)
{
    // Collects stem guesses from five kinds of ending in this order, then adds the stems with an
    // honorific -(으)시- removed. This order decides which dictionary forms come first.
    QStringList stems;
    QString rest;
    for (const char16_t *e : kStemEndings) {
        if (chopEnding(word, QString::fromUtf16(e), &rest))
            addUnique(stems, rest);
    }
    for (const char16_t *e : kClosedStemEndings) {
        if (chopEnding(word, QString::fromUtf16(e), &rest) && endsClosed(rest))
            addUnique(stems, rest);
    }
    for (const TailEnding &e : kTailEndings) {
        const QString ending = QString::fromUtf16(e.text);
        if (!word.endsWith(ending))
            continue;
        rest = word.left(word.size() - ending.size());
        // Applies only when the syllable's tail is the one the ending needs; the stem keeps that
        // syllable without its tail.
        if (endsClosed(rest) && tailOf(rest.back()) == e.tail)
            addUnique(stems, rest.left(rest.size() - 1) + withTail(rest.back(), NoTail));
    }
    for (const char16_t *e : kInfinitiveEndings) {
        const QString ending = QString::fromUtf16(e);
        // The empty ending lets the word itself be an -아/-어 form (가 -> 가, 봐 -> 보).
        if (!word.endsWith(ending) || word.size() == ending.size())
            continue;
        for (const QString &stem : stemsOfInfinitive(word.left(word.size() - ending.size())))
            addUnique(stems, stem);
    }
    for (const char16_t *e : kPastEndings) {
        // The syllable before the ending must carry ㅆ, and dropping it gives the -아/-어 form: 먹었어요
        // -> 먹었 -> 먹어 -> 먹.
        if (!chopEnding(word, QString::fromUtf16(e), &rest) || !endsClosed(rest) || tailOf(rest.back()) != TailSS)
            continue;
        const QString infinitive = rest.left(rest.size() - 1) + withTail(rest.back(), NoTail);
        for (const QString &stem : stemsOfInfinitive(infinitive))
            addUnique(stems, stem);
    }
    // The honorific -(으)시- of 가시다, 읽으시다 belongs to the ending.
    const qsizetype count = stems.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString stem = stems.at(i);
        if (stem.size() < 2 || !stem.endsWith(u'시'))
            continue;
        QString plain = stem.left(stem.size() - 1);
        // For 읽으시 the 으 is removed too, but only when the syllable before it has a tail (읽); 가시
        // simply becomes 가.
        if (plain.size() >= 2 && plain.endsWith(u'으') && endsClosed(plain.left(plain.size() - 1)))
            plain.chop(1);
        addUnique(stems, plain);
    }
    return stems;
}

} // namespace

// --- the rules --------------------------------------------------------------

namespace WordLookup {

QString headwordOf(const QString &stored)
{
    QString out;
    // Tracks how deeply brackets are nested. ASCII and full-width brackets count alike, and an
    // unmatched closing bracket cannot push the depth below zero.
    int depth = 0;
    for (const QChar c : stored) {
        if (c == u'(' || c == u'（') {
            ++depth;
        } else if (c == u')' || c == u'）') {
            depth = qMax(0, depth - 1);
        } else if (depth == 0) {
            out += c;
        }
    }
    // simplified() trims the text and collapses runs of blanks, such as those left around a
    // removed hint.
    return out.simplified();
}

QStringList koreanWords(const QString &text)
{
    QStringList words;
    QString current;
    for (const QChar c : text) {
        // Only precomposed syllables build words; lone jamo and every other character end the
        // current word.
        if (isSyllable(c)) {
            current += c;
        } else if (!current.isEmpty()) {
            words << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        words << current;
    return words;
}

QStringList nounForms(const QString &word)
{
    QStringList forms{word};
    // Up to three particles stack: 학교에서만은 -> 학교에서만 -> 학교에서 -> 학교.
    qsizetype from = 0;
    // Each round strips one ending, and only from the forms the previous round added (from..to),
    // so up to three particles can stack.
    for (int round = 0; round < 3; ++round) {
        const qsizetype to = forms.size();
        for (qsizetype i = from; i < to; ++i) {
            const QString form = forms.at(i);
            for (const Ending &e : kNounEndings) {
                QString rest;
                if (chopEnding(form, QString::fromUtf16(e.text), &rest) && fits(rest, e.after))
                    addUnique(forms, rest);
            }
        }
        from = to;
    }
    return forms;
}

QStringList baseForms(const QString &word)
{
    QStringList forms = nounForms(word);
    for (const QString &stem : predicateStems(word)) {
        addUnique(forms, stem + u'다');
        // Open stems also get the ㄹ tail back. For example, 사세요 yields both 사다 and 살다, and only
        // the dictionary decides which one exists.
        if (endsOpen(stem)) // the ㄹ that falls before ㄴ, ㅂ, ㅅ: 사세요 -> 살다, 압니다 -> 알다
            addUnique(forms, stem.left(stem.size() - 1) + withTail(stem.back(), TailL) + u'다');
    }
    return forms;
}

std::vector<HanjaReading> hanjaHint(HanjaDictionary &hanja, const QString &word)
{
    for (const QString &form : baseForms(word)) {
        // Single syllables are skipped, and readings whose hanja have fewer than two characters
        // are dropped; the first form with any readings left supplies the hint.
        if (form.size() < 2)
            continue;
        std::vector<HanjaReading> readings = HanjaChoice::readings(hanja, form);
        std::erase_if(readings, [](const HanjaReading &r) { return r.hanja.size() < 2; });
        if (!readings.empty())
            return readings;
    }
    return {};
}

namespace {
// Between a meaning and the hanja after it.
const QString kHanjaGap = QStringLiteral("\u3000");

QString hintText(const std::vector<HanjaReading> &readings)
{
    // One reading is named directly. Several readings list at most MaxHintReadings, so five
    // readings show three followed by 等, and both cases end with the note that this is a hint.
    if (readings.size() == 1)
        return QStringLiteral("汉字：") + readings.front().display() + QStringLiteral("（汉字提示，非释义）");
    QStringList shown;
    for (std::size_t i = 0; i < readings.size() && i < std::size_t(MaxHintReadings); ++i)
        shown << readings[i].display();
    return QStringLiteral("可能的汉字：") + shown.join(u'、')
        + (readings.size() > std::size_t(MaxHintReadings) ? QStringLiteral(" 等") : QString())
        + QStringLiteral("（汉字提示，非释义）");
}
} // namespace

QString format(const QList<WordMatch> &matches, Hanja hanja)
{
    const bool withHanja = hanja == Hanja::Shown;
    QStringList lines;
    for (const WordMatch &m : matches) {
        // A word no book holds gets one line, with its hint only when hanja are shown and a hint
        // exists.
        if (!m.found()) {
            QString line = m.form + QStringLiteral(" — 词典中没有");
            if (withHanja && !m.hanjaHint.empty())
                line += kHanjaGap + hintText(m.hanjaHint);
            lines << line;
            continue;
        }
        for (const DictionaryEntry &e : m.entries) {
            // Each entry gets its own line. When the text form differs from the entry's headword,
            // the text form and an arrow come first: 가요 → 가다.
            QString line = headwordOf(e.word) == m.form ? e.word : m.form + QStringLiteral(" → ") + e.word;
            line += QStringLiteral(" — ");
            if (!e.partOfSpeech.isEmpty())
                line += u'[' + e.partOfSpeech + QStringLiteral("] ");
            line += e.meaning;
            if (withHanja && !e.hanZi.trimmed().isEmpty())
                line += kHanjaGap + HanjaReading::fromStored(e.hanZi).line();
            lines << line;
        }
    }
    return lines.join(u'\n');
}

} // namespace WordLookup

// --- the dictionary ---------------------------------------------------------

void WordDictionary::add(const DictionaryEntry &entry)
{
    const QString key = WordLookup::headwordOf(entry.word);
    // An entry whose word is nothing but a bracketed hint has no key and is dropped.
    if (key.isEmpty())
        return;
    QList<DictionaryEntry> &list = m_entries[key];
    // A duplicate under the same key is neither stored nor counted, so m_size counts distinct
    // entries per key.
    if (list.contains(entry))
        return;
    list << entry;
    ++m_size;
    // A phrase is also filed under its key without blanks, and that copy is not counted in m_size.
    // The longest phrase, counted in words, bounds the phrase search in lookUp.
    if (key.contains(u' ')) {
        QString joined = key;
        joined.remove(u' ');
        QList<DictionaryEntry> &compact = m_entries[joined];
        if (!compact.contains(entry))
            compact << entry;
        m_longestPhrase = qMax(m_longestPhrase, int(key.count(u' ')) + 1);
    }
}

QList<DictionaryEntry> WordDictionary::find(const QString &key) const
{
    // An unknown key gives an empty list.
    return m_entries.value(key);
}

WordMatch WordDictionary::matchWord(const QString &word) const
{
    WordMatch match;
    match.form = word;
    // Every base form the dictionary holds adds its headword and entries in guess order; an entry
    // reached through two forms is listed once.
    for (const QString &form : WordLookup::baseForms(word)) { // the word itself first
        const auto entries = find(form);
        if (entries.isEmpty())
            continue;
        match.headwords << form;
        for (const DictionaryEntry &e : entries) {
            if (!match.entries.contains(e))
                match.entries << e;
        }
    }
    return match;
}

QList<WordMatch> WordDictionary::lookUp(const QString &text, HanjaDictionary *hanja) const
{
    const QStringList words = WordLookup::koreanWords(text);
    QList<WordMatch> out;
    QSet<QString> seen;
    // Repeats are recognised by the joined headwords for a match and by the written form for a
    // miss. So 학교에 and 학교는 can share one line, while two different unknown words stay apart.
    auto keep = [&](const WordMatch &m) {
        const QString key = m.found() ? m.headwords.join(u'|') : m.form;
        if (!seen.contains(key)) {
            seen.insert(key);
            out << m;
        }
    };
    for (qsizetype i = 0; i < words.size();) {
        // The longest set phrase that starts here: the words before the last
        // may carry particles, the last any ending.
        bool matched = false;
        // Tries lengths from the longest stored phrase (capped at the words left) down to two.
        // With no phrase stored, m_longestPhrase stays 1 and this loop is skipped.
        for (qsizetype n = qMin<qsizetype>(m_longestPhrase, words.size() - i); n >= 2 && !matched; --n) {
            // keys holds every combination of forms for the words so far. Words before the last
            // may only shed particles, while the last may shed any ending: for 숙제를 했어요, 숙제 and 하다
            // (했어요 -> 했 -> 해 -> 하) make the key 숙제 하다.
            QStringList keys{QString()};
            for (qsizetype k = 0; k < n; ++k) {
                const QStringList forms = k + 1 < n ? WordLookup::nounForms(words.at(i + k))
                                                 : WordLookup::baseForms(words.at(i + k));
                QStringList longer;
                for (const QString &start : std::as_const(keys))
                    for (const QString &form : forms)
                        longer << (k == 0 ? form : start + u' ' + form);
                keys = longer;
                // Combinations multiply with each word. Past 4000 keys this length is given up,
                // and the next shorter length is tried.
                if (keys.size() > 4000) { // far too many guesses: no phrase of this length
                    keys.clear();
                    break;
                }
            }
            for (const QString &key : std::as_const(keys)) {
                const auto entries = find(key);
                if (entries.isEmpty())
                    continue;
                WordMatch m;
                m.form = words.mid(i, n).join(u' ');
                m.headwords = QStringList{key};
                m.entries = entries;
                keep(m);
                // The first key found wins, and the whole phrase is consumed even when keep drops
                // it as a repeat.
                i += n;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        WordMatch m = matchWord(words.at(i));
        // Only unmatched single words get a hanja hint, and only when a hanja lookup was passed.
        if (!m.found() && hanja)
            m.hanjaHint = WordLookup::hanjaHint(*hanja, m.form);
        keep(m);
        ++i;
    }
    return out;
}

WordDictionary WordDictionary::load(const IniFile &settings, Database &menu, Database &user, QStringList *problems)
{
    WordDictionary dictionary;
    // Reads every row of one database's word table in ID order, deciphering word and meaning. A
    // database without the table adds nothing, and HanZi is read only where the column exists.
    auto readWords = [&dictionary, &settings](Database &db) {
        if (!db.tableExists(itemTable(ItemKind::Word)))
            return;
        // Books built before words had their hanja lack the column.
        const bool hasHanZi = WordHanZi::hasColumn(db);
        Query q(&db);
        q.addLine(QStringLiteral("select DanCi, CiXing, CiYi") + (hasHanZi ? QStringLiteral(", HanZi") : QString())
                  + QStringLiteral(" from ") + itemTable(ItemKind::Word));
        q.addLine(QStringLiteral("order by ID"));
        q.open();
        const ItemCipher cipher(settings, ItemKind::Word);
        for (q.first(); !q.eof(); q.next()) {
            dictionary.add({cipher.text(q.text(QStringLiteral("DanCi"))).trimmed(),
                            q.text(QStringLiteral("CiXing")).trimmed(),
                            cipher.meaning(q.text(QStringLiteral("CiYi"))).trimmed(),
                            hasHanZi ? q.text(QStringLiteral("HanZi")).trimmed() : QString()});
        }
    };
    // Problems are collected only when the caller passed a list.
    auto report = [problems](const QString &what, const DbError &e) {
        if (problems)
            *problems << what + QStringLiteral("：") + e.message();
    };

    std::vector<BookEntry> books;
    // If the catalogue cannot be read, no book file is read, but the learner's library still is.
    try {
        books = LessonCatalog(menu, user).books(ItemKind::Word);
    } catch (const DbError &e) {
        report(QStringLiteral("词书目录"), e);
    }
    for (const BookEntry &book : books) {
        if (isUserBook(ItemKind::Word, book.book))
            continue; // read below, from the open library
        // Each book is read in its own try, so one unreadable file is reported and skipped while
        // the rest still load.
        try {
            Database file(QStringLiteral("WordLookupBook"));
            file.setFileName(Paths::resolve(QStringLiteral("data/") + book.fileName));
            file.setPassword(Secrets::databasePassword(settings));
            readWords(file);
        } catch (const DbError &e) {
            report(book.book, e);
        }
    }
    try {
        readWords(user);
    } catch (const DbError &e) {
        report(QString::fromUtf8(DataFiles::UserWordBook), e);
    }
    return dictionary;
}

} // namespace vezi
