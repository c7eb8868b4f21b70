#pragma once

namespace vezi {

// The rules of a page where the learner types the current item of a drill
// (a word to spell, a heard word, a heard sentence): the verdict, the pause
// before the next item, the end of the lesson and what happens to the item
// after the pause.  No widgets and no timers; the frame shows the verdict
// and runs the pause.
class AnswerSession
{
public:
    // The verdict stays in sight this long before the next item comes.
    static constexpr int RightPauseMs = 1500;
    static constexpr int WrongPauseMs = 3500;

    enum class Next {
        Pause,      // wait pauseMs(), then move()
        LessonDone, // the last item was answered: ask how to go on
    };
    enum class Move {
        Stay,    // the drill has no current item
        Remove,  // answered right: the item leaves the drill
        Requeue, // answered wrong: the item goes to the end of the drill
    };

    // The verdict on the current item of a drill that holds `remaining`
    // items, the current one included.  Answering the only item left ends
    // the lesson, whatever the verdict.
    Next judged(bool right, int remaining);

    // 1 after a right answer, 0 after a wrong one and before the first.
    int verdict() const { return m_right ? 1 : 0; }
    int pauseMs() const { return m_right ? RightPauseMs : WrongPauseMs; }
    // After the pause: the current item's way, when the drill still has one.
    Move move(bool hasItem) const;

    // The "完成:" count: the items that left a drill of `total` items of
    // which `remaining` are left.
    static int done(int total, int remaining);

private:
    bool m_right = false;
};

} // namespace vezi
