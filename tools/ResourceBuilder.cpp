/*
 * Draws the SVG icons and pictures of a resources folder and stores them in a database file opened
 * with the password from Secrets. build() lists both folders and checks their counts. It then
 * renders every file through the draw lambda into in-memory lists before anything is written, so a
 * bad file stops the build with no output. The database callback creates the picture tables and
 * inserts icons into ICO and pictures into PIC, in file-name order.
 */
#include "ResourceBuilder.h"

#include "DataFile.h"
#include "SvgPicture.h"
#include "data/DatabaseFile.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace vezi::tools {

namespace {
struct Drawn
{
    QString name;
    QByteArray bytes;
};
} // namespace

ResourceBuilder::ResourceBuilder(Log log)
    : m_log(std::move(log))
{
}

QStringList ResourceBuilder::pictureFiles(const QString &dir)
{
    // Sorting by name fixes the row order the games rely on. entryList gives bare names, so each
    // is made into a full path.
    QStringList files = QDir(dir).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (QString &f : files)
        f = QDir(dir).filePath(f);
    return files;
}

bool ResourceBuilder::build(const QString &resourcesDir, const QString &outFile, QString *error)
{
    // Fills out in file order and stops at the first file that fails to load, breaks its size
    // limit, fails to render or cannot be encoded, leaving the message in *error.
    auto draw = [error](const QStringList &files, bool icons, std::vector<Drawn> *out) {
        for (const QString &file : files) {
            SvgPicture picture;
            if (!picture.load(file, error))
                return false;
            const QSize size = picture.size();
            // completeBaseName drops only the last suffix, so pictures/sun.night.svg is stored as
            // sun.night.
            const QString name = QFileInfo(file).completeBaseName();
            // Limits are checked on the size the SVG declares, before rendering: a 128 × 128 icon
            // passes, a 129 × 64 one fails.
            if (icons && (size.width() > MaxIconSide || size.height() > MaxIconSide)) {
                *error = QStringLiteral("%1: an icon is at most %2 pixels each way")
                             .arg(QFileInfo(file).fileName()).arg(MaxIconSide);
                return false;
            }
            if (!icons && (size.width() < MinPictureWidth || size.height() < MinPictureHeight)) {
                *error = QStringLiteral("%1: a picture is at least %2 × %3 pixels")
                             .arg(QFileInfo(file).fileName()).arg(MinPictureWidth).arg(MinPictureHeight);
                return false;
            }
            QImage image;
            if (!picture.render(&image, error))
                return false;
            // Icons are encoded as PNG and pictures as JPEG; an empty byte array is taken as an
            // encoding failure.
            const QByteArray bytes = icons ? SvgPicture::encodePng(image) : SvgPicture::encodeJpeg(image);
            if (bytes.isEmpty()) {
                *error = QStringLiteral("%1: the image could not be encoded").arg(QFileInfo(file).fileName());
                return false;
            }
            out->push_back({name, bytes});
        }
        return true;
    };

    const QStringList iconFiles = pictureFiles(resourcesDir + QStringLiteral("/icons"));
    const QStringList sceneFiles = pictureFiles(resourcesDir + QStringLiteral("/pictures"));
    // Counts are checked before any drawing, so a folder with too few files fails without
    // rendering anything.
    if (iconFiles.size() < MinIcons) {
        *error = QStringLiteral("%1/icons: %2 icons, the games need %3")
                     .arg(resourcesDir).arg(iconFiles.size()).arg(MinIcons);
        return false;
    }
    if (sceneFiles.size() < MinPictures) {
        *error = QStringLiteral("%1/pictures: %2 pictures, the games need %3")
                     .arg(resourcesDir).arg(sceneFiles.size()).arg(MinPictures);
        return false;
    }
    std::vector<Drawn> icons;
    std::vector<Drawn> pictures;
    if (!draw(iconFiles, true, &icons) || !draw(sceneFiles, false, &pictures))
        return false;
    m_log(QStringLiteral("  %1 icons, %2 pictures").arg(icons.size()).arg(pictures.size()));

    return writeDatabaseFile(outFile, Secrets::databasePassword(DataFile::keySettings()), [&](Database &db) {
        Schema::createPictureTables(db);
        for (const QString &table : {QStringLiteral("ICO"), QStringLiteral("PIC")}) {
            // The table name picks which list is written: ICO rows come from icons and PIC rows
            // from pictures.
            for (const Drawn &d : table == u"ICO" ? icons : pictures) {
                Query q(&db);
                // The data column has the same name as its table, giving for instance insert into
                // ICO (Name, ICO) values (:Name, :Data).
                q.addLine(QStringLiteral("insert into %1 (Name, %1) values (:Name, :Data)").arg(table));
                q.setParam(QStringLiteral("Name"), d.name);
                q.setParam(QStringLiteral("Data"), d.bytes);
                q.exec();
            }
        }
    }, error);
}

} // namespace vezi::tools
