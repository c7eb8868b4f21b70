#pragma once

#include <QStringList>

class QWidget;

namespace vezi::test {

// Layout faults a learner would see, found by walking a widget tree:
// - "clipped": a visible button or label whose text needs more room than its
//   contents rectangle gives (text width against the rectangle, multi-line
//   and wrapped text by their height), or which a parent cuts off;
// - "overlap": two visible sibling controls whose rectangles intersect;
// - "outside": a visible control that does not fit inside its parent.
// Children inside scroll areas, stacked pages and the inner parts of Qt's own
// compound widgets are left alone.  Each finding is one line naming the
// controls by object name (class and text when unnamed).
QStringList findLayoutProblems(QWidget *root);

// "objectName", or "Class 'text'" for an unnamed widget.
QString describeWidget(const QWidget *widget);

} // namespace vezi::test
