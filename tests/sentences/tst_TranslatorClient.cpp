#include "LocalHttpServer.h"
#include "TestHome.h"
#include "core/IniFile.h"
#include "sentences/TranslatorClient.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vezi;

namespace {

using test::LocalHttpServer;

const QByteArray kAnswer = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
                           "\xe4\xbd\xa0\xe5\xa5\xbd &amp; <b>bye</b></string>";

TranslatorSettings settingsFor(const LocalHttpServer &server, int timeoutMs = 5000)
{
    TranslatorSettings s;
    s.serviceUrl = QUrl(server.base() + QStringLiteral("/"));
    s.testUrl = QUrl(server.base() + QStringLiteral("/ping"));
    s.appId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
    s.timeoutMs = timeoutMs;
    return s;
}

} // namespace

class TestTranslatorClient : public QObject
{
    Q_OBJECT

private slots:
    void encodesEveryByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("letters") << QStringLiteral("ab") << QByteArray("%61%62");
        QTest::newRow("byte 228") << QString(QChar(0x4E2D)) << QByteArray("%E4%B8%AD");
        QTest::newRow("korean") << QStringLiteral("한") << QByteArray("%ED%95%9C");
        QTest::newRow("reserved") << QStringLiteral("a&b=c d\n") << QByteArray("%61%26%62%3D%63%20%64%0A");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void encodesEveryByte()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(TranslateRequest::encodeEveryByte(text), encoded);
    }

    void settingsHaveDefaultsAndFollowTheIniFile()
    {
        test::TestHome home;
        IniFile &ini = IniFile::shared();
        TranslatorSettings d = TranslatorSettings::read(ini);
        QCOMPARE(d.serviceUrl, QUrl(TranslatorSettings::defaultServiceUrl()));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{40}$")).match(d.appId).hasMatch());
        QCOMPARE(d.timeoutMs, TranslatorSettings::DefaultTimeoutMs);
        ini.writeString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), QStringLiteral("http://example.test/tr"));
        ini.writeString(QStringLiteral("Translate"), QStringLiteral("APPID"), QStringLiteral("FFFF"));
        ini.writeInteger(QStringLiteral("Translate"), QStringLiteral("TimeoutMs"), 2500);
        const TranslatorSettings s = TranslatorSettings::read(ini);
        QCOMPARE(s.serviceUrl, QUrl(QStringLiteral("http://example.test/tr")));
        QCOMPARE(s.appId, QStringLiteral("FFFF"));
        QCOMPARE(s.timeoutMs, 2500);
        QCOMPARE(TranslateRequest::buildUrl(s, QStringLiteral("ab"), QStringLiteral("ko"), QStringLiteral("zh-CHS")),
                 QByteArray("http://example.test/tr/V2/http.svc/Translate?appId=FFFF&text=%61%62&from=ko&to=zh-CHS"));
    }

    void sendsTheRequestAndReadsTheAnswer_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("fromCode");
        QTest::addColumn<QByteArray>("toCode");
        QTest::newRow("korean to simplified") << int(TranslateLanguage::Korean)
                                              << int(TranslateLanguage::ChineseSimplified) << QByteArray("ko")
                                              << QByteArray("zh-CHS");
        QTest::newRow("swapped") << int(TranslateLanguage::ChineseSimplified) << int(TranslateLanguage::Korean)
                                 << QByteArray("zh-CHS") << QByteArray("ko");
        QTest::newRow("traditional") << int(TranslateLanguage::ChineseTraditional)
                                     << int(TranslateLanguage::Korean) << QByteArray("zh-CHT") << QByteArray("ko");
    }

    void sendsTheRequestAndReadsTheAnswer()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, fromCode);
        QFETCH(QByteArray, toCode);
        LocalHttpServer server;
        server.response = LocalHttpServer::http("200 OK", "application/xml; charset=utf-8", kAnswer);
        TranslatorClient client(settingsFor(server));
        QSignalSpy done(&client, &TranslatorClient::translated);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        client.translate(QStringLiteral("ab"), TranslateLanguage(from), TranslateLanguage(to));
        QVERIFY(client.isBusy());
        QVERIFY(done.wait(5000));
        QCOMPARE(failed.count(), 0);
        QVERIFY(!client.isBusy());
        QCOMPARE(done.first().first().toString(), QStringLiteral("你好 & bye"));
        QCOMPARE(server.requestLines.size(), 1);
        const QByteArray line = server.requestLines.first();
        QVERIFY2(line.startsWith("GET /V2/http.svc/Translate?appId=0123456789ABCDEF0123456789ABCDEF01234567"
                                 "&text=%61%62&from="),
                 line.constData());
        QCOMPARE(server.lastParam("text"), QByteArray("%61%62"));
        QCOMPARE(server.lastParam("from"), fromCode);
        QCOMPARE(server.lastParam("to"), toCode);
    }

    void failuresGiveAMessage_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("not xml") << LocalHttpServer::http("200 OK", "text/plain", "Service unavailable")
                                 << QStringLiteral("无法读取");
        QTest::newRow("broken xml") << LocalHttpServer::http("200 OK", "application/xml", "<string>half")
                                    << QStringLiteral("无法读取");
        QTest::newRow("empty body") << LocalHttpServer::http("200 OK", "application/xml", "")
                                    << QStringLiteral("无法读取");
        QTest::newRow("http error") << LocalHttpServer::http("400 Bad Request", "text/html", "<html>bad appId</html>")
                                    << QStringLiteral("HTTP 400");
        QTest::newRow("silent server") << QByteArray() << QStringLiteral("没有应答");
    }

    void failuresGiveAMessage()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, messagePart);
        LocalHttpServer server;
        server.response = response;
        TranslatorClient client(settingsFor(server, 300));
        QSignalSpy done(&client, &TranslatorClient::translated);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        client.translate(QStringLiteral("안녕"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        QVERIFY(failed.wait(5000));
        QCOMPARE(done.count(), 0);
        QVERIFY(!client.isBusy());
        const QString message = failed.first().first().toString();
        QVERIFY2(message.contains(messagePart), qPrintable(message));
        // Exactly one report per request, even after the socket finally closes.
        QTest::qWait(50);
        QCOMPARE(failed.count(), 1);
    }

    void unreachableServiceFails()
    {
        TranslatorSettings s;
        s.serviceUrl = QUrl(QStringLiteral("http://127.0.0.1:1"));
        s.testUrl = QUrl(QStringLiteral("http://127.0.0.1:1/"));
        s.timeoutMs = 3000;
        TranslatorClient client(s);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        QSignalSpy tested(&client, &TranslatorClient::connectionTested);
        client.translate(QStringLiteral("x"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        client.testConnection();
        QVERIFY(failed.wait(5000));
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("翻译失败")));
        QVERIFY(tested.count() == 1 || tested.wait(5000));
        QCOMPARE(tested.first().first().toBool(), false);
    }

    void connectionTestReachesTheTestAddress()
    {
        LocalHttpServer server;
        server.response = LocalHttpServer::http("404 Not Found", "text/plain", "");
        TranslatorClient client(settingsFor(server));
        QSignalSpy tested(&client, &TranslatorClient::connectionTested);
        client.testConnection();
        QVERIFY(tested.wait(5000));
        QCOMPARE(tested.first().first().toBool(), true);
        QVERIFY(server.requestLines.first().startsWith("HEAD /ping "));
    }

    void readsAChunkedAnswer()
    {
        LocalHttpServer server;
        server.response = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "8\r\n<string>\r\n6\r\nhello \r\n10\r\nchunked</string>\r\n0\r\n\r\n";
        TranslatorClient client(settingsFor(server));
        QSignalSpy done(&client, &TranslatorClient::translated);
        client.translate(QStringLiteral("x"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), QStringLiteral("hello chunked"));
    }

    void aNewRequestReplacesTheRunningOne()
    {
        LocalHttpServer server;
        TranslatorClient client(settingsFor(server));
        QSignalSpy done(&client, &TranslatorClient::translated);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        client.translate(QStringLiteral("first"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        QTRY_COMPARE(server.requestLines.size(), 1);
        server.response = LocalHttpServer::http("200 OK", "application/xml", "<string>second</string>");
        client.translate(QStringLiteral("second"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toString(), QStringLiteral("second"));
        QCOMPARE(failed.count(), 0);
    }
};

QTEST_MAIN(TestTranslatorClient)
#include "tst_TranslatorClient.moc"
