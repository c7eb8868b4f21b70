#include "Dialogs.h"

#include <cstdio>

namespace vezi {

namespace {
class ConsoleDialogs final : public Dialogs
{
public:
    void message(const QString &title, const QString &text, Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool question(const QString &title, const QString &text) override
    {
        message(title, text, Icon::Question);
        return false;
    }
    bool confirm(const QString &title, const QString &text) override
    {
        message(title, text, Icon::Question);
        return false;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

ConsoleDialogs g_console;
Dialogs *g_installed = nullptr;
} // namespace

Dialogs &Dialogs::instance()
{
    return g_installed ? *g_installed : g_console;
}

void Dialogs::install(Dialogs *dialogs)
{
    g_installed = dialogs;
}

void showHint(const QString &text, Dialogs::Icon icon)
{
    Dialogs::instance().message(QStringLiteral("提示"), text, icon);
}

} // namespace vezi
