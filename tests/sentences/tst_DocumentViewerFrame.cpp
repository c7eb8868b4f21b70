/*
 * Tests DocumentViewerFrame against the shipped grammar database and against a small fixture
 * database written per test. After start(), the frame fills m_contentsTree with one node per
 * Introduction_TV row. A click on a node shows in m_documentView the document stored under its
 * caption. The tests reach the frame's members directly and drive the tree with real mouse clicks.
 * Dialogs go to FakeDialogs, so any message shown fails a case.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "app/ProgramServices.h"
#include "data/MainDatabases.h"
#include "data/DatabaseFile.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "media/VirtualAudioBackend.h"
#include "data/Schema.h"
#include "sentences/DocumentLibrary.h"
#include "sentences/DocumentViewerFrame.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vezi;

namespace {

// QTreeWidgetItemIterator walks every item at every depth, so this counts the whole tree, not just
// the top level.
int countNodes(QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// Leaves are skipped because only items with children can be expanded.
bool allExpanded(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->childCount() > 0 && !(*it)->isExpanded())
            return false;
    }
    return true;
}

// Inline pictures in the loaded HTML appear as fragments with an image char format; their names
// are collected from every block.
QStringList imageNames(const QTextDocument *doc)
{
    QStringList names;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                names << f.toImageFormat().name();
        }
    }
    return names;
}

// The item is scrolled into view first, so the centre of its rectangle lies inside the viewport
// where the click lands. A real click makes the frame react through its own selection handling.
void click(DocumentViewerFrame &frame, QTreeWidgetItem *item)
{
    QTreeWidget *tree = frame.m_contentsTree;
    tree->scrollToItem(item);
    const QRect r = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

// Parent is a QVariant so the root can be stored with an empty, null parent.
struct FixtureDoc
{
    qint64 key;
    QVariant parent;
    QString title;
};

// A small document database: a root, captions with an apostrophe, a caption
// stored twice, a caption without a document and a node whose parent is gone.
QString writeFixture(const QString &dir)
{
    const QString path = dir + QStringLiteral("/GFixture.dat");
    QString error;
    // The file is written with the same settings password the grammar database is later given, so
    // the frame can open it.
    const bool ok = writeDatabaseFile(path, Secrets::databasePassword(test::settings()), [](Database &db) {
        Schema::createDocumentTables(db);
        // Key 5 points at the absent parent 99, key 4 gets no Introduction_Data row, and key 6 is
        // captioned with quote text.
        const QList<FixtureDoc> tree = {{1, QVariant(), QStringLiteral("Root")},
                                        {2, 1, QStringLiteral("It's 받침")},
                                        {3, 1, QStringLiteral("Twice")},
                                        {4, 1, QStringLiteral("Nothing stored")},
                                        {5, 99, QStringLiteral("Orphan")},
                                        {6, 2, QStringLiteral("' or '1'='1")}};
        for (const FixtureDoc &n : tree) {
            Query q(&db);
            q.addLine(QStringLiteral("insert into Introduction_TV (Key, Parent, List) values (:k, :p, :l)"));
            q.setParam(QStringLiteral("k"), n.key);
            q.setParam(QStringLiteral("p"), n.parent);
            q.setParam(QStringLiteral("l"), n.title);
            q.exec();
        }
        // "Twice" has two rows; the test expects the first copy to be shown.
        const QList<QPair<QString, QString>> docs = {
            {QStringLiteral("Root"), QStringLiteral("<p>root page</p>")},
            {QStringLiteral("It's 받침"), QStringLiteral("<p>apostrophe page 받침</p>")},
            {QStringLiteral("Twice"), QStringLiteral("<p>first copy</p>")},
            {QStringLiteral("Twice"), QStringLiteral("<p>second copy</p>")},
            {QStringLiteral("Orphan"), QStringLiteral("<p>orphan page</p>")},
            {QStringLiteral("' or '1'='1"), QStringLiteral("<p>injection title page</p>")}};
        for (const auto &d : docs) {
            Query q(&db);
            q.addLine(QStringLiteral("insert into Introduction_Data (Title, Data) values (:t, :d)"));
            q.setParam(QStringLiteral("t"), d.first);
            q.setParam(QStringLiteral("d"), d.second.toUtf8());
            q.exec();
        }
    }, &error);
    // An empty path reports failure, which the caller checks.
    return ok ? path : QString();
}

} // namespace

class TestVoiceFrame1 : public QObject
{
    Q_OBJECT

private slots:
    void shippedTreeShowsDocumentsWithPictures()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
        Database &grammar = *services.databases().grammarDatabase;
        // The grammar database is pointed at its file before the frame is built and started.
        grammar.setFileName(test::shippedDir() + QStringLiteral("/data/GData.dat"));
        grammar.setPassword(Secrets::databasePassword(test::settings()));
        DocumentViewerFrame frame(services);
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The tree is filled by start(), called once the window is exposed.
        frame.start();
        QTreeWidget *tree = frame.m_contentsTree;
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("韩语语音入门"));
        QVERIFY(countNodes(tree) >= 10);
        QVERIFY(allExpanded(tree)); // opening presses "展开目录"

        QTreeWidgetItem *vowels = frame.nodeByCaption(QStringLiteral("单元音"));
        QVERIFY(vowels && vowels->parent());
        QCOMPARE(vowels->parent()->text(0), QStringLiteral("元音"));
        click(frame, vowels);
        const QTextDocument *doc = frame.m_documentView->document();
        QVERIFY(doc->toPlainText().contains(QStringLiteral("单元音")));
        const QStringList images = imageNames(doc);
        QVERIFY(!images.isEmpty());
        // Each picture must be a data URL that the document resolves to a non-null image; the
        // first 40 characters name a failure.
        for (const QString &name : images) {
            QVERIFY(name.startsWith(QStringLiteral("data:image/")));
            const QVariant res = const_cast<QTextDocument *>(doc)->resource(QTextDocument::ImageResource, QUrl(name));
            QVERIFY2(!res.value<QImage>().isNull(), qPrintable(name.left(40)));
        }
        // A newly shown document is expected to start at the top.
        QCOMPARE(frame.m_documentView->verticalScrollBar()->value(), 0);

        // The top-level heading runs no query: the view keeps its document.
        const QString before = doc->toPlainText();
        click(frame, tree->topLevelItem(0));
        QCOMPARE(frame.m_documentView->document()->toPlainText(), before);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'|')));
    }

    void collapseExpandAndHide()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
        Database &grammar = *services.databases().grammarDatabase;
        grammar.setFileName(test::shippedDir() + QStringLiteral("/data/GData.dat"));
        grammar.setPassword(Secrets::databasePassword(test::settings()));
        DocumentViewerFrame frame(services);
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.start();
        QTreeWidget *tree = frame.m_contentsTree;
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QTreeWidgetItem *vowels = frame.nodeByCaption(QStringLiteral("元音"));
        QVERIFY(vowels && vowels->childCount() > 0);

        // Nothing selected: "收起目录" folds everything.
        tree->clearSelection();
        frame.m_collapseButton->click();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            QVERIFY(!(*it)->isExpanded());
        frame.m_expandButton->click();
        QVERIFY(allExpanded(tree));

        // With the root selected it opens the root one level, no deeper.
        tree->setCurrentItem(root);
        frame.m_collapseButton->click();
        QVERIFY(root->isExpanded());
        QVERIFY(!vowels->isExpanded());
        frame.m_expandButton->click();
        QVERIFY(allExpanded(tree));

        QCOMPARE(frame.m_collapseButton->toolTip(), QStringLiteral("收起目录"));
        QCOMPARE(frame.m_expandButton->toolTip(), QStringLiteral("展开目录"));
        QCOMPARE(frame.m_hideTreeButton->toolTip(), QStringLiteral("隐藏"));
        // Hiding the tree panel shows a button to bring it back; pressing that button reverses
        // both.
        frame.m_hideTreeButton->click();
        QVERIFY(!frame.m_treePanel->isVisible());
        QVERIFY(frame.m_showTreeButton->isVisible());
        frame.m_showTreeButton->click();
        QVERIFY(frame.m_treePanel->isVisible());
        QVERIFY(!frame.m_showTreeButton->isVisible());
    }

    void fixtureCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        // An empty expected text means the click must clear the view.
        QTest::addColumn<QString>("shown"); // empty: the view is empty
        QTest::newRow("apostrophe") << QStringLiteral("It's 받침") << QStringLiteral("apostrophe page 받침");
        QTest::newRow("quote trick") << QStringLiteral("' or '1'='1") << QStringLiteral("injection title page");
        QTest::newRow("stored twice") << QStringLiteral("Twice") << QStringLiteral("first copy");
        QTest::newRow("no document") << QStringLiteral("Nothing stored") << QString();
    }

    void fixtureCaptions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        test::TestHome home;
        test::FakeDialogs dialogs;
        const QString path = writeFixture(home.path());
        QVERIFY(!path.isEmpty());
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
        Database &grammar = *services.databases().grammarDatabase;
        grammar.setFileName(path);
        grammar.setPassword(Secrets::databasePassword(test::settings()));
        DocumentViewerFrame frame(services);
        frame.resize(700, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.start();
        QTreeWidget *tree = frame.m_contentsTree;
        // All six rows become nodes, the orphan and the node without a document included.
        QCOMPARE(countNodes(tree), 6);
        // The node whose parent is gone stands at the top level.
        QTreeWidgetItem *orphan = frame.nodeByCaption(QStringLiteral("Orphan"));
        QVERIFY(orphan && !orphan->parent());

        // Seeding the view with text makes an empty result prove that the click cleared it rather
        // than leaving it untouched.
        frame.m_documentView->setPlainText(QStringLiteral("previous"));
        QTreeWidgetItem *item = frame.nodeByCaption(caption);
        // Every caption in the data has a parent, so the click lands on a node that queries a
        // document; the top-level heading does not.
        QVERIFY(item && item->parent());
        click(frame, item);
        QCOMPARE(frame.m_documentView->document()->toPlainText().trimmed(), shown);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'|')));
    }
};

QTEST_MAIN(TestVoiceFrame1)
#include "tst_DocumentViewerFrame.moc"
