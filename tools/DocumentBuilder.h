#pragma once

#include <QString>
#include <functional>

namespace vezi::tools {

// Builds the document database GData.dat (opened as Grammar) from
// content/documents: the table of contents Introduction_TV (Key, Parent,
// List) and the documents Introduction_Data (Title, Data).  A document is an
// HTML fragment for Qt's rich-text engine; each <img src="pic:NAME"> is drawn
// from pictures/NAME.svg and embedded as a PNG data: URL, so the stored
// document is self-contained.
class DocumentBuilder
{
public:
    using Log = std::function<void(const QString &)>;

    explicit DocumentBuilder(Log log);

    // contentDir is the content folder (tree.tsv names documents relative
    // to it); the tree and pictures live in contentDir/documents.
    bool build(const QString &contentDir, const QString &outFile, QString *error);

    // Replaces every pic: source of html by the PNG of its SVG picture in
    // picturesDir; *error names the document and the picture on failure.
    static bool embedPictures(QString *html, const QString &picturesDir, const QString &documentName,
                              QString *error);

private:
    Log m_log;
};

} // namespace vezi::tools
