/*
 * Reads the pronunciation documents from the database. readTree loads the table of contents and
 * repairs its parent links in a second pass. findDocument fetches one stored document by title,
 * and documentHtml turns its bytes into text for display.
 */
#include "DocumentLibrary.h"

#include "data/db/Query.h"

#include <QSet>

namespace vezi::DocumentLibrary {

QList<DocumentNode> readTree(Database &db)
{
    Query q(&db);
    // Ordering by rowid keeps insertion order, which the tree builder keeps as sibling order.
    q.addLine(QStringLiteral("select Key, Parent, List from %1 order by rowid").arg(QLatin1String(TreeTable)));
    q.open();
    QList<DocumentNode> nodes;
    QSet<qint64> keys;
    for (q.first(); !q.eof(); q.next()) {
        DocumentNode n;
        n.key = q.integer(QStringLiteral("Key"));
        const QVariant parent = q.value(QStringLiteral("Parent"));
        // NULL and 0 both mean "no parent", so Parent = 0 leaves n.parent empty.
        if (!parent.isNull() && parent.toLongLong() != 0)
            n.parent = parent.toLongLong();
        n.caption = q.text(QStringLiteral("List"));
        keys.insert(n.key);
        nodes.append(n);
    }
    // This is a second pass because a parent row may come after its child, so every key must be
    // known first. A parent naming a missing key or the node itself is dropped; for example, key 5
    // with Parent 5 becomes top-level.
    for (DocumentNode &n : nodes) {
        if (n.parent && (!keys.contains(*n.parent) || *n.parent == n.key))
            n.parent.reset();
    }
    return nodes;
}

std::optional<QByteArray> findDocument(Database &db, const QString &title)
{
    Query q(&db);
    q.addLine(QStringLiteral("select Data from %1 where Title = :Title order by rowid").arg(QLatin1String(DataTable)));
    q.setParam(QStringLiteral("Title"), title);
    q.open();
    // Only the first row is used, so with duplicate titles the earliest inserted document wins.
    q.first();
    if (q.eof())
        return std::nullopt;
    return q.blob(QStringLiteral("Data"));
}

QString documentHtml(const QByteArray &data)
{
    return QString::fromUtf8(data);
}

} // namespace vezi::DocumentLibrary
