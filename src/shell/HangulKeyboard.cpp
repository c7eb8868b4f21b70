/*
 * Builds an on-screen two-set Hangul keyboard: three rows of letter buttons plus a Shift toggle. A
 * click is passed to the HangulInput as if the key were typed. Each key face is a rich-text label
 * drawn over its button, and relabel() redraws the faces whenever Shift changes. The keyboard
 * listens to the input's letterTyped signal, which fires for physical and on-screen keys alike,
 * and lights the matching key for LitMs milliseconds; a generation counter lets only the latest
 * lighting's timer switch a key off.
 */
#include "HangulKeyboard.h"

#include "HangulInput.h"
#include "core/HangulComposer.h"

#include <QLabel>
#include <QStyle>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

namespace {

const char *const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

// The jamo large, the Latin key small in the corner.
QString keyFace(char letter, bool shifted)
{
    // Capitals come from an offset from 'a': 'q' shifted gives 'Q', whose jamo twoSetJamo returns.
    // The small corner letter is upper case whether or not Shift is on.
    const char key = shifted ? char(letter - 'a' + 'A') : letter;
    return QStringLiteral("<span style=\"font-size:15pt\">%1</span><sub style=\"font-size:7pt;color:#6a7a8c\">%2</sub>")
        .arg(HangulComposer::twoSetJamo(key), QChar::fromLatin1(letter).toUpper());
}

// The dynamic "lit" property gives a key the pressed look while it is lit.
const QString kKeyStyle = QStringLiteral(
    "QPushButton { background: #f7f9fc; border: 1px solid #9aacc2; border-radius: 4px; padding: 0; }"
    "QPushButton:pressed, QPushButton[lit=\"true\"] { background: #ffd36b; border-color: #c98a00; }");

} // namespace

HangulKeyboard::HangulKeyboard(HangulInput &input, QWidget *parent)
    : QWidget(parent)
    , m_input(input)
{
    setObjectName(QStringLiteral("HangulKeyboard"));
    setStyleSheet(kKeyStyle);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(3);
    int indent = 0;
    for (const char *row : kRows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(3);
        // Each row is indented 18 px more than the one above: 0, 18, 36.
        line->addSpacing(indent);
        for (const char *k = row; *k; ++k) {
            const char letter = *k;
            auto *key = new QPushButton(this);
            key->setObjectName(QStringLiteral("HangulKey_") + QChar::fromLatin1(letter));
            key->setFocusPolicy(Qt::NoFocus);
            key->setFixedSize(40, 32);
            // A rich-text face: the button shows it through a label child.
            auto *face = new QLabel(key);
            face->setObjectName(QStringLiteral("HangulKeyFace"));
            // Transparent to the mouse, so clicks reach the button underneath.
            face->setAttribute(Qt::WA_TransparentForMouseEvents);
            face->setAlignment(Qt::AlignCenter);
            face->setGeometry(0, 0, 40, 32);
            connect(key, &QPushButton::clicked, this, [this, letter] {
                // A shifted click types the capital, then Shift turns off after that one key.
                m_input.typeKey(m_shifted ? char(letter - 'a' + 'A') : letter);
                if (m_shifted)
                    setShifted(false);
            });
            m_keys[letter] = key;
            line->addWidget(key);
        }
        // indent is 36 only on the third row, so Shift sits after "m".
        if (indent == 36) {
            m_shiftKey = new QPushButton(QStringLiteral("Shift"), this);
            m_shiftKey->setObjectName(QStringLiteral("HangulKey_Shift"));
            m_shiftKey->setCheckable(true);
            m_shiftKey->setFocusPolicy(Qt::NoFocus);
            m_shiftKey->setFixedHeight(32);
            // setShifted calls setChecked only when the state differs, so the toggled → setShifted
            // round trip ends after one pass.
            connect(m_shiftKey, &QPushButton::toggled, this, [this](bool on) { setShifted(on); });
            line->addWidget(m_shiftKey);
        }
        line->addStretch(1);
        rows->addLayout(line);
        indent += 18;
    }
    relabel();
    connect(&m_input, &HangulInput::letterTyped, this, [this](char key) {
        // A capital lights its lower-case key, because m_keys holds only 'a'–'z'.
        light(key >= 'A' && key <= 'Z' ? char(key - 'A' + 'a') : key);
    });
}

QPushButton *HangulKeyboard::keyFor(char letter) const
{
    const auto it = m_keys.find(letter);
    return it == m_keys.end() ? nullptr : it->second;
}

QAbstractButton *HangulKeyboard::makeToggle(HangulKeyboard *keyboard, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("HangulKeyboardButton"));
    button->setText(QStringLiteral("键盘"));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("显示或隐藏屏幕上的韩文（两套式）键盘"));
    // isVisibleTo(parent) gives the keyboard's own shown or hidden state even before its window is
    // on screen.
    button->setChecked(keyboard->isVisibleTo(keyboard->parentWidget()));
    connect(button, &QToolButton::toggled, keyboard, &QWidget::setVisible);
    return button;
}

void HangulKeyboard::setShifted(bool on)
{
    m_shifted = on;
    if (m_shiftKey->isChecked() != on)
        m_shiftKey->setChecked(on);
    relabel();
}

void HangulKeyboard::relabel()
{
    for (const auto &[letter, key] : m_keys)
        key->findChild<QLabel *>(QStringLiteral("HangulKeyFace"))->setText(keyFace(letter, m_shifted));
}

void HangulKeyboard::light(char letter)
{
    QPushButton *key = keyFor(letter);
    if (!key)
        return;
    // The previously lit key turns off at once when another one lights.
    if (QPushButton *was = keyFor(m_lit)) {
        was->setProperty("lit", false);
        // polish applies the style sheet again so the changed "lit" property shows.
        was->style()->polish(was);
    }
    m_lit = letter;
    key->setProperty("lit", true);
    key->style()->polish(key);
    // Each lighting raises the generation; a timer from an earlier lighting sees a newer number
    // and leaves the key alone, so pressing "a" and then "b" within 250 ms keeps "b" lit for its
    // full 250 ms.
    const int generation = ++m_litGeneration;
    // With this as the context object, the timer callback is dropped if the keyboard is destroyed
    // first.
    QTimer::singleShot(LitMs, this, [this, key, generation] {
        if (generation != m_litGeneration)
            return;
        key->setProperty("lit", false);
        key->style()->polish(key);
        m_lit = 0;
    });
}

} // namespace vezi
