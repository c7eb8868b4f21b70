#pragma once

namespace vezi {

class Dataset;
class SoundPlay;

// Plays a recording of the drill's current row on the lesson player
// (channel 3): kind 0 the Korean recording (Sound_Qw), 1 the Chinese one
// (Sound_Chi).  A sound still playing there is stopped first.  The data go
// through Temp/Sound.mp3; when that file cannot be written or loaded they are
// played from memory.  An empty field plays nothing.  Returns whether a
// sound started.  The word and sentence modules share it.
bool PlayWordSound(SoundPlay &player, const Dataset &drill, int kind, bool mute, int speed);

} // namespace vezi
