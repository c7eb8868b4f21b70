/*
 * Turns the document tree in documents/tree.tsv into a password-protected database file. build
 * reads the tree row by row, checks each row's ID, parent, title and file path, loads the file's
 * HTML and hands it to embedPictures, which renders every pic: picture once and inlines it as a
 * base64 PNG. Only when every row has passed are the collected nodes written, inside the
 * writeDatabaseFile callback, as one Introduction_TV row and one Introduction_Data row each, under
 * the password Secrets gives for the key settings.
 */
#include "DocumentBuilder.h"

#include "DataFile.h"
#include "SvgPicture.h"
#include "data/DatabaseFile.h"
#include "TsvTable.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <vector>

namespace vezi::tools {

namespace {
// One checked tree row together with its document, whose HTML already has its pictures embedded
// and is held as UTF-8.
struct Node
{
    int key = 0;
    int parent = 0; // 0: top level
    QString title;
    QByteArray html;
};
} // namespace

DocumentBuilder::DocumentBuilder(Log log)
    : m_log(std::move(log))
{
}

bool DocumentBuilder::embedPictures(QString *html, const QString &picturesDir,
                                    const QString &documentName, QString *error)
{
    // Matches src="pic:NAME" or src='pic:NAME'; the backreference demands that the closing quote
    // be the same as the opening one, and group 2 is NAME.
    static const QRegularExpression source(QStringLiteral("src\\s*=\\s*([\"'])pic:([^\"']*)\\1"));
    // Letters, digits, underscore and hyphen only, so NAME cannot hold a slash or dot and the SVG
    // path stays inside picturesDir.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // Caches each picture's data URL by name, so a picture used several times in one document is
    // rendered and encoded only once.
    QHash<QString, QString> urls;
    QString result;
    qsizetype last = 0;
    // The output is rebuilt piece by piece: last marks the end of the previous match, and the text
    // between matches is copied unchanged.
    auto it = source.globalMatch(*html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        if (!validName.match(name).hasMatch()) {
            *error = QStringLiteral("%1: bad picture name \"%2\"").arg(documentName, name);
            return false;
        }
        if (!urls.contains(name)) {
            const QString path = picturesDir + u'/' + name + QStringLiteral(".svg");
            if (!QFile::exists(path)) {
                *error = QStringLiteral("%1: no picture %2.svg").arg(documentName, name);
                return false;
            }
            SvgPicture picture;
            QImage image;
            if (!picture.load(path, error) || !picture.render(&image, error))
                return false;
            const QByteArray png = SvgPicture::encodePng(image);
            if (png.isEmpty()) {
                *error = QStringLiteral("%1: the picture %2 could not be encoded").arg(documentName, name);
                return false;
            }
            urls.insert(name, QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        }
        result += QStringView(*html).mid(last, m.capturedStart() - last);
        // The replacement always uses double quotes; for example src='pic:map' becomes
        // src="data:image/png;base64,..." holding the encoded map.svg.
        result += QStringLiteral("src=\"") + urls.value(name) + u'"';
        last = m.capturedEnd();
    }
    result += QStringView(*html).mid(last);
    *html = result;
    return true;
}

bool DocumentBuilder::build(const QString &contentDir, const QString &outFile, QString *error)
{
    const QString docsDir = contentDir + QStringLiteral("/documents");
    TsvTable tree;
    if (!tree.load(docsDir + QStringLiteral("/tree.tsv"),
                   {QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("Title"),
                    QStringLiteral("File")},
                   error))
        return false;
    if (tree.rows().empty()) {
        *error = QStringLiteral("tree.tsv: no documents");
        return false;
    }
    std::vector<Node> nodes;
    QSet<int> keys;
    QSet<QString> titles;
    static const QRegularExpression quote(QStringLiteral("['\"`‘’“”]"));
    // Reports the reason together with the row's position from TsvTable::errorAt; returning its
    // false ends build.
    auto fail = [&](const TsvTable::Row &row, const QString &why) {
        *error = tree.errorAt(row, why);
        return false;
    };
    for (const auto &row : tree.rows()) {
        Node n;
        bool okKey = false;
        bool okParent = false;
        n.key = tree.value(row, QStringLiteral("ID")).toInt(&okKey);
        n.parent = tree.value(row, QStringLiteral("ParentID")).toInt(&okParent);
        n.title = tree.value(row, QStringLiteral("Title"));
        const QString file = tree.value(row, QStringLiteral("File"));
        if (!okKey || n.key <= 0)
            return fail(row, QStringLiteral("ID must be a positive number"));
        if (keys.contains(n.key))
            return fail(row, QStringLiteral("the ID %1 appears twice").arg(n.key));
        // Because keys only holds IDs of rows already accepted, a parent must appear above its
        // children, which also rules out a row being its own parent and any cycle.
        if (!okParent || n.parent < 0 || (n.parent != 0 && !keys.contains(n.parent)))
            return fail(row, QStringLiteral("ParentID must be 0 or the ID of an earlier row"));
        if (n.title.isEmpty() || n.title.contains(quote))
            return fail(row, QStringLiteral("a title must be non-empty and free of quotes"));
        // The title is stored in both tables and is the only value they share, so it must be
        // unique.
        if (titles.contains(n.title))
            return fail(row, QStringLiteral("the title %1 appears twice").arg(n.title));
        // Rejecting absolute paths and any .. segment keeps the document inside contentDir; for
        // example a/../../x.html fails while documents/a.html passes.
        if (file.isEmpty() || QDir::isAbsolutePath(file) || file.split(u'/').contains(QStringLiteral("..")))
            return fail(row, QStringLiteral("File must be a path inside the content folder"));
        QFile doc(contentDir + u'/' + file);
        if (!doc.open(QIODevice::ReadOnly))
            return fail(row, file + QStringLiteral(": cannot read: ") + doc.errorString());
        QString html = QString::fromUtf8(doc.readAll());
        if (html.trimmed().isEmpty())
            return fail(row, file + QStringLiteral(": the document is empty"));
        if (!embedPictures(&html, docsDir + QStringLiteral("/pictures"), file, error))
            return false;
        n.html = html.toUtf8();
        // keys and titles grow only after every check on the row has passed.
        keys.insert(n.key);
        titles.insert(n.title);
        nodes.push_back(std::move(n));
    }
    m_log(QStringLiteral("  %1 documents").arg(nodes.size()));

    // Nothing is written until every row has been read and checked, so a bad row leaves the output
    // file untouched.
    return writeDatabaseFile(outFile, Secrets::databasePassword(DataFile::keySettings()), [&](Database &db) {
        Schema::createDocumentTables(db);
        for (const Node &n : nodes) {
            Query tv(&db);
            tv.addLine(QStringLiteral("insert into Introduction_TV (Key, Parent, List) values (:Key, :Parent, :List)"));
            tv.setParam(QStringLiteral("Key"), n.key);
            // A top-level node (ParentID 0) is stored with a null Parent.
            tv.setParam(QStringLiteral("Parent"), n.parent == 0 ? QVariant() : QVariant(n.parent));
            tv.setParam(QStringLiteral("List"), n.title);
            tv.exec();
            Query data(&db);
            data.addLine(QStringLiteral("insert into Introduction_Data (Title, Data) values (:Title, :Data)"));
            data.setParam(QStringLiteral("Title"), n.title);
            data.setParam(QStringLiteral("Data"), n.html);
            data.exec();
        }
    }, error);
}

} // namespace vezi::tools
