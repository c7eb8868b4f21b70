#pragma once

#include "core/Dialogs.h"
#include "shell/WidgetDialogs.h"

#include <QList>
#include <QRect>
#include <QString>
#include <deque>
#include <functional>

class QWidget;

namespace vezi::test {

// The program's real dialogs (WidgetDialogs: message boxes, input boxes,
// file dialogs) answered by the test the way a learner would: once the modal
// dialog is on screen, its answer is typed in and its button clicked with
// Qt's input events.  Installed for its lifetime.
class AutoDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "message", "question", "confirm", "input", "open", "save", "folder"
        QString title;
        QString text;
    };

    AutoDialogs();
    ~AutoDialogs() override;

    std::deque<bool> answers;   // question / confirm; default No / Cancel
    std::deque<QString> inputs; // input / open / save / folder; empty or none cancels
    QList<Shown> shown;
    QList<QUrl> opened; // every address handed to the desktop (none is opened)
    // When set, a picture of the next dialog is saved to this file before it
    // is answered (then cleared).
    QString pictureOfNext;
    // How many dialogs could not be answered (not found on screen in time).
    int unanswered = 0;

    QStringList texts() const;

    void message(const QString &title, const QString &text, Icon icon) override;
    bool question(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &label, const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    bool openUrl(const QUrl &url) override;

private:
    using Answer = std::function<void(QWidget *dialog)>;
    // Waits (from the dialog's own event loop) for a shown modal dialog that
    // `accepts`, then runs `answer` on it.
    void answerWhenShown(std::function<bool(QWidget *)> accepts, Answer answer);
    void takePicture(QWidget *dialog);
    bool nextAnswer();
    std::optional<QString> nextInput();

    WidgetDialogs m_widgets;
};

// Types text into a widget as a learner would: printable ASCII as key
// presses, everything else (Hangul, Chinese) as the text an input method
// commits.
void typeText(QWidget *target, const QString &text);

// Saves a picture of the screen area a top-level widget covers (so popups
// and dialogs over it are in the picture).  False when nothing was written.
bool saveScreenPicture(QWidget *window, const QString &file);
bool saveScreenPicture(const QRect &area, const QString &file);

} // namespace vezi::test
