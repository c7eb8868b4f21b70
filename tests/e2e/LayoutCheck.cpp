/*
 * Walks a visible widget tree depth first and collects one text line per layout fault a learner
 * would see. The anonymous helpers measure text (plain through font metrics, rich through a
 * QTextDocument) and decide which parents count as containers, scroll viewports or backdrops.
 * walk() applies them level by level: first each shown child alone, then the children against
 * their parent and each other, then it recurses. findLayoutProblems() starts the walk only for a
 * visible root and drops repeated lines. describeWidget() names every widget that appears in a
 * finding.
 */
#include "LayoutCheck.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace vezi::test {

namespace {
// How many pixels of slack a measurement gets (rounding, antialiasing).
constexpr int kSlack = 1;
// Buttons drawn edge to edge may share their borders.
constexpr int kBorderOverlap = 2;

// Removes mnemonic markers so the measured text matches what is drawn. "&&" is parked as \x01
// first so that removing single ampersands cannot eat it, then restored; "Save && &Quit" becomes
// "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
QString shownText(QString text)
{
    // "&&" is a literal ampersand, a single "&" marks a mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Formats a size as width×height, for example 120×24, for the text of a finding.
QString size(const QSize &s)
{
    return QStringLiteral("%1×%2").arg(s.width()).arg(s.height());
}

// Single-line text without wrapping takes its advance width and one line height. Text with a
// newline or word wrap is laid out in a box `width` wide and 1 << 20 pixels tall, which never
// limits it, so boundingRect reports the height the lines really need.
QSize textSize(const QFontMetrics &fm, const QString &text, int flags = 0, int width = 1 << 20)
{
    if (!text.contains(u'\n') && !(flags & Qt::TextWordWrap))
        return QSize(fm.horizontalAdvance(text), fm.height());
    return fm.boundingRect(QRect(0, 0, width, 1 << 20), flags | Qt::TextExpandTabs, text).size();
}

// True when any ancestor of w (w itself excluded) is the viewport of a scroll area. Content that
// scrolls may be clipped or larger than its parent without fault, so callers skip such widgets.
bool insideScrolledContent(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    return false;
}

// Parents whose children are laid out by the program (not inner parts of a
// Qt compound widget such as a spin box, a combo box or a scroll area).
bool isContainer(const QWidget *w)
{
    // className() gives the most derived class, so a program class deriving from QFrame is judged
    // by its own name, which does not start with Q.
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    if (!cls.startsWith(u'Q'))
        return true; // our own classes
    static const QStringList plain{QStringLiteral("QWidget"), QStringLiteral("QFrame"),
                                   QStringLiteral("QGroupBox"), QStringLiteral("QDialog"),
                                   QStringLiteral("QSplitter"), QStringLiteral("QStatusBar")};
    // Only exact matches count, so QScrollArea, QStackedWidget, QTabWidget, spin boxes and combo
    // boxes are not containers here, and their inner parts and pages are never checked for fit or
    // overlap.
    return plain.contains(cls);
}

// Returns a finding when the label's text needs more room than its contents rectangle less margin
// and indent, and nullopt when it fits, has no text or shows a pixmap. Rich text (declared, or
// AutoText that Qt judges rich) is measured with a QTextDocument in the label's font. Plain text
// is measured with font metrics, wrapped to the room's width when the label wraps.
std::optional<QString> clippedLabel(const QLabel *label)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    // Only a positive indent is taken off, and only from the left edge.
    if (label->indent() > 0)
        room.adjust(label->indent(), 0, 0, 0);
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // A document margin of zero, so only the text itself is set against the room.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap())
            doc.setTextWidth(room.width());
        // Rounded up: an ideal width of 80.3 pixels counts as 81.
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
        need = textSize(label->fontMetrics(), text, flags, room.width());
    }
    // One pixel of slack each way: text needing 101 pixels in a room 100 wide passes, 102 is
    // reported.
    if (need.width() <= room.width() + kSlack && need.height() <= room.height() + kSlack)
        return std::nullopt;
    return QStringLiteral("text needs %1, has %2").arg(size(need), size(room.size()));
}

// Measures a button's shown text on one line against the room its style gives the contents. Tool
// buttons use their contents rect inset by fixed amounts; check boxes, radio buttons and other
// buttons use the style's contents sub-element for their kind. Icon room is added to the need only
// where the icon sits beside or above the text. A tool button that shows its icon alone, or
// follows the style with an icon set, is not checked.
std::optional<QString> clippedButton(const QAbstractButton *button)
{
    const QString text = shownText(button->text());
    if (text.isEmpty())
        return std::nullopt;
    const QFontMetrics fm = button->fontMetrics();
    QSize need = textSize(fm, text);
    QRect room = button->contentsRect();
    QStyleOptionButton opt;
    opt.initFrom(button);
    // The style option carries the raw text, mnemonics included, with the icon and its size, as
    // the style sees them when it paints.
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        switch (tool->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly: return std::nullopt;
        case Qt::ToolButtonTextUnderIcon:
            // Text under the icon: the icon's height is stacked onto the text height.
            if (!tool->icon().isNull())
                need.rheight() += tool->iconSize().height();
            break;
        case Qt::ToolButtonTextBesideIcon:
            // Text beside the icon: its width plus a 4-pixel gap, so a 16-pixel icon next to 60
            // pixels of text needs 80.
            if (!tool->icon().isNull())
                need.rwidth() += tool->iconSize().width() + 4;
            break;
        default:
            if (tool->toolButtonStyle() != Qt::ToolButtonTextOnly && !tool->icon().isNull())
                return std::nullopt; // follows the style: icon only
            break;
        }
        // A fixed inset of 3 pixels left and right and 2 top and bottom stands in for the tool
        // button's frame; the style is not asked.
        room.adjust(3, 2, -3, -2);
    } else if (qobject_cast<const QCheckBox *>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
    } else if (qobject_cast<const QRadioButton *>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
    } else {
        // A flat push button gets the Flat feature, so the style reports the contents rectangle it
        // uses for flat buttons.
        if (auto *push = qobject_cast<const QPushButton *>(button); push && push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        // Push buttons place the icon beside the text, again with a 4-pixel gap.
        if (!button->icon().isNull())
            need.rwidth() += button->iconSize().width() + 4;
    }
    if (need.width() <= room.width() + kSlack && need.height() <= room.height() + kSlack)
        return std::nullopt;
    return QStringLiteral("text needs %1, has %2").arg(size(need), size(room.size()));
}

// True only when w is the viewport of the scroll area that is its direct parent.
bool isViewport(const QWidget *w)
{
    auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

// A picture or an empty label under another control, covering it whole:
// a backdrop, drawn below on purpose.
bool isBackdropOf(const QWidget *back, const QWidget *front)
{
    // Only a label can be a backdrop, and only one with no text or with a pixmap.
    auto *label = qobject_cast<const QLabel *>(back);
    if (!label || !(label->text().isEmpty() || !label->pixmap().isNull()))
        return false;
    // front must lie wholly inside back; a partial overlap is still reported as a fault.
    if (!back->geometry().contains(front->geometry()))
        return false;
    const QObjectList &siblings = back->parentWidget()->children();
    // An earlier place in the parent's child list is taken to mean stacked beneath the later one.
    return siblings.indexOf(back) < siblings.indexOf(front); // stacked below
}

// Hidden children, zero-sized ones and top-level windows (dialogs or popups with a parent) are
// left out of every check.
bool shows(const QWidget *w)
{
    return w->isVisible() && !w->isWindow() && w->width() > 0 && w->height() > 0;
}

// Findings go to out in the order they are met: each child alone, then how the children sit in w,
// then each child's own subtree.
void walk(QWidget *w, QStringList &out)
{
    // Direct children only; the recursion at the end reaches the deeper levels.
    const QList<QWidget *> children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QWidget *> shown;
    for (QWidget *c : children)
        if (shows(c))
            shown << c;

    // A child's own text that does not fit comes first; failing that, a label or button outside
    // scrolled content is checked for being cut off.
    for (QWidget *c : shown) {
        std::optional<QString> clip;
        if (auto *label = qobject_cast<QLabel *>(c))
            clip = clippedLabel(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(c))
            clip = clippedButton(button);
        if (clip)
            out << QStringLiteral("clipped: %1 — %2").arg(describeWidget(c), *clip);
        else if ((qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c))
                 && !insideScrolledContent(c)) {
            // The bounding box of the part of the widget still visible.
            const QRect seen = c->visibleRegion().boundingRect();
            // An empty region gives no finding, so a widget hidden completely is not reported. A
            // 100×30 button showing 98×30 is reported; 99×30 is within slack.
            if (!seen.isEmpty() && (seen.width() + kSlack < c->width() || seen.height() + kSlack < c->height()))
                out << QStringLiteral("clipped: %1 — cut off by its parent, %2 of %3 visible")
                           .arg(describeWidget(c), size(seen.size()), size(c->size()));
        }
    }

    // A scroll viewport is judged only by its own rule; it is not also treated as a container.
    if (isViewport(w)) {
        // Scrolled content may be larger than its viewport, except across a
        // direction that cannot scroll.
        auto *area = static_cast<QAbstractScrollArea *>(w->parentWidget());
        // Only width is checked, and only when the horizontal scroll bar is switched off; a child
        // taller than the viewport is not reported.
        for (QWidget *c : shown)
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && c->width() > w->width() + kSlack)
                out << QStringLiteral("outside: %1 is %2 wide; %3 shows %4 and cannot scroll sideways")
                           .arg(describeWidget(c))
                           .arg(c->width())
                           .arg(describeWidget(area))
                           .arg(w->width());
    } else if (isContainer(w) && !insideScrolledContent(w)) {
        // w's own rectangle grown by a pixel on every side, in the same coordinates as the
        // children's geometry().
        const QRect inside = w->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack);
        for (int i = 0; i < shown.size(); ++i) {
            const QRect a = shown[i]->geometry();
            if (!inside.contains(a))
                out << QStringLiteral("outside: %1 at %2,%3 %4 does not fit in %5 (%6)")
                           .arg(describeWidget(shown[i]))
                           .arg(a.x())
                           .arg(a.y())
                           .arg(size(a.size()), describeWidget(w), size(w->size()));
            // Each unordered pair once (j > i). A backdrop label under either widget skips the
            // pair. Shared borders up to 2 pixels wide or tall pass, so the smallest overlap
            // reported is 3×3.
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = a.intersected(shown[j]->geometry());
                if (isBackdropOf(shown[i], shown[j]) || isBackdropOf(shown[j], shown[i]))
                    continue;
                if (both.width() > kBorderOverlap && both.height() > kBorderOverlap)
                    out << QStringLiteral("overlap: %1 and %2 share %3 in %4")
                               .arg(describeWidget(shown[i]), describeWidget(shown[j]), size(both.size()),
                                    describeWidget(w));
            }
        }
    }

    // Every shown child is recursed into, viewports and non-containers included, so labels and
    // buttons deep inside them are still checked for clipping.
    for (QWidget *c : shown)
        walk(c, out);
}
} // namespace

// Gives the object name when one is set. Otherwise it gives the class name, then up to 24
// characters of a label's or button's text in quotes, then the parent's object name if it has one;
// an example is "QPushButton 'OK' in ButtonPanel".
QString describeWidget(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    QString out = QString::fromLatin1(widget->metaObject()->className());
    if (!text.isEmpty())
        out += QStringLiteral(" '") + text.left(24) + u'\'';
    if (const QWidget *p = widget->parentWidget(); p && !p->objectName().isEmpty())
        out += QStringLiteral(" in ") + p->objectName();
    return out;
}

// A null or hidden root gives an empty list. Lines that repeat, such as the same clipping found
// from two paths, are kept once.
QStringList findLayoutProblems(QWidget *root)
{
    QStringList out;
    if (root && root->isVisible())
        walk(root, out);
    out.removeDuplicates();
    return out;
}

} // namespace vezi::test
