/*
 * Helpers the voice modules call with the shared Services. loadLesson rebuilds the in-memory
 * lesson table and reopens the caller's query on it at the first row. The caller then reads that
 * current row through showItem. The remaining helpers pop up the lesson menu, play the
 * finished-file chime and open the output folder.
 */
#include "VoiceModuleParts.h"

#include "data/MainDatabases.h"
#include "core/Dialogs.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/SelectBook.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "media/Channel.h"
#include "media/SoundPlay.h"
#include "media/export/LessonTextTable.h"
#include "shell/BalloonHint.h"
#include "shell/LessonPopupMenu.h"
#include "shell/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace vezi::VoiceParts {

void loadLesson(const Services &services, Query &items, ItemKind kind, const LessonNames &lesson, bool shuffle)
{
    // When the book cannot be chosen, the function returns before touching the query, which stays
    // in whatever state the caller left it.
    if (!selectBook(services.settings(), services.databases(), services.dialogs(), kind, lesson.book))
        return;
    LessonTextTable::load(services.settings(), *services.databases().itemDatabase(kind), kind, lesson.lesson, shuffle,
                          items.requireDatabase());
    // The SQL is replaced on each load rather than appended to. An empty lesson leaves the query
    // open with no rows.
    items.clearSql();
    items.addLine(QStringLiteral("select * from ") + QString::fromLatin1(LessonTextTable::TableName));
    items.open();
    items.first();
}

void showItem(const Dataset &items, ItemKind kind, QLabel *korean, QLabel *roman, QLabel *meaning)
{
    if (kind == ItemKind::Word) {
        korean->setText(items.text(QStringLiteral("DanCi")));
        roman->setText(items.text(QStringLiteral("YinBiao")));
        const QString text = items.text(QStringLiteral("CiYi"));
        // A null CiXing shows the meaning alone; CiXing "名" with CiYi "书" gives "[名] 书".
        meaning->setText(items.isNull(QStringLiteral("CiXing"))
                             ? text
                             : u'[' + items.text(QStringLiteral("CiXing")) + QStringLiteral("] ") + text);
    } else {
        korean->setText(items.text(QStringLiteral("JuZi")));
        roman->clear();
        meaning->setText(items.text(QStringLiteral("JuYi")));
    }
}

void popUpLessonMenu(Services &services, ItemKind kind, const QPoint &globalPos)
{
    services.hint().hideHint();
    if (LessonPopupMenu *menu = services.lessonMenu(kind))
        menu->popup(globalPos);
}

void playDoneChime(SoundPlay &player)
{
    const QString ok = Paths::resolve(QStringLiteral("ok.wav"));
    // Without the file, nothing plays and nothing is reported.
    if (!QFileInfo(ok).isFile())
        return;
    // Stopping first makes a chime that is still playing start over.
    player.stopSound(EffectsChannel);
    player.loadSound(EffectsChannel, ok);
    player.playSound(EffectsChannel);
}

bool openFolder(Dialogs &dialogs, const QString &folder)
{
    // The folder is created first so that an output folder not yet written to can still be opened;
    // the result of mkpath is not checked.
    QDir().mkpath(folder);
    return dialogs.openUrl(QUrl::fromLocalFile(folder));
}

void offerToOpenFolder(Dialogs &dialogs, const QString &question, const QString &folder)
{
    // The && only opens the folder after "Yes", and the warning only appears when that opening
    // failed.
    if (dialogs.question(QStringLiteral("提示"), question) && !openFolder(dialogs, folder))
        dialogs.message(QStringLiteral("提示"),
                        QStringLiteral("无法打开文件夹 %1：系统中没有找到文件管理器。").arg(QDir::toNativeSeparators(folder)),
                        Dialogs::Icon::Warning);
}

} // namespace vezi::VoiceParts
