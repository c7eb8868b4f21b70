#pragma once

#include "core/Setting.h"

#include <QString>
#include <functional>

class QTimer;

namespace vezi {

class IniFile;

// The automatic speaking cycle of a drill module: after every playback on the
// lesson player it decides whether the same item is spoken again, its
// translation follows, or the module moves on, and arms the matching timer of
// the module with the pause the learner set.  The module owns the three
// timers and fills the counters before each item.  The pause and whether the
// translation is spoken are read from the module's own rows, the same rows
// its settings panel shows, so what the learner sees is what is used.
class AutoSpeakCycle
{
public:
    enum SoundKind { Korean = 0, Chinese = 1 };

    // Where the module keeps its pause in seconds ("JGTime") and whether the
    // translation is spoken ("SpeakChinese").
    struct Rows
    {
        IntSetting interval;
        BoolSetting speakChinese;
    };

    AutoSpeakCycle(Rows rows, QTimer *speakKorean, QTimer *speakChinese, QTimer *nextItem);

    int soundKind = Korean;
    int koreanCount = 0;
    int chineseCount = 0;
    // When set, the next end of a Korean playback is ignored once (the module
    // stopped a sound that was still playing).
    bool swallowNextEnd = false;
    // Only the sentence module honours swallowNextEnd.
    bool usesSwallow = false;
    // When set and false, end events are ignored (the module's drill page is
    // not the one showing).
    std::function<bool()> firstPageShowing;

    // One end of a playback.
    void step(const IniFile &settings);

    const Rows &rows() const { return m_rows; }

private:
    static void arm(QTimer *timer, int pauseMs);

    Rows m_rows;
    QTimer *m_speakKorean;
    QTimer *m_speakChinese;
    QTimer *m_nextItem;
};

} // namespace vezi
