#include "TestHome.h"
#include "app/HelpLinks.h"
#include "app/ShellText.h"
#include "core/IniFile.h"
#include "ui/UrlOpener.h"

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
        QVERIFY(HelpLinks::openWebSite());
        IniFile::shared().writeString(QStringLiteral("SystemSet"), QStringLiteral("HomePage"),
                                      QStringLiteral("https://example.net/vezi/"));
        QVERIFY(HelpLinks::openWebSite());
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QString::fromLatin1(Product::WebSite)),
                                        QUrl(QStringLiteral("https://example.net/vezi/"))}));
    }

    void feedbackAddressFollowsTheSetting()
    {
        test::TestHome home;
        QCOMPARE(HelpLinks::feedbackMailUrl(QDate(2015, 1, 18)).path(), QString::fromLatin1(Product::SupportMail));
        IniFile::shared().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"),
                                      QStringLiteral("help@example.net"));
        QVERIFY(HelpLinks::openFeedbackMail());
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].path(), QStringLiteral("help@example.net"));
        const QString text = QUrl::fromPercentEncoding(m_opened[0].toEncoded());
        QVERIFY(text.contains(QStringLiteral("body=vezi 开发组，您好！\r\n\r\n     日    期：")));

        // An address cannot add fields of its own to the link.
        IniFile::shared().writeString(QStringLiteral("SystemSet"), QStringLiteral("SupportMail"),
                                      QStringLiteral("a@b.c?cc=x@y.z&"));
        const QUrl url = HelpLinks::feedbackMailUrl(QDate(2015, 1, 18));
        const QUrlQuery query(url);
        QVERIFY(!query.hasQueryItem(QStringLiteral("cc")));
        QVERIFY(query.hasQueryItem(QStringLiteral("subject")));
        QCOMPARE(url.path(), QStringLiteral("a@b.c?cc=x@y.z&"));
    }

    void helpOpensTheShippedPage()
    {
        test::TestHome home;
        QVERIFY(HelpLinks::openHelp());
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened[0].isLocalFile());
        QVERIFY(m_opened[0].toLocalFile().endsWith(QStringLiteral("help/Main.htm")));
        QVERIFY(!HelpLinks::openHelp(QStringLiteral("missing.htm")));
    }
};

QTEST_MAIN(TestMakerLinks)
#include "tst_MakerLinks.moc"
