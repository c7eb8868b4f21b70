#pragma once

#include "Fsrs.h"
#include "ReviewStore.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>

#include <functional>

namespace vezi {

class IniFile;

// What the drills tell the schedule.  Every drill's verdict on an item is a
// review of it, so practising a lesson also reviews it:
//
//   drill                                   verdict                    rating
//   recall ("记得" / "不记得")                记得                        3 good
//                                           不记得                      1 again
//   listening choice                        right at the first try     3 good
//                                           not                        1 again
//   dictation (word review)                 right                      3 good
//                                           wrong                      1 again
//   word-by-word judging                    remembered, confirmed right 3 good
//                                           wrong, forgotten, time up  1 again
//   spelling                                right                      3 good
//                                           wrong                      1 again
//   sentence typing, align or dictation     right                      3 good
//                                           wrong                      1 again
//   sentence typing, sentence shown         right                      2 hard
//                                           wrong                      1 again
//
// Only an item's first verdict in a drill run counts (a requeued item that
// comes round again is not graded twice).  An item first seen in a drill
// becomes a learning item.
namespace DrillGrades {

enum class Drill {
    Recall,
    ListeningChoice,
    Dictation,
    WordJudging,
    Spelling,
    SentenceTyping,  // sentence hidden or masked
    SentenceCopying, // sentence shown while typing
};

Rating rating(Drill drill, bool right);

} // namespace DrillGrades

// Records the verdicts of one drill into the learner's schedule.  A frame
// holds one, calls begin() when a lesson (or a new run of it) starts and
// judged() on every verdict.
class DrillGradeRecorder
{
public:
    using Clock = std::function<qint64()>;                // ms since the epoch, UTC
    using ErrorSink = std::function<void(const QString &)>;

    // settings: the schedule's settings (ScheduleSettings); errors: where a
    // failure to save is told, once a run; db: the learner's user database
    // (User_Data), not owned.
    DrillGradeRecorder(const IniFile &settings, ErrorSink errors, Database &db);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setScheduler(const Fsrs &fsrs) { m_fsrs = fsrs; m_ownScheduler = true; }

    // The drill of the verdicts that follow (a mode changed within a run).
    void setDrill(DrillGrades::Drill drill) { m_drill = drill; }
    // A new run of a drill over a lesson: every item may be graded once.
    void begin(DrillGrades::Drill drill, ItemKind kind, const QString &book, const QString &lesson);
    // Returns false when nothing was recorded (no lesson, a second verdict,
    // or an error, which went to the error sink).
    bool judged(const QString &korean, const QString &meaning, bool right);

private:
    DrillGrades::Drill m_drill = DrillGrades::Drill::Recall;
    const IniFile &m_settings;
    Database &m_db;
    ItemKind m_kind = ItemKind::Word;
    QString m_book;
    QString m_lesson;
    QSet<QString> m_graded;
    Clock m_clock;
    ErrorSink m_errors;
    Fsrs m_fsrs;
    bool m_ownScheduler = false;
    bool m_errorShown = false;
    QElapsedTimer m_sinceLast;
};

} // namespace vezi
