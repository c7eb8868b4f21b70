/*
 * Shows the pronunciation documents, with a contents tree on the left and the chosen document on
 * the right. start applies the skin, builds the tree from DocumentLibrary::readTree and expands
 * it. A click on a node goes to showDocument, which looks up the document by the node's caption
 * and renders it in a DocumentView. Changes of the current node only repaint the node icons. The
 * hide button and the thin hot-spot button take turns, one of them always standing in for the side
 * panel. Database errors become a hint instead of leaving the frame.
 */
#include "DocumentViewerFrame.h"

#include "data/MainDatabases.h"
#include "DocumentLibrary.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/DbError.h"
#include "shell/Skin.h"

#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vezi {

namespace {
// Item data role that holds each node's database key.
constexpr int KeyRole = Qt::UserRole;
} // namespace

DocumentView::DocumentView(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    // With link opening off, clicking an anchor only emits anchorClicked, so the view never
    // replaces the loaded document.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// Only data: URLs yield content, so every picture must be encoded in its own address; any other
// scheme resolves to an empty QVariant.
QVariant DocumentView::loadResource(int type, const QUrl &name)
{
    if (name.scheme() != QLatin1String("data"))
        return {}; // documents carry their pictures; nothing is fetched
    // data:[<type>][;base64],<payload>
    const QByteArray text = name.toString(QUrl::FullyEncoded).toLatin1().mid(5);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = text.left(comma);
    // Percent escapes are undone first, because the URL was taken in fully encoded form. Base64
    // decoding then runs only when the header ends in ";base64".
    QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (header.endsWith(";base64"))
        payload = QByteArray::fromBase64(payload);
    // Image requests get a QImage, and a payload that does not decode returns an empty QVariant so
    // the picture is simply left out. Other resource types get the raw bytes.
    if (type == QTextDocument::ImageResource) {
        QImage image;
        if (!image.loadFromData(payload))
            return {};
        return image;
    }
    return payload;
}

DocumentViewerFrame::DocumentViewerFrame(Services &services, QWidget *parent)
    : ModuleFrame(services, parent)
{
    setObjectName(QStringLiteral("VoiceFrame1"));

    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(QStringLiteral("pnlGroupBar"));
    auto *side = new QVBoxLayout(m_treePanel);
    side->setContentsMargins(4, 4, 4, 4);
    auto *buttons = new QHBoxLayout;
    // Each button gets its object name, shows its text both as caption and tooltip, and joins the
    // row left to right in call order.
    auto makeButton = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(m_treePanel);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        b->setAutoRaise(true);
        buttons->addWidget(b);
        return b;
    };
    m_collapseButton = makeButton("sSpeedButton1", QStringLiteral("收起目录"));
    m_expandButton = makeButton("sSpeedButton3", QStringLiteral("展开目录"));
    m_hideTreeButton = makeButton("sSpeedButton2", QStringLiteral("隐藏"));
    buttons->addStretch(1);
    side->addLayout(buttons);
    m_contentsTree = new QTreeWidget(m_treePanel);
    m_contentsTree->setObjectName(QStringLiteral("DocDirectoryTreeView1"));
    m_contentsTree->setHeaderHidden(true);
    m_contentsTree->setColumnCount(1);
    side->addWidget(m_contentsTree, 1);

    m_documentView = new DocumentView(this);
    m_documentView->setObjectName(QStringLiteral("DBRichView1"));

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_treePanel);
    m_splitter->addWidget(m_documentView);
    // Only the document view grows when the frame is resized. Children cannot be collapsed by
    // dragging, so the tree is hidden only through the hide button.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizes({220, 600});

    // The hot spot brings the folded side panel back.
    m_showTreeButton = new QToolButton(this);
    m_showTreeButton->setObjectName(QStringLiteral("pnlGroupBarHotSpot"));
    m_showTreeButton->setArrowType(Qt::RightArrow);
    m_showTreeButton->setAutoRaise(true);
    // A 12-pixel strip as tall as the frame. It stays hidden until hideTree shows it.
    m_showTreeButton->setFixedWidth(12);
    m_showTreeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_showTreeButton->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_showTreeButton);
    layout->addWidget(m_splitter, 1);

    connect(m_collapseButton, &QToolButton::clicked, this, &DocumentViewerFrame::collapseTree);
    connect(m_expandButton, &QToolButton::clicked, this, &DocumentViewerFrame::expandTree);
    connect(m_hideTreeButton, &QToolButton::clicked, this, &DocumentViewerFrame::hideTree);
    connect(m_showTreeButton, &QToolButton::clicked, this, &DocumentViewerFrame::showTree);
    // Only a click loads a document. Keyboard moves change the current item and so the icons, but
    // not the shown document.
    connect(m_contentsTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showDocument(item); });
    // Repaints the icons because the picture of the selected node depends on the current item.
    connect(m_contentsTree, &QTreeWidget::currentItemChanged, this,
            [this] { updateNodePictures(); });
}

DocumentViewerFrame::~DocumentViewerFrame() = default;

void DocumentViewerFrame::start()
{
    applySkin(services().skin());
    buildTree();
    // click() emits clicked, so this runs expandTree through the same connection as a user click.
    if (m_contentsTree->topLevelItemCount() > 0)
        m_expandButton->click();
}

void DocumentViewerFrame::applySkin(const SkinManager &skin)
{
    // A gradient from the border colour to itself is a flat fill in the skin's border colour.
    const QString border = skin.colors().border.name();
    m_treePanel->setStyleSheet(
        QStringLiteral("#pnlGroupBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 %1, stop:1 %1); }").arg(border));
    m_showTreeButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; }").arg(border));
}

void DocumentViewerFrame::buildTree()
{
    m_contentsTree->clear();
    // clear() deletes every item, so the pointer to the old first node must go too.
    m_firstNode = nullptr;
    Database *db = services().databases().grammarDatabase;
    QList<DocumentNode> nodes;
    try {
        nodes = DocumentLibrary::readTree(*db);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    // Attach children once their parent is placed; whatever a parent cycle
    // leaves over goes to the top level, so no node is lost.
    QHash<qint64, QTreeWidgetItem *> placed;
    // Each pass places the nodes whose parent is already placed and keeps the rest for the next
    // pass. For example, with rows A (top), C (parent B), B (parent A): pass one places A, defers
    // C and places B under A, and pass two places C under B.
    QList<DocumentNode> pending = nodes;
    auto place = [&](const DocumentNode &n, QTreeWidgetItem *parent) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contentsTree);
        item->setText(0, n.caption);
        item->setData(0, KeyRole, n.key);
        // Only the first item of a key is remembered, so with duplicate keys each row still gets
        // an item, but children attach under the first.
        if (!placed.contains(n.key))
            placed.insert(n.key, item);
        // Nothing is placed before the first item, so that item never has a parent: m_firstNode is
        // always a top-level item.
        if (!m_firstNode)
            m_firstNode = item;
    };
    bool progress = true;
    // The loop stops when a pass places nothing. Because readTree already dropped missing and self
    // parents, what is left then lies in or under a parent cycle such as 3→4→3.
    while (!pending.isEmpty() && progress) {
        progress = false;
        QList<DocumentNode> rest;
        for (const DocumentNode &n : std::as_const(pending)) {
            if (!n.parent) {
                place(n, nullptr);
                progress = true;
            } else if (QTreeWidgetItem *p = placed.value(*n.parent)) {
                place(n, p);
                progress = true;
            } else {
                rest.append(n);
            }
        }
        pending = rest;
    }
    // Leftovers go to the top level in table order, so every row shows up once.
    for (const DocumentNode &n : std::as_const(pending))
        place(n, nullptr);
    updateNodePictures();
}

// Picture 2 marks the first node; other nodes show picture 1 while selected
// and top-level nodes otherwise picture 0.
void DocumentViewerFrame::updateNodePictures()
{
    QStyle *s = style();
    // Style icons indexed 0 to 2, as used in the comment above.
    const QIcon pictures[3] = {s->standardIcon(QStyle::SP_DirIcon), s->standardIcon(QStyle::SP_FileIcon),
                               s->standardIcon(QStyle::SP_DirHomeIcon)};
    QTreeWidgetItem *current = m_contentsTree->currentItem();
    QTreeWidgetItemIterator it(m_contentsTree);
    for (; *it; ++it) {
        QTreeWidgetItem *item = *it;
        // The first node's picture wins over selection. A non-current child node gets an empty
        // icon, which also clears a picture it had while it was selected.
        if (item == m_firstNode)
            item->setIcon(0, pictures[2]);
        else if (item == current)
            item->setIcon(0, pictures[1]);
        else if (!item->parent())
            item->setIcon(0, pictures[0]);
        else
            item->setIcon(0, QIcon());
    }
}

QTreeWidgetItem *DocumentViewerFrame::nodeByCaption(const QString &caption) const
{
    // Pre-order walk over the whole tree, so with duplicate captions the first in tree order is
    // returned.
    QTreeWidgetItemIterator it(m_contentsTree);
    for (; *it; ++it) {
        if ((*it)->text(0) == caption)
            return *it;
    }
    return nullptr;
}

void DocumentViewerFrame::showDocument(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Top-level nodes are chapter headings: the view keeps its document.
    if (item->parent()) {
        // Repainting stays off while the HTML is replaced. Every path turns it back on, including
        // the error path before it returns.
        m_documentView->setUpdatesEnabled(false);
        try {
            const std::optional<QByteArray> data =
                DocumentLibrary::findDocument(*services().databases().grammarDatabase, item->text(0));
            // A node with no stored document empties the view instead of leaving the previous
            // document shown.
            if (data)
                m_documentView->setHtml(DocumentLibrary::documentHtml(*data));
            else
                m_documentView->clear();
        } catch (const DbError &e) {
            m_documentView->clear();
            m_documentView->setUpdatesEnabled(true);
            showHint(e.message(), Dialogs::Icon::Error);
            return;
        }
        m_documentView->setUpdatesEnabled(true);
    }
    // This runs for top-level nodes too, so clicking a chapter heading scrolls the current
    // document back to the top.
    m_documentView->verticalScrollBar()->setValue(0);
    m_documentView->viewport()->update();
}

void DocumentViewerFrame::collapseTree()
{
    // Collapses everything, then reopens the first selected node so its children stay visible.
    m_contentsTree->collapseAll();
    const QList<QTreeWidgetItem *> selected = m_contentsTree->selectedItems();
    if (!selected.isEmpty())
        selected.first()->setExpanded(true);
    m_contentsTree->setFocus();
}

void DocumentViewerFrame::expandTree()
{
    m_contentsTree->expandAll();
    m_contentsTree->setFocus();
}

void DocumentViewerFrame::hideTree()
{
    // hideTree and showTree each show one of the two widgets and hide the other, so exactly one of
    // them is visible.
    m_treePanel->hide();
    m_showTreeButton->show();
}

void DocumentViewerFrame::showTree()
{
    m_showTreeButton->hide();
    m_treePanel->show();
}


} // namespace vezi
