#pragma once

#include <QWidget>

#include <map>

class QAbstractButton;
class QPushButton;

namespace vezi {

class HangulInput;

// The 2-set keyboard on screen, under an answer box: each key shows its
// jamo with the Latin key small in its corner; "Shift" shows the doubled
// consonants and ㅒㅖ; a click types into the box through its HangulInput;
// a key the learner presses on the real keyboard lights up here, so the
// layout is learnt while answering.
class HangulKeyboard : public QWidget
{
    Q_OBJECT
public:
    // How long a pressed key stays lit.
    static constexpr int LitMs = 250;

    HangulKeyboard(HangulInput &input, QWidget *parent = nullptr);

    bool shifted() const { return m_shifted; }
    // The key for a Latin letter ('a'–'z'), e.g. for tests.
    QPushButton *keyFor(char letter) const;
    // The key lit last, 0 when none is lit now.
    char litKey() const { return m_lit; }

    // A "键盘" button that shows and hides `keyboard`.
    static QAbstractButton *makeToggle(HangulKeyboard *keyboard, QWidget *parent);

private:
    void setShifted(bool on);
    void light(char letter);
    void relabel();

    HangulInput &m_input;
    std::map<char, QPushButton *> m_keys;
    QPushButton *m_shiftKey = nullptr;
    bool m_shifted = false;
    char m_lit = 0;
    int m_litGeneration = 0;
};

} // namespace vezi
