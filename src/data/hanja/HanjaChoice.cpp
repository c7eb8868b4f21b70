#include "HanjaChoice.h"

#include "HanjaDictionary.h"

#include <QSet>

#include <algorithm>

namespace vezi::HanjaChoice {

namespace {

bool isHangulSyllable(QChar c)
{
    return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
}

// CJK ideographs of the basic block and its compatibility block (the hanja
// of the books and of the learner's hints).
bool isHan(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
}

bool allHan(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isHan);
}

bool allHangul(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isHangulSyllable);
}

// The Han characters of a meaning outside its brackets ("本；册（用于书）"
// gives 本 册): notes in brackets say how a word is used, not what it means.
QSet<QChar> meaningCharacters(const QString &meaning)
{
    QSet<QChar> out;
    int depth = 0;
    for (QChar c : meaning) {
        if (c == u'(' || c == QChar(0xFF08))
            ++depth;
        else if (c == u')' || c == QChar(0xFF09))
            depth = std::max(0, depth - 1);
        else if (depth == 0 && isHan(c))
            out.insert(c);
    }
    return out;
}

// A reading that can stand for the word: one hanja per syllable.
bool fits(const HanjaReading &r, const QString &key)
{
    return r.hanja.size() == key.size() && r.simplified.size() == key.size() && allHan(r.hanja)
           && allHan(r.simplified);
}

int required(qsizetype length)
{
    return std::max(2, int((length + 1) / 2));
}

HanjaReading hintReading(HanjaDictionary &dictionary, const WordForm &form)
{
    const QString hint = form.hint.normalized(QString::NormalizationForm_C);
    for (const QString &key : lookupKeys(form.hangul))
        for (const HanjaReading &r : dictionary.readings(key))
            if (r.hanja == hint)
                return r;
    // Not a reading of the word: each hanja made Simplified through the
    // dictionary's entry for its own syllable, where it has one.
    QString simplified;
    for (qsizetype i = 0; i < hint.size(); ++i) {
        QChar s = hint[i];
        if (i < form.hangul.size())
            for (const HanjaReading &r : dictionary.readings(form.hangul.mid(i, 1)))
                if (r.hanja == QString(hint[i]) && r.simplified.size() == 1) {
                    s = r.simplified[0];
                    break;
                }
        simplified += s;
    }
    return {hint, simplified};
}

} // namespace

WordForm wordForm(const QString &text)
{
    WordForm out;
    QString rest;
    int depth = 0;
    QString inside;
    for (QChar c : text) {
        if (c == u'(' || c == QChar(0xFF08)) {
            if (depth++ == 0)
                inside.clear();
        } else if (c == u')' || c == QChar(0xFF09)) {
            if (depth > 0 && --depth == 0 && out.hint.isEmpty() && allHan(inside))
                out.hint = inside;
        } else if (depth > 0) {
            inside += c;
        } else if (!c.isSpace()) {
            rest += c;
        }
    }
    out.hangul = rest;
    return out;
}

QStringList lookupKeys(const QString &hangul)
{
    QStringList keys;
    if (!allHangul(hangul))
        return keys;
    keys << hangul;
    for (const QString &ending : {QStringLiteral("하다"), QStringLiteral("되다"), QStringLiteral("시키다")}) {
        if (hangul.endsWith(ending) && hangul.size() - ending.size() >= 2) {
            keys << hangul.left(hangul.size() - ending.size());
            break;
        }
    }
    return keys;
}

int sharedCharacters(const HanjaReading &reading, const QString &meaning)
{
    const QSet<QChar> chars = meaningCharacters(meaning);
    return int(std::count_if(reading.simplified.begin(), reading.simplified.end(),
                             [&chars](QChar c) { return chars.contains(c); }));
}

std::vector<HanjaReading> readings(HanjaDictionary &dictionary, const QString &text)
{
    for (const QString &key : lookupKeys(wordForm(text).hangul)) {
        std::vector<HanjaReading> found = dictionary.readings(key);
        std::erase_if(found, [&key](const HanjaReading &r) { return !fits(r, key); });
        if (!found.empty())
            return found;
    }
    return {};
}

Matches matching(HanjaDictionary &dictionary, const QString &text, const QString &meaning)
{
    const WordForm form = wordForm(text);
    if (!form.hint.isEmpty())
        return {{hintReading(dictionary, form)}, true};
    for (const QString &key : lookupKeys(form.hangul)) {
        if (key.size() < 2)
            continue;
        std::vector<std::pair<int, HanjaReading>> scored;
        for (const HanjaReading &r : dictionary.readings(key)) {
            if (!fits(r, key))
                continue;
            const int shared = sharedCharacters(r, meaning);
            if (shared >= required(key.size()))
                scored.emplace_back(shared, r);
        }
        if (scored.empty())
            continue;
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        Matches out;
        for (const auto &[shared, r] : scored)
            out.readings.push_back(r);
        // A tie between two different words (사전 辭典 / 事典 for "词典")
        // leaves the choice open; two spellings of one word do not.
        const auto &[best, first] = scored.front();
        out.chosen = std::all_of(scored.begin(), scored.end(), [best, &first](const auto &s) {
            return s.first < best || s.second.simplified == first.simplified;
        });
        return out;
    }
    return {};
}

HanjaReading choose(HanjaDictionary &dictionary, const QString &text, const QString &meaning)
{
    const Matches m = matching(dictionary, text, meaning);
    return m.chosen ? m.readings.front() : HanjaReading{};
}

} // namespace vezi::HanjaChoice
