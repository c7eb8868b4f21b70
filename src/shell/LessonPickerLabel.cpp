/*
 * Draws a clickable lesson label: a bordered label styled from the palette, with a "▾" arrow
 * painted at its right edge and a placeholder-coloured "选择课程" when it has no text.
 */
#include "LessonPickerLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace vezi {

LessonPickerLabel::LessonPickerLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("点击选择课程"));
    setAttribute(Qt::WA_Hover);
    setWordWrap(false);
    // Room on the right for the arrow; the frame and fill follow the skin's palette.
    setStyleSheet(QStringLiteral(
        "QLabel { border: 1px solid palette(mid); border-radius: 4px; padding: 3px %1px 3px 6px;"
        " background-color: palette(button); }"
        "QLabel:hover { border-color: palette(highlight); }")
                      .arg(kArrowWidth + 2));
}

QSize LessonPickerLabel::sizeHint() const
{
    // The width floor keeps room for the arrow plus 40 px of text, even when the text is empty.
    return QLabel::sizeHint().expandedTo(QSize(kArrowWidth + 40, 0));
}

QSize LessonPickerLabel::minimumSizeHint() const
{
    return QLabel::minimumSizeHint().expandedTo(QSize(kArrowWidth + 40, 0));
}

void LessonPickerLabel::paintEvent(QPaintEvent *event)
{
    // The label paints first, and the placeholder and arrow are drawn over it.
    QLabel::paintEvent(event);
    QPainter p(this);
    const QRect inner = contentsRect();
    if (text().isEmpty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        // The placeholder is inset by 6 px to match the left padding and stops before the arrow
        // area.
        p.drawText(inner.adjusted(6, 0, -kArrowWidth, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("选择课程"));
    }
    // The arrow box sits 4 px in from the right edge, inside the kArrowWidth + 2 right padding
    // that the style sheet reserves.
    const QRect arrow(width() - kArrowWidth - 4, 0, kArrowWidth, height());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(arrow, Qt::AlignCenter, QStringLiteral("▾"));
}

} // namespace vezi
