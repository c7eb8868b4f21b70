/*
 * Writes whole files through QSaveFile after creating their folder, and opens the settings file
 * from Paths::configFile.
 */
#include "DataFile.h"

#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>


namespace vezi::tools::DataFile {

IniFile keySettings()
{
    return IniFile(Paths::configFile());
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    // Writing goes to a temporary file that replaces path only at commit, so a failed write leaves
    // any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": cannot write: ") + file.errorString();
        return false;
    }
    return true;
}


} // namespace vezi::tools::DataFile
