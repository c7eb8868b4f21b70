#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vezi {

// A frameless popup with a bold title and a text, drawn as a speech balloon
// whose tail points at a spot on the screen; it hides itself after its time
// (5000 ms unless told otherwise) or when clicked.  The balloon sits above and
// to the right of the spot, below it when there is no room above.
class BalloonHint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int defaultDuration = 5000;
    static QString defaultTitle();   // "提示："

    explicit BalloonHint(QWidget *parent = nullptr);
    ~BalloonHint() override;

    // Points at the middle of the lower edge of target.
    void showFor(QWidget *target, const QString &text, const QString &title = defaultTitle(),
                 int durationMs = defaultDuration);
    // Points at the given spot of target (target coordinates).
    void showFor(QWidget *target, const QPoint &spot, const QString &text,
                 const QString &title = defaultTitle(), int durationMs = defaultDuration);
    // Points at a spot given in screen coordinates.
    void showAt(const QPoint &globalSpot, const QString &text, const QString &title = defaultTitle(),
                int durationMs = defaultDuration);
    void hideHint();

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    // The screen spot the tail points at while shown.
    QPoint spot() const { return m_spot; }
    bool pointsDown() const { return m_tailDown; }

signals:
    void hintHidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QSize bodySize() const;
    void layoutAt(const QPoint &globalSpot);
    QPainterPath balloonPath() const;

    QString m_title;
    QString m_text;
    QPoint m_spot;
    bool m_tailDown = true;
    int m_tailX = 0;
    QTimer *m_hideTimer = nullptr;
};

} // namespace vezi
