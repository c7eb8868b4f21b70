/*
 * Builds .xlsx workbooks in memory. xlsxEntries turns a list of XlsxSheet into the package parts:
 * content types, relationships, the workbook, one worksheet per sheet and a shared-string table.
 * zipEntries packs those parts into a ZIP held in a QByteArray through QuaZip, and writeFile saves
 * the bytes. The shared-string list and its lookup hash are filled while the sheets are written,
 * so the string table is produced after every sheet and a string repeated across sheets gets one
 * index. wordSheet supplies a ready three-column word list.
 */
#pragma once

// Writes small .xlsx workbooks for tests and benchmarks.  A cell text picks
// its kind by prefix: "#n:" number, "#b:" truth value, "#i:" inline string,
// "" an absent cell, anything else a shared string.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace vezi::test {

struct XlsxSheet
{
    QString name;
    // Each inner list is one row, and a text's position in it gives the column, starting at A.
    QList<QStringList> rows;
    QByteArray rawXml; // used instead of rows when set
};

// Escapes the four characters that matter in element text and in double-quoted attributes. '&' is
// replaced first so the entities added afterwards are not escaped again.
inline QString xmlEscape(QString s)
{
    return s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;")).replace(u'"', QStringLiteral("&quot;"));
}

// Turns a zero-based column index into spreadsheet letters, with no zero digit. Example: column 27
// gives c=28, (28-1)%26=1 'B', then c=1 gives 'A' prepended, so "AB". Column 25 gives "Z" and
// column 26 gives "AA".
inline QString columnLetters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// Writes one worksheet. The caller passes the same `shared` and `index` for every sheet, so
// numbering continues across the whole workbook.
inline QByteArray sheetXml(const XlsxSheet &sheet, QStringList &shared, QHash<QString, int> &index)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    for (int r = 0; r < sheet.rows.size(); ++r) {
        // Row numbers in the file are one-based, so the first list row is row 1.
        x += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        const QStringList &row = sheet.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QString &v = row[c];
            // An empty text writes no <c> element, so the cell is absent rather than empty. Later
            // cells still get their own column letter because the reference is built from the loop
            // index.
            if (v.isEmpty())
                continue;
            const QString ref = columnLetters(c) + QString::number(r + 1);
            // For "#n:" and "#b:" the text after the prefix goes into <v> as it stands, unescaped.
            // Only inline and shared strings pass through xmlEscape.
            if (v.startsWith(QStringLiteral("#n:")))
                x += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, v.mid(3));
            else if (v.startsWith(QStringLiteral("#b:")))
                x += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(ref, v.mid(3));
            else if (v.startsWith(QStringLiteral("#i:")))
                x += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, xmlEscape(v.mid(3)));
            else {
                // The first time a string is seen it is appended and its position recorded, and
                // later sightings reuse it. Example: in wordSheet(2), the header takes 0 to 2, 단어1
                // takes 3 and 名 takes 4, and the second row's 名 reuses 4.
                int i = index.value(v, -1);
                if (i < 0) {
                    i = int(shared.size());
                    shared << v;
                    index.insert(v, i);
                }
                x += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(i);
            }
        }
        x += QStringLiteral("</row>");
    }
    x += QStringLiteral("</sheetData></worksheet>");
    return x.toUtf8();
}

// Entries of the archive by name; a null value leaves the entry out.
inline QByteArray zipEntries(const QList<QPair<QString, QByteArray>> &entries)
{
    // The QBuffer writes straight into `out`, so the archive bytes end up there.
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    // A failure to open the archive or any entry returns an empty array rather than a partial
    // archive.
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto &e : entries) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first)))
            return {};
        f.write(e.second);
        f.close();
    }
    // Closing writes the ZIP central directory into the buffer, so it must happen before `out` is
    // returned.
    zip.close();
    return out;
}

// Builds every part as a name and its bytes. Sheets that carry rawXml are copied unchanged but add
// no shared strings.
inline QList<QPair<QString, QByteArray>> xlsxEntries(const QList<XlsxSheet> &sheets)
{
    QStringList shared;
    QHash<QString, int> index;
    QList<QPair<QString, QByteArray>> entries;
    QString types = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    QString wb = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>");
    QString rels = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    // Sheet i gets sheetId, relationship id and file number i+1. For example, the second sheet is
    // rId2 and points at worksheets/sheet2.xml.
    for (int i = 0; i < sheets.size(); ++i) {
        const QString n = QString::number(i + 1);
        wb += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(xmlEscape(sheets[i].name), n);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(n);
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>").arg(n);
        entries << qMakePair(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                             sheets[i].rawXml.isNull() ? sheetXml(sheets[i], shared, index) : sheets[i].rawXml);
    }
    wb += QStringLiteral("</sheets></workbook>");
    // The shared-string relationship takes the next id after the sheets: with two sheets it is
    // rId3.
    const QString sstId = QStringLiteral("rId%1").arg(sheets.size() + 1);
    rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>").arg(sstId);
    types += QStringLiteral("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>");
    QString sst = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\" uniqueCount=\"%1\">").arg(shared.size());
    // xml:space="preserve" keeps any leading and trailing spaces in each string.
    for (const QString &s : shared)
        sst += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(xmlEscape(s));
    sst += QStringLiteral("</sst>");
    // Prepending in reverse order gives the final order: [Content_Types].xml, _rels/.rels, the
    // workbook, its relationships, the shared strings, then the sheets.
    entries.prepend(qMakePair(QStringLiteral("xl/sharedStrings.xml"), sst.toUtf8()));
    entries.prepend(qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8()));
    entries.prepend(qMakePair(QStringLiteral("xl/workbook.xml"), wb.toUtf8()));
    entries.prepend(qMakePair(QStringLiteral("_rels/.rels"),
                              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")));
    entries.prepend(qMakePair(QStringLiteral("[Content_Types].xml"), types.toUtf8()));
    return entries;
}

inline QByteArray makeXlsx(const QList<XlsxSheet> &sheets)
{
    return zipEntries(xlsxEntries(sheets));
}

// True only if the file opened and every byte was written; a short write returns false.
inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A word sheet: a header row, then rows "단어n", "名", "意思n".
inline XlsxSheet wordSheet(int dataRows, bool header = true)
{
    // With header set to false, the first row already holds data.
    XlsxSheet s{QStringLiteral("Sheet1"), {}, {}};
    if (header)
        s.rows << QStringList{QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")};
    // Example: wordSheet(2) gives three rows: the header, then 단어1/名/意思1, then 단어2/名/意思2.
    for (int i = 1; i <= dataRows; ++i)
        s.rows << QStringList{QStringLiteral("단어%1").arg(i), QStringLiteral("名"), QStringLiteral("意思%1").arg(i)};
    return s;
}

} // namespace vezi::test
