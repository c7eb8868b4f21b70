#include "DataFile.h"

#include "lessondata/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace vezi::tools::DataFile {

bool writeDatabase(const QString &path, const QByteArray &password,
                   const std::function<void(Database &)> &fill, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        Database db(QStringLiteral("BuilderOut"), nullptr, Database::Registration::Private);
        db.setFileName(partial);
        db.setPassword(password);
        db.setCreateIfMissing(true);
        db.connect();
        Transaction tx(db);
        fill(db);
        tx.commit();
        db.disconnect();
    } catch (const DbError &e) {
        QFile::remove(partial);
        *error = e.message();
        return false;
    }
    return moveInto(partial, path, error);
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": cannot write: ") + file.errorString();
        return false;
    }
    return true;
}

bool moveInto(const QString &temporary, const QString &target, QString *error)
{
    // rename(2) replaces the target in one step, so readers see either the
    // old file or the new one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        *error = QStringLiteral("cannot write ") + target;
        return false;
    }
    return true;
}

} // namespace vezi::tools::DataFile
