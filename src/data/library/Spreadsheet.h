#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <stdexcept>

class QIODevice;

namespace vezi {

// A workbook that cannot be read: the text says why, in the learner's words.
class SpreadsheetError : public std::runtime_error
{
public:
    explicit SpreadsheetError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The used range of one sheet as texts, from cell A1 to the last row and
// column that hold a non-empty value.  Truth values arrive as "True" or
// "False" (from .xls as 1 or 0: FreeXL gives them as numbers), numbers as the
// text the workbook stores, empty cells as "".
struct SheetData
{
    QString name;
    int rows = 0;
    int columns = 0;
    QVector<QString> cells; // row-major, rows × columns

    QString cell(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= rows || column >= columns)
            return {};
        return cells.at(row * columns + column);
    }
};

// Limits that keep a hostile or broken file from eating the machine.
namespace SpreadsheetLimits {
inline constexpr int maxRows = 1048576;
inline constexpr int maxColumns = 16384;
inline constexpr qint64 maxCells = 4000000;       // of the used range
inline constexpr qint64 maxTextChars = 64 << 20;  // all texts of a workbook
} // namespace SpreadsheetLimits

class Workbook
{
public:
    virtual ~Workbook() = default;
    virtual QStringList sheetNames() const = 0;
    // Throws SpreadsheetError for a sheet that cannot be read.
    virtual SheetData sheet(int index) = 0;
};

enum class WorkbookFormat { Xls, Xlsx, Csv, Tsv };

// The reader a file name asks for: ".xlsx" (any case) the newer workbook,
// ".csv" / ".tsv" text tables, anything else the older workbook format.
WorkbookFormat workbookFormat(const QString &path);

// The file types for the open-file dialog.
QString workbookFileFilter();

// Opens a workbook file; throws SpreadsheetError with a clear message.
std::unique_ptr<Workbook> openWorkbook(const QString &path);

// Readers over data in memory (also what the fuzz targets drive).
std::unique_ptr<Workbook> openXlsx(const QByteArray &data);
std::unique_ptr<Workbook> openDelimited(const QByteArray &data, QChar separator, const QString &sheetName);
std::unique_ptr<Workbook> openXls(const QString &path);

// Column letters of a cell reference to a 0-based column ("A" → 0, "AB" → 27);
// -1 when the text has no letters or is out of range.
int columnFromLetters(const QString &letters);

} // namespace vezi
