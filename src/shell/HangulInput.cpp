/*
 * Turns Latin key presses in a text box into Hangul by filtering the box's events and feeding
 * letters to a HangulComposer. The composer's output goes back into the box as a
 * QInputMethodEvent, with the unfinished syllable as underlined preedit and finished text as the
 * commit string, so the box edits just as it does under a system input method. commit() flushes
 * the unfinished syllable and is called before anything that may move the cursor or switch mode;
 * reset() and an outside text change drop it instead. m_applying marks the events and text changes
 * this object causes itself, so they are not taken for outside ones.
 */
#include "HangulInput.h"

#include "core/IniFile.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>

namespace vezi {

namespace {

HangulComposer::Keyboard keyboardOf(const IniFile &settings)
{
    HangulComposer::Keyboard keyboard = HangulComposer::Keyboard::TwoSet;
    // The return value is ignored; the TwoSet start value stands whenever keyboardFromName leaves
    // the out-parameter alone.
    HangulComposer::keyboardFromName(HangulInputSettings::Keyboard.read(settings), &keyboard);
    return keyboard;
}

bool isLetter(const QString &text)
{
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Only a single ASCII letter counts: key text such as "1", a non-ASCII letter or a
    // multi-character string is never composed.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

HangulInput::HangulInput(QWidget *box, IniFile &settings, BoolSetting mode)
    : QObject(box)
    , m_box(box)
    , m_settings(settings)
    , m_mode(mode)
    , m_composer(keyboardOf(settings))
    , m_korean(mode.read(settings))
{
    box->installEventFilter(this);
    // Text areas get mouse presses on their viewport, not on the box, so the viewport is filtered
    // too; eventFilter treats any watched object other than the box as this viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(box))
        area->viewport()->installEventFilter(this);
    // A box whose text is replaced from outside (cleared for a new item)
    // drops the syllable that was being typed.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        connect(line, &QLineEdit::textChanged, this, [this] { boxTextReplaced(); });
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        connect(plain, &QPlainTextEdit::textChanged, this, [this] { boxTextReplaced(); });
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        connect(rich, &QTextEdit::textChanged, this, [this] { boxTextReplaced(); });
}

HangulInput::~HangulInput() = default;

void HangulInput::setKorean(bool on)
{
    // The same state causes no settings write and no signal; otherwise the syllable is committed
    // under the old mode before the switch.
    if (on == m_korean)
        return;
    commit();
    m_korean = on;
    m_mode.write(m_settings, on);
    emit koreanChanged(on);
}

void HangulInput::readKeyboard()
{
    commit();
    m_composer.setKeyboard(keyboardOf(m_settings));
}

void HangulInput::typeKey(char key)
{
    // Focus first, so the preedit and any fallback key event land in the box, as a physical key
    // would.
    m_box->setFocus(Qt::OtherFocusReason);
    const QString text(QChar::fromLatin1(key));
    if (!handleKey(Qt::Key_unknown, Qt::NoModifier, text)) {
        // Not composed (English mode, a read-only box): the box types it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        // This event also passes through this object's filter before the box handles it.
        QCoreApplication::sendEvent(m_box, &press);
    }
}

void HangulInput::commit()
{
    // The composer's flushed text is committed with an empty preedit, which removes the underlined
    // syllable; nothing is sent when nothing is being composed.
    if (m_composer.isComposing())
        apply(m_composer.flush(), QString());
}

void HangulInput::reset()
{
    m_composer.reset();
    // An empty commit and an empty preedit clear any preedit shown in the box without adding text.
    apply(QString(), QString());
}

QAbstractButton *HangulInput::makeSwitch(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("HangulSwitch"));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("韩文输入开关（Shift+空格）：“한”时用拉丁字母键直接打韩文，“EN”时照常输入"));
    // One lambda sets the initial state and runs on every koreanChanged, so the button follows
    // Shift+Space and setKorean as well as its own clicks.
    auto show = [button](bool on) {
        button->setChecked(on);
        button->setText(on ? QStringLiteral("한") : QStringLiteral("EN"));
    };
    show(m_korean);
    connect(button, &QToolButton::clicked, this, [this](bool on) {
        setKorean(on);
        m_box->setFocus(Qt::OtherFocusReason);
    });
    connect(this, &HangulInput::koreanChanged, button, show);
    return button;
}

bool HangulInput::readOnly() const
{
    // readOnly is read as a generic property so all three box types work; a widget without that
    // property reads false, and a disabled box counts as read-only too.
    return m_box->property("readOnly").toBool() || !m_box->isEnabled();
}

QString HangulInput::boxText() const
{
    if (auto *line = qobject_cast<QLineEdit *>(m_box))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(m_box))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(m_box))
        return rich->toPlainText();
    return {};
}

void HangulInput::apply(const QString &commit, const QString &preedit)
{
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        // The underline covers the whole preedit and the cursor sits after it: a two-character
        // preedit gets TextFormat over 0–2 and a visible Cursor at 2.
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(preedit.size()), underlined);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1);
    }
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit);
    // m_applying stays true while the box handles the event, so the textChanged it triggers and
    // the InputMethod event the filter sees are treated as this object's own.
    m_applying = true;
    QCoreApplication::sendEvent(m_box, &event);
    m_applying = false;
}

void HangulInput::boxTextReplaced()
{
    if (m_applying || !m_composer.isComposing())
        return;
    // Replaced from outside while a syllable was being typed: it is dropped,
    // shown nowhere.
    m_composer.reset();
    apply(QString(), QString());
}

bool HangulInput::handleKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Shift+Space toggles the mode and is always swallowed, in either mode and even in a read-only
    // box.
    if (key == Qt::Key_Space && (modifiers & Qt::ShiftModifier)) {
        setKorean(!m_korean);
        return true;
    }
    if (!m_korean || readOnly()) {
        commit();
        return false;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        commit();
        return false;
    }
    if (key == Qt::Key_Backspace) {
        // When the composer reports false, the box handles Backspace as usual.
        if (!m_composer.backspace())
            return false;
        apply(QString(), m_composer.preedit());
        return true;
    }
    if (isLetter(text)) {
        const char letter = text.at(0).toLatin1();
        const HangulComposer::Step step = m_composer.key(char32_t(letter));
        // A letter the composer refuses still has its commit text put in, and the key is passed on
        // so the box types the letter itself.
        if (!step.used) {
            apply(step.commit, QString());
            return false;
        }
        apply(step.commit, step.preedit);
        // Emitted only for composed letters; the on-screen keyboard lights the matching key on it.
        emit letterTyped(letter);
        return true;
    }
    // Enter, a space, a digit, a mark, a move: the syllable first, then the
    // key as the box takes it.
    commit();
    return false;
}

bool HangulInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box) {
        // A click in a text area's page moves its cursor: what was being
        // typed goes in first.
        if (event->type() == QEvent::MouseButtonPress)
            commit();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(key->key(), key->modifiers(), key->text()))
            return true;
        break;
    }
    case QEvent::ShortcutOverride: {
        // Shift+Space is ours before any shortcut's.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the ShortcutOverride makes Qt deliver Shift+Space to the box as a KeyPress
        // instead of firing a shortcut; the KeyPress case then toggles the mode.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ShiftModifier))
            event->accept();
        break;
    }
    case QEvent::InputMethod:
        // A system input method's own text: what was being typed here goes
        // first, and the method's text is taken as it is.
        if (!m_applying)
            commit();
        break;
    case QEvent::FocusIn:
        // The keyboard may have changed in 系统设置 meanwhile.
        if (!m_composer.isComposing())
            m_composer.setKeyboard(keyboardOf(m_settings));
        break;
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        commit();
        break;
    default:
        break;
    }
    // The base returns false, so the box still receives every event not taken above.
    return QObject::eventFilter(watched, event);
}

} // namespace vezi
