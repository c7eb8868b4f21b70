#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vezi::tools {

// A picture of the bundled data, kept as an SVG file and drawn by Qt Svg at
// its own size.  The root element must give width and height in whole
// pixels (an optional "px" is allowed), since the pictures are stored at
// exactly that size.  What Qt Svg cannot read or would quietly leave out or
// paint black (malformed XML, an element it does not draw, a colour it does
// not know, a reference to no element) is an error, so a mistake stops the
// data build instead of changing a picture.  An <image> must be embedded as
// a data: URL: a picture never reads another file.
class SvgPicture
{
public:
    static constexpr int MaxSide = 4096;

    // Reads and checks a whole file; an error names the file and, where
    // there is one, the line.
    bool load(const QString &path, QString *error);
    bool parse(const QByteArray &svg, const QString &sourceName, QString *error);

    QSize size() const { return m_size; }
    // Whether the picture draws text (which needs a QGuiApplication).
    bool drawsText() const { return m_drawsText; }

    // Draws the picture on a transparent canvas of size().
    bool render(QImage *image, QString *error) const;

    // Image files with fixed metadata, so equal pictures give equal bytes.
    static QByteArray encodePng(const QImage &image);
    // Composited on white, as JPEG has no transparency.
    static QByteArray encodeJpeg(const QImage &image, int quality = 90);

private:
    void clear();

    QByteArray m_svg;
    QSize m_size;
    bool m_drawsText = false;
    QString m_source;
};

} // namespace vezi::tools
