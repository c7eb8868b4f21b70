/*
 * Keeps a column of checkable title buttons in a QVBoxLayout, with at most one group's frame open.
 * Besides the titles in order, the layout holds exactly one more item: a trailing stretch while
 * all groups are closed, or the open frame placed right after its title. openGroup swaps the
 * stretch for a frame and closeGroups swaps it back. The factory builds a fresh frame on every
 * opening, and the frame is deleted on close, so nothing inside a frame lasts between openings.
 */
#include "FrameBar.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vezi {

FrameBar::FrameBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    m_layout->addStretch(1);
}

FrameBar::~FrameBar() = default;

int FrameBar::addGroup(const QString &title, FrameFactory factory)
{
    // The index is both the position in m_groups and the id used by every other method and signal.
    const int index = int(m_groups.size());
    auto *button = new QPushButton(title, this);
    button->setObjectName(QStringLiteral("GroupTitle%1").arg(index));
    button->setFixedHeight(m_titleHeight);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(true);
    connect(button, &QPushButton::clicked, this, [this, index] { titleClicked(index); });
    // Titles stack from the top; the open frame (or the closing stretch) follows.
    int pos = index;
    // With groups 0–2 and group 1 open, the layout is [t0, t1, frame, t2], so a new group 3 goes
    // to position 4, after t2; with none open it goes to position 3, just before the stretch.
    if (m_open >= 0 && m_open < index)
        ++pos;
    m_layout->insertWidget(pos, button);
    m_groups.push_back({button, std::move(factory)});
    return index;
}

void FrameBar::setGroupTitle(int index, const QString &title)
{
    if (index >= 0 && index < groupCount())
        m_groups[size_t(index)].title->setText(title);
}

QString FrameBar::groupTitle(int index) const
{
    return index >= 0 && index < groupCount() ? m_groups[size_t(index)].title->text() : QString();
}

QPushButton *FrameBar::titleButton(int index) const
{
    return index >= 0 && index < groupCount() ? m_groups[size_t(index)].title : nullptr;
}

void FrameBar::setTitleHeight(int height)
{
    m_titleHeight = height;
    for (auto &g : m_groups)
        g.title->setFixedHeight(height);
}

void FrameBar::titleClicked(int index)
{
    emit groupClicked(index);
    // The button's checkable toggle has already flipped by now; both branches set every title's
    // check state again so the buttons match m_open.
    if (index == m_open)
        closeGroups();
    else
        openGroup(index);
}

void FrameBar::openGroup(int index)
{
    if (index < 0 || index >= groupCount())
        return;
    if (index == m_open) {
        // Reached only through a direct call, since a click on the open title closes instead; it
        // re-checks that title and keeps the frame.
        m_groups[size_t(index)].title->setChecked(true);
        return;
    }
    // After this the layout's last item is always a stretch (the one closeGroups adds, or the
    // initial one), which the next step removes.
    closeGroups();

    // Replace the closing stretch by the group's frame right below its title.
    if (QLayoutItem *item = m_layout->takeAt(m_layout->count() - 1))
        delete item;
    QWidget *frame = m_groups[size_t(index)].factory ? m_groups[size_t(index)].factory(this) : nullptr;
    // A missing factory or a null result still gets an empty widget, so m_frame and the layout
    // stay in step.
    if (!frame)
        frame = new QWidget(this);
    // After the stretch is gone, layout positions 0..index hold titles 0..index, so index + 1 is
    // directly below the group's title; stretch factor 1 gives the frame the spare height.
    m_layout->insertWidget(index + 1, frame, 1);
    m_frame = frame;
    m_open = index;
    for (int i = 0; i < groupCount(); ++i)
        m_groups[size_t(i)].title->setChecked(i == index);
    frame->show();
    emit groupOpened(index, frame);
}

void FrameBar::closeGroups()
{
    if (m_open < 0)
        return;
    const int closed = m_open;
    m_open = -1;
    discardFrame();
    m_layout->addStretch(1);
    for (auto &g : m_groups)
        g.title->setChecked(false);
    // Emitted once the frame is out of the layout and the stretch is back; the frame object itself
    // lasts until deleteLater runs.
    emit groupClosed(closed);
}

void FrameBar::discardFrame()
{
    if (!m_frame)
        return;
    QWidget *frame = m_frame.data();
    m_frame = nullptr;
    m_layout->removeWidget(frame);
    frame->hide();
    // The frame is deleted only when control returns to the event loop, so a handler still running
    // inside the frame, such as one that called closeGroups, is not cut off. m_frame is a
    // QPointer, so it also turns null if the frame is destroyed elsewhere.
    frame->deleteLater();
}

} // namespace vezi
