#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vezi {

class IniFile;

// Every message box, question, input box, file and folder dialog of the
// program goes through this interface, and so does every address handed to
// the desktop (web pages, folders, mail links).  The program hands the widget
// implementation down; tests hand down a double that records and answers.
class Dialogs
{
public:
    enum class Icon { Information, Warning, Error, Question };

    virtual ~Dialogs() = default;

    virtual void message(const QString &title, const QString &text, Icon icon) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &title, const QString &text) = 0;
    // OK/Cancel choice (information icon, on top of every window); true for OK.
    virtual bool confirm(const QString &title, const QString &text) = 0;
    virtual std::optional<QString> input(const QString &title, const QString &label,
                                         const QString &initial) = 0;
    // Empty when cancelled.
    virtual QString openFile(const QString &title, const QString &dir, const QString &filter) = 0;
    // Does not ask about replacing an existing file: the caller does.
    virtual QString saveFile(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &title, const QString &dir) = 0;
    // Opens a web page, a local folder or document, or a mail link in the
    // desktop's own program; false when the desktop has none for it.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Dialogs for a run without windows (the command-line tool, code under test
// that does not look at its dialogs): messages go to stderr, every question is
// answered No/Cancel, nothing is chosen and nothing is opened.
class ConsoleDialogs final : public Dialogs
{
public:
    void message(const QString &title, const QString &text, Icon icon) override;
    bool question(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &label, const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    bool openUrl(const QUrl &url) override;
};

// Where a file or folder dialog opens: the folder asked for when it exists,
// else the folder the learner used last (SystemSet/LastFolder), else the
// home folder — never the program's working folder.
namespace DialogFolders {
QString startFolder(const IniFile &settings, const QString &requested);
// Remembers the folder of a chosen file (or a chosen folder itself).
void remember(IniFile &settings, const QString &chosenPath, bool isFolder = false);
} // namespace DialogFolders

// The program's usual message: caption "提示".
void showHint(Dialogs &dialogs, const QString &text, Dialogs::Icon icon = Dialogs::Icon::Information);

} // namespace vezi
