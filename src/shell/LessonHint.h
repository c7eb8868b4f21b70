#pragma once

#include "shell/BalloonHint.h"

#include <QPoint>
#include <cmath>

namespace vezi {

// The first-use hint of a module: a balloon below and to the right of its
// lesson label, pointing one third of the label's width in from its left
// edge, "点击这里，选择学习课程！" under "提示：" for 5000 ms.
inline void showLessonHint(BalloonHint &hint, QWidget *lessonLabel)
{
    const QPoint spot(int(std::lround(lessonLabel->width() / 3.0)), lessonLabel->height());
    hint.showFor(lessonLabel, spot, QStringLiteral("点击这里，选择学习课程！"), QStringLiteral("提示："), 5000);
}

} // namespace vezi
