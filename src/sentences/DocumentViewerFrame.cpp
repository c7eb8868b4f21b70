#include "DocumentViewerFrame.h"

#include "DocumentLibrary.h"
#include "app/ModuleRegistry.h"
#include "core/Dialogs.h"
#include "lessondata/LessonData.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/DbError.h"
#include "ui/Skin.h"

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
constexpr int KeyRole = Qt::UserRole;
} // namespace

DocumentView::DocumentView(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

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
    QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (header.endsWith(";base64"))
        payload = QByteArray::fromBase64(payload);
    if (type == QTextDocument::ImageResource) {
        QImage image;
        if (!image.loadFromData(payload))
            return {};
        return image;
    }
    return payload;
}

DocumentViewerFrame::DocumentViewerFrame(QWidget *parent)
    : ModuleFrame(parent)
{
    setObjectName(QStringLiteral("VoiceFrame1"));

    pnlGroupBar = new QWidget(this);
    pnlGroupBar->setObjectName(QStringLiteral("pnlGroupBar"));
    auto *side = new QVBoxLayout(pnlGroupBar);
    side->setContentsMargins(4, 4, 4, 4);
    auto *buttons = new QHBoxLayout;
    auto makeButton = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(pnlGroupBar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        b->setAutoRaise(true);
        buttons->addWidget(b);
        return b;
    };
    sSpeedButton1 = makeButton("sSpeedButton1", QStringLiteral("收起目录"));
    sSpeedButton3 = makeButton("sSpeedButton3", QStringLiteral("展开目录"));
    sSpeedButton2 = makeButton("sSpeedButton2", QStringLiteral("隐藏"));
    buttons->addStretch(1);
    side->addLayout(buttons);
    DocDirectoryTreeView1 = new QTreeWidget(pnlGroupBar);
    DocDirectoryTreeView1->setObjectName(QStringLiteral("DocDirectoryTreeView1"));
    DocDirectoryTreeView1->setHeaderHidden(true);
    DocDirectoryTreeView1->setColumnCount(1);
    side->addWidget(DocDirectoryTreeView1, 1);

    DBRichView1 = new DocumentView(this);
    DBRichView1->setObjectName(QStringLiteral("DBRichView1"));

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(pnlGroupBar);
    m_splitter->addWidget(DBRichView1);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizes({220, 600});

    // The hot spot brings the folded side panel back.
    pnlGroupBarHotSpot = new QToolButton(this);
    pnlGroupBarHotSpot->setObjectName(QStringLiteral("pnlGroupBarHotSpot"));
    pnlGroupBarHotSpot->setArrowType(Qt::RightArrow);
    pnlGroupBarHotSpot->setAutoRaise(true);
    pnlGroupBarHotSpot->setFixedWidth(12);
    pnlGroupBarHotSpot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    pnlGroupBarHotSpot->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlGroupBarHotSpot);
    layout->addWidget(m_splitter, 1);

    connect(sSpeedButton1, &QToolButton::clicked, this, &DocumentViewerFrame::collapseTree);
    connect(sSpeedButton3, &QToolButton::clicked, this, &DocumentViewerFrame::expandTree);
    connect(sSpeedButton2, &QToolButton::clicked, this, &DocumentViewerFrame::hideTree);
    connect(pnlGroupBarHotSpot, &QToolButton::clicked, this, &DocumentViewerFrame::showTree);
    connect(DocDirectoryTreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showDocument(item); });
    connect(DocDirectoryTreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { updateNodePictures(); });
}

DocumentViewerFrame::~DocumentViewerFrame() = default;

void DocumentViewerFrame::start()
{
    if (SkinManager *skin = SkinManager::instance())
        applySkin(*skin);
    buildTree();
    if (DocDirectoryTreeView1->topLevelItemCount() > 0)
        sSpeedButton3->click();
}

void DocumentViewerFrame::applySkin(const SkinManager &skin)
{
    const QString border = skin.colors().border.name();
    pnlGroupBar->setStyleSheet(
        QStringLiteral("#pnlGroupBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 %1, stop:1 %1); }").arg(border));
    pnlGroupBarHotSpot->setStyleSheet(QStringLiteral("QToolButton { background: %1; }").arg(border));
}

void DocumentViewerFrame::buildTree()
{
    DocDirectoryTreeView1->clear();
    m_firstNode = nullptr;
    Database *db = Database::byName(QString::fromLatin1(DataFiles::Grammar));
    if (!db) {
        showHint(QStringLiteral("文档数据库未打开。"), Dialogs::Icon::Error);
        return;
    }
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
    QList<DocumentNode> pending = nodes;
    auto place = [&](const DocumentNode &n, QTreeWidgetItem *parent) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(DocDirectoryTreeView1);
        item->setText(0, n.caption);
        item->setData(0, KeyRole, n.key);
        if (!placed.contains(n.key))
            placed.insert(n.key, item);
        if (!m_firstNode)
            m_firstNode = item;
    };
    bool progress = true;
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
    for (const DocumentNode &n : std::as_const(pending))
        place(n, nullptr);
    updateNodePictures();
}

// Picture 2 marks the first node; other nodes show picture 1 while selected
// and top-level nodes otherwise picture 0.
void DocumentViewerFrame::updateNodePictures()
{
    QStyle *s = style();
    const QIcon pictures[3] = {s->standardIcon(QStyle::SP_DirIcon), s->standardIcon(QStyle::SP_FileIcon),
                               s->standardIcon(QStyle::SP_DirHomeIcon)};
    QTreeWidgetItem *current = DocDirectoryTreeView1->currentItem();
    QTreeWidgetItemIterator it(DocDirectoryTreeView1);
    for (; *it; ++it) {
        QTreeWidgetItem *item = *it;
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
    QTreeWidgetItemIterator it(DocDirectoryTreeView1);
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
        Database *db = Database::byName(QString::fromLatin1(DataFiles::Grammar));
        DBRichView1->setUpdatesEnabled(false);
        try {
            const std::optional<QByteArray> data =
                db ? DocumentLibrary::findDocument(*db, item->text(0)) : std::nullopt;
            if (data)
                DBRichView1->setHtml(DocumentLibrary::documentHtml(*data));
            else
                DBRichView1->clear();
        } catch (const DbError &e) {
            DBRichView1->clear();
            DBRichView1->setUpdatesEnabled(true);
            showHint(e.message(), Dialogs::Icon::Error);
            return;
        }
        DBRichView1->setUpdatesEnabled(true);
    }
    DBRichView1->verticalScrollBar()->setValue(0);
    DBRichView1->viewport()->update();
}

void DocumentViewerFrame::collapseTree()
{
    DocDirectoryTreeView1->collapseAll();
    const QList<QTreeWidgetItem *> selected = DocDirectoryTreeView1->selectedItems();
    if (!selected.isEmpty())
        selected.first()->setExpanded(true);
    DocDirectoryTreeView1->setFocus();
}

void DocumentViewerFrame::expandTree()
{
    DocDirectoryTreeView1->expandAll();
    DocDirectoryTreeView1->setFocus();
}

void DocumentViewerFrame::hideTree()
{
    pnlGroupBar->hide();
    pnlGroupBarHotSpot->show();
}

void DocumentViewerFrame::showTree()
{
    pnlGroupBarHotSpot->hide();
    pnlGroupBar->show();
}


} // namespace vezi
