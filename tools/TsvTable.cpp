/*
 * Reads a tab-separated file into a header and rows, each row tagged with its physical line
 * number. Later calls look up a row's cell by column name and format errors as "file:line: text"
 * for that row.
 */
#include "TsvTable.h"

#include <QFile>
#include <QFileInfo>

namespace vezi::tools {

bool TsvTable::load(const QString &path, const QStringList &requiredColumns, QString *error)
{
    // The path is kept even if opening fails, so errorAt() can still name the file.
    m_path = path;
    m_header.clear();
    m_rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": cannot read: ") + file.errorString();
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(u'\n');
    int lineNo = 0;
    for (QString line : lines) {
        // lineNo counts every physical line, including skipped ones, so reported numbers match the
        // file as seen in an editor.
        ++lineNo;
        // Splitting on '\n' leaves a '\r' on CRLF lines, which is removed here.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A line of only spaces or tabs counts as blank. "#" marks a comment only in the first
        // column.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // The first line that is neither blank nor a comment becomes the header.
        if (m_header.isEmpty()) {
            m_header = fields;
            for (const QString &c : requiredColumns) {
                if (!m_header.contains(c)) {
                    *error = QStringLiteral("%1:%2: the header lacks the column %3")
                                 .arg(path).arg(lineNo).arg(c);
                    return false;
                }
            }
            continue;
        }
        if (fields.size() != m_header.size()) {
            *error = QStringLiteral("%1:%2: %3 fields, the header has %4")
                         .arg(path).arg(lineNo).arg(fields.size()).arg(m_header.size());
            return false;
        }
        m_rows.push_back({lineNo, fields});
    }
    if (m_header.isEmpty()) {
        *error = path + QStringLiteral(": the file is empty");
        return false;
    }
    return true;
}

QString TsvTable::value(const Row &row, const QString &column) const
{
    const qsizetype i = m_header.indexOf(column);
    // An unknown column or a missing field gives an empty string. Values are trimmed.
    return i < 0 ? QString() : row.fields.value(i).trimmed();
}

QString TsvTable::errorAt(const Row &row, const QString &text) const
{
    // Only the file name is used here, while load() errors show the full path.
    return QStringLiteral("%1:%2: %3").arg(QFileInfo(m_path).fileName()).arg(row.line).arg(text);
}

} // namespace vezi::tools
