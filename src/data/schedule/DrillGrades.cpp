/*
 * Maps each drill verdict to an FSRS rating and saves it through a ReviewStore. The recorder keeps
 * per-run state that begin() resets: the lesson, the texts already graded and a timer; judged()
 * checks that state, grades the item and reports only the first save failure of the run.
 */
#include "DrillGrades.h"

#include "DailyQueue.h"
#include "core/IniFile.h"
#include "data/db/Database.h"

#include <QDateTime>

namespace vezi {

Rating DrillGrades::rating(Drill drill, bool right)
{
    if (!right)
        return Rating::Again;
    return drill == Drill::SentenceCopying ? Rating::Hard : Rating::Good;
}

DrillGradeRecorder::DrillGradeRecorder(const IniFile &settings, ErrorSink errors, Database &db)
    : m_settings(settings)
    , m_db(db)
    , m_errors(std::move(errors))
{
    m_sinceLast.start();
}

void DrillGradeRecorder::begin(DrillGrades::Drill drill, ItemKind kind, const QString &book,
                               const QString &lesson)
{
    m_drill = drill;
    m_kind = kind;
    m_book = book;
    m_lesson = lesson;
    m_graded.clear();
    m_errorShown = false;
    m_sinceLast.restart();
}

bool DrillGradeRecorder::judged(const QString &korean, const QString &meaning, bool right)
{
    const QString text = korean.trimmed();
    if (m_book.isEmpty() || text.isEmpty() || m_graded.contains(text))
        return false;
    // Marked before saving, so an item whose save fails is not tried again in this run.
    m_graded.insert(text);
    // Time on the item: since the previous verdict, at most a minute.
    const int spent = int(qMin<qint64>(m_sinceLast.restart(), 60000));
    try {
        // Unless setScheduler() was called, the settings are read again on every verdict, so a
        // change to them applies at once.
        const Fsrs fsrs = m_ownScheduler ? m_fsrs : ScheduleSettings::read(m_settings).scheduler();
        const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
        ReviewStore store(m_settings, m_db);
        store.grade({m_kind, m_book, m_lesson, text}, meaning, DrillGrades::rating(m_drill, right), now,
                    spent, fsrs);
        return true;
    } catch (const DbError &e) {
        if (!m_errorShown) {
            m_errorShown = true;
            const QString message = QStringLiteral("复习记录无法保存：") + e.message();
            if (m_errors)
                m_errors(message);
            else
                qWarning("vezi: %s", qPrintable(message));
        }
        return false;
    }
}

} // namespace vezi
