#pragma once

#include "core/HangulComposer.h"
#include "core/Setting.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QWidget;

namespace vezi {

class IniFile;

// The kinds of box where the learner types Korean; each remembers its own
// 한/EN state.
namespace HangulInputSettings {
inline constexpr BoolSetting WordAnswer{"HangulInput", "WordAnswer", true};
inline constexpr BoolSetting SentenceAnswer{"HangulInput", "SentenceAnswer", true};
inline constexpr BoolSetting LibraryKorean{"HangulInput", "LibraryKorean", true};
inline constexpr BoolSetting TranslateText{"HangulInput", "TranslateText", true};
// "韩文键盘": "2" (two-set, the default) or "ro" (romaja).
inline constexpr StringSetting Keyboard{"SystemSet", "HangulKeyboard", "2"};
} // namespace HangulInputSettings

// Hangul composed in a text box (QLineEdit, QPlainTextEdit or QTextEdit)
// from Latin keys, for learners without a Korean input method.  In Korean
// mode ("한") a letter key goes to the HangulComposer; the syllable being
// typed shows underlined in the box (as an input method's preedit) and goes
// into the text when it is complete, at Enter (before the box sees Enter),
// at any other key, a click or a focus change; it is dropped when the box's
// text is replaced from outside, or by reset() (a new item).  Backspace takes back a jamo while a syllable is
// being typed.  Shift+Space switches 한/EN.  Text that a system input
// method commits is left alone, so nothing is composed twice; a read-only
// box composes nothing.
class HangulInput : public QObject
{
    Q_OBJECT
public:
    // `mode`: where this kind of box keeps its 한/EN state.
    HangulInput(QWidget *box, IniFile &settings, BoolSetting mode);
    ~HangulInput() override;

    QWidget *box() const { return m_box; }
    bool isKorean() const { return m_korean; }
    void setKorean(bool on);
    // The keyboard named in the settings, read again (after 系统设置).
    void readKeyboard();
    HangulComposer::Keyboard keyboard() const { return m_composer.keyboard(); }

    // A key of the on-screen keyboard: typed as the physical key would be.
    void typeKey(char key);
    // The syllable being typed goes into the box.
    void commit();
    // The syllable being typed is dropped (the box is about to be cleared
    // for a new item).
    void reset();

    // A "한/EN" switch button for this box, kept in step with it.
    QAbstractButton *makeSwitch(QWidget *parent);

Q_SIGNALS:
    void koreanChanged(bool on);
    // A letter key was composed (physical or on-screen): 'a'–'z', 'A'–'Z'.
    void letterTyped(char key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readOnly() const;
    QString boxText() const;
    // Puts `commit` into the box for good and shows `preedit` as the
    // syllable being typed.
    void apply(const QString &commit, const QString &preedit);
    // True when the key was taken here.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);
    void boxTextReplaced();

    QWidget *m_box;
    IniFile &m_settings;
    BoolSetting m_mode;
    HangulComposer m_composer;
    bool m_korean = true;
    bool m_applying = false;
};

} // namespace vezi
