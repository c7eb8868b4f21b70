#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vezi {

// A vertical navigation bar of groups.  Each group has a title button; at most
// one group is open at a time, and an open group shows a button frame below
// its title.  The frame is made by the group's factory when the group opens
// and discarded when it closes (another group opens, or the learner clicks the
// open group's title: then all groups are closed).
class FrameBar : public QWidget
{
    Q_OBJECT
public:
    using FrameFactory = std::function<QWidget *(QWidget *parent)>;

    explicit FrameBar(QWidget *parent = nullptr);
    ~FrameBar() override;

    int addGroup(const QString &title, FrameFactory factory);
    int groupCount() const { return int(m_groups.size()); }
    void setGroupTitle(int index, const QString &title);
    QString groupTitle(int index) const;
    QPushButton *titleButton(int index) const;
    void setTitleHeight(int height);

    // -1 while all groups are closed.
    int openIndex() const { return m_open; }
    QWidget *openFrame() const { return m_frame.data(); }

    // Opens a group as the program asks (no groupClicked).  Opening the open
    // group again does nothing.
    void openGroup(int index);
    void closeGroups();

signals:
    // The learner pressed a title; emitted before the group opens or closes.
    void groupClicked(int index);
    // A group's frame was made and shown.
    void groupOpened(int index, QWidget *frame);
    // The open group closed; its frame is being discarded.
    void groupClosed(int index);

private:
    struct Group
    {
        QPushButton *title = nullptr;
        FrameFactory factory;
    };
    void titleClicked(int index);
    void discardFrame();

    std::vector<Group> m_groups;
    QVBoxLayout *m_layout = nullptr;
    int m_open = -1;
    int m_titleHeight = 42;
    QPointer<QWidget> m_frame;
};

} // namespace vezi
