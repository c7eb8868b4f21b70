#pragma once

#include "core/Dialogs.h"

#include <QStringList>
#include <deque>

namespace vezi::test {

// Records every dialog the code under test opens and answers from queues
// (default: No / Cancel / nothing chosen).  Handed to the code under test
// like the program hands it its dialogs (ProgramServices, constructors).
class FakeDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "message", "question", "confirm", "input", "open", "save", "folder"
        QString title;
        QString text;
        Icon icon = Icon::Information;
    };


    std::deque<bool> answers;     // question / confirm
    std::deque<QString> inputs;   // input / open / save / folder; an empty string cancels
    QList<Shown> shown;
    QList<QUrl> opened;           // every address handed to the desktop
    bool desktopOpens = true;     // what openUrl answers

    QStringList texts() const
    {
        QStringList out;
        for (const auto &s : shown)
            out << s.text;
        return out;
    }

    void message(const QString &title, const QString &text, Icon icon) override
    {
        shown.append({QStringLiteral("message"), title, text, icon});
    }
    bool question(const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("question"), title, text, Icon::Question});
        return next();
    }
    bool confirm(const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("confirm"), title, text, Icon::Question});
        return next();
    }
    std::optional<QString> input(const QString &title, const QString &label, const QString &) override
    {
        shown.append({QStringLiteral("input"), title, label, Icon::Question});
        if (inputs.empty())
            return std::nullopt;
        QString v = inputs.front();
        inputs.pop_front();
        return v;
    }
    QString openFile(const QString &title, const QString &, const QString &) override
    {
        return pick(QStringLiteral("open"), title);
    }
    QString saveFile(const QString &title, const QString &, const QString &) override
    {
        return pick(QStringLiteral("save"), title);
    }
    QString chooseFolder(const QString &title, const QString &) override
    {
        return pick(QStringLiteral("folder"), title);
    }
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return desktopOpens;
    }

private:
    bool next()
    {
        if (answers.empty())
            return false;
        const bool v = answers.front();
        answers.pop_front();
        return v;
    }
    QString pick(const QString &kind, const QString &title)
    {
        shown.append({kind, title, QString(), Icon::Question});
        if (inputs.empty())
            return {};
        QString v = inputs.front();
        inputs.pop_front();
        return v;
    }
};

} // namespace vezi::test
