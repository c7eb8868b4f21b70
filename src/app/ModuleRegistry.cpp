/*
 * Keeps two process-wide tables, one of modules keyed by code and one of named commands, each held
 * in a function-local static that is made on first use. Adding under a code or name already
 * present replaces the old entry. codes() lists the codes in ascending order because a std::map is
 * ordered.
 */
#include "ModuleRegistry.h"

#include <QHash>
#include <map>

namespace vezi::ModuleRegistry {

namespace {
std::map<int, ModuleInfo> &modules()
{
    static std::map<int, ModuleInfo> m;
    return m;
}

QHash<QString, std::function<void()>> &commands()
{
    static QHash<QString, std::function<void()>> c;
    return c;
}
} // namespace

bool add(ModuleInfo info)
{
    const int code = info.code;
    // Through operator[] a code already present is overwritten, so add never refuses an entry and
    // always reports true.
    modules()[code] = std::move(info);
    return true;
}

bool remove(int code)
{
    return modules().erase(code) > 0;
}

std::optional<ModuleInfo> find(int code)
{
    const auto it = modules().find(code);
    if (it == modules().end())
        return std::nullopt;
    return it->second;
}

std::vector<int> codes()
{
    std::vector<int> out;
    for (const auto &entry : modules())
        out.push_back(entry.first);
    return out;
}

bool addCommand(const QString &name, std::function<void()> action)
{
    commands().insert(name, std::move(action));
    return true;
}

bool removeCommand(const QString &name)
{
    return commands().remove(name) > 0;
}

bool hasCommand(const QString &name)
{
    return commands().contains(name);
}

bool runCommand(const QString &name)
{
    const auto it = commands().constFind(name);
    // An entry that holds an empty function counts as absent here, though hasCommand still reports
    // that the name exists.
    if (it == commands().constEnd() || !*it)
        return false;
    // Running a copy keeps the callable alive even if the call replaces or removes its own entry
    // in the hash.
    const std::function<void()> action = *it; // the action may re-register itself
    action();
    return true;
}

} // namespace vezi::ModuleRegistry
