#pragma once

#include "Setting.h"

namespace vezi::SystemSettings {

// The program-wide entries (section SystemSet) that more than one layer or
// module reads.  A module's own entries live in its <Module>Settings.h.

// Start-up
inline constexpr BoolSetting FirstRun{"SystemSet", "FirstRun", true};
// How many more starts show the modules' first-use hints.
inline constexpr IntSetting HintCountdown{"SystemSet", "Hint_TS", 0};
// How many more starts show the home page's tip.
inline constexpr IntSetting FirstPageCountdown{"SystemSet", "FirstPageTS", 0};
// 0: normal, 1: maximised.
inline constexpr IntSetting WindowState{"SystemSet", "MyFormState", 0};
inline constexpr IntSetting SkinVariant{"SystemSet", "SkinColor", 0};

// Sound
// The shared playback speed the settings dialog shows.
inline constexpr IntSetting PlaybackTempo{"SystemSet", "Tempo", 0};
// The speed slider of the drill modules (−50 … +50).
inline constexpr IntSetting SpeechSpeed{"SystemSet", "QwTTSSpeed_A", 0};

// Typed answers: after a wrong answer the drill moves on by itself after a
// pause ("答错后自动继续"); off, it waits for Enter or "下一个".
inline constexpr BoolSetting ContinueAfterWrong{"SystemSet", "AutoNextAfterWrong", false};

// Word pages: the hanja of a Sino-Korean word under its meaning
// ("汉字词：学校（學校）", "显示汉字词").
inline constexpr BoolSetting ShowHanja{"SystemSet", "ShowHanZi", true};

// Folders
// The folder of the last file dialog.
inline constexpr StringSetting LastFolder{"SystemSet", "LastFolder"};
// Where library backups go; empty: the user folder's "Backup".
inline constexpr StringSetting BackupFolder{"SystemSet", "BackupPath"};

// The makers' addresses; empty: the link is left out.
inline constexpr StringSetting HomePage{"SystemSet", "HomePage"};
inline constexpr StringSetting SupportMail{"SystemSet", "SupportMail"};

} // namespace vezi::SystemSettings
