#pragma once

#include <QByteArray>
#include <QString>

namespace vezi {

class Dataset;
class SoundPlay;

// Plays a recording of the drill's current row on the lesson player
// (channel 3): kind 0 the Korean recording (Sound_Qw), 1 the Chinese one
// (Sound_Chi).  A sound still playing there is stopped first.  The data go
// through Temp/Sound.mp3; when that file cannot be written or loaded they are
// played from memory.  An item without the recording (the learner's own
// words and sentences) is spoken by the speech engine from its text
// (DanCi/JuZi, CiYi/JuYi) through the speech cache, on the same channel with
// the same volume, tempo and end event as a recording, so every automatic
// cycle goes on.  Returns whether a sound started.  Every module that plays
// lesson items shares it.
bool PlayWordSound(SoundPlay &player, const Dataset &drill, int kind, bool mute, int speed);

// The speech-cache file for the current row's text of that kind (empty when
// the row has no text or the engine cannot speak it).
QString spokenFileFor(const Dataset &drill, int kind);

// The sound the current row plays for that kind, as bytes: its recording,
// else the speech engine's file for its text.  Empty when there is neither.
QByteArray itemSound(const Dataset &drill, int kind);

} // namespace vezi
