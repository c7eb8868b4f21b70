#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vezi {

class Database;

// One entry of the pronunciation documents' table of contents
// (Introduction_TV).  A node without parent (NULL, 0 or a key that does not
// exist) is a top-level node.
struct DocumentNode
{
    qint64 key = 0;
    std::optional<qint64> parent;
    QString caption; // also the title of the node's document
};

// Read access to the document database (Introduction_TV, Introduction_Data).
// Errors of the engine arrive as DbError.
namespace DocumentLibrary {

inline constexpr const char *TreeTable = "Introduction_TV";
inline constexpr const char *DataTable = "Introduction_Data";

// The nodes in table order, parents resolved: a parent that names no node
// of the table is dropped, so the node shows at the top level.
QList<DocumentNode> readTree(Database &db);

// The first stored document (in insertion order) whose Title equals title,
// looked up with a bound parameter; nullopt when there is none.
std::optional<QByteArray> findDocument(Database &db, const QString &title);

// The stored document as HTML (UTF-8).
QString documentHtml(const QByteArray &data);

} // namespace DocumentLibrary

} // namespace vezi
