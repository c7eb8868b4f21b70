/*
 * Parses a small line-based drawing language and paints it with QPainter into an image. parse
 * (reached through load for files) expects a "size W H" line first and then turns each further
 * line into an Op through parseLine, which checks its field count, numbers, colours and positive
 * sizes; any failure clears the script. render replays the Ops in order on a transparent canvas of
 * that size, so later instructions paint over earlier ones. encodePng and encodeJpeg turn the
 * result into file bytes marked as 96 dpi.
 */
#include "DrawingScript.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

#include <cstdlib>

namespace vezi::tools {

namespace {

// Upper bound of each canvas side, also used as the width and height of the box text is laid out
// in.
constexpr int kMaxCanvas = 4096;
// Every number in a script must lie within plus or minus this; for example 100001 is rejected.
constexpr int kMaxCoordinate = 100000;
// Largest dot count a scatter instruction may ask for.
constexpr int kMaxScatter = 20000;
constexpr int kDotsPerMeter = 3780; // 96 dpi

// Accepts #RRGGBB, made fully opaque (#336699 gives 0xFF336699), or #AARRGGBB read alpha first, so
// #80FF0000 is half-transparent red; anything else leaves *color unchanged and returns false.
bool parseColor(const QString &text, QColor *color)
{
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!hex.match(text).hasMatch())
        return false;
    const uint value = text.mid(1).toUInt(nullptr, 16);
    if (text.size() == 7)
        *color = QColor::fromRgb(QRgb(0xFF000000u | value));
    else
        *color = QColor::fromRgba(QRgb(value));
    return true;
}

// Leaves *value untouched unless text is an integer within kMaxCoordinate.
bool parseInt(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || std::abs(v) > kMaxCoordinate)
        return false;
    *value = v;
    return true;
}

} // namespace

bool DrawingScript::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": cannot read: ") + file.errorString();
        return false;
    }
    // Only the file name, not the whole path, names the script in the messages of parse and
    // render.
    return parse(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName(), error);
}

// Lets render refuse a script with text before painting when no QGuiApplication exists.
bool DrawingScript::drawsText() const
{
    for (const Op &op : m_ops)
        if (op.kind == Kind::Text)
            return true;
    return false;
}

// Fills *op from one script line or sets *why; parse adds the script name and line number to why.
bool DrawingScript::parseLine(const QString &line, Op *op, QString *why) const
{
    // "text" keeps the rest of the line, spaces included.
    if (line.startsWith(QStringLiteral("text "))) {
        // Split on single spaces without simplifying, so the text keeps runs of spaces: text 10 20
        // 16 #000000 Hello  world gives n = {10, 20, 16} and the text "Hello  world"; a double
        // space among the numbers gives an empty field that fails parseInt.
        QStringList f = line.split(u' ');
        if (f.size() < 6) {
            *why = QStringLiteral("text needs X Y SIZE COLOUR TEXT");
            return false;
        }
        op->kind = Kind::Text;
        op->n.resize(3);
        for (int i = 0; i < 3; ++i) {
            if (!parseInt(f[i + 1], &op->n[size_t(i)])) {
                *why = QStringLiteral("not a number: ") + f[i + 1];
                return false;
            }
        }
        if (op->n[2] <= 0) {
            *why = QStringLiteral("the text size must be positive");
            return false;
        }
        if (!parseColor(f[4], &op->color)) {
            *why = QStringLiteral("not a colour: ") + f[4];
            return false;
        }
        op->text = f.mid(5).join(u' ');
        return true;
    }

    // Every other instruction ignores extra whitespace: its fields are the name, its numbers, then
    // its colours and, for gradient, a direction.
    const QStringList f = line.simplified().split(u' ');
    const QString name = f.first();
    // Each row gives the expected number count (or -1 for x y pairs with at least minPoints points
    // followed by extra numbers), how many colours follow the numbers, and whether a direction
    // closes the line.
    static const struct
    {
        const char *name;
        Kind kind;
        int numbers; // -1: a point list
        int extra;   // numbers after the points
        int minPoints;
        int colors;
        bool direction;
    } table[] = {
        {"fill", Kind::Fill, 0, 0, 0, 1, false},
        {"rect", Kind::Rect, 4, 0, 0, 1, false},
        {"roundrect", Kind::RoundRect, 5, 0, 0, 1, false},
        {"ellipse", Kind::Ellipse, 4, 0, 0, 1, false},
        {"line", Kind::Line, 5, 0, 0, 1, false},
        {"polyline", Kind::Polyline, -1, 1, 2, 1, false},
        {"polygon", Kind::Polygon, -1, 0, 3, 1, false},
        {"pie", Kind::Pie, 6, 0, 0, 1, false},
        {"arc", Kind::Arc, 7, 0, 0, 1, false},
        {"gradient", Kind::Gradient, 4, 0, 0, 2, true},
        {"radial", Kind::Radial, 3, 0, 0, 2, false},
        {"scatter", Kind::Scatter, 7, 0, 0, 1, false},
    };
    for (const auto &sig : table) {
        if (name != QLatin1String(sig.name))
            continue;
        op->kind = sig.kind;
        const int trailing = sig.colors + (sig.direction ? 1 : 0);
        // Everything between the name and the trailing fields counts as numbers; polyline 0 0 10
        // 10 2 #FF0000 has 7 fields and 1 trailing, so 5 numbers, at least 2*2+1, leaving an even
        // 4 for two points plus a line width.
        const int numberCount = int(f.size()) - 1 - trailing;
        if (sig.numbers >= 0 ? numberCount != sig.numbers
                             : (numberCount < sig.minPoints * 2 + sig.extra
                                || (numberCount - sig.extra) % 2 != 0)) {
            *why = QStringLiteral("wrong number of fields for ") + name;
            return false;
        }
        op->n.resize(size_t(numberCount));
        for (int i = 0; i < numberCount; ++i) {
            if (!parseInt(f[i + 1], &op->n[size_t(i)])) {
                *why = QStringLiteral("not a number: ") + f[i + 1];
                return false;
            }
        }
        // The colours sit right after the numbers, and gradient's direction is the last field.
        const int firstColor = 1 + numberCount;
        if (!parseColor(f[firstColor], &op->color)) {
            *why = QStringLiteral("not a colour: ") + f[firstColor];
            return false;
        }
        if (sig.colors == 2 && !parseColor(f[firstColor + 1], &op->color2)) {
            *why = QStringLiteral("not a colour: ") + f[firstColor + 1];
            return false;
        }
        if (sig.direction) {
            const QString dir = f.last();
            if (dir != u"vertical" && dir != u"horizontal") {
                *why = QStringLiteral("the direction must be vertical or horizontal");
                return false;
            }
            op->vertical = dir == u"vertical";
        }
        // Sizes that must be positive.
        auto positive = [&](size_t i, const char *what) {
            if (op->n[i] > 0)
                return true;
            *why = QStringLiteral("%1 must be positive").arg(QLatin1String(what));
            return false;
        };
        switch (op->kind) {
        case Kind::Rect:
        case Kind::RoundRect:
        case Kind::Ellipse:
        case Kind::Pie:
        case Kind::Arc:
        case Kind::Gradient:
            if (!positive(2, "the width") || !positive(3, "the height"))
                return false;
            break;
        case Kind::Radial:
            if (!positive(2, "the radius"))
                return false;
            break;
        case Kind::Scatter:
            if (!positive(0, "the count") || !positive(3, "the width") || !positive(4, "the height")
                || !positive(5, "the dot size"))
                return false;
            if (op->n[0] > kMaxScatter) {
                *why = QStringLiteral("at most %1 dots").arg(kMaxScatter);
                return false;
            }
            break;
        default:
            break;
        }
        // The line width is the last number of line, polyline and arc.
        if ((op->kind == Kind::Line || op->kind == Kind::Polyline || op->kind == Kind::Arc)
            && !positive(op->n.size() - 1, "the line width"))
            return false;
        return true;
    }
    *why = QStringLiteral("unknown instruction: ") + name;
    return false;
}

bool DrawingScript::parse(const QString &text, const QString &sourceName, QString *error)
{
    m_source = sourceName;
    m_size = QSize();
    m_ops.clear();
    // Lines are split on \n with a trailing \r dropped, so CRLF files parse too; lineNo counts
    // skipped lines as well, so messages point at the right line of the file.
    const QStringList lines = text.split(u'\n');
    int lineNo = 0;
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A comment must start with # in the first column; an indented # line is parsed as an
        // instruction.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Clears the size and ops so a failed parse leaves no half-read script, and formats the
        // reason as name:line: why.
        auto fail = [&](const QString &why) {
            *error = QStringLiteral("%1:%2: %3").arg(sourceName).arg(lineNo).arg(why);
            m_size = QSize();
            m_ops.clear();
            return false;
        };
        // The first instruction fixes the canvas, W and H each 1 to kMaxCanvas; until it is seen
        // m_size stays invalid.
        if (!m_size.isValid()) {
            const QStringList f = line.simplified().split(u' ');
            int w = 0;
            int h = 0;
            if (f.size() != 3 || f[0] != u"size" || !parseInt(f[1], &w) || !parseInt(f[2], &h))
                return fail(QStringLiteral("the first instruction must be \"size W H\""));
            if (w <= 0 || h <= 0 || w > kMaxCanvas || h > kMaxCanvas)
                return fail(QStringLiteral("the canvas must be 1 … %1 pixels each way").arg(kMaxCanvas));
            m_size = QSize(w, h);
            continue;
        }
        if (line.startsWith(QStringLiteral("size ")))
            return fail(QStringLiteral("a second size instruction"));
        Op op;
        QString why;
        if (!parseLine(line, &op, &why))
            return fail(why);
        m_ops.push_back(std::move(op));
    }
    // A script of only blank and comment lines never sets a size.
    if (!m_size.isValid()) {
        *error = sourceName + QStringLiteral(": the script is empty");
        return false;
    }
    return true;
}

bool DrawingScript::render(QImage *image, QString *error) const
{
    if (!m_size.isValid()) {
        *error = m_source + QStringLiteral(": nothing to draw");
        return false;
    }
    // Fonts and text layout need a QGuiApplication, so this is checked before anything is drawn.
    if (drawsText() && !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = m_source + QStringLiteral(": drawing text needs a QGuiApplication");
        return false;
    }
    // The canvas starts fully transparent, so unpainted areas stay transparent in a PNG.
    QImage canvas(m_size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                     | QPainter::SmoothPixmapTransform);
    // Line-style instructions draw only an outline with round caps and joins, while solid shapes
    // below use no pen, so they cover exactly their geometry.
    auto stroke = [&p](const QColor &c, int width) {
        QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    auto solid = [&p](const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    };
    // Builds points from x y pairs among the first count numbers; polyline passes n.size() - 1 so
    // its trailing width is not read as a coordinate.
    auto points = [](const std::vector<int> &n, size_t count) {
        QPolygonF poly;
        for (size_t i = 0; i + 1 < count; i += 2)
            poly << QPointF(n[i], n[i + 1]);
        return poly;
    };
    for (const Op &op : m_ops) {
        const auto &n = op.n;
        switch (op.kind) {
        case Kind::Fill:
            p.fillRect(canvas.rect(), op.color);
            break;
        case Kind::Rect:
            p.fillRect(QRect(n[0], n[1], n[2], n[3]), op.color);
            break;
        case Kind::RoundRect:
            solid(op.color);
            p.drawRoundedRect(QRectF(n[0], n[1], n[2], n[3]), n[4], n[4]);
            break;
        case Kind::Ellipse:
            solid(op.color);
            p.drawEllipse(QRectF(n[0], n[1], n[2], n[3]));
            break;
        case Kind::Line:
            stroke(op.color, n[4]);
            p.drawLine(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
            break;
        case Kind::Polyline:
            stroke(op.color, n.back());
            p.drawPolyline(points(n, n.size() - 1));
            break;
        case Kind::Polygon:
            solid(op.color);
            p.drawPolygon(points(n, n.size()));
            break;
        case Kind::Pie:
            solid(op.color);
            // Script angles are degrees while QPainter counts sixteenths, so pie 0 0 100 100 90
            // 180 passes 1440 and 2880: start at 90° and sweep 180°.
            p.drawPie(QRectF(n[0], n[1], n[2], n[3]), n[4] * 16, n[5] * 16);
            break;
        case Kind::Arc:
            stroke(op.color, n[6]);
            p.drawArc(QRectF(n[0], n[1], n[2], n[3]), n[4] * 16, n[5] * 16);
            break;
        case Kind::Gradient: {
            const QRectF r(n[0], n[1], n[2], n[3]);
            QLinearGradient g(r.topLeft(), op.vertical ? r.bottomLeft() : r.topRight());
            g.setColorAt(0, op.color);
            g.setColorAt(1, op.color2);
            p.fillRect(r, g);
            break;
        }
        case Kind::Radial: {
            // Colour runs from color at the centre to color2 at radius n[2], painted as a circle
            // of that radius.
            QRadialGradient g(QPointF(n[0], n[1]), n[2]);
            g.setColorAt(0, op.color);
            g.setColorAt(1, op.color2);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(n[0], n[1]), n[2], n[2]);
            break;
        }
        case Kind::Scatter: {
            solid(op.color);
            // A small linear congruential generator keeps the dots the same
            // on every machine and every run.
            quint32 state = quint32(n[6]) * 2654435761u + 1u;
            auto next = [&state]() {
                state = state * 1664525u + 1013904223u;
                return state >> 8;
            };
            for (int i = 0; i < n[0]; ++i) {
                // Each dot centre lies in x to x + width - 1 and y to y + height - 1; width and
                // height were checked positive, so the modulo never divides by zero.
                const double x = n[1] + double(next() % quint32(n[3]));
                const double y = n[2] + double(next() % quint32(n[4]));
                p.drawEllipse(QPointF(x, y), n[5] / 2.0, n[5] / 2.0);
            }
            break;
        }
        case Kind::Text: {
            QFont font;
            // A list of families to try in turn, CJK ones first.
            font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK KR"),
                              QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
            font.setPixelSize(n[2]);
            font.setStyleStrategy(QFont::PreferAntialias);
            p.setFont(font);
            p.setPen(op.color);
            // A box as large as the largest canvas with TextDontClip anchors the text at its
            // top-left point and never cuts it off.
            p.drawText(QRect(n[0], n[1], kMaxCanvas, kMaxCanvas),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, op.text);
            break;
        }
        }
    }
    // Ending the painter finishes all painting before the canvas is copied out.
    p.end();
    *image = canvas;
    return true;
}

// Returns empty bytes when writing fails, so callers can test isEmpty; the copy takes the 96 dpi
// marking without touching image.
QByteArray DrawingScript::encodePng(const QImage &image)
{
    QImage copy = image;
    copy.setDotsPerMeterX(kDotsPerMeter);
    copy.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(copy))
        return {};
    return bytes;
}

QByteArray DrawingScript::encodeJpeg(const QImage &image, int quality)
{
    // JPEG has no alpha, so the image is drawn over white first and transparent areas come out
    // white.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    flat.setDotsPerMeterX(kDotsPerMeter);
    flat.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // quality goes straight to QImageWriter, which takes 0 to 100.
    writer.setQuality(quality);
    if (!writer.write(flat))
        return {};
    return bytes;
}

} // namespace vezi::tools
