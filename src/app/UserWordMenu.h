#pragma once

#include <QMenu>

namespace vezi {

class Database;
class Dataset;
class Services;

// Saves the current word of a drill into a group of the learner's word
// library (TB_Word of User_Data, book "用户词库"), texts enciphered as the
// library keeps them.  A word already in that group is saved again only when
// the learner says Yes (asked through the services' dialogs; a saved word
// sounds the "ok" chime).  Returns true when a row was added.
bool saveWordToGroup(Services &services, Database &user, const Dataset &drill, const QString &unit, const QString &group);

// UserWord_Menu: "用户单词管理", a separator and "保存单词到" (SaveWordTo)
// with one sub-menu per unit of the learner's word library and one item per
// group.  A group click saves the active word module's current word.
class UserWordMenu : public QMenu
{
    Q_OBJECT
public:
    explicit UserWordMenu(Services &services, QWidget *parent = nullptr);

    // Rebuilds the unit/group tree from User_Data.
    void rebuild();
    // A group item was clicked (the unit item's sub-menu was opened first).
    void groupChosen(const QString &unit, const QString &group);

    QMenu *saveWordTo() const { return m_saveTo; }

private:
    Services &m_services;
    QAction *m_manage;
    QMenu *m_saveTo;
};

} // namespace vezi
