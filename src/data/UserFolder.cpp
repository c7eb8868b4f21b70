/*
 * Prepares the learner's folder by making data, Temp and Backup under the user directory, then
 * either upgrades the user library found there or writes a new one. A new library gets the
 * catalogue without books, both item tables, and one seed unit holding one group for each user
 * book. It is written through writeDatabaseFile with the settings' database password. Upgrading
 * adds the HanZi column and fills in missing hanja from the shipped lookup; database errors during
 * the upgrade are swallowed.
 */
#include "UserFolder.h"

#include "DatabaseFile.h"
#include "LessonData.h"
#include "Schema.h"
#include "Secrets.h"
#include "core/Paths.h"
#include "data/db/Database.h"
#include "data/hanja/HanjaDictionary.h"
#include "data/hanja/WordHanZi.h"

#include <QDir>
#include <QFileInfo>

namespace vezi::UserFolder {

QString seedWordUnit() { return QStringLiteral("我的单词"); }
QString seedSentenceUnit() { return QStringLiteral("我的句子"); }

namespace {
// A unit starts with one group: the unit name followed by "第1组".
void addSeedUnit(Database &db, ItemKind kind, const QString &book, const QString &unit)
{
    Schema::addUnit(db, kind, book, unit);
    // For example, the unit 我的单词 gets the single lesson 我的单词第1组.
    Schema::addLesson(db, kind, book, unit, unit + QStringLiteral("第1组"));
}
} // namespace

bool createUserLibrary(const IniFile &settings, const QString &path, QString *error)
{
    QString why;
    const bool ok = writeDatabaseFile(path, Secrets::databasePassword(settings), [](Database &db) {
        Schema::createCatalogue(db, false);
        Schema::createItems(db, ItemKind::Word);
        Schema::createItems(db, ItemKind::Sentence);
        addSeedUnit(db, ItemKind::Word, QString::fromUtf8(DataFiles::UserWordBook), seedWordUnit());
        addSeedUnit(db, ItemKind::Sentence, QString::fromUtf8(DataFiles::UserSentenceBook),
                    seedSentenceUnit());
    }, &why);
    if (!ok && error)
        *error = QStringLiteral("无法创建用户资料文件：") + why;
    return ok;
}

void upgradeUserLibrary(const IniFile &settings, const QString &path)
{
    try {
        Database db(QStringLiteral("UserUpgrade"));
        db.setFileName(path);
        db.setPassword(Secrets::databasePassword(settings));
        db.connect();
        WordHanZi::addColumn(db);
        // When the shipped hanja lookup cannot be opened, the column is still added but its values
        // are left unfilled.
        if (auto hanja = HanjaLookupFile::openShipped())
            WordHanZi::fillMissing(settings, db, *hanja);
        db.disconnect();
    } catch (const DbError &) {
        // A library that cannot be read now fails where it is opened, with
        // the program's own message.
    }
}

bool prepare(const IniFile &settings, QString *error)
{
    const QString user = Paths::userDir();
    // The first folder that cannot be made stops preparation and puts its full path into *error.
    for (const char *sub : {"data", "Temp", "Backup"}) {
        if (!QDir().mkpath(user + u'/' + QString::fromLatin1(sub))) {
            if (error)
                *error = QStringLiteral("无法创建文件夹：") + user + u'/' + QString::fromLatin1(sub);
            return false;
        }
    }
    // An existing library is never rewritten: it is upgraded, and preparation reports success even
    // when that upgrade failed.
    const QString existing = Paths::findIn(user, QString::fromLatin1(DataFiles::UserFile));
    if (!existing.isEmpty()) {
        upgradeUserLibrary(settings, existing);
        return true;
    }
    return createUserLibrary(settings, Paths::writable(QString::fromLatin1(DataFiles::UserFile)), error);
}

} // namespace vezi::UserFolder
