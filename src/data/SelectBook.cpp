/*
 * Looks up a book's DBFileName in the catalogue table of its kind and resolves that name under
 * data/. Only when the resolved file exists is the word or sentence database repointed at it, with
 * the settings' database password. A catalogue error or a missing file is shown as a hint and
 * returns false before the target database is touched.
 */
#include "SelectBook.h"

#include "MainDatabases.h"
#include "Secrets.h"
#include "core/Dialogs.h"
#include "core/Paths.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QFileInfo>

namespace vezi {

QString missingBookMessage(const QString &book)
{
    return book + QStringLiteral(" 数据库文件不存在，请重新安装『") + QStringLiteral("vezi")
        + QStringLiteral("』软件");
}

bool selectBook(const IniFile &settings, MainDatabases &databases, Dialogs &dialogs, ItemKind kind,
                const QString &book)
{
    Database *menu = databases.menuDatabase;
    Database *target = databases.itemDatabase(kind);

    QString fileName;
    try {
        Query q(menu);
        q.addLine(QStringLiteral("select *"));
        q.addLine(QStringLiteral("From ") + bookTable(kind));
        q.addLine(QStringLiteral("Where Book=:dept1"));
        q.setParam(QStringLiteral("dept1"), book);
        q.open();
        if (!q.isEmpty())
            fileName = q.text(QStringLiteral("DBFileName"));
    } catch (const DbError &e) {
        showHint(dialogs, e.message(), Dialogs::Icon::Error);
        return false;
    }

    // An empty DBFileName counts as a missing file, whether the catalogue had no row for the book
    // or the column was empty, so both cases show the reinstall message.
    const QString path = fileName.isEmpty() ? QString()
                                            : Paths::resolve(QStringLiteral("data/") + fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showHint(dialogs, missingBookMessage(book), Dialogs::Icon::Question);
        return false;
    }

    // Open datasets are closed before the disconnect so the file can be swapped; only the word
    // kind is reconnected here, and the sentence database keeps its new file and password
    // unconnected.
    if (target->isConnected()) {
        target->closeDataSets();
        target->disconnect();
    }
    target->setFileName(path);
    target->setPassword(Secrets::databasePassword(settings));
    if (kind == ItemKind::Word) {
        try {
            target->connect();
        } catch (const DbError &e) {
            showHint(dialogs, e.message(), Dialogs::Icon::Error);
            return false;
        }
    }
    return true;
}

} // namespace vezi
