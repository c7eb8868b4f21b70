/*
 * Lets the learner save the current word of a word drill into one group of their own word library,
 * and performs that save. rebuild reads the units of the user word book from TB_cUnit and each
 * unit's groups from TB_cLesson, making one sub-menu per unit and one action per group. Each
 * action calls groupChosen with its unit and group names. groupChosen checks that one of the two
 * word frames is active, finds that frame's dataset named ABSQuery_Temp and passes it to
 * saveWordToGroup. When that save returns false, a rebuild is queued so the menu shows what the
 * library now holds.
 */
#include "UserWordMenu.h"

#include "data/MainDatabases.h"
#include "shell/ModuleHost.h"
#include "media/Channel.h"
#include "shell/Services.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/db/Table.h"

namespace vezi {

bool saveWordToGroup(Services &services, Database &user, const Dataset &drill, const QString &unit, const QString &group)
{
    // An empty group name, an inactive dataset or a dataset with no rows returns false without
    // touching the database or showing any message.
    if (group.isEmpty() || !drill.isActive() || drill.isEmpty())
        return false;
    // The menu may have been built before the group was renamed or deleted
    // in the library screen or by a restore; a row saved under a name no
    // group has would never be seen again.
    Query exists(&user);
    exists.addLine(QStringLiteral("select Lesson from TB_cLesson"));
    exists.addLine(QStringLiteral("where Unit=:Unit and Lesson=:Lesson"));
    // The subquery restricts the match to units of the user word book, so a unit and lesson with
    // the same names in another book does not count as the group existing.
    exists.addLine(QStringLiteral("and Unit in (select Unit from TB_cUnit where Book=:Book)"));
    exists.setParam(QStringLiteral("Book"), QString::fromUtf8(DataFiles::UserWordBook));
    exists.setParam(QStringLiteral("Unit"), unit);
    exists.setParam(QStringLiteral("Lesson"), group);
    exists.open();
    if (exists.isEmpty()) {
        services.dialogs().message(QStringLiteral("提示"),
                                    QStringLiteral("用户词库中已经没有『") + group
                                        + QStringLiteral("』这一组，单词没有保存。请重新选择。"),
                                    Dialogs::Icon::Warning);
        return false;
    }
    const QString word = drill.text(QStringLiteral("DanCi"));
    // The duplicate check compares against this enciphered text because it is the same form the
    // new row is written with below.
    const QString stored = encipherItemText(services.settings(), ItemKind::Word, word);
    Query dup(&user);
    dup.addLine(QStringLiteral("select *"));
    dup.addLine(QStringLiteral("From TB_Word"));
    dup.addLine(QStringLiteral("where DanCi=:DanCi and Lesson=:Lesson and Unit=:Unit"));
    dup.setParam(QStringLiteral("DanCi"), stored);
    dup.setParam(QStringLiteral("Lesson"), group);
    dup.setParam(QStringLiteral("Unit"), unit);
    dup.open();
    // Declining the duplicate returns false, so groupChosen also queues a menu rebuild in that
    // case.
    if (!dup.isEmpty()
        && !services.dialogs().question(QStringLiteral("提示"), QStringLiteral("单词『") + word
                                                                   + QStringLiteral("』已经存在，是否还要增加到单词库中？")))
        return false;
    // Only DanCi and CiYi go through the encipher functions; YinBiao and CiXing are copied from
    // the drill unchanged.
    Table table(&user, QStringLiteral("TB_Word"));
    table.open();
    table.append();
    table.setValue(QStringLiteral("DanCi"), stored);
    table.setValue(QStringLiteral("YinBiao"), drill.text(QStringLiteral("YinBiao")));
    table.setValue(QStringLiteral("CiXing"), drill.text(QStringLiteral("CiXing")));
    table.setValue(QStringLiteral("CiYi"), encipherItemMeaning(services.settings(), ItemKind::Word, drill.text(QStringLiteral("CiYi"))));
    table.setValue(QStringLiteral("Lesson"), group);
    table.setValue(QStringLiteral("Unit"), unit);
    table.setValue(QStringLiteral("Book"), QString::fromUtf8(DataFiles::UserWordBook));
    table.post();
    // The chime plays only if the sound loads. A failed load does not change the result, because
    // the row has already been posted.
    if (services.player().loadSound(ModelChannel, Paths::resolve(QStringLiteral("ok.wav"))))
        services.player().playSound(ModelChannel);
    return true;
}

UserWordMenu::UserWordMenu(Services &services, QWidget *parent)
    : QMenu(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("UserWord_Menu"));
    m_manage = addAction(QStringLiteral("用户单词管理"));
    addSeparator();
    m_saveTo = addMenu(QStringLiteral("保存单词到"));
    m_saveTo->setObjectName(QStringLiteral("SaveWordTo"));
    // Checked each time the menu opens: the manage item is disabled while either word frame is
    // active and enabled for any other frame.
    connect(this, &QMenu::aboutToShow, this, [this] {
        const QString frame = m_services.host().activeFrameName();
        m_manage->setEnabled(frame != QStringLiteral("WordFrame01") && frame != QStringLiteral("WordFrame02"));
    });
}

void UserWordMenu::rebuild()
{
    // clear() leaves the unit sub-menus alive (they own their own actions).
    const auto units = m_saveTo->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    // After clear(), each old unit sub-menu is handed to deleteLater, so it is destroyed later by
    // the event loop rather than during this call.
    m_saveTo->clear();
    for (QMenu *unit : units)
        unit->deleteLater();
    Database *user = m_services.databases().userDatabase;
    try {
        Table units(user, QStringLiteral("TB_cUnit"));
        units.setFilterEquals(QStringLiteral("Book"), QString::fromUtf8(DataFiles::UserWordBook));
        units.setFiltered(true);
        units.open();
        // The prefixes are numbered from 1 in table order. For example, the second unit "A" shows
        // as "2.A" and its first group "G" as "1.G". The tooltips carry the bare names.
        int u = 1;
        for (units.first(); !units.eof(); units.next(), ++u) {
            const QString unit = units.text(QStringLiteral("Unit"));
            QMenu *sub = m_saveTo->addMenu(QString::number(u) + QStringLiteral(".") + unit);
            sub->setToolTip(unit);
            Table groups(user, QStringLiteral("TB_cLesson"));
            groups.setFilterEquals(QStringLiteral("Unit"), unit);
            groups.setFiltered(true);
            groups.open();
            int g = 1;
            for (groups.first(); !groups.eof(); groups.next(), ++g) {
                const QString group = groups.text(QStringLiteral("Lesson"));
                QAction *a = sub->addAction(QString::number(g) + QStringLiteral(".") + group);
                a->setToolTip(group);
                // Each action captures its unit and group names by value, so the click reports the
                // names as they were when the menu was built.
                connect(a, &QAction::triggered, this, [this, unit, group] { groupChosen(unit, group); });
            }
        }
    } catch (const std::exception &e) {
        // Built on every start of a word module: said in the menu itself
        // rather than in a message box the learner did not ask for.
        qWarning("vezi: the learner's word library cannot be read: %s", e.what());
        // A read failure becomes a single disabled item under the save sub-menu, so the menu still
        // opens and shows the error text.
        m_saveTo->addAction(QStringLiteral("无法读取用户词库：") + QString::fromUtf8(e.what()))->setEnabled(false);
    }
}

void UserWordMenu::groupChosen(const QString &unit, const QString &group)
{
    ModuleHost *host = &m_services.host();
    // Returns silently if there is no group name or no active frame.
    if (group.isEmpty() || !host->activeFrame())
        return;
    const QString frame = host->activeFrameName();
    if (frame != QStringLiteral("WordFrame01") && frame != QStringLiteral("WordFrame02"))
        return;
    // If the active frame has no dataset with this object name, nothing is saved and no message is
    // shown.
    auto *drill = host->activeFrame()->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp"));
    Database *user = m_services.databases().userDatabase;
    if (!drill)
        return;
    try {
        if (!saveWordToGroup(m_services, *user, *drill, unit, group))
            // The group may be gone: show what the library holds now, once
            // this click has finished with the menu's actions.
            QMetaObject::invokeMethod(this, &UserWordMenu::rebuild, Qt::QueuedConnection);
    } catch (const std::exception &e) {
        // An exception from the save becomes an error hint, and the menu is not rebuilt in that
        // case.
        showHint(m_services.dialogs(), QStringLiteral("单词没有保存：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
}

} // namespace vezi
