#pragma once

#include <QLabel>

namespace vezi {

// The lesson name that opens the book → unit → lesson menu.  It is a label
// (its text is the lesson name and nothing else) drawn as what it is: a
// button with "▾" at its right, a pointing hand and a tip.  Without a lesson
// it invites the learner to choose one.
class LessonPickerLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LessonPickerLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kArrowWidth = 18;
};

} // namespace vezi
