#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <map>

class QWidget;

namespace vezi {

class ModuleFrame;
class Services;

// Active module codes of the navigation buttons.
namespace ModuleCode {
inline constexpr int None = 0;
inline constexpr int VoiceFrame1 = 1;
inline constexpr int VoiceFrame2 = 2;
inline constexpr int VoiceFrame3 = 3;
inline constexpr int WordFrame01 = 4;
inline constexpr int WordFrame02 = 5;
inline constexpr int MiniWord = 6;
inline constexpr int TextFrame01 = 7;
inline constexpr int VoiceRepeatFrame = 8;
inline constexpr int VoiceOutFrame = 9;
inline constexpr int ReadTranFrame = 10;
inline constexpr int GrammarFrame = 11;
inline constexpr int GameFrame1 = 12;
inline constexpr int GameFrame2 = 13;
inline constexpr int UserWordFrame = 14;
inline constexpr int UserSentenceFrame = 15;
} // namespace ModuleCode

// What the module host knows of a module: its code, its navigation caption,
// its frame's component name and how to make the frame.  A module shown as a
// window of its own (the mini word window) gives `window` instead of
// `createFrame`: it returns the window to show (kept by the module).
struct ModuleInfo
{
    int code = 0;
    QString caption;
    QString frameName;
    std::function<ModuleFrame *(Services &services, QWidget *owner)> createFrame;
    std::function<QWidget *(Services &services)> window;
};

// The modules present in this build, filled by registerModules(); a
// navigation button whose module is not registered does nothing.  Commands
// are the other actions behind navigation and status bar buttons (settings
// dialog, backup, restore).  The program's services own the one registry.
class ModuleRegistry
{
public:
    static constexpr const char *SettingsCommand = "SystemSet";
    static constexpr const char *BackupCommand = "Backup";
    static constexpr const char *RestoreCommand = "Restore";
    // "学习统计": the statistics of the learner's schedule, over the work area.
    static constexpr const char *StatisticsCommand = "Statistics";

    // Adds or replaces the module of info.code.  Returns true.
    bool add(ModuleInfo info);
    bool remove(int code);
    std::optional<ModuleInfo> find(int code) const;
    std::vector<int> codes() const;

    bool addCommand(const QString &name, std::function<void()> action);
    bool removeCommand(const QString &name);
    bool hasCommand(const QString &name) const;
    // Runs a command; false when none of that name is registered.
    bool runCommand(const QString &name) const;

private:
    std::map<int, ModuleInfo> m_modules;
    QHash<QString, std::function<void()>> m_commands;
};

} // namespace vezi
