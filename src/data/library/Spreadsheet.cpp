/*
 * Reads .xlsx, .csv/.tsv and .xls workbooks into SheetData grids for import. The xlsx reader
 * unpacks zip parts and parses their XML; the delimited reader decodes the text and splits quoted
 * fields; the xls reader asks freexl for each cell. Each reader passes its non-empty cells to a
 * CellCollector, which enforces the size limits and lays out the used range as a row-major grid.
 * openWorkbook chooses the reader by file suffix. Every failure reaches the caller as a
 * SpreadsheetError worded for the learner.
 */
#include "Spreadsheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <freexl.h>

#include <vector>

namespace vezi {

SpreadsheetError::SpreadsheetError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace {

// The largest part of an archive we unpack (a sheet of a million rows is far smaller).
constexpr qint64 maxPartBytes = 256 << 20;

const QString kDamaged = QStringLiteral("工作簿文件已损坏或格式不对，无法读取：");

// Gathers the non-empty cells of a sheet and lays them out as a used range.
class CellCollector
{
public:
    // textChars is owned by the caller, so a count can start above zero, as the xlsx reader does
    // with the length of its shared strings.
    explicit CellCollector(qint64 *textChars)
        : m_chars(textChars)
    {
    }

    void add(qint64 row, qint64 column, const QString &text)
    {
        // Empty cells are dropped, so they never widen the used range; a trailing separator or
        // blank line adds nothing.
        if (text.isEmpty())
            return;
        if (row < 0 || column < 0 || row >= SpreadsheetLimits::maxRows
            || column >= SpreadsheetLimits::maxColumns)
            throw SpreadsheetError(QStringLiteral("工作表的单元格位置超出范围，无法读取。"));
        *m_chars += text.size();
        // The limits are checked before the cell is stored, so a sheet that is too large fails
        // without ever holding more than the limit.
        if (*m_chars > SpreadsheetLimits::maxTextChars || qint64(m_cells.size()) >= SpreadsheetLimits::maxCells)
            throw SpreadsheetError(QStringLiteral("工作表太大，无法读取。"));
        m_cells.push_back({int(row), int(column), text});
        m_maxRow = std::max(m_maxRow, int(row));
        m_maxColumn = std::max(m_maxColumn, int(column));
    }

    SheetData finish(const QString &name)
    {
        SheetData s;
        s.name = name;
        if (m_cells.empty())
            return s;
        const qint64 rows = m_maxRow + 1;
        const qint64 columns = m_maxColumn + 1;
        // Few cells can span a huge range: a single cell at row 999, column 99 needs a grid of 100
        // × 1000 = 100,000 slots, so the grid size is checked as well as the cell count. It is
        // computed in 64 bits.
        if (rows * columns > SpreadsheetLimits::maxCells)
            throw SpreadsheetError(QStringLiteral("工作表太大，无法读取。"));
        s.rows = int(rows);
        s.columns = int(columns);
        // Row-major layout: the cell at (row, column) is at row * columns + column. Gaps stay as
        // empty strings.
        s.cells.resize(rows * columns);
        for (Cell &c : m_cells)
            s.cells[qsizetype(c.row) * columns + c.column] = std::move(c.text);
        m_cells.clear();
        return s;
    }

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    std::vector<Cell> m_cells;
    int m_maxRow = -1;
    int m_maxColumn = -1;
    qint64 *m_chars;
};

// "B12" → column 1, row 11; false when the text is no cell reference.
bool parseReference(QStringView ref, qint64 *row, qint64 *column)
{
    // Column letters are bijective base 26: "AA3" gives 1 × 26 + 1 = 27 and row 3, that is column
    // 26 and row 2 once both are made 0-based.
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // The caps stop the running values before they can overflow on a long run of letters or
        // digits.
        if (col > SpreadsheetLimits::maxColumns)
            return false;
        ++i;
    }
    // A reference needs at least one ASCII letter followed by at least one digit. Row "0" is
    // refused because rows count from 1.
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128)
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > SpreadsheetLimits::maxRows)
            return false;
    }
    if (r == 0)
        return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

// ---------------------------------------------------------------- xlsx

class XlsxWorkbook : public Workbook
{
public:
    // The members are built in their declaration order, buffer over data and zip over buffer, so
    // m_data must stay declared first. The archive reads from this object's own copy of the bytes.
    explicit XlsxWorkbook(const QByteArray &data)
        : m_data(data)
        , m_buffer(&m_data)
        , m_zip(&m_buffer)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            throw SpreadsheetError(kDamaged + QStringLiteral("不是有效的 .xlsx 文件（压缩包无法打开）。"));
        // Part names are looked up case-insensitively through this map, since relationship targets
        // may differ in case from the names in the archive.
        for (const QString &name : m_zip.getFileNameList())
            m_entries.insert(name.toLower(), name);
        readWorkbook();
    }

    QStringList sheetNames() const override { return m_names; }

    SheetData sheet(int index) override
    {
        if (index < 0 || index >= m_names.size())
            throw SpreadsheetError(QStringLiteral("工作簿中没有这个工作表。"));
        // Shared strings load once, on the first sheet that is read. Each sheet's text limit then
        // starts at their total, so shared and sheet text together must stay under maxTextChars.
        loadSharedStrings();
        qint64 chars = m_sharedChars;
        CellCollector cells(&chars);
        readEntry(m_paths.at(index), [&](QXmlStreamReader &x) { readSheet(x, cells); }, true);
        return cells.finish(m_names.at(index));
    }

private:
    template<typename Fn>
    bool readEntry(const QString &path, Fn &&fn, bool required)
    {
        // An optional part that is missing returns false, and the caller keeps its defaults; a
        // required one throws.
        const QString actual = m_entries.value(path.toLower());
        if (actual.isEmpty() || !m_zip.setCurrentFile(actual)) {
            if (required)
                throw SpreadsheetError(kDamaged + QStringLiteral("缺少 ") + path + QStringLiteral("。"));
            return false;
        }
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            throw SpreadsheetError(kDamaged + QStringLiteral("无法解压 ") + path + QStringLiteral("。"));
        // The part is read whole (up to a limit) before it is parsed: a broken
        // stream then fails once instead of feeding the parser errors forever.
        QByteArray bytes;
        char chunk[1 << 16];
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            if (n < 0 || file.getZipError() != UNZ_OK)
                throw SpreadsheetError(kDamaged + QStringLiteral("无法解压 ") + path + QStringLiteral("。"));
            if (n == 0)
                break;
            // The cap is checked before each 64 KiB chunk is appended, so the buffer never grows
            // past maxPartBytes.
            if (bytes.size() + n > maxPartBytes)
                throw SpreadsheetError(QStringLiteral("工作簿太大，无法读取。"));
            bytes.append(chunk, n);
        }
        file.close();
        if (file.getZipError() != UNZ_OK)
            throw SpreadsheetError(kDamaged + QStringLiteral("无法解压 ") + path + QStringLiteral("。"));
        QXmlStreamReader x(bytes);
        fn(x);
        // An XML error found by fn is reported after it returns; a SpreadsheetError that fn throws
        // passes through unchanged.
        if (x.hasError())
            throw SpreadsheetError(kDamaged + path + QStringLiteral("：") + x.errorString());
        return true;
    }

    // A leading '/' means the archive root; any other target is relative to base. cleanPath folds
    // "..": base "xl/" with target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
    // "/xl/sharedStrings.xml" gives "xl/sharedStrings.xml".
    static QString resolveTarget(const QString &base, const QString &target)
    {
        if (target.startsWith(u'/'))
            return QDir::cleanPath(target.mid(1));
        return QDir::cleanPath(base + target);
    }

    // Id → target of a relationships part.
    QHash<QString, QString> readRels(const QString &path, QHash<QString, QString> *types = nullptr)
    {
        QHash<QString, QString> out;
        readEntry(path, [&](QXmlStreamReader &x) {
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"Relationship") {
                    const auto a = x.attributes();
                    out.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
                    if (types)
                        types->insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString());
                }
            }
        }, false);
        return out;
    }

    void readWorkbook()
    {
        // The workbook part comes from the root relationship whose type ends in "/officeDocument",
        // and defaults to this path when none does.
        QString workbook = QStringLiteral("xl/workbook.xml");
        QHash<QString, QString> rootTypes;
        const auto root = readRels(QStringLiteral("_rels/.rels"), &rootTypes);
        for (auto it = rootTypes.cbegin(); it != rootTypes.cend(); ++it) {
            if (it.value().endsWith(u"/officeDocument"))
                workbook = resolveTarget(QString(), root.value(it.key()));
        }
        // base is the workbook's folder including its slash, e.g. "xl/", and its relationships sit
        // in "xl/_rels/workbook.xml.rels". For a workbook with no folder, slash is -1, base is
        // empty and the whole name is kept.
        const qsizetype slash = workbook.lastIndexOf(u'/');
        const QString base = slash >= 0 ? workbook.left(slash + 1) : QString();
        const QString relsPath = base + QStringLiteral("_rels/") + workbook.mid(slash + 1)
            + QStringLiteral(".rels");
        QHash<QString, QString> types;
        const auto rels = readRels(relsPath, &types);
        for (auto it = types.cbegin(); it != types.cend(); ++it) {
            if (it.value().endsWith(u"/sharedStrings"))
                m_sharedPath = resolveTarget(base, rels.value(it.key()));
        }
        // The shared strings default to the workbook's folder when no relationship names them.
        if (m_sharedPath.isEmpty())
            m_sharedPath = base + QStringLiteral("sharedStrings.xml");

        readEntry(workbook, [&](QXmlStreamReader &x) {
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"sheet") {
                    const auto a = x.attributes();
                    QString id;
                    for (const auto &attr : a) {
                        // The relationship id is matched by local name alone, whatever prefix the
                        // attribute carries.
                        if (attr.name() == u"id")
                            id = attr.value().toString();
                    }
                    QString target = rels.value(id);
                    // A sheet whose id no relationship resolves gets a path from its position: the
                    // third sheet tries "worksheets/sheet3.xml".
                    if (target.isEmpty())
                        target = QStringLiteral("worksheets/sheet%1.xml").arg(m_names.size() + 1);
                    m_names << a.value(QLatin1String("name")).toString();
                    m_paths << resolveTarget(base, target);
                }
            }
        }, true);
        if (m_names.isEmpty())
            throw SpreadsheetError(kDamaged + QStringLiteral("工作簿中没有工作表。"));
    }

    // The text of an <si> or <is> element: its <t> parts, phonetic runs left out.
    static QString richText(QXmlStreamReader &x)
    {
        QString text;
        // Reading stops at the end tag named like the opening one, so the same routine serves <si>
        // and <is>. Its <t> runs are joined, so two runs "사" and "과" give "사과".
        const QString end = x.name().toString();
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == end)
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == u"rPh")
                x.skipCurrentElement();
            else if (x.name() == u"t")
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        return text;
    }

    void loadSharedStrings()
    {
        if (m_sharedLoaded)
            return;
        // The flag is set before reading. A missing part leaves the list empty, and "s" cells then
        // read as empty.
        m_sharedLoaded = true;
        readEntry(m_sharedPath, [&](QXmlStreamReader &x) {
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"si") {
                    m_shared << richText(x);
                    m_sharedChars += m_shared.last().size();
                    if (m_sharedChars > SpreadsheetLimits::maxTextChars)
                        throw SpreadsheetError(QStringLiteral("工作簿太大，无法读取。"));
                }
            }
        }, false);
    }

    void readSheet(QXmlStreamReader &x, CellCollector &cells)
    {
        qint64 row = -1;
        qint64 column = -1;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"row") {
                bool ok = false;
                const qint64 r = x.attributes().value(QLatin1String("r")).toLongLong(&ok);
                // A row without a usable r attribute follows the previous row, and the first such
                // row is row 0. column resets to -1 so that cells without a reference count from
                // column 0.
                row = ok && r > 0 ? r - 1 : row + 1;
                column = -1;
                if (row >= SpreadsheetLimits::maxRows)
                    throw SpreadsheetError(QStringLiteral("工作表的单元格位置超出范围，无法读取。"));
            } else if (x.name() == u"c") {
                const auto a = x.attributes();
                qint64 r = 0;
                qint64 c = 0;
                // A cell without a readable reference takes the next column in its row. row is
                // raised to 0 when no <row> came before the cell.
                if (parseReference(a.value(QLatin1String("r")), &r, &c)) {
                    row = r;
                    column = c;
                } else {
                    column += 1;
                    if (row < 0)
                        row = 0;
                }
                const QString type = a.value(QLatin1String("t")).toString();
                QString value;
                QString inlineText;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isEndElement() && x.name() == u"c")
                        break;
                    if (!x.isStartElement())
                        continue;
                    // Only <v> and <is> are kept; anything else, such as a formula, is skipped. A
                    // formula cell therefore yields its stored value.
                    if (x.name() == u"v")
                        value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                    else if (x.name() == u"is")
                        inlineText = richText(x);
                    else
                        x.skipCurrentElement();
                }
                cells.add(row, column, cellText(type, value, inlineText));
            }
        }
    }

    QString cellText(const QString &type, const QString &value, const QString &inlineText) const
    {
        if (type == u"s") {
            bool ok = false;
            const qint64 i = value.trimmed().toLongLong(&ok);
            // A shared-string index that is not a number or is out of range gives an empty cell
            // rather than an error.
            return ok && i >= 0 && i < m_shared.size() ? m_shared.at(i) : QString();
        }
        if (type == u"inlineStr")
            return inlineText.isEmpty() ? value : inlineText;
        // A boolean is "1" or "true" for True and anything else for False. An empty value gives an
        // empty cell.
        if (type == u"b") {
            if (value.isEmpty())
                return {};
            return value.trimmed() == u"1" || value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0
                ? QStringLiteral("True")
                : QStringLiteral("False");
        }
        // Numbers, formula strings and any other type come out as the raw <v> text.
        return value;
    }

    QByteArray m_data;
    QBuffer m_buffer;
    QuaZip m_zip;
    QHash<QString, QString> m_entries; // lower-case name → name in the archive
    QStringList m_names;
    QStringList m_paths;
    QString m_sharedPath;
    QStringList m_shared;
    qint64 m_sharedChars = 0;
    bool m_sharedLoaded = false;
};

// ---------------------------------------------------------------- csv / tsv

class DelimitedWorkbook : public Workbook
{
public:
    DelimitedWorkbook(const QByteArray &data, QChar separator, const QString &name)
        : m_name(name)
    {
        // The data is decoded as UTF-8 first. GB18030 replaces that text only when UTF-8 fails and
        // GB18030 decodes without error; otherwise the UTF-8 result, errors and all, is kept.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(data);
        if (utf8.hasError()) {
            // Spreadsheet programs on Chinese systems save CSV in GB18030.
            QStringDecoder gb("GB18030");
            if (gb.isValid()) {
                const QString other = gb.decode(data);
                if (!gb.hasError())
                    text = other;
            }
        }
        // A leading byte-order mark would otherwise become part of cell A1.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        parse(text, separator);
    }

    QStringList sheetNames() const override { return {m_name}; }
    SheetData sheet(int index) override
    {
        if (index != 0)
            throw SpreadsheetError(QStringLiteral("工作簿中没有这个工作表。"));
        // The file is parsed once, in the constructor; each call returns a fresh copy.
        SheetData copy = m_sheet;
        copy.name = m_name;
        return copy;
    }

private:
    void parse(const QString &text, QChar separator)
    {
        qint64 chars = 0;
        CellCollector cells(&chars);
        qint64 row = 0;
        qint64 column = 0;
        QString field;
        bool quoted = false;
        bool fieldStarted = false;
        const qsizetype n = text.size();
        // Inside quotes every character, separators and line breaks included, belongs to the
        // field. A quote opens a field only as its first character, so ab"c stays ab"c.
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = text[i];
            if (quoted) {
                if (ch == u'"') {
                    // A doubled quote inside quotes is one literal quote: "b ""c""" reads as b
                    // "c". A single quote closes the quoting, and any text after it joins the same
                    // field.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += ch;
                }
                continue;
            }
            if (ch == u'"' && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
            } else if (ch == separator) {
                cells.add(row, column, field);
                field.clear();
                fieldStarted = false;
                ++column;
            } else if (ch == u'\n' || ch == u'\r') {
                cells.add(row, column, field);
                field.clear();
                fieldStarted = false;
                // CRLF counts as one break and a lone CR as another. A blank line still advances
                // the row, so it leaves an empty row in the grid.
                if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                    ++i;
                ++row;
                column = 0;
            } else {
                field += ch;
                fieldStarted = true;
            }
        }
        // The last field is flushed here, since the text may end without a line break; after a
        // final newline this field is empty and adds nothing.
        cells.add(row, column, field);
        m_sheet = cells.finish(m_name);
    }

    QString m_name;
    SheetData m_sheet;
};

// ---------------------------------------------------------------- xls

class XlsWorkbook : public Workbook
{
public:
    explicit XlsWorkbook(const QString &path)
    {
        const QByteArray native = QFile::encodeName(path);
        // A failed open can still leave a handle, which is closed. The destructor does not run
        // when a constructor throws, so each error path below calls close() itself.
        if (freexl_open(native.constData(), &m_handle) != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            throw SpreadsheetError(kDamaged + QStringLiteral("不是有效的 .xls 文件。"));
        }
        unsigned int info = 0;
        // A workbook marked as password-protected is refused before any sheet is read.
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
            && info == FREEXL_BIFF_OBFUSCATED) {
            close();
            throw SpreadsheetError(QStringLiteral("工作簿设有密码保护，无法读取。"));
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
            close();
            throw SpreadsheetError(kDamaged + QStringLiteral("工作簿中没有工作表。"));
        }
        // Sheet indexes are passed to freexl as unsigned short, hence the limit. A sheet whose
        // name cannot be read is called "Sheet" plus its 1-based position.
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, (unsigned short)i, &name) != FREEXL_OK)
                name = nullptr;
            m_names << (name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1));
        }
    }
    ~XlsWorkbook() override { close(); }

    QStringList sheetNames() const override { return m_names; }

    SheetData sheet(int index) override
    {
        if (index < 0 || index >= m_names.size())
            throw SpreadsheetError(QStringLiteral("工作簿中没有这个工作表。"));
        // freexl reads cells of the selected sheet only, so selection comes before the dimensions
        // and cell reads.
        if (freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK)
            throw SpreadsheetError(kDamaged + QStringLiteral("无法选择工作表。"));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
            throw SpreadsheetError(kDamaged + QStringLiteral("无法读取工作表的大小。"));
        qint64 chars = 0;
        CellCollector cells(&chars);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell freexl cannot read is skipped, leaving an empty slot in the grid.
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    continue;
                cells.add(r, c, cellText(v));
            }
        }
        return cells.finish(m_names.at(index));
    }

private:
    static QString cellText(const FreeXL_CellValue &v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            // Fifteen significant digits drop binary noise: 0.30000000000000004 prints as "0.3".
            return QString::number(v.value.double_value, 'g', 15);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            // freexl hands text, dates and times over as UTF-8 text. Blank and other cells give
            // empty strings, which the collector drops.
            return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        default:
            return {};
        }
    }

    void close()
    {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }

    const void *m_handle = nullptr;
    QStringList m_names;
};

QByteArray readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SpreadsheetError(QStringLiteral("无法打开文件：") + path);
    const QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        throw SpreadsheetError(QStringLiteral("无法读取文件：") + path);
    return data;
}

} // namespace

int columnFromLetters(const QString &letters)
{
    if (letters.isEmpty())
        return -1;
    qint64 col = 0;
    // The same bijective base 26 as in cell references: "A" gives 0, "Z" gives 25, "AA" gives 26.
    // Non-ASCII letters or a column past maxColumns give -1.
    for (QChar ch : letters) {
        if (!ch.isLetter() || ch.unicode() >= 128)
            return -1;
        col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
        if (col > SpreadsheetLimits::maxColumns)
            return -1;
    }
    return int(col - 1);
}

WorkbookFormat workbookFormat(const QString &path)
{
    // The suffix is compared in upper case, so "Words.csv" and "WORDS.CSV" both read as CSV. Any
    // other suffix, or none, is tried as .xls.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == u"XLSX")
        return WorkbookFormat::Xlsx;
    if (suffix == u"CSV")
        return WorkbookFormat::Csv;
    if (suffix == u"TSV")
        return WorkbookFormat::Tsv;
    return WorkbookFormat::Xls;
}

QString workbookFileFilter()
{
    return QStringLiteral("Excel 工作簿 (*.xls *.xlsx *.XLS *.XLSX);;"
                          "文本表格 (*.csv *.tsv *.CSV *.TSV);;"
                          "所有文件 (*)");
}

std::unique_ptr<Workbook> openXlsx(const QByteArray &data)
{
    return std::make_unique<XlsxWorkbook>(data);
}

std::unique_ptr<Workbook> openDelimited(const QByteArray &data, QChar separator, const QString &sheetName)
{
    return std::make_unique<DelimitedWorkbook>(data, separator, sheetName);
}

std::unique_ptr<Workbook> openXls(const QString &path)
{
    return std::make_unique<XlsWorkbook>(path);
}

std::unique_ptr<Workbook> openWorkbook(const QString &path)
{
    // Only the xls reader takes the path, because freexl opens the file itself; the others get the
    // whole file in memory. A CSV or TSV sheet is named after the file without its last suffix:
    // "lesson.one.csv" gives "lesson.one".
    const QFileInfo info(path);
    if (!info.isFile())
        throw SpreadsheetError(QStringLiteral("文件不存在：") + path);
    switch (workbookFormat(path)) {
    case WorkbookFormat::Xlsx:
        return openXlsx(readWhole(path));
    case WorkbookFormat::Csv:
        return openDelimited(readWhole(path), u',', info.completeBaseName());
    case WorkbookFormat::Tsv:
        return openDelimited(readWhole(path), u'\t', info.completeBaseName());
    case WorkbookFormat::Xls:
        break;
    }
    return openXls(path);
}

} // namespace vezi
