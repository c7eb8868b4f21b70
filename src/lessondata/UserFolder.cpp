/*
 * Makes sure the per-user folder tree exists and, when no user library is found, creates one. The
 * new library has the catalogue and item tables but no book tables, plus one unit and one lesson
 * for words and one of each for sentences. It is built under a ".part" name inside one transaction
 * and renamed to its final path only after commit and disconnect, so a failure never leaves a
 * half-built file at that path. prepare is the entry point and calls createUserLibrary only when
 * the file is missing.
 */
#include "UserFolder.h"

#include "LessonData.h"
#include "Schema.h"
#include "Secrets.h"
#include "core/Paths.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vezi::UserFolder {

QString seedWordUnit() { return QStringLiteral("我的单词"); }
QString seedSentenceUnit() { return QStringLiteral("我的句子"); }

namespace {
// Unlike Schema::addUnit, this also adds the unit's first lesson, named from the unit name plus a
// fixed suffix, so a seeded unit is never empty in the lesson menu.
void addUnit(Database &db, ItemKind kind, const QString &book, const QString &unit)
{
    Query units(&db);
    units.addLine(QStringLiteral("insert into ") + unitTable(kind) + QStringLiteral(" (Book, Unit)"));
    units.addLine(QStringLiteral("values (:Book, :Unit)"));
    units.setParam(QStringLiteral("Book"), book);
    units.setParam(QStringLiteral("Unit"), unit);
    units.exec();

    Query lessons(&db);
    lessons.addLine(QStringLiteral("insert into ") + lessonTable(kind)
                    + QStringLiteral(" (Book, Unit, Lesson)"));
    lessons.addLine(QStringLiteral("values (:Book, :Unit, :Lesson)"));
    lessons.setParam(QStringLiteral("Book"), book);
    lessons.setParam(QStringLiteral("Unit"), unit);
    lessons.setParam(QStringLiteral("Lesson"), unit + QStringLiteral("第1组"));
    lessons.exec();
}
} // namespace

bool createUserLibrary(const QString &path, QString *error)
{
    const QString partial = path + QStringLiteral(".part");
    // A leftover partial file from an earlier failed attempt is removed, so the new library is not
    // built on top of it.
    QFile::remove(partial);
    try {
        {
            Database db(QStringLiteral("UserSeed"), nullptr, Database::Registration::Private);
            db.setFileName(partial);
            db.setPassword(Secrets::databasePassword());
            db.setCreateIfMissing(true);
            db.connect();
            Transaction tx(db);
            // The user library has no book tables; the seeded units take their book names from the
            // DataFiles constants.
            Schema::createCatalogue(db, false);
            Schema::createItems(db, ItemKind::Word);
            Schema::createItems(db, ItemKind::Sentence);
            addUnit(db, ItemKind::Word, QString::fromUtf8(DataFiles::UserWordBook), seedWordUnit());
            addUnit(db, ItemKind::Sentence, QString::fromUtf8(DataFiles::UserSentenceBook),
                    seedSentenceUnit());
            tx.commit();
            db.disconnect();
        }
        // QFile::rename does not overwrite, so this fails if a file already sits at path; the
        // partial file is then removed and the error is reported.
        if (!QFile::rename(partial, path)) {
            QFile::remove(partial);
            if (error)
                *error = QStringLiteral("无法写入用户资料文件：") + path;
            return false;
        }
    } catch (const DbError &e) {
        // A DbError from any step, commit included, drops the partial file, so the next prepare
        // starts over.
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("无法创建用户资料文件：") + e.message();
        return false;
    }
    return true;
}

bool prepare(QString *error)
{
    const QString user = Paths::userDir();
    // mkpath also succeeds when the folder already exists. The first failure stops the loop and
    // names that folder.
    for (const char *sub : {"data", "Temp", "Backup"}) {
        if (!QDir().mkpath(user + u'/' + QString::fromLatin1(sub))) {
            if (error)
                *error = QStringLiteral("无法创建文件夹：") + user + u'/' + QString::fromLatin1(sub);
            return false;
        }
    }
    const QString existing = Paths::findIn(user, QString::fromLatin1(DataFiles::UserFile));
    // When findIn finds an existing library, it is kept as is and nothing is seeded.
    if (!existing.isEmpty())
        return true;
    return createUserLibrary(Paths::writable(QString::fromLatin1(DataFiles::UserFile)), error);
}

} // namespace vezi::UserFolder
