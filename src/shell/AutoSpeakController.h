#pragma once

#include "media/AutoSpeakCycle.h"

#include <QObject>
#include <QString>
#include <functional>

class QTimer;

namespace vezi {

// The automatic speaking cycle of a drill as timers: the Korean sound of the
// current item ("AutoSpeakTimer01"), its translation ("AutoSpeakTimer02") and
// the move to the next item ("AutoSpeakTimer03").  The cycle's decision after
// each playback arms one of them; when it fires, the controller asks whether
// the cycle still runs and then has the owner speak or move on.
//
// The owner plays the sound on speak(), moves its drill in moveToNext and
// fills the repeat counts in fillCounts; everything else is here.
class AutoSpeakController : public QObject
{
    Q_OBJECT
public:
    // rows: the owner's pause and translation on/off, as its panel shows them.
    // The timers are children of the controller, found by their names.
    AutoSpeakController(AutoSpeakCycle::Rows rows, QObject *parent);
    ~AutoSpeakController() override;

    AutoSpeakCycle &cycle() { return m_cycle; }
    QTimer *speakKoreanTimer() const { return m_speakKoreanTimer; }
    QTimer *speakChineseTimer() const { return m_speakChineseTimer; }
    QTimer *nextItemTimer() const { return m_nextItemTimer; }

    // Whether the cycle runs; a timer firing while it does not does nothing.
    std::function<bool()> running;
    // Moves the drill to the item spoken next; false when there is none (the
    // controller then emits ended()).
    std::function<bool()> moveToNext;
    // Fills the cycle's Korean and Chinese repeat counts for a new item.
    std::function<void(AutoSpeakCycle &)> fillCounts;

    // Starts the cycle at the current item: fills the counts and arms the
    // Korean timer, after delayMs, or after the interval it last had.
    void begin(int delayMs = -1);
    // Fills the counts without starting.
    void refillCounts();
    // Stops the three timers.
    void halt();

public Q_SLOTS:
    // The timers' handlers.
    void speakKorean();
    void speakChinese();
    void speakNextItem();

Q_SIGNALS:
    // Play the current item's Korean (AutoSpeakCycle::Korean) or Chinese sound.
    void speak(int kind);
    // moveToNext found no next item.
    void ended();

private:
    bool mayRun() const { return !running || running(); }
    void speakKind(QTimer *timer, int kind);

    QTimer *m_speakKoreanTimer = nullptr;
    QTimer *m_speakChineseTimer = nullptr;
    QTimer *m_nextItemTimer = nullptr;
    AutoSpeakCycle m_cycle;
};

} // namespace vezi
