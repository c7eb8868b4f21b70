/*
 * Keeps the modules present in this build, keyed by code, and named commands for the other
 * navigation and status-bar actions. Modules sit in an ordered map, so codes() lists them in
 * ascending order, and find returns a copy of the stored entry.
 */
#include "ModuleRegistry.h"

namespace vezi {

bool ModuleRegistry::add(ModuleInfo info)
{
    const int code = info.code;
    // An existing entry under the same code is replaced without notice.
    m_modules[code] = std::move(info);
    return true;
}

bool ModuleRegistry::remove(int code)
{
    return m_modules.erase(code) > 0;
}

std::optional<ModuleInfo> ModuleRegistry::find(int code) const
{
    const auto it = m_modules.find(code);
    if (it == m_modules.end())
        return std::nullopt;
    return it->second;
}

std::vector<int> ModuleRegistry::codes() const
{
    std::vector<int> out;
    for (const auto &entry : m_modules)
        out.push_back(entry.first);
    return out;
}

bool ModuleRegistry::addCommand(const QString &name, std::function<void()> action)
{
    // insert replaces any action already stored under that name.
    m_commands.insert(name, std::move(action));
    return true;
}

bool ModuleRegistry::removeCommand(const QString &name)
{
    return m_commands.remove(name) > 0;
}

bool ModuleRegistry::hasCommand(const QString &name) const
{
    return m_commands.contains(name);
}

bool ModuleRegistry::runCommand(const QString &name) const
{
    const auto it = m_commands.constFind(name);
    // A stored but empty function counts as no command and is never called.
    if (it == m_commands.constEnd() || !*it)
        return false;
    // The action is copied before it runs, so it keeps running even if it removes or replaces its
    // own entry in m_commands.
    const std::function<void()> action = *it; // the action may re-register itself
    action();
    return true;
}

} // namespace vezi
