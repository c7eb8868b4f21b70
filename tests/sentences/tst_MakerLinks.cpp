/*
 * Tests how HelpLinks opens the web site, the feedback mail and the help pages, and how HelpWindow
 * routes the links clicked inside it. Every test first makes a TestHome and then reads or writes
 * test::settings(). FakeDialogs takes the place of the desktop: `opened` collects each URL handed
 * to it, `shown` collects each message, and `desktopOpens` decides whether an open succeeds. The
 * web and mail tests check that nothing opens until the SystemSet address is written. The help
 * tests check that pages load inside the program's window, and that only outside links go to
 * FakeDialogs.
 */
#include "TestHome.h"
#include "app/HelpLinks.h"
#include "FakeDialogs.h"
#include "app/HelpWindow.h"
#include "core/IniFile.h"

#include <QTextBrowser>
#include <QUrlQuery>
#include <QtTest>

using namespace vezi;

// The help, web site and feedback links with their addresses from the settings.
class TestMakerLinks : public QObject
{
    Q_OBJECT

private slots:
    void webSiteFollowsTheSetting()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        // No address is built in: without the setting nothing opens.
        QVERIFY(!HelpLinks::openWebSite(dialogs, test::settings()));
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"),
                                      QStringLiteral("https://example.net/vezi/"));
        QVERIFY(HelpLinks::openWebSite(dialogs, test::settings()));
        // Comparing with a one-element list checks both that exactly one URL was opened and that
        // it is the configured one.
        QCOMPARE(dialogs.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.net/vezi/"))}));
    }

    void feedbackAddressFollowsTheSetting()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        QVERIFY(!HelpLinks::openFeedbackMail(dialogs, test::settings()));
        // A false result must also leave the fake untouched; nothing may be opened half-way.
        QVERIFY(dialogs.opened.isEmpty());
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"),
                                      QStringLiteral("help@example.net"));
        QVERIFY(HelpLinks::openFeedbackMail(dialogs, test::settings()));
        QCOMPARE(dialogs.opened.size(), 1);
        // The configured address becomes the URL path, as in a mailto link. The text check runs on
        // the percent-decoded form, because the encoded URL escapes the Chinese text and the CRLF
        // pairs.
        QCOMPARE(dialogs.opened[0].path(), QStringLiteral("help@example.net"));
        const QString text = QUrl::fromPercentEncoding(dialogs.opened[0].toEncoded());
        QVERIFY(text.contains(QStringLiteral("body=vezi 开发组，您好！\r\n\r\n     日    期：")));

        // An address cannot add fields of its own to the link.
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"),
                                      QStringLiteral("a@b.c?cc=x@y.z&"));
        // feedbackMailUrl builds the link for a fixed date without opening anything. The address
        // carries its own "?cc=…&", and the checks require it to stay inside the path and not turn
        // into a query item, while subject remains a real query item.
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
        // openHelp fills the QPointer passed by reference with the window it shows. Called without
        // a page name, it shows help/Main.htm.
        QVERIFY(HelpLinks::openHelp(window, dialogs, test::settings()));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Nothing went to the desktop: no browser is needed for help.
        QVERIFY(dialogs.opened.isEmpty());
        QVERIFY(window->currentPage().toLocalFile().endsWith(QStringLiteral("help/Main.htm")));
        QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("主窗口")));
        // A page that does not exist makes openHelp return false. The window from the earlier call
        // is still in the pointer, and the link checks below use it.
        QVERIFY(!HelpLinks::openHelp(window, dialogs, test::settings(), QStringLiteral("missing.htm")));

        // A link between help pages stays in the window.
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("games.htm")));
        QVERIFY(window->currentPage().toLocalFile().endsWith(QStringLiteral("help/games.htm")));
        QVERIFY(dialogs.opened.isEmpty());
        QVERIFY(dialogs.shown.isEmpty());

        // A web link goes to the desktop; when nothing can open it, that is said.
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("https://example.net/page")));
        QCOMPARE(dialogs.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.net/page"))}));
        QVERIFY(dialogs.shown.isEmpty());
        // With desktopOpens false the fake reports a failed open. The window must then show
        // exactly one message and keep the current page.
        dialogs.desktopOpens = false;
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("https://example.net/other")));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("网页浏览器")));
        // The page shown did not change.
        QVERIFY(window->currentPage().toLocalFile().endsWith(QStringLiteral("help/games.htm")));
        window->close();
    }

    // The help names the web site and the feedback mail only where the
    // addresses are set, as the navigation bar shows their buttons.
    void helpMentionsOnlySetAddresses_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("mail");
        // An empty QString is still written to the setting, so an empty address counts as not set.
        QTest::newRow("neither") << QString() << QString();
        QTest::newRow("web site") << QStringLiteral("https://example.net/vezi/") << QString();
        QTest::newRow("mail") << QString() << QStringLiteral("help@example.net");
        QTest::newRow("both") << QStringLiteral("https://example.net/vezi/") << QStringLiteral("help@example.net");
    }
    void helpMentionsOnlySetAddresses()
    {
        QFETCH(QString, site);
        QFETCH(QString, mail);
        test::TestHome home;
        test::FakeDialogs dialogs;
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"), site);
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"), mail);
        QPointer<HelpWindow> window;
        // Both addresses are written before the window opens, so Main.htm is built with them.
        QVERIFY(HelpLinks::openHelp(window, dialogs, test::settings()));
        const QString main = window->browser()->toPlainText();
        QVERIFY(main.contains(QStringLiteral("软件帮助、关于")));
        // Each phrase must appear exactly when its address is non-empty. All four rows cover every
        // combination.
        QCOMPARE(main.contains(QStringLiteral("软件主页")), !site.isEmpty());
        QCOMPARE(main.contains(QStringLiteral("访问主页")), !site.isEmpty());
        QCOMPARE(main.contains(QStringLiteral("用户反馈")), !mail.isEmpty());
        QCOMPARE(main.contains(QStringLiteral("发送反馈邮件")), !mail.isEmpty());
        // library.htm is checked too: its feedback mention follows the mail setting in the same
        // way.
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("library.htm")));
        const QString library = window->browser()->toPlainText();
        QVERIFY(library.contains(QStringLiteral("遇到问题")));
        QCOMPARE(library.contains(QStringLiteral("用户反馈")), !mail.isEmpty());
        window->close();
    }

    void linkTargets_data()
    {
        QTest::addColumn<QString>("link");
        // The enum is carried as an int, so the data column needs no metatype registration for
        // LinkTarget.
        QTest::addColumn<int>("target");
        QTest::newRow("relative page") << "words.htm" << int(HelpWindow::LinkTarget::HelpPage);
        QTest::newRow("anchor") << "#top" << int(HelpWindow::LinkTarget::HelpPage);
        // A file URL counts as a help page even when it lies outside the help folder.
        QTest::newRow("local file") << "file:///tmp/x.htm" << int(HelpWindow::LinkTarget::HelpPage);
        QTest::newRow("web") << "http://example.net/" << int(HelpWindow::LinkTarget::Desktop);
        // An upper-case scheme still counts as a web link.
        QTest::newRow("secure web") << "HTTPS://example.net/" << int(HelpWindow::LinkTarget::Desktop);
        QTest::newRow("mail") << "mailto:a@b.c" << int(HelpWindow::LinkTarget::Desktop);
        // A scheme that is neither web, mail nor local goes nowhere: it is not shown in the window
        // and not sent to the desktop.
        QTest::newRow("script") << "javascript:alert(1)" << int(HelpWindow::LinkTarget::Nowhere);
    }
    void linkTargets()
    {
        QFETCH(QString, link);
        QFETCH(int, target);
        QCOMPARE(int(HelpWindow::targetOf(QUrl(link))), target);
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMakerLinks)
#include "tst_MakerLinks.moc"
