#pragma once

#include "media/Mp3Encoder.h"
#include "data/LessonData.h"

#include <QString>

namespace vezi {

class IniFile;

// The rules of the lesson export that need no widget: the audio-parameter
// text, the order of the rendering steps, silences, timestamps and the names
// of the files written.
namespace VoiceOut {

inline constexpr const char *Section = "VoiceOut";

// "128kBPS, 44kHz, Stereo": bit rate, sample rate and channels, split at
// blanks (commas ignored).  A token that names nothing keeps that value.
Mp3Format parseAudioParameters(const QString &text, Mp3Format current = {});
inline constexpr const char *DefaultAudioParameters = "128kBPS, 44kHz, Stereo";

// Order of the two recordings of an item (FirstSpeak).
enum Order { KoreanFirst = 0, ChineseFirst = 1 };

// The three step timers: 1 and 2 render, 3 moves to the next item.
enum Timer { SpeakTimer1 = 1, SpeakTimer2 = 2, AdvanceTimer = 3 };

// What a rendering step appends.  Kinds: 1 Korean (Korean first), 3 Chinese
// (Korean first), 2 Chinese (Chinese first), 4 Korean (Chinese first).
struct Step
{
    int kind = 1;
    bool korean = true;   // Sound_Qw and a lyric line; else Sound_Chi
    bool atOnce = false;  // rendered at once rather than after the convert timer
};
Step stepOf(Timer timer, Order order);

// Without Chinese renderings an item is rendered Korean-first, whatever the
// chosen order.
Order effectiveOrder(Order order, bool speakChinese);

// The timer that follows a rendered step; decreases the counts as it uses
// them.  With counts N and M an item yields N Korean renderings and M Chinese
// ones (none in Korean-first order when speakChinese is off).  Counts below 1
// count as 1 for the recording that starts the item, so the chain always ends.
Timer nextTimer(int stepKind, int &koreanCount, int &chineseCount, bool speakChinese);

// "MuteData/1.MP3" … "MuteData/4.MP3" for intervals 1 … 4, "MuteData/5.MP3"
// for anything else; the lead-in is "MuteData/1.MP3".
QString intervalSilence(int interval);
inline constexpr const char *LeadInSilence = "MuteData/1.MP3";

// Lyric timestamp "mm:ss" of a running time: whole seconds, minutes keep
// counting past 59 ("61:05"), as lyric players read them.
QString lrcTimestamp(qint64 ms);
// Elapsed export time "hh:mm:ss".
QString clockText(qint64 ms);

// A book or lesson name made safe as one file or folder name: path
// separators, NUL, control characters and characters other systems refuse
// become "_", as does a leading dot; an empty name becomes "_"; a very long
// name is shortened.  The result never leaves the folder it is put in.
QString safeFileName(const QString &name);

// Where an export goes: <out>/<book>-单词 (or -句子)/<lesson>.mp3 and .lrc.
struct Paths
{
    QString subfolder;
    QString mp3;
    QString lrc;
};
Paths exportPaths(const QString &outDir, ItemKind kind, const QString &book, const QString &lesson);

// The default output folder: ~/veziMP3.
QString defaultOutPath();
// The output folder of the settings (VoiceOut/OutPath); a Windows default
// maps to the default folder.
QString outPath(const IniFile &settings);

} // namespace VoiceOut
} // namespace vezi
