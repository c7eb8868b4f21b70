/*
 * At each playback end, step() reads the pause from the module's rows and, depending on soundKind,
 * counts down koreanCount or chineseCount and rearms the repeat timer. When a count reaches one,
 * it arms the translation timer or the next-item timer instead.
 */
#include "AutoSpeakCycle.h"

#include "core/IniFile.h"

#include <QTimer>

namespace vezi {

AutoSpeakCycle::AutoSpeakCycle(Rows rows, QTimer *speakKorean, QTimer *speakChinese, QTimer *nextItem)
    : m_rows(rows)
    , m_speakKorean(speakKorean)
    , m_speakChinese(speakChinese)
    , m_nextItem(nextItem)
{
}

void AutoSpeakCycle::arm(QTimer *timer, int pauseMs)
{
    if (!timer)
        return;
    timer->setInterval(pauseMs);
    timer->start();
}

void AutoSpeakCycle::step(const IniFile &settings)
{
    // The pause between sounds is at most a minute, whatever the file says.
    const int pause = settings.readInteger(m_rows.interval.sectionName(), m_rows.interval.keyName(),
                                           m_rows.interval.fallback, 0, 60)
        * 1000;
    // An empty firstPageShowing means every end event is handled.
    if (firstPageShowing && !firstPageShowing())
        return;
    if (soundKind == Korean) {
        if (usesSwallow && swallowNextEnd) {
            swallowNextEnd = false;
            return;
        }
        // With koreanCount 3, the first two ends repeat the Korean sound, and the third arms the
        // Chinese or next-item timer.
        if (koreanCount == 1) {
            const bool chinese = m_rows.speakChinese.read(settings);
            arm(chinese ? m_speakChinese : m_nextItem, pause);
        } else {
            --koreanCount;
            arm(m_speakKorean, pause);
        }
    } else if (soundKind == Chinese) {
        if (chineseCount == 1) {
            arm(m_nextItem, pause);
        } else {
            --chineseCount;
            arm(m_speakChinese, pause);
        }
    }
}

} // namespace vezi
