/*
 * Turns relative names in Windows-style spelling into real paths under the user folder or the
 * shipped folder. normalise() cleans the name, and findIn() walks it one component at a time,
 * matching each component against the folder's entries without regard to case. resolve() tries the
 * user folder, then the shipped folder. writable() builds a path in the user folder and creates
 * the parent folders. The user-folder getters run mkpath on every call.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vezi::Paths {

namespace {
// An unset or empty variable gives an empty string, so the callers fall back to their next choice.
QString envPath(const char *name)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString() : QDir::cleanPath(QString::fromLocal8Bit(v));
}

QString ensured(const QString &dir)
{
    QDir().mkpath(dir);
    return dir;
}

// Finds one component in a folder, exact spelling first, then ignoring case.
QString matchComponent(const QDir &dir, const QString &name)
{
    // The exact spelling is tried first so that the usual case needs no listing. When several
    // entries differ only in case, the listing order decides which one is used.
    if (dir.exists(name))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}
} // namespace

QString normalise(const QString &relative)
{
    QString s = relative;
    s.replace(u'\\', u'/');
    QStringList kept;
    for (const QString &part : s.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"." || part == u"..")
            continue;
        kept << part;
    }
    return kept.join(u'/');
}

QString shippedDir()
{
    const QString env = envPath("VEZI_SHARE");
    if (!env.isEmpty())
        return env;
    // applicationDirPath() needs an application object; without one, the current working folder
    // takes its place.
    const QString appDir = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QDir::currentPath();
    const QString share = QDir::cleanPath(appDir + QStringLiteral("/../share/vezi"));
    if (QFileInfo(share).isDir())
        return share;
    return appDir;
}

QString userDir()
{
    QString dir = envPath("VEZI_HOME");
    if (dir.isEmpty()) {
        QString base = envPath("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        dir = base + QStringLiteral("/vezi");
    }
    return ensured(dir);
}

QString configFile() { return userDir() + QStringLiteral("/Config.ini"); }
QString tempDir() { return ensured(userDir() + QStringLiteral("/Temp")); }
QString backupDir() { return ensured(userDir() + QStringLiteral("/Backup")); }

QString findIn(const QString &base, const QString &relative)
{
    const QStringList parts = normalise(relative).split(u'/', Qt::SkipEmptyParts);
    // A name made only of dots and slashes finds nothing, rather than returning the base folder
    // itself.
    if (parts.isEmpty())
        return {};
    QDir dir(base);
    QString path = base;
    for (int i = 0; i < parts.size(); ++i) {
        const QString found = matchComponent(dir, parts[i]);
        if (found.isEmpty())
            return {};
        path += u'/' + found;
        // Only the components before the last must be folders; the last may be a file or a folder.
        if (i + 1 < parts.size()) {
            if (!dir.cd(found))
                return {};
        }
    }
    return path;
}

QString resolve(const QString &relative)
{
    QString p = findIn(userDir(), relative);
    if (!p.isEmpty())
        return p;
    p = findIn(shippedDir(), relative);
    if (!p.isEmpty())
        return p;
    // Example: when neither folder has "OK.wav", the result is the user folder followed by
    // "/OK.wav".
    return userDir() + u'/' + normalise(relative);
}

QString writable(const QString &relative)
{
    const QStringList parts = normalise(relative).split(u'/', Qt::SkipEmptyParts);
    QString path = userDir();
    for (int i = 0; i < parts.size(); ++i) {
        const QString found = matchComponent(QDir(path), parts[i]);
        path += u'/' + (found.isEmpty() ? parts[i] : found);
        // Only the parent folders are created; the last component is left for the caller to write.
        if (i + 1 < parts.size())
            QDir().mkpath(path);
    }
    return path;
}

} // namespace vezi::Paths
