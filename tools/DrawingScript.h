#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace vezi::tools {

// A picture described by a small text script, one instruction a line, drawn
// with QPainter.  Coordinates and sizes are integer pixels (origin top left),
// angles degrees counter-clockwise from three o'clock, colours #RRGGBB or
// #AARRGGBB; fields are separated by spaces.  The first instruction is
// "size W H"; the others draw in file order:
//
//   fill C                              whole canvas
//   rect X Y W H C                      filled rectangle
//   roundrect X Y W H R C               filled rectangle with corners of radius R
//   ellipse X Y W H C                   filled ellipse inside the rectangle
//   line X1 Y1 X2 Y2 WIDTH C            straight line with round ends
//   polyline X1 Y1 … XN YN WIDTH C      open path through N ≥ 2 points
//   polygon X1 Y1 … XN YN C             filled polygon of N ≥ 3 points
//   pie X Y W H START SPAN C            filled slice of the ellipse
//   arc X Y W H START SPAN WIDTH C      stroke along the ellipse
//   gradient X Y W H C1 C2 vertical|horizontal   rectangle shading C1 → C2
//   radial CX CY R C1 C2                disc shading from C1 (centre) to C2 (rim)
//   scatter N X Y W H D SEED C          N dots of diameter D at repeatable
//                                       pseudo-random places inside the rectangle
//   text X Y SIZE C TEXT…               the rest of the line, SIZE pixels high,
//                                       top-left corner at (X, Y), CJK sans-serif
//
// Blank lines and lines starting with "#" are skipped.
class DrawingScript
{
public:
    // Reads and checks a whole script; an error names "file:line".
    bool load(const QString &path, QString *error);
    bool parse(const QString &text, const QString &sourceName, QString *error);

    QSize size() const { return m_size; }
    // Whether the script draws text (which needs a QGuiApplication).
    bool drawsText() const;

    // Draws the script on a transparent canvas of size().
    bool render(QImage *image, QString *error) const;

    // Image files with fixed metadata, so equal pictures give equal bytes.
    static QByteArray encodePng(const QImage &image);
    // Composited on white, as JPEG has no transparency.
    static QByteArray encodeJpeg(const QImage &image, int quality = 90);

private:
    enum class Kind {
        Fill, Rect, RoundRect, Ellipse, Line, Polyline, Polygon, Pie, Arc, Gradient, Radial,
        Scatter, Text
    };
    struct Op
    {
        Kind kind = Kind::Fill;
        std::vector<int> n;
        QColor color;
        QColor color2;
        bool vertical = true;
        QString text;
    };
    bool parseLine(const QString &line, Op *op, QString *why) const;

    QSize m_size;
    std::vector<Op> m_ops;
    QString m_source;
};

} // namespace vezi::tools
