/*
 * Checks an SVG document in two passes and keeps it only if both pass, then draws and encodes it.
 * parse() first walks the XML itself to enforce rules it can report with a line number: a root
 * <svg> with pixel width and height, known elements, readable colours and embedded images. It then
 * loads the bytes into QSvgRenderer while SvgMessages captures Qt Svg's log output, and any
 * captured message fails the load. On success the bytes, size and text flag are stored. On failure
 * clear() leaves size() invalid, so render() refuses to draw; render() and the encoders turn a
 * stored picture into PNG or JPEG bytes.
 */
#include "SvgPicture.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace vezi::tools {

namespace {

// Both encoders stamp this same density on X and Y, so the output does not depend on the density
// the incoming image happened to carry.
constexpr int kDotsPerMeter = 3780; // 96 dpi

// Qt Svg reports what it cannot read or draw only as log messages (and
// then draws without it).  While one of these is alive those messages are
// collected instead of printed; other messages pass on unchanged.
class SvgMessages
{
public:
    // m_lock is declared first, so the mutex is held before s_current and the handler change. Only
    // one SvgMessages can be collecting at a time, and a second one blocks until the first is
    // destroyed.
    SvgMessages()
        : m_lock(&s_mutex)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&collect);
    }
    // The body restores the handler before the members are destroyed, and m_lock is destroyed
    // last. The mutex is therefore released only after s_current has been reset.
    ~SvgMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    SvgMessages(const SvgMessages &) = delete;
    SvgMessages &operator=(const SvgMessages &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    // Swallows only messages whose category starts with "qt.svg" and passes every other message to
    // the handler that was installed before. If no collector is active, nothing is forwarded.
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        SvgMessages *self = s_current;
        if (self && context.category && QByteArrayView(context.category).startsWith("qt.svg")) {
            self->m_messages << message;
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    static inline QMutex s_mutex;
    static inline SvgMessages *s_current = nullptr;
    QMutexLocker<QMutex> m_lock;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};

// Qt Svg's own messages name "<input>" for the file.
QString describe(const QString &sourceName, const QStringList &messages)
{
    // mid(7) keeps the colon after "<input>", so "<input>:12: bad" becomes "a.svg:12: bad".
    // Messages without that prefix get "a.svg: " in front.
    QStringList lines;
    for (const QString &m : messages)
        lines << (m.startsWith(u"<input>:") ? sourceName + m.mid(7) : sourceName + QStringLiteral(": ") + m);
    return lines.join(u'\n');
}

bool parseSide(const QString &text, int *side)
{
    // Accepts digits with an optional "px" and surrounding spaces. "120px" gives 120, while
    // "12.5", "12em" and an empty string fail.
    static const QRegularExpression pixels(QStringLiteral("^\\s*([0-9]+)\\s*(px)?\\s*$"));
    const QRegularExpressionMatch m = pixels.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    *side = m.captured(1).toInt(&ok);
    // toInt() fails on a value too large for int, and the range check rejects 0. A side must
    // therefore lie in 1 … MaxSide.
    return ok && *side >= 1 && *side <= SvgPicture::MaxSide;
}

// The elements Qt Svg draws (or reads for drawing); anything else it
// would silently leave out.
bool isKnownElement(QStringView name)
{
    static const QStringList known = {
        QStringLiteral("svg"), QStringLiteral("g"), QStringLiteral("defs"), QStringLiteral("title"),
        QStringLiteral("desc"), QStringLiteral("metadata"), QStringLiteral("a"), QStringLiteral("switch"),
        QStringLiteral("style"), QStringLiteral("use"), QStringLiteral("rect"), QStringLiteral("circle"),
        QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
        QStringLiteral("polygon"), QStringLiteral("path"), QStringLiteral("image"), QStringLiteral("text"),
        QStringLiteral("tspan"), QStringLiteral("textArea"), QStringLiteral("tbreak"),
        QStringLiteral("linearGradient"), QStringLiteral("radialGradient"), QStringLiteral("stop"),
        QStringLiteral("solidColor")};
    return known.contains(name);
}

// A paint or colour attribute Qt Svg understands; an unknown colour would
// be drawn as black or not at all.
bool isPaint(const QString &value)
{
    // Keywords, url(#id) references and rgb(...) are matched here. Anything else, such as
    // "#ff0000" or a colour name, is left to QColor after trimming.
    static const QRegularExpression special(
        QStringLiteral("^(none|currentColor|inherit|url\\(#[^)]+\\)|rgb\\([0-9%.,\\s]+\\))$"));
    const QString v = value.trimmed();
    return special.match(v).hasMatch() || QColor::isValidColor(v);
}

} // namespace

// m_source is deliberately kept. Callers set it, and render() uses it to name the file after a
// failed load.
void SvgPicture::clear()
{
    m_svg.clear();
    m_size = QSize();
    m_drawsText = false;
}

bool SvgPicture::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        // The source name is recorded even on failure, so a later render() error still names the
        // file.
        m_source = QFileInfo(path).fileName();
        *error = path + QStringLiteral(": cannot read: ") + file.errorString();
        return false;
    }
    return parse(file.readAll(), QFileInfo(path).fileName(), error);
}

bool SvgPicture::parse(const QByteArray &svg, const QString &sourceName, QString *error)
{
    clear();
    m_source = sourceName;
    // A line of 0 omits the line number. Every failure clears the stored picture, so a failed
    // parse never leaves an earlier picture in place.
    auto fail = [&](qint64 line, const QString &why) {
        *error = line > 0 ? QStringLiteral("%1:%2: %3").arg(sourceName).arg(line).arg(why)
                          : QStringLiteral("%1: %2").arg(sourceName, why);
        clear();
        return false;
    };

    // The XML first, for messages with a line number and for the checks Qt
    // Svg does not make.
    QXmlStreamReader xml(svg);
    QSize size;
    bool drawsText = false;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        // Only the first start element is the root. Its width and height become the canvas size,
        // and it still goes through the element and colour checks below.
        if (!sawRoot) {
            sawRoot = true;
            if (name != u"svg")
                return fail(xml.lineNumber(), QStringLiteral("the root element must be <svg>"));
            int width = 0;
            int height = 0;
            const QXmlStreamAttributes a = xml.attributes();
            if (!parseSide(a.value(QLatin1String("width")).toString(), &width)
                || !parseSide(a.value(QLatin1String("height")).toString(), &height))
                return fail(xml.lineNumber(),
                            QStringLiteral("<svg> needs width and height in whole pixels, 1 … %1 each")
                                .arg(MaxSide));
            size = QSize(width, height);
        }
        const QStringView space = xml.namespaceUri();
        // Elements in other namespaces, for example inside metadata, are not checked. Unprefixed
        // elements count as SVG.
        const bool svgElement = space.isEmpty() || space == u"http://www.w3.org/2000/svg";
        if (svgElement && !isKnownElement(name))
            return fail(xml.lineNumber(), QStringLiteral("Qt Svg does not draw <%1>").arg(name));
        if (name == u"text" || name == u"tspan" || name == u"textArea")
            drawsText = true;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            const QStringView attributeName = attribute.name();
            // Only unprefixed fill, stroke, stop-color, color and solid-color attributes are
            // checked here.
            if (attribute.namespaceUri().isEmpty()
                && (attributeName == u"fill" || attributeName == u"stroke" || attributeName == u"stop-color"
                    || attributeName == u"color" || attributeName == u"solid-color")
                && !isPaint(attribute.value().toString()))
                return fail(xml.lineNumber(), QStringLiteral("not a colour: %1=\"%2\"")
                                                  .arg(attributeName, attribute.value()));
        }
        if (name == u"image") {
            // Every picture carries all it shows, so the build reads no other file.
            const QXmlStreamAttributes a = xml.attributes();
            // A plain href is preferred over xlink:href. When neither is present the view is empty
            // and the data: check fails.
            const QStringView href = a.hasAttribute(QLatin1String("href"))
                                         ? a.value(QLatin1String("href"))
                                         : a.value(QStringLiteral("http://www.w3.org/1999/xlink"), QLatin1String("href"));
            if (!href.startsWith(u"data:"))
                return fail(xml.lineNumber(), QStringLiteral("an <image> must embed its picture as a data: URL"));
        }
    }
    // The loop also ends on a parse error, so malformed XML is reported here with the line where
    // reading stopped.
    if (xml.hasError())
        return fail(xml.lineNumber(), xml.errorString());
    // No start element was seen at all, which includes empty input and input with only a prolog or
    // comments.
    if (!sawRoot)
        return fail(0, QStringLiteral("the file is empty"));

    SvgMessages messages;
    QSvgRenderer renderer;
    const bool loaded = renderer.load(svg);
    // Any Qt Svg message fails the load, even one that is only a warning and even when load()
    // returned true.
    if (!messages.messages().isEmpty()) {
        clear();
        *error = describe(sourceName, messages.messages());
        return false;
    }
    if (!loaded || !renderer.isValid())
        return fail(0, QStringLiteral("Qt Svg cannot read the picture"));

    // Members are assigned only after every check has passed.
    m_svg = svg;
    m_size = size;
    m_drawsText = drawsText;
    return true;
}

bool SvgPicture::render(QImage *image, QString *error) const
{
    // Covers a picture that was never parsed and one whose parse failed.
    if (!m_size.isValid()) {
        *error = m_source + QStringLiteral(": nothing to draw");
        return false;
    }
    if (m_drawsText && !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = m_source + QStringLiteral(": drawing text needs a QGuiApplication");
        return false;
    }
    // The premultiplied ARGB canvas starts fully transparent, so the areas the SVG leaves undrawn
    // stay transparent in the PNG.
    QImage canvas(m_size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        SvgMessages messages;
        QSvgRenderer renderer(m_svg);
        QPainter p(&canvas);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                         | QPainter::SmoothPixmapTransform);
        // The target rectangle is the whole canvas at the size from the root element.
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(m_size)));
        p.end();
        // Messages raised while drawing also fail the render. *image is then left untouched.
        if (!messages.messages().isEmpty()) {
            *error = describe(m_source, messages.messages());
            return false;
        }
    }
    *image = canvas;
    return true;
}

QByteArray SvgPicture::encodePng(const QImage &image)
{
    // The density is set on a copy, so the caller's image keeps its own metadata.
    QImage copy = image;
    copy.setDotsPerMeterX(kDotsPerMeter);
    copy.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Returns an empty array if the PNG writer fails.
    if (!writer.write(copy))
        return {};
    return bytes;
}

QByteArray SvgPicture::encodeJpeg(const QImage &image, int quality)
{
    // Painting the image over opaque white flattens semi-transparent pixels against white before
    // the JPEG encoder sees them.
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
    // The quality is passed straight to QImageWriter; the header's default is 90.
    writer.setQuality(quality);
    if (!writer.write(flat))
        return {};
    return bytes;
}

} // namespace vezi::tools
