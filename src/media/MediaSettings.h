#pragma once

#include "core/Setting.h"

// The settings entries the media layer reads itself.  The speaking cycle's
// pause and "SpeakChinese" (AutoSpeakCycle) live in the section of the module
// that runs the cycle, so they are read under that section, not from here.
namespace vezi::MediaSettings {

// The translation server of the read-and-translate module (section Translate).
namespace Translation {
// As the learner wrote it, e.g. "localhost:5000"; empty: no server set.
inline constexpr StringSetting ServiceUrl{"Translate", "ServiceUrl"};
// A secret: sent to the server only, never shown or logged.
inline constexpr StringSetting ApiKey{"Translate", "ApiKey"};
// How long a request may take, in milliseconds.
inline constexpr IntSetting TimeoutMs{"Translate", "TimeoutMs", 15000, 1, 600000};
} // namespace Translation

// The lesson export (section VoiceOut).
namespace LessonExport {
// The folder the MP3 and lyric files go to; empty: the default folder.
inline constexpr StringSetting OutPath{"VoiceOut", "OutPath"};
} // namespace LessonExport

} // namespace vezi::MediaSettings
