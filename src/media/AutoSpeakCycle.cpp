#include "AutoSpeakCycle.h"

#include "core/IniFile.h"

#include <QTimer>

namespace vezi {

AutoSpeakCycle::AutoSpeakCycle(QString section, QTimer *speakKorean, QTimer *speakChinese,
                               QTimer *nextItem)
    : m_section(std::move(section))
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
    const int pause = settings.readInteger(m_section, QStringLiteral("JGTime"), 2, 0, 60) * 1000;
    if (firstPageShowing && !firstPageShowing())
        return;
    if (soundKind == Korean) {
        if (usesSwallow && swallowNextEnd) {
            swallowNextEnd = false;
            return;
        }
        if (koreanCount == 1) {
            const bool chinese = settings.readBool(m_section, QStringLiteral("SpeakChinese"), true);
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
