/*
 * Builds the result line for a game from its kind, time, wrong picks and best time, formatting
 * milliseconds as seconds with one decimal.
 */
#include "GameResult.h"

#include <algorithm>

namespace vezi {

QString GameResult::seconds(qint64 ms)
{
    // Rounds to the nearest tenth and clamps negatives to 0. For example, 23449 ms gives 234
    // tenths ("23.4"), and 23450 gives 235 ("23.5").
    const qint64 tenths = (std::max<qint64>(ms, 0) + 50) / 100;
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
}

QString GameResult::text() const
{
    const QString used = QStringLiteral("用时 ") + seconds(ms) + QStringLiteral(" 秒，错选 ")
        + QString::number(wrongPicks) + QStringLiteral(" 次");
    const QString bestText = QStringLiteral("本课最好成绩：")
        + (best ? seconds(*best) + QStringLiteral(" 秒") : QStringLiteral("暂无"));
    switch (kind) {
    // A board cleared mid-lesson shows only the time used, with no best time.
    case Kind::BoardCleared:
        return QStringLiteral("本组过关！") + used + QStringLiteral("。");
    case Kind::TimeUp:
        return QStringLiteral("到时间了！") + used + QStringLiteral("。") + bestText;
    case Kind::LessonCleared:
        // LessonCleared leaves the switch to the common line below, which alone can show the
        // new-record star.
        break;
    }
    return QStringLiteral("过关！") + used + QStringLiteral("。") + (newBest ? QStringLiteral("★ 新纪录！") : QString())
        + bestText;
}

} // namespace vezi
