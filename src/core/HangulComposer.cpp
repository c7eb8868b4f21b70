/*
 * Wraps a libhangul input context that turns Latin key presses into Hangul under the two-set or
 * romaja keyboard; Context keeps the libhangul handle out of the header. key feeds letters and
 * commits on any other key, compose replays a whole key string through one composer, and
 * twoSetJamo gives the jamo of a two-set key without libhangul.
 */
#include "HangulComposer.h"

#include <QList>

#include <hangul.h>

namespace vezi {

namespace {

const char *keyboardId(HangulComposer::Keyboard keyboard)
{
    // Every keyboard other than Romaja maps to "2".
    return keyboard == HangulComposer::Keyboard::Romaja ? "ro" : "2";
}

// Converts libhangul's zero-terminated UCS-4 string; a null pointer gives an empty string.
QString text(const ucschar *s)
{
    QString out;
    if (!s)
        return out;
    for (; *s; ++s) {
        const char32_t c = char32_t(*s);
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

bool isLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

} // namespace

struct HangulComposer::Context
{
    HangulInputContext *ic = nullptr;
};

HangulComposer::HangulComposer(Keyboard keyboard)
    : m_context(std::make_unique<Context>())
    , m_keyboard(keyboard)
{
    m_context->ic = hangul_ic_new(keyboardId(keyboard));
}

HangulComposer::~HangulComposer()
{
    if (m_context->ic)
        hangul_ic_delete(m_context->ic);
}

void HangulComposer::setKeyboard(Keyboard keyboard)
{
    if (keyboard == m_keyboard)
        return;
    // The half-built syllable is discarded, not committed, before the keyboard changes.
    hangul_ic_reset(m_context->ic);
    hangul_ic_select_keyboard(m_context->ic, keyboardId(keyboard));
    m_keyboard = keyboard;
}

HangulComposer::Step HangulComposer::key(char32_t key)
{
    Step step;
    // A non-letter ends composition: the pending syllable is committed and used stays false, so
    // the caller inserts the key itself.
    if (!isLetter(key)) {
        step.commit = flush();
        return step;
    }
    step.used = hangul_ic_process(m_context->ic, int(key));
    // Read right after processing: the syllable this key pushed out as complete.
    step.commit = text(hangul_ic_get_commit_string(m_context->ic));
    step.preedit = preedit();
    return step;
}

bool HangulComposer::backspace()
{
    // False when nothing is being composed, so the caller deletes committed text itself, as
    // compose does.
    if (hangul_ic_is_empty(m_context->ic))
        return false;
    return hangul_ic_backspace(m_context->ic);
}

QString HangulComposer::flush()
{
    return text(hangul_ic_flush(m_context->ic));
}

void HangulComposer::reset()
{
    hangul_ic_reset(m_context->ic);
}

QString HangulComposer::preedit() const
{
    return text(hangul_ic_get_preedit_string(m_context->ic));
}

bool HangulComposer::isComposing() const
{
    return !hangul_ic_is_empty(m_context->ic);
}

QString HangulComposer::compose(Keyboard keyboard, const QString &keys)
{
    HangulComposer composer(keyboard);
    QString out;
    for (char32_t c : keys.toUcs4()) {
        // "\b" acts as backspace; with nothing composing it removes the last committed character.
        if (c == U'\b') {
            if (!composer.backspace())
                out.chop(1);
            continue;
        }
        const Step step = composer.key(c);
        out += step.commit;
        // A key the context did not take follows its commit as itself.
        if (!step.used)
            out += QString::fromUcs4(&c, 1);
    }
    // The final flush keeps a trailing half-built syllable.
    return out + composer.flush();
}

bool HangulComposer::keyboardFromName(const QString &name, Keyboard *keyboard)
{
    // Only "2" and "ro" are known; on false *keyboard is left untouched.
    if (name == QLatin1String("2")) {
        *keyboard = Keyboard::TwoSet;
        return true;
    }
    if (name == QLatin1String("ro")) {
        *keyboard = Keyboard::Romaja;
        return true;
    }
    return false;
}

QString HangulComposer::keyboardName(Keyboard keyboard)
{
    return QString::fromLatin1(keyboardId(keyboard));
}

QString HangulComposer::twoSetJamo(char key)
{
    static const char *const lower[26] = {"ㅁ", "ㅠ", "ㅊ", "ㅇ", "ㄷ", "ㄹ", "ㅎ", "ㅗ", "ㅑ", "ㅓ", "ㅏ", "ㅣ", "ㅡ",
                                          "ㅜ", "ㅐ", "ㅔ", "ㅂ", "ㄱ", "ㄴ", "ㅅ", "ㅕ", "ㅍ", "ㅈ", "ㅌ", "ㅛ", "ㅋ"};
    if (key >= 'a' && key <= 'z')
        return QString::fromUtf8(lower[key - 'a']);
    if (key < 'A' || key > 'Z')
        return {};
    // Of the capitals, only Q W E R T O P have their own jamo; any other falls back to its
    // lowercase key, e.g. 'A' gives "ㅁ".
    switch (key) {
    case 'Q': return QStringLiteral("ㅃ");
    case 'W': return QStringLiteral("ㅉ");
    case 'E': return QStringLiteral("ㄸ");
    case 'R': return QStringLiteral("ㄲ");
    case 'T': return QStringLiteral("ㅆ");
    case 'O': return QStringLiteral("ㅒ");
    case 'P': return QStringLiteral("ㅖ");
    default: return twoSetJamo(char(key - 'A' + 'a'));
    }
}

} // namespace vezi
