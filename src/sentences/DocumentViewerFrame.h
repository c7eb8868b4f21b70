#pragma once

#include "shell/ModuleFrame.h"

#include <QTextBrowser>

class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vezi {

// Read-only view of one stored document: HTML whose pictures are embedded as
// data: addresses.  Links do not navigate.
class DocumentView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit DocumentView(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
};

// "韩语语音": the pronunciation documents — a table of contents on the left
// (from Introduction_TV of the Grammar database), the chosen document on the
// right.  Reads only.
class DocumentViewerFrame : public ModuleFrame
{
    Q_OBJECT
public:
    DocumentViewerFrame(Services &services, QWidget *parent = nullptr);
    ~DocumentViewerFrame() override;

    void start() override;
    void applySkin(const SkinManager &skin) override;

    // The tree's node of that caption (first in tree order), or nullptr.
    QTreeWidgetItem *nodeByCaption(const QString &caption) const;
    // What a click on the node does.
    void showDocument(QTreeWidgetItem *item);
    void collapseTree(); // "收起目录"
    void expandTree();   // "展开目录"
    void hideTree();     // "隐藏"
    void showTree();     // the hot spot

    QTreeWidget *m_contentsTree = nullptr;
    DocumentView *m_documentView = nullptr;
    QWidget *m_treePanel = nullptr;
    QToolButton *m_showTreeButton = nullptr;
    QToolButton *m_collapseButton = nullptr;
    QToolButton *m_hideTreeButton = nullptr;
    QToolButton *m_expandButton = nullptr;

private:
    void buildTree();
    void updateNodePictures();

    QSplitter *m_splitter = nullptr;
    QTreeWidgetItem *m_firstNode = nullptr;
};

} // namespace vezi
