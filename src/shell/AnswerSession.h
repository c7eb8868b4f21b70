#pragma once

namespace vezi {

// The rules of a page where the learner types the current item of a drill
// (a word to spell, a heard word, a heard sentence): the verdict, what comes
// after it, the end of the lesson and what happens to the item then.  No
// widgets and no timers; the frame shows the verdict and runs the pause.
//
// While a verdict is on show the answer box takes no new answer: Enter (or
// "下一个") only moves on, so nothing typed then is judged against the next
// item.  A right answer moves on by itself after a short pause; after a
// wrong one the drill waits for the learner to read the correction, unless
// the learner asked for the timed pause ("答错后自动继续").
class AnswerSession
{
public:
    // The verdict stays in sight this long before the next item comes.
    static constexpr int RightPauseMs = 1500;
    static constexpr int WrongPauseMs = 3500;

    enum class Next {
        Pause,          // wait pauseMs(), then move()
        WaitForLearner, // move() when the learner asks for the next item
        LessonDone,     // the last item was answered: ask how to go on
    };
    enum class Move {
        Stay,    // the drill has no current item
        Remove,  // answered right: the item leaves the drill
        Requeue, // answered wrong: the item goes to the end of the drill
    };
    // What Enter in the answer box does now.
    enum class Enter {
        Judge,  // no verdict on show: the answer is judged
        MoveOn, // a verdict is on show: the next item comes
        Ignore, // the lesson is done: the question is the learner's next step
    };

    // The verdict on the current item of a drill that holds `remaining`
    // items, the current one included.  Answering the only item left ends
    // the lesson, whatever the verdict.  `continueAfterWrong`: a wrong
    // answer moves on after a pause too.
    Next judged(bool right, int remaining, bool continueAfterWrong = false);

    // 1 after a right answer, 0 after a wrong one and before the first.
    int verdict() const { return m_right ? 1 : 0; }
    int pauseMs() const { return m_right ? RightPauseMs : WrongPauseMs; }
    // After the pause: the current item's way, when the drill still has one.
    // The verdict is then no longer on show.
    Move move(bool hasItem);

    Enter enter() const;
    // A verdict is on show (between judged() and move() or clear()).
    bool showingVerdict() const { return m_state != State::Answering; }
    // A new item or a new lesson: nothing on show.
    void clear() { m_state = State::Answering; }

    // The "完成:" count: the items that left a drill of `total` items of
    // which `remaining` are left.
    static int done(int total, int remaining);

private:
    enum class State { Answering, Verdict, LessonDone };
    bool m_right = false;
    State m_state = State::Answering;
};

} // namespace vezi
