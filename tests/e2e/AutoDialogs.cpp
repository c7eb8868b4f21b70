/*
 * Answers the program's dialogs during end-to-end runs while still showing the real ones. Each
 * call records the request in shown, takes the next queued answer or input, and arms a polling
 * timer. It then hands over to m_widgets, whose call blocks in the dialog's own event loop. The
 * timer, firing inside that loop, waits until an accepted modal dialog is on screen, saves a
 * picture if one was asked for, then clicks or types the answer, so the caller receives whatever
 * the real dialog returns.
 */
#include "AutoDialogs.h"

#include "TestHome.h"
#include "core/IniFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace vezi::test {

namespace {
// The timer checks every 25 ms and gives up after 10000 ms of counted polling, which is 400
// checks.
constexpr int kPollMs = 25;
constexpr int kGiveUpMs = 10000;

bool onScreen(QWidget *w)
{
    // A modal widget can be active before its window is exposed; only an exposed one can be
    // clicked and photographed.
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

void click(QAbstractButton *button)
{
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

// Types text into a line edit as keys, replacing what it held.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Ctrl+A then Delete clears the field first, so the typed text replaces the initial value
    // instead of joining it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

template<typename T>
std::function<bool(QWidget *)> isA()
{
    // Builds a matcher for answerWhenShown that accepts only the dialog class being answered, so
    // another modal dialog on top is left alone.
    return [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; };
}
} // namespace

void typeText(QWidget *target, const QString &text)
{
    // Printable ASCII, 0x20 to 0x7E, goes as key clicks. Any other character, such as é or a
    // Hangul syllable, is committed through an input method event, the way a text input method
    // delivers it.
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            QTest::keyClick(target, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(target, &commit);
        }
    }
}

bool saveScreenPicture(const QRect &area, const QString &file)
{
    // Uses the screen under the area's centre, falling back to the primary screen, and returns
    // false when there is none.
    QScreen *screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The grab is clipped to that one screen, so any part of the area on another screen is left
    // out.
    const QRect r = area.intersected(screen->geometry());
    const QPixmap picture = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    return !picture.isNull() && picture.save(file);
}

bool saveScreenPicture(QWidget *window, const QString &file)
{
    // frameGeometry includes the window frame; a null window gives false.
    return window && saveScreenPicture(window->frameGeometry(), file);
}

AutoDialogs::AutoDialogs()
    : m_widgets(test::settings())
{
}

AutoDialogs::~AutoDialogs() = default;

QStringList AutoDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

bool AutoDialogs::nextAnswer()
{
    if (answers.empty())
        return false;
    // An empty queue answers false, which becomes No or Cancel.
    const bool v = answers.front();
    answers.pop_front();
    return v;
}

std::optional<QString> AutoDialogs::nextInput()
{
    if (inputs.empty())
        return std::nullopt;
    QString v = inputs.front();
    inputs.pop_front();
    // A queued empty string means cancel, the same as an empty queue.
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

void AutoDialogs::takePicture(QWidget *dialog)
{
    if (pictureOfNext.isEmpty())
        return;
    if (!saveScreenPicture(dialog, pictureOfNext))
        qWarning("could not save %s", qPrintable(pictureOfNext));
    // The file name is used once, whether or not the save worked.
    pictureOfNext.clear();
}

void AutoDialogs::answerWhenShown(std::function<bool(QWidget *)> accepts, Answer answer)
{
    auto *timer = new QTimer;
    timer->setInterval(kPollMs);
    // The copies of the slot share this count. It counts polls only, not the extra 30 ms waits.
    // The slot also uses this object, so the object must outlive the timer.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, waited, accepts, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && accepts(modal) && onScreen(modal)) {
            timer->stop();
            timer->deleteLater();
            // One more round of events so the dialog has painted itself.
            QTest::qWait(30);
            takePicture(modal);
            answer(modal);
            return;
        }
        *waited += kPollMs;
        if (*waited >= kGiveUpMs) {
            timer->stop();
            timer->deleteLater();
            // unanswered counts dialogs that never came on screen in time. A matching dialog that
            // is modal but never exposed is rejected, so the blocking call can return.
            ++unanswered;
            qWarning("AutoDialogs: no dialog to answer after %d ms", kGiveUpMs);
            if (modal && accepts(modal))
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
        }
    });
    timer->start();
}

void AutoDialogs::message(const QString &title, const QString &text, Icon icon)
{
    // The request is recorded before showing, so shown lists it even if the dialog is never
    // answered.
    shown.append({QStringLiteral("message"), title, text});
    answerWhenShown(isA<QMessageBox>(), [](QWidget *w) {
        auto *box = static_cast<QMessageBox *>(w);
        click(box->button(QMessageBox::Ok));
    });
    m_widgets.message(title, text, icon);
}

bool AutoDialogs::question(const QString &title, const QString &text)
{
    shown.append({QStringLiteral("question"), title, text});
    // The answer is taken from the queue before the dialog shows, so queued answers are used in
    // the order the dialogs are asked for.
    const bool yes = nextAnswer();
    answerWhenShown(isA<QMessageBox>(), [yes](QWidget *w) {
        auto *box = static_cast<QMessageBox *>(w);
        click(box->button(yes ? QMessageBox::Yes : QMessageBox::No));
    });
    return m_widgets.question(title, text);
}

bool AutoDialogs::confirm(const QString &title, const QString &text)
{
    shown.append({QStringLiteral("confirm"), title, text});
    const bool ok = nextAnswer();
    answerWhenShown(isA<QMessageBox>(), [ok](QWidget *w) {
        auto *box = static_cast<QMessageBox *>(w);
        click(box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel));
    });
    return m_widgets.confirm(title, text);
}

std::optional<QString> AutoDialogs::input(const QString &title, const QString &label, const QString &initial)
{
    // For input, shown records the label in its text field.
    shown.append({QStringLiteral("input"), title, label});
    const std::optional<QString> value = nextInput();
    answerWhenShown(isA<QInputDialog>(), [value](QWidget *w) {
        auto *buttons = w->findChild<QDialogButtonBox *>();
        // With no queued value the dialog is cancelled. Otherwise the value replaces the initial
        // text and OK is pressed.
        if (!value) {
            click(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr);
            return;
        }
        if (auto *edit = w->findChild<QLineEdit *>())
            typeInto(edit, *value);
        click(buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr);
    });
    return m_widgets.input(title, label, initial);
}

// File and folder dialogs: the path is typed into the dialog's file name box
// and confirmed with Enter, as a learner who knows the path would.
QString AutoDialogs::openFile(const QString &title, const QString &dir, const QString &filter)
{
    shown.append({QStringLiteral("open"), title, QString()});
    const std::optional<QString> value = nextInput();
    answerWhenShown(isA<QFileDialog>(), [value](QWidget *w) {
        auto *dialog = static_cast<QFileDialog *>(w);
        // Looks for the child named fileNameEdit. With no such box or no queued value, the dialog
        // is rejected.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!value || !edit) {
            dialog->reject();
            return;
        }
        typeInto(edit, *value);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    return m_widgets.openFile(title, dir, filter);
}

QString AutoDialogs::saveFile(const QString &title, const QString &dir, const QString &filter)
{
    // Answered the same way as openFile.
    shown.append({QStringLiteral("save"), title, QString()});
    const std::optional<QString> value = nextInput();
    answerWhenShown(isA<QFileDialog>(), [value](QWidget *w) {
        auto *dialog = static_cast<QFileDialog *>(w);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!value || !edit) {
            dialog->reject();
            return;
        }
        typeInto(edit, *value);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    return m_widgets.saveFile(title, dir, filter);
}

QString AutoDialogs::chooseFolder(const QString &title, const QString &dir)
{
    // Answered the same way as openFile, with the folder path typed into the name box.
    shown.append({QStringLiteral("folder"), title, QString()});
    const std::optional<QString> value = nextInput();
    answerWhenShown(isA<QFileDialog>(), [value](QWidget *w) {
        auto *dialog = static_cast<QFileDialog *>(w);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!value || !edit) {
            dialog->reject();
            return;
        }
        typeInto(edit, *value);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    return m_widgets.chooseFolder(title, dir);
}

bool AutoDialogs::openUrl(const QUrl &url)
{
    // URLs are only recorded and reported as opened; nothing is launched.
    opened << url;
    return true;
}

} // namespace vezi::test
