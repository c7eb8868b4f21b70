#pragma once

#include <QScrollArea>
#include <QSet>
#include <QStringList>

class QButtonGroup;
class QToolButton;

namespace vezi {

class SkinManager;

// A button frame of the navigation bar: a scroll box of 172 × 77 buttons
// `BarButton1` … stacked from the top.  The buttons listed as latching keep
// one of them pressed at a time; the others spring back.
class BarFrame : public QScrollArea
{
    Q_OBJECT
public:
    struct ButtonInfo
    {
        QString caption;
        QString glyph;       // the character drawn as the button's icon
        bool hidden = false;
    };

    BarFrame(const QString &name, const QList<ButtonInfo> &buttons, const QSet<int> &latching,
             const SkinManager *skin, QWidget *parent = nullptr);
    ~BarFrame() override;

    int buttonCount() const { return int(m_buttons.size()); }
    // 1-based, as the component names count.
    QToolButton *button(int number) const;
    bool isLatching(int number) const { return m_latching.contains(number); }
    // A latching button that should not stay pressed (its module is missing).
    void setLatching(int number, bool latching);

    // Shows the button pressed and runs its action.
    void press(int number);
    // Releases the first `count` buttons so none is down; latching stays.
    void release(int count);
    // Draws the icons again in the current skin's colours.
    void repaintIcons();

signals:
    void buttonClicked(int number);

private:
    const SkinManager *m_skin = nullptr;
    QList<QToolButton *> m_buttons;
    QSet<int> m_latching;
    QButtonGroup *m_group = nullptr;
};

// Makes the frame of a navigation group (0..5) from the table of groups;
// skin colours its icons (nullptr: the base colours).
BarFrame *makeBarFrame(int group, const SkinManager *skin, QWidget *parent);

} // namespace vezi
