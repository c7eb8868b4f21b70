#pragma once

#include "core/Setting.h"

// The settings entries of the word games.  Each game keeps them in its own
// section, which also holds its lesson and names its best times.
namespace vezi {

// The entries the bar above a game's board shows and writes.
struct WordGameRows
{
    const char *section;
    BoolSetting speakWords; // "朗读发音": each picked word is spoken
    BoolSetting soundHints; // "声音提示": the feedback sounds
    BoolSetting iconHints;  // "图标提示": icons on the tiles
    IntSetting gameTime;    // seconds a board may take
};

// The picture game, section Game01.
namespace PictureMatchSettings {

inline constexpr BoolSetting SpeakWords{"Game01", "SpeakForeignlanguage", true};
inline constexpr BoolSetting SoundHints{"Game01", "SoundTS", true};
inline constexpr BoolSetting IconHints{"Game01", "ICOTS", true};
inline constexpr IntSetting GameTime{"Game01", "GameTime", 60};

inline constexpr WordGameRows Bar{"Game01", SpeakWords, SoundHints, IconHints, GameTime};

} // namespace PictureMatchSettings

// The line game, section Game02.
namespace LineMatchSettings {

inline constexpr BoolSetting SpeakWords{"Game02", "SpeakForeignlanguage", true};
inline constexpr BoolSetting SoundHints{"Game02", "SoundTS", true};
inline constexpr BoolSetting IconHints{"Game02", "ICOTS", true};
inline constexpr IntSetting GameTime{"Game02", "GameTime", 60};
// The lesson's words are dealt in random order.
inline constexpr BoolSetting RandomOrder{"Game02", "RandomOrder", true};

inline constexpr WordGameRows Bar{"Game02", SpeakWords, SoundHints, IconHints, GameTime};

} // namespace LineMatchSettings

} // namespace vezi
