/*
 * Builds the masks of alignment practice and the per-mode view of the typed-sentence page. Each
 * code point of a sentence becomes itself, a right quote or "※"; the two-argument form then
 * restores the code points AnswerDiff::typedRight marks as right. display chooses the sentence
 * label's text and which labels show.
 */
#include "SentenceInput.h"

#include "core/AnswerDiff.h"

#include <QList>
#include <QStringView>

namespace vezi {

namespace {
constexpr char32_t kMaskChar = U'※';
constexpr char32_t kLeftQuote = U'\u2018';
constexpr char32_t kRightQuote = U'\u2019';

bool keptAsIs(char32_t c)
{
    // Only ASCII letters and digits are kept; full-width letters and digits are masked.
    if (c == U' ' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return true;
    switch (c) {
    case U'.':
    case U',':
    case U'?':
    case U'!':
    case U'-':
    case U'\u3002': // 。
    case U'\uFF0C': // ，
    case U'\uFF1F': // ？
    case U'\uFF01': // ！
    case U'\u3001': // 、
    case kRightQuote:
        return true;
    default:
        return false;
    }
}
} // namespace

QString MaskSentenceText(const QString &sentence)
{
    QString mask;
    mask.reserve(sentence.size());
    // Iterating UCS-4 makes a surrogate pair produce one mask unit.
    for (char32_t c : QStringView(sentence).toUcs4()) {
        if (keptAsIs(c))
            mask += QString::fromUcs4(&c, 1);
        else if (c == kLeftQuote)
            mask += QChar(char16_t(kRightQuote));
        else
            mask += QChar(char16_t(kMaskChar));
    }
    return mask;
}

QString MaskSentenceText(const QString &sentence, const QString &typed)
{
    qsizetype start = 0;
    // Leading blanks of the answer are skipped; an all-blank answer gives the plain mask.
    while (start < typed.size() && typed.at(start).isSpace())
        ++start;
    if (start == typed.size())
        return MaskSentenceText(sentence);
    const QList<bool> right = AnswerDiff::typedRight(typed.mid(start), sentence);
    const QString mask = MaskSentenceText(sentence);
    // The mask has one UTF-16 unit per character; the sentence may have two.
    QString shown;
    qsizetype k = 0;
    for (char32_t c : QStringView(sentence).toUcs4()) {
        // right is indexed per code point; value(k) yields false past its end, so a short list
        // leaves the rest masked.
        if (right.value(k))
            shown += QString::fromUcs4(&c, 1);
        else
            shown += mask.at(k);
        ++k;
    }
    return shown;
}

namespace SentenceInput {

Display display(int mode, const QString &sentence, const QString &typed)
{
    switch (mode) {
    case Align:
        return {MaskSentenceText(sentence, typed), true, true};
    case Dictation:
        return {sentence, false, false};
    default:
        // NoMode and any unknown mode show the sentence and translation as Compare does.
        return {sentence, true, true};
    }
}

} // namespace SentenceInput
} // namespace vezi
