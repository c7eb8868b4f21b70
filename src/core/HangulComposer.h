#pragma once

#include <QString>

#include <memory>

namespace vezi {

// Hangul typed on a Latin keyboard, without an input method: the keys go
// in one by one and come out as syllables, on libhangul's input context
// (which knows the keyboards and does the composing).  The syllable being
// typed is the preedit; a syllable is committed when the next key can no
// longer belong to it.  No widgets: HangulInput (shell) drives it from a
// text box.
class HangulComposer
{
public:
    enum class Keyboard {
        TwoSet, // 두벌식 (两套式), what every Korean keyboard prints
        Romaja, // 罗马字: "han" types 한
    };

    // What one key did: text to insert for good, and the syllable still
    // being typed (shown underlined).  `used`: the key was a Hangul key;
    // false means the key itself is to be typed as it is, after `commit`.
    struct Step
    {
        QString commit;
        QString preedit;
        bool used = false;
    };

    explicit HangulComposer(Keyboard keyboard = Keyboard::TwoSet);
    ~HangulComposer();
    HangulComposer(const HangulComposer &) = delete;
    HangulComposer &operator=(const HangulComposer &) = delete;

    Keyboard keyboard() const { return m_keyboard; }
    void setKeyboard(Keyboard keyboard);

    // One key: an ASCII letter ('A'–'Z' is the shifted key) is composed;
    // any other character commits what was being typed and is not used.
    Step key(char32_t key);
    // Backspace takes back one jamo of the syllable being typed; false (and
    // nothing changed) when nothing is being typed.
    bool backspace();
    // The syllable being typed, committed; nothing is left being typed.
    QString flush();
    // The syllable being typed, dropped.
    void reset();

    QString preedit() const;
    bool isComposing() const;

    // The Hangul that `keys` type from an empty start, every key through
    // key() (a backspace as '\b'), the last syllable flushed.
    static QString compose(Keyboard keyboard, const QString &keys);

    // "2" and "ro", as `vezi-cli compose --keyboard` and the settings name
    // them; false for any other name.
    static bool keyboardFromName(const QString &name, Keyboard *keyboard);
    static QString keyboardName(Keyboard keyboard);

    // The jamo the 2-set keyboard types for a key ('a'–'z', 'A'–'Z' for the
    // shifted key); empty for any other key.  What the on-screen keyboard
    // prints on its keys.
    static QString twoSetJamo(char key);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    Keyboard m_keyboard;
};

} // namespace vezi
