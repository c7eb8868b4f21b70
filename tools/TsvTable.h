#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vezi::tools {

// A UTF-8 tab-separated file with one header line.  Rows keep their line
// numbers so errors can name them.
class TsvTable
{
public:
    struct Row
    {
        int line = 0;
        QStringList fields;
    };

    // Reads the file and checks that the header holds every required column
    // and every row has as many fields as the header.  Blank lines and lines
    // starting with "#" are skipped.
    bool load(const QString &path, const QStringList &requiredColumns, QString *error);

    const std::vector<Row> &rows() const { return m_rows; }
    QString value(const Row &row, const QString &column) const;
    QString fileName() const { return m_path; }
    // "file:line: text"
    QString errorAt(const Row &row, const QString &text) const;

private:
    QString m_path;
    QStringList m_header;
    std::vector<Row> m_rows;
};

} // namespace vezi::tools
