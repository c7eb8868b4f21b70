#include "TestHome.h"
#include "app/HelpLinks.h"
#include "FakeDialogs.h"
#include "app/HelpWindow.h"
#include "core/IniFile.h"
#include "shell/UrlOpener.h"

#include <QTextBrowser>
#include <QUrlQuery>
#include <QtTest>

using namespace vezi;

// The help, web site and feedback links with their addresses from the settings.
class TestMakerLinks : public QObject
{
    Q_OBJECT

    QList<QUrl> m_opened;

private slots:
    void init()
    {
        m_opened.clear();
        UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    void cleanup() { UrlOpener::setHandler({}); }

    void webSiteFollowsTheSetting()
    {
        test::TestHome home;
        // No address is built in: without the setting nothing opens.
        QVERIFY(!HelpLinks::openWebSite(test::settings()));
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"),
                                      QStringLiteral("https://example.net/vezi/"));
        QVERIFY(HelpLinks::openWebSite(test::settings()));
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.net/vezi/"))}));
    }

    void feedbackAddressFollowsTheSetting()
    {
        test::TestHome home;
        QVERIFY(!HelpLinks::openFeedbackMail(test::settings()));
        QVERIFY(m_opened.isEmpty());
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"),
                                      QStringLiteral("help@example.net"));
        QVERIFY(HelpLinks::openFeedbackMail(test::settings()));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].path(), QStringLiteral("help@example.net"));
        const QString text = QUrl::fromPercentEncoding(m_opened[0].toEncoded());
        QVERIFY(text.contains(QStringLiteral("body=vezi 开发组，您好！\r\n\r\n     日    期：")));

        // An address cannot add fields of its own to the link.
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"),
                                      QStringLiteral("a@b.c?cc=x@y.z&"));
        const QUrl url = HelpLinks::feedbackMailUrl(test::settings(), QDate(2015, 1, 18));
        const QUrlQuery query(url);
        QVERIFY(!query.hasQueryItem(QStringLiteral("cc")));
        QVERIFY(query.hasQueryItem(QStringLiteral("subject")));
        QCOMPARE(url.path(), QStringLiteral("a@b.c?cc=x@y.z&"));
    }

    void helpShowsInTheProgramsWindow()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        QPointer<HelpWindow> window;
        QVERIFY(HelpLinks::openHelp(window, dialogs));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Nothing went to the desktop: no browser is needed for help.
        QVERIFY(m_opened.isEmpty());
        QVERIFY(window->currentPage().toLocalFile().endsWith(QStringLiteral("help/Main.htm")));
        QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("主窗口")));
        QVERIFY(!HelpLinks::openHelp(window, dialogs, QStringLiteral("missing.htm")));

        // A link between help pages stays in the window.
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("games.htm")));
        QVERIFY(window->currentPage().toLocalFile().endsWith(QStringLiteral("help/games.htm")));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(dialogs.shown.isEmpty());

        // A web link goes to the desktop; when nothing can open it, that is said.
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("https://example.net/page")));
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.net/page"))}));
        QVERIFY(dialogs.shown.isEmpty());
        UrlOpener::setHandler([](const QUrl &) { return false; });
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("https://example.net/other")));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("网页浏览器")));
        // The page shown did not change.
        QVERIFY(window->currentPage().toLocalFile().endsWith(QStringLiteral("help/games.htm")));
        window->close();
    }

    void linkTargets_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("target");
        QTest::newRow("relative page") << "words.htm" << int(HelpWindow::LinkTarget::HelpPage);
        QTest::newRow("anchor") << "#top" << int(HelpWindow::LinkTarget::HelpPage);
        QTest::newRow("local file") << "file:///tmp/x.htm" << int(HelpWindow::LinkTarget::HelpPage);
        QTest::newRow("web") << "http://example.net/" << int(HelpWindow::LinkTarget::Desktop);
        QTest::newRow("secure web") << "HTTPS://example.net/" << int(HelpWindow::LinkTarget::Desktop);
        QTest::newRow("mail") << "mailto:a@b.c" << int(HelpWindow::LinkTarget::Desktop);
        QTest::newRow("script") << "javascript:alert(1)" << int(HelpWindow::LinkTarget::Nowhere);
    }
    void linkTargets()
    {
        QFETCH(QString, link);
        QFETCH(int, target);
        QCOMPARE(int(HelpWindow::targetOf(QUrl(link))), target);
    }
};

QTEST_MAIN(TestMakerLinks)
#include "tst_MakerLinks.moc"
