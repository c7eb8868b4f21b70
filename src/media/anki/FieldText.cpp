/*
 * Turns an Anki field's HTML into plain text for the library. It removes [sound:] tags and reduces
 * cloze markup to its answer. Tags are stripped, with line and block boundaries becoming "; "
 * separators, and character references are then decoded and white space collapsed. Other functions
 * list the sound file names a field refers to, detect images and clozes, and escape plain text
 * back into HTML. The entity table and the regular expressions are function-local statics, built
 * once on first use and shared by every call.
 */
#include "FieldText.h"

#include <QHash>
#include <QRegularExpression>

namespace vezi::anki {

namespace {

// The named references that turn up in notes; others stay as written.
const QHash<QString, char32_t> &namedEntities()
{
    // Only these names are decoded; an unlisted name such as "&euro;" stays as written.
    static const QHash<QString, char32_t> map{
        {QStringLiteral("amp"), U'&'},     {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},      {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},   {QStringLiteral("nbsp"), U' '},
        {QStringLiteral("middot"), U'·'},  {QStringLiteral("hellip"), U'…'},
        {QStringLiteral("mdash"), U'—'},   {QStringLiteral("ndash"), U'–'},
        {QStringLiteral("lsquo"), U'‘'},   {QStringLiteral("rsquo"), U'’'},
        {QStringLiteral("ldquo"), U'“'},   {QStringLiteral("rdquo"), U'”'},
        {QStringLiteral("times"), U'×'},   {QStringLiteral("divide"), U'÷'},
        {QStringLiteral("copy"), U'©'},    {QStringLiteral("reg"), U'®'},
        {QStringLiteral("laquo"), U'«'},   {QStringLiteral("raquo"), U'»'},
        {QStringLiteral("deg"), U'°'},     {QStringLiteral("shy"), U'\x00AD'},
        {QStringLiteral("ensp"), U' '},    {QStringLiteral("emsp"), U' '},
        {QStringLiteral("thinsp"), U' '},  {QStringLiteral("zwnj"), U'\x200C'},
        {QStringLiteral("zwj"), U'\x200D'},
    };
    return map;
}

// Decodes character references ("&amp;", "&#44032;", "&#xAC00;").
QString decodeEntities(const QString &text)
{
    // Without an ampersand there is nothing to decode, so the input is returned unchanged.
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        // A reference must close with ';' within 12 characters of the '&'; otherwise the '&' is
        // kept as text. For example, in "&#xAC00;" the ';' is 7 characters on.
        const qsizetype semi = text.indexOf(u';', i + 1);
        if (semi < 0 || semi - i > 12) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        char32_t code = 0;
        bool ok = false;
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            // "#x" or "#X" means hex; "&#x;" has no digits, so toUInt fails and the text stays
            // literal.
            const uint v = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, values past U+10FFFF and surrogate code points are rejected and left as
            // written.
            ok = ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
            code = char32_t(v);
        } else {
            const auto it = namedEntities().constFind(name);
            ok = it != namedEntities().constEnd();
            if (ok)
                code = it.value();
        }
        if (!ok) {
            out += c;
            continue;
        }
        // fromUcs4 yields a surrogate pair for code points above U+FFFF; setting i to the ';' lets
        // the loop's increment step past the whole reference.
        out += QString::fromUcs4(&code, 1);
        i = semi;
    }
    return out;
}

const QRegularExpression &soundPattern()
{
    // Captures the file name up to the first ']'.
    static const QRegularExpression re(QStringLiteral("\\[sound:([^\\]]+)\\]"));
    return re;
}

// The lazy match keeps two clozes in one field apart, and the dot-all option lets an answer span
// lines.
const QRegularExpression &clozePattern()
{
    // {{c1::text}} or {{c1::text::hint}}
    static const QRegularExpression re(QStringLiteral("\\{\\{c\\d+::(.*?)(::[^}]*)?\\}\\}"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

bool isBreakTag(const QString &tag)
{
    // Opening and closing forms both count, so "</div>" also marks a boundary.
    static const QStringList breaks{QStringLiteral("br"),  QStringLiteral("div"), QStringLiteral("p"),
                                    QStringLiteral("li"),  QStringLiteral("tr"),  QStringLiteral("h1"),
                                    QStringLiteral("h2"),  QStringLiteral("h3"),  QStringLiteral("h4"),
                                    QStringLiteral("ul"),  QStringLiteral("ol"),  QStringLiteral("table")};
    return breaks.contains(tag);
}

} // namespace

QString fieldPlainText(const QString &htmlIn)
{
    // Sound tags go first so their file names never reach the text; a cloze becomes its answer and
    // its hint is dropped, so "{{c1::학교::school}}" gives "학교".
    QString html = htmlIn;
    html.remove(soundPattern());
    html.replace(clozePattern(), QStringLiteral("\\1"));

    // Tags out; a line or block boundary becomes a separator mark.
    constexpr QChar kSep = QChar(0x1E);
    QString text;
    text.reserve(html.size());
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        if (c == u'<') {
            // Comments run to "-->".
            if (html.mid(i, 4) == u"<!--") {
                const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 4);
                // An unterminated comment drops the rest of the field.
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype end = html.indexOf(u'>', i + 1);
            if (end < 0) { // a lone "<" is text
                text += c;
                ++i;
                continue;
            }
            // The name is read up to the first non-alphanumeric character, so "br/" gives "br" and
            // "div class=x" gives "div".
            QString tag = html.mid(i + 1, end - i - 1).trimmed().toLower();
            const bool closing = tag.startsWith(u'/');
            if (closing)
                tag.remove(0, 1);
            qsizetype nameEnd = 0;
            while (nameEnd < tag.size() && (tag[nameEnd].isLetterOrNumber()))
                ++nameEnd;
            const QString name = tag.left(nameEnd);
            i = end + 1;
            // Script and style contents are skipped through the matching closing tag; without one,
            // the rest of the field is dropped.
            if (!closing && (name == u"script" || name == u"style")) {
                const qsizetype close = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
                const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
                i = closeEnd < 0 ? html.size() : closeEnd + 1;
                continue;
            }
            // Other tags vanish without a separator, so "<b>학</b>교" gives "학교".
            if (isBreakTag(name))
                text += kSep;
            continue;
        }
        text += c;
        ++i;
    }
    // Decoding comes after tag removal, so "&lt;b&gt;" ends up as the literal text "<b>" instead
    // of being read as a tag.
    text = decodeEntities(text);

    // Each part's white space collapsed, empty parts dropped.
    QStringList parts;
    // For example, "<div>학교</div><div>school &amp; x</div>" splits into empty and filled parts,
    // and the result is "학교; school & x".
    for (const QString &part : text.split(kSep)) {
        const QString s = part.simplified();
        if (!s.isEmpty())
            parts << s;
    }
    return parts.join(QStringLiteral("; "));
}

QStringList soundReferences(const QString &html)
{
    QStringList out;
    auto it = soundPattern().globalMatch(html);
    while (it.hasNext()) {
        // Names are entity-decoded and trimmed, so "a&amp;b.mp3" is looked up as "a&b.mp3"; empty
        // names are dropped.
        const QString name = decodeEntities(it.next().captured(1)).trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

bool hasImage(const QString &html)
{
    // Matches "img" as a whole tag name in any case.
    static const QRegularExpression re(QStringLiteral("<img\\b"), QRegularExpression::CaseInsensitiveOption);
    return html.contains(re);
}

bool hasCloze(const QString &html)
{
    return html.contains(clozePattern());
}

QString escapeField(const QString &text)
{
    // Qt's toHtmlEscaped escapes &, <, > and the double quote.
    return text.toHtmlEscaped();
}

} // namespace vezi::anki
