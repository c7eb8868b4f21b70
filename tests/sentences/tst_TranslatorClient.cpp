// The translation client against a local server that speaks the
// LibreTranslate interface, its settings, and vezi-cli translate.

#include "LocalHttpServer.h"
#include "TestHome.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "media/TranslatorClient.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace vezi;

namespace {

using test::LocalHttpServer;

// The language list of a server that names Chinese by script ("zh-Hans", "zh-Hant"). It serves
// both as a /languages answer and as the offered list given to codeFor.
const QStringList kNewServer{QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("zh-Hans"),
                             QStringLiteral("zh-Hant")};
// The older list, where Chinese is the two codes "zh" and "zt". Rows that use it expect those
// codes to be sent unchanged.
const QStringList kOldServer{QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("zh"), QStringLiteral("zt")};
// The key every test server expects. The tests also check that it never appears in a failure
// message or on the command line's standard error.
const QString kKey = QStringLiteral("s3cret-key-42");

// Builds settings that point at the local server and carry kKey. The default 5000 ms matches the
// signal waits. The failure rows pass 400 so that a silent server fails well inside a 5000 ms
// wait, and the message reads "0.4".
TranslatorSettings settingsFor(const LocalHttpServer &server, int timeoutMs = 5000)
{
    TranslatorSettings s;
    s.serviceUrl = server.base();
    s.apiKey = kKey;
    s.timeoutMs = timeoutMs;
    return s;
}

// Reads the config file's raw bytes so tests can see what was written on disk, not just what
// read() returns.
QByteArray configBytes()
{
    QFile f(Paths::configFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// The words of a message that are not the program's own Chinese: what is
// left once the names a learner needs (and the server's own text) are taken out.
QString foreignWords(QString message, const QStringList &allowed = {})
{
    // Removes the allowed texts first (the server's own error text, the host) so they are not
    // counted as foreign. Empty entries are skipped, though removing an empty string would do
    // nothing anyway.
    for (const QString &a : allowed) {
        if (!a.isEmpty())
            message.remove(a);
    }
    message.remove(QRegularExpression(
        QStringLiteral("LibreTranslate|[a-z]+://[A-Za-z0-9./:_-]+|HTTP \\d+|localhost|127\\.0\\.0\\.1:\\d+")));
    // Collects every run of three or more ASCII letters. Short codes such as "ko" or "zh" pass,
    // while a leftover English word like "timeout" would be returned and fail the check.
    QStringList words;
    for (const auto &m : QRegularExpression(QStringLiteral("[A-Za-z]{3,}")).globalMatch(message))
        words << m.captured();
    return words.join(u' ');
}

} // namespace

// QtTest runs each private slot in turn. A slot named X_data supplies the rows that slot X reads
// with QFETCH.
class TestTranslatorClient : public QObject
{
    Q_OBJECT

private slots:
    // --- settings and the interface rules ---------------------------------

    void settingsHaveNoServerAndFollowTheIniFile()
    {
        // With nothing stored, the settings must report no server, an invalid base URL and the
        // default timeout.
        test::TestHome home;
        IniFile &ini = test::settings();
        const TranslatorSettings none = TranslatorSettings::read(ini);
        QVERIFY(!none.isSet());
        QVERIFY(!none.baseUrl().isValid());
        QCOMPARE(none.timeoutMs, TranslatorSettings::DefaultTimeoutMs);

        // The timeout is written as a plain integer key, and store() is given a padded address.
        // read() must pick up the integer and return the trimmed address.
        ini.writeInteger(QStringLiteral("Translate"), QStringLiteral("TimeoutMs"), 2500);
        TranslatorSettings::store(ini, QStringLiteral(" localhost:5000 "), kKey);
        const TranslatorSettings s = TranslatorSettings::read(ini);
        QCOMPARE(s.serviceUrl, QStringLiteral("localhost:5000"));
        QCOMPARE(s.apiKey, kKey);
        QCOMPARE(s.timeoutMs, 2500);
        // Checks the bytes on disk, so the value must really reach the file, not just the IniFile
        // object in memory.
        QVERIFY(configBytes().contains("ServiceUrl=localhost:5000"));
        // Storing what is stored already leaves the file alone.
        const QByteArray before = configBytes();
        // The 20 ms pause makes a rewrite show up as a later modification time. Both the bytes and
        // the time must stay the same after storing identical values.
        const QDateTime modified = QFileInfo(Paths::configFile()).lastModified();
        QTest::qWait(20);
        TranslatorSettings::store(ini, QStringLiteral("localhost:5000"), kKey);
        QCOMPARE(configBytes(), before);
        QCOMPARE(QFileInfo(Paths::configFile()).lastModified(), modified);
        // Clearing the address means no server.
        TranslatorSettings::store(ini, QString(), QString());
        QVERIFY(!TranslatorSettings::read(ini).isSet());
    }

    void baseAddress_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("base"); // empty: invalid
        QTest::newRow("host and port") << "localhost:5000" << "http://localhost:5000/";
        QTest::newRow("full") << "https://translate.example.test/lt/" << "https://translate.example.test/lt/";
        QTest::newRow("query dropped") << "http://10.0.0.2:5000/?x=1" << "http://10.0.0.2:5000/";
        QTest::newRow("path without slash") << "https://host.test/lt" << "https://host.test/lt/";
        QTest::newRow("other scheme") << "ftp://host/" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("blank") << "   " << "";
    }

    void baseAddress()
    {
        QFETCH(QString, written);
        QFETCH(QString, base);
        TranslatorSettings s;
        s.serviceUrl = written;
        // Validity must match whether the row expects a base at all. The text is compared only for
        // valid rows.
        QCOMPARE(s.baseUrl().isValid(), !base.isEmpty());
        if (!base.isEmpty())
            QCOMPARE(s.baseUrl().toString(), base);
    }

    void languageCodes_data()
    {
        // The language goes through the table as an int, and QFETCH turns it back into
        // TranslateLanguage.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("code");
        const int ko = int(TranslateLanguage::Korean);
        const int zh = int(TranslateLanguage::ChineseSimplified);
        const int zt = int(TranslateLanguage::ChineseTraditional);
        // With no list, the plain codes are expected: ko, zh, zt.
        QTest::newRow("korean, no list") << ko << QStringList() << "ko";
        QTest::newRow("simplified, no list") << zh << QStringList() << "zh";
        QTest::newRow("traditional, no list") << zt << QStringList() << "zt";
        QTest::newRow("simplified, old server") << zh << kOldServer << "zh";
        // With a list, the expected code is the one the server offers. For example, simplified
        // Chinese against kNewServer gives "zh-Hans", because "zh" is not in that list.
        QTest::newRow("simplified, new server") << zh << kNewServer << "zh-Hans";
        QTest::newRow("traditional, old server") << zt << kOldServer << "zt";
        QTest::newRow("traditional, new server") << zt << kNewServer << "zh-Hant";
        // The server offers "zh" but neither "zt" nor "zh-Hant". An empty code is expected:
        // simplified is not used in place of traditional.
        QTest::newRow("traditional not offered") << zt << QStringList{"ko", "zh"} << "";
        QTest::newRow("korean not offered") << ko << QStringList{"en", "zh"} << "";
    }

    void languageCodes()
    {
        QFETCH(int, language);
        QFETCH(QStringList, offered);
        QFETCH(QString, code);
        QCOMPARE(LibreTranslate::codeFor(TranslateLanguage(language), offered), code);
    }

    void answersAreRead()
    {
        // The expected language list is the "code" of each object in the JSON array. Other fields
        // such as name and targets are ignored. A JSON object instead of an array gives no list.
        QCOMPARE(LibreTranslate::parseLanguages(R"([{"code":"ko","name":"Korean","targets":["zh"]},{"code":"zh"}])"),
                 std::optional(QStringList{"ko", "zh"}));
        QVERIFY(!LibreTranslate::parseLanguages(R"({"error":"x"})"));
        // A translation is read only when translatedText is a string. An array value or an HTML
        // body gives no result.
        QCOMPARE(LibreTranslate::parseTranslation(R"({"translatedText":"你好"})"), std::optional(QStringLiteral("你好")));
        QVERIFY(!LibreTranslate::parseTranslation(R"({"translatedText":["a"]})"));
        QVERIFY(!LibreTranslate::parseTranslation("<html>"));
        // errorText pulls the "error" field and gives an empty string for a body that is not JSON.
        QCOMPARE(LibreTranslate::errorText(R"({"error":"Invalid API key"})"), QStringLiteral("Invalid API key"));
        QCOMPARE(LibreTranslate::errorText("<html>"), QString());
        // The key is sent only when there is one.
        const QJsonObject body = QJsonDocument::fromJson(LibreTranslate::requestBody("a\"b", "ko", "zh", "")).object();
        QCOMPARE(body.value("q").toString(), QStringLiteral("a\"b"));
        QCOMPARE(body.value("format").toString(), QStringLiteral("text"));
        QVERIFY(!body.contains("api_key"));
    }

    void failuresAreToldInTheProgramsWords_data()
    {
        // Each row holds a reply error, an HTTP status (0 when no answer came), the reply body,
        // and a part the message must contain.
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("part");
        using R = QNetworkReply;
        // The message for an unreachable host must name the host and port taken from the URL
        // passed below.
        QTest::newRow("host not found") << int(R::HostNotFoundError) << 0 << QByteArray() << "无法连接到翻译服务器 tr.example.test:5000";
        QTest::newRow("refused") << int(R::ConnectionRefusedError) << 0 << QByteArray() << "无法连接到翻译服务器";
        QTest::newRow("closed") << int(R::RemoteHostClosedError) << 0 << QByteArray() << "无法连接到翻译服务器";
        // The timeout of 2500 ms given to failureMessage must be shown as "2.5" seconds.
        QTest::newRow("transfer timeout") << int(R::OperationCanceledError) << 0 << QByteArray() << "在 2.5 秒内没有应答";
        QTest::newRow("tls") << int(R::SslHandshakeFailedError) << 0 << QByteArray() << "安全连接";
        // For a 400, the status and the server's own error text are both expected in the message.
        QTest::newRow("bad request") << int(R::ProtocolInvalidOperationError) << 400
                                     << QByteArray(R"({"error":"Invalid request: missing q parameter"})")
                                     << "翻译服务器拒绝了请求（HTTP 400）：Invalid request: missing q parameter";
        // A 403 is expected to point the user at the key in the program's settings.
        QTest::newRow("key") << int(R::ContentAccessDenied) << 403 << QByteArray(R"({"error":"Invalid API key"})")
                             << "“系统设置 → 翻译服务”中的密钥";
        QTest::newRow("too many") << int(R::UnknownContentError) << 429 << QByteArray() << "（HTTP 429）。\n请求太频繁";
        QTest::newRow("server") << int(R::InternalServerError) << 500 << QByteArray("<html>") << "服务器内部出错";
    }

    void failuresAreToldInTheProgramsWords()
    {
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, part);
        // Every row uses the same address and a 2500 ms timeout, so the expected parts can include
        // "tr.example.test:5000" and "2.5".
        const QString message = LibreTranslate::failureMessage(QNetworkReply::NetworkError(error), status, body,
                                                               QUrl("http://tr.example.test:5000/"), 2500);
        QVERIFY2(message.contains(part), qPrintable(message));
        // Apart from the server's error text and the host name, the message must hold no Latin
        // word of three or more letters.
        QVERIFY2(foreignWords(message, {LibreTranslate::errorText(body), "tr.example.test"}).isEmpty(), qPrintable(message));
    }

    // --- the client against a local server ---------------------------------

    void translatesWithTheServersCodes_data()
    {
        // Each row gives the server's list (empty for none), the two languages, and the source and
        // target codes the POST body must carry.
        QTest::addColumn<QStringList>("languages"); // empty: the server has no list
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        const int ko = int(TranslateLanguage::Korean);
        const int zh = int(TranslateLanguage::ChineseSimplified);
        const int zt = int(TranslateLanguage::ChineseTraditional);
        QTest::newRow("new server, ko to zh-Hans") << kNewServer << ko << zh << "ko" << "zh-Hans";
        QTest::newRow("new server, zh-Hans to ko") << kNewServer << zh << ko << "zh-Hans" << "ko";
        QTest::newRow("new server, traditional") << kNewServer << zt << ko << "zh-Hant" << "ko";
        QTest::newRow("old server, ko to zh") << kOldServer << ko << zh << "ko" << "zh";
        QTest::newRow("old server, traditional") << kOldServer << ko << zt << "ko" << "zt";
        // With no list, /languages answers 404 with an HTML page. The client must still translate,
        // using the plain codes.
        QTest::newRow("no list") << QStringList() << ko << zh << "ko" << "zh";
    }

    void translatesWithTheServersCodes()
    {
        QFETCH(QStringList, languages);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, source);
        QFETCH(QString, target);
        LocalHttpServer server;
        // The local server answers /languages with the given codes and /translate with the given
        // text.
        server.speakLibreTranslate(languages, QStringLiteral("你好 & bye"));
        if (languages.isEmpty())
            server.routes["/languages"] = LocalHttpServer::http("404 NOT FOUND", "text/html", "<h1>Not Found</h1>");
        TranslatorClient client(settingsFor(server));
        QSignalSpy done(&client, &TranslatorClient::translated);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        // Quotes and a newline in the input check that the request body keeps the text exactly.
        const QString text = QStringLiteral("안녕하세요, \"친구\"\n둘째 줄");
        client.translate(text, TranslateLanguage(from), TranslateLanguage(to));
        // The request runs asynchronously: the client must report busy as soon as translate()
        // returns.
        QVERIFY(client.isBusy());
        QVERIFY(done.wait(5000));
        QCOMPARE(failed.count(), 0);
        QVERIFY(!client.isBusy());
        QCOMPARE(done.first().first().toString(), QStringLiteral("你好 & bye"));
        // The expected order is exactly the language list first and then the translation, once
        // each.
        QCOMPARE(server.asked(), (QStringList{"GET /languages", "POST /translate"}));
        const QJsonObject body = server.lastJson("/translate");
        QCOMPARE(body.value("q").toString(), text);
        QCOMPARE(body.value("source").toString(), source);
        QCOMPARE(body.value("target").toString(), target);
        QCOMPARE(body.value("format").toString(), QStringLiteral("text"));
        QCOMPARE(body.value("api_key").toString(), kKey);

        // The list is asked for once per address (when the server gave one).
        client.translate(QStringLiteral("또"), TranslateLanguage(from), TranslateLanguage(to));
        QVERIFY(done.wait(5000));
        // When the server gave a list, it is cached and not asked for again. After a 404 nothing
        // was cached, so each translation asks again: 2 requests by now.
        QCOMPARE(server.asked().count(QStringLiteral("GET /languages")), languages.isEmpty() ? 2 : 1);
        QCOMPARE(server.lastJson("/translate").value("target").toString(), target);
        TranslatorSettings same = client.settings();
        // A trailing slash gives the same base URL, so the cached list must survive setSettings:
        // still 1 request, or 3 with no list.
        same.serviceUrl = server.base() + QStringLiteral("/"); // the same server written differently
        client.setSettings(same);
        client.translate(QStringLiteral("또"), TranslateLanguage(from), TranslateLanguage(to));
        QVERIFY(done.wait(5000));
        QCOMPARE(server.asked().count(QStringLiteral("GET /languages")), languages.isEmpty() ? 3 : 1);
        TranslatorSettings elsewhere = client.settings();
        elsewhere.serviceUrl = QStringLiteral("http://127.0.0.1:1");
        // Switching to another address and back must drop the cached list, so it is fetched again:
        // 2 requests with a list, 4 without.
        client.setSettings(elsewhere); // another server: its list is its own
        client.setSettings(settingsFor(server));
        client.translate(QStringLiteral("또"), TranslateLanguage(from), TranslateLanguage(to));
        QVERIFY(done.wait(5000));
        QCOMPARE(server.asked().count(QStringLiteral("GET /languages")), languages.isEmpty() ? 4 : 2);
    }

    void aServerUnderAPath()
    {
        // Only /lt/ routes exist, so a request that ignored the path in the address would get no
        // answer and time out.
        LocalHttpServer server;
        server.routes["/lt/languages"] = LocalHttpServer::json("200 OK", R"([{"code":"ko"},{"code":"zh"}])");
        server.routes["/lt/translate"] = LocalHttpServer::json("200 OK", R"({"translatedText":"学校"})");
        TranslatorSettings s = settingsFor(server);
        s.serviceUrl = server.base() + QStringLiteral("/lt/");
        // With no key, the posted body must not contain api_key.
        s.apiKey.clear();
        TranslatorClient client(s);
        QSignalSpy done(&client, &TranslatorClient::translated);
        client.translate(QStringLiteral("학교"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), QStringLiteral("学校"));
        QVERIFY(!server.lastJson("/lt/translate").contains("api_key"));
    }

    void failuresGiveOneMessage_data()
    {
        // Each row gives the raw answers for both routes (empty means silence), the address
        // override ("-" clears it, empty keeps the local server), the expected part, any server
        // text allowed in the message, and whether a POST /translate must have arrived.
        QTest::addColumn<QByteArray>("languages"); // the /languages answer
        QTest::addColumn<QByteArray>("translate"); // the /translate answer
        QTest::addColumn<QString>("address");      // empty: the local server
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("serverText");   // the server's own words allowed in the message
        QTest::addColumn<bool>("posted");
        const QByteArray list = LocalHttpServer::json("200 OK", R"([{"code":"ko"},{"code":"zh-Hans"}])");
        QTest::newRow("http error with json error")
            << list << LocalHttpServer::json("400 BAD REQUEST", R"({"error":"Invalid request: text too long"})") << ""
            << "翻译服务器拒绝了请求（HTTP 400）：Invalid request: text too long" << "Invalid request: text too long" << true;
        QTest::newRow("wrong key")
            << list << LocalHttpServer::json("403 FORBIDDEN", R"({"error":"Invalid API key"})") << ""
            << "密钥" << "Invalid API key" << true;
        QTest::newRow("malformed json") << list << LocalHttpServer::json("200 OK", R"({"translatedText": "半)") << ""
                                        << "应答无法读取" << "" << true;
        QTest::newRow("json without translation") << list << LocalHttpServer::json("200 OK", R"({"detected":1})") << ""
                                                  << "应答无法读取" << "" << true;
        QTest::newRow("html page") << list << LocalHttpServer::http("200 OK", "text/html", "<html>hello</html>") << ""
                                   << "应答无法读取" << "" << true;
        // Both routes are silent, so the 400 ms timeout hits during the language request, and
        // nothing is posted.
        QTest::newRow("timeout") << QByteArray() << QByteArray() << "" << "在 0.4 秒内没有应答" << "" << false;
        // The list arrives but the translation never does. The POST was made, and the timeout
        // message is still expected.
        QTest::newRow("silent translation") << list << QByteArray() << "" << "在 0.4 秒内没有应答" << "" << true;
        // Port 1 on the loopback address has no listener, so the connection fails before any
        // request.
        QTest::newRow("nothing listens") << list << list << "http://127.0.0.1:1" << "无法连接到翻译服务器 127.0.0.1:1"
                                         << "" << false;
        // The list lacks "ko", so the client must fail before posting and name Korean in the
        // message.
        QTest::newRow("language not offered")
            << LocalHttpServer::json("200 OK", R"([{"code":"en"},{"code":"zh"}])") << list << ""
            << "没有提供韩语" << "" << false;
        // Rows with no service or a non-http address fail on the settings alone and never reach
        // the server.
        QTest::newRow("no service set") << list << list << "-" << "还没有设置翻译服务" << "" << false;
        QTest::newRow("address not http") << list << list << "ftp://files.test/" << "地址“ftp://files.test/”无效" << ""
                                          << false;
    }

    void failuresGiveOneMessage()
    {
        QFETCH(QByteArray, languages);
        QFETCH(QByteArray, translate);
        QFETCH(QString, address);
        QFETCH(QString, part);
        QFETCH(QString, serverText);
        QFETCH(bool, posted);
        LocalHttpServer server;
        server.routes["/languages"] = languages;
        server.routes["/translate"] = translate;
        // A 400 ms timeout keeps silent rows short and makes the message read "0.4".
        TranslatorSettings s = settingsFor(server, 400);
        if (address == u"-")
            s.serviceUrl.clear();
        else if (!address.isEmpty())
            s.serviceUrl = address;
        TranslatorClient client(s);
        QSignalSpy done(&client, &TranslatorClient::translated);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        client.translate(QStringLiteral("안녕"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        // Even failures known at once, like a missing service, must arrive later through the
        // failed signal, with the client busy until then.
        QCOMPARE(failed.count(), 0); // never told before translate() returns
        QVERIFY(client.isBusy());
        QVERIFY(failed.wait(5000));
        QCOMPARE(done.count(), 0);
        QVERIFY(!client.isBusy());
        const QString message = failed.first().first().toString();
        QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY2(foreignWords(message, {serverText}).isEmpty(), qPrintable(message));
        // The key must never leak into a message, whatever the server sent back.
        QVERIFY(!message.contains(kKey));
        QCOMPARE(server.asked().contains(QStringLiteral("POST /translate")), posted);
        // Exactly one report per request, even after the connection finally closes.
        QTest::qWait(100);
        QCOMPARE(failed.count(), 1);
    }

    void aNewRequestReplacesTheRunningOne()
    {
        LocalHttpServer server;
        // No /translate route is set yet. The test expects the first POST to get no answer, so
        // that request stays open.
        server.routes["/languages"] = LocalHttpServer::json("200 OK", R"([{"code":"ko"},{"code":"zh"}])");
        TranslatorClient client(settingsFor(server));
        QSignalSpy done(&client, &TranslatorClient::translated);
        QSignalSpy failed(&client, &TranslatorClient::failed);
        client.translate(QStringLiteral("first"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        // Waits until both the GET and the POST have reached the server, so the first request is
        // really in flight.
        QTRY_COMPARE(server.asked().size(), 2); // the first translation hangs
        server.routes["/translate"] = LocalHttpServer::json("200 OK", R"({"translatedText":"second"})");
        client.translate(QStringLiteral("second"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        QVERIFY(done.wait(5000));
        QTest::qWait(50);
        // Only the second request may report. The replaced first one must emit neither translated
        // nor failed.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toString(), QStringLiteral("second"));
        QCOMPARE(failed.count(), 0);

        // A cancelled request, and one cancelled before its failure is told, say nothing.
        client.translate(QStringLiteral("third"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        // cancel() straight after translate() must keep the third request from reporting anything.
        client.cancel();
        TranslatorSettings none;
        // With empty settings the fourth request would fail. It is cancelled before that failure
        // is delivered, so it must stay silent too.
        client.setSettings(none);
        client.translate(QStringLiteral("fourth"), TranslateLanguage::Korean, TranslateLanguage::ChineseSimplified);
        client.cancel();
        QTest::qWait(100);
        QCOMPARE(done.count(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!client.isBusy());
    }

    // --- vezi-cli translate -----------------------------------------------

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args"); // "@": the local server's address; "%": the same by the name localhost
        QTest::addColumn<bool>("configured");       // Config.ini names the local server, with kKey
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");        // on standard output
        QTest::addColumn<QString>("error");         // part of standard error
        QTest::addColumn<QString>("sentKey");       // api_key the server received ("-": no request)
        // Two text words are expected to be joined by one space into q ("학교에 가요"), and the stored
        // key is sent.
        QTest::newRow("from the settings") << QStringList{"translate", "--from", "ko", "--to", "zh", "학교에", "가요"}
                                           << true << 0 << "学校" << "" << kKey;
        QTest::newRow("given server and key")
            << QStringList{"translate", "--from", "zh", "--to", "ko", "--service", "@", "--key", "k2", "学校"} << false
            << 0 << "学校" << "" << "k2";
        // "@/" is the stored server with a trailing slash: the same base, so the stored key is
        // still sent.
        QTest::newRow("the stored key stays with its server")
            << QStringList{"translate", "--from", "ko", "--to", "zh", "--service", "@/", "학교"} << true << 0 << "学校"
            << "" << kKey;
        // The same port under the name localhost is a different address from the stored one, so no
        // stored key is sent.
        QTest::newRow("another server gets no stored key")
            << QStringList{"translate", "--from", "ko", "--to", "zh", "--service", "%", "학교"} << true << 0 << "学校"
            << "" << "";
        // Exit code 1 is a failed translation, and no POST is made when no service is set.
        QTest::newRow("no service") << QStringList{"translate", "--from", "ko", "--to", "zh", "학교"} << false << 1 << ""
                                    << "还没有设置翻译服务" << "-";
        // The text "거절" makes the test switch /translate to a 403 answer (see below).
        QTest::newRow("server refuses") << QStringList{"translate", "--from", "ko", "--to", "zh", "거절"} << true << 1
                                        << "" << "HTTP 403" << kKey;
        QTest::newRow("unreachable") << QStringList{"translate", "--from", "ko", "--to", "zh", "--service",
                                                    "http://127.0.0.1:1", "학교"}
                                     << true << 1 << "" << "无法连接到翻译服务器" << "-";
        // Exit code 2 is a usage error found before any request: an unsupported language or no
        // text.
        QTest::newRow("bad language") << QStringList{"translate", "--from", "ja", "--to", "zh", "x"} << true << 2 << ""
                                      << "--from must be ko or zh" << "-";
        QTest::newRow("no text") << QStringList{"translate", "--from", "ko", "--to", "zh"} << true << 2 << ""
                                 << "needs the text" << "-";
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, configured);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        QFETCH(QString, sentKey);
        test::TestHome home;
        LocalHttpServer server;
        // The CLI gets the old-style list, so "zh" and "zt" are the codes it must send.
        server.speakLibreTranslate(kOldServer, QStringLiteral("学校"));
        if (args.contains(QStringLiteral("거절")))
            server.routes["/translate"] = LocalHttpServer::json("403 FORBIDDEN", R"({"error":"Invalid API key"})");
        if (configured) {
            // The configured rows store the local server with kKey and a 3000 ms timeout in the
            // test's settings file, which the CLI then reads.
            TranslatorSettings::store(test::settings(), server.base(), kKey);
            test::settings().writeInteger(QStringLiteral("Translate"), QStringLiteral("TimeoutMs"), 3000);
        }
        // Replaces an "@" prefix with the server's base, and a lone "%" with localhost at the
        // server's port.
        for (QString &a : args) {
            if (a.startsWith(u'@'))
                a.replace(0, 1, server.base());
            if (a == u"%")
                a = QStringLiteral("http://localhost:%1").arg(QUrl(server.base()).port());
        }
        QProcess cli;
        // VEZI_CLI is a macro holding the path of the built command-line program.
        cli.start(QStringLiteral(VEZI_CLI), args);
        QVERIFY(cli.waitForStarted());
        // The server answers from this process's event loop.
        QTRY_VERIFY_WITH_TIMEOUT(cli.state() == QProcess::NotRunning, 15000);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        // On a wrong exit code, the code and standard error are printed.
        QVERIFY2(cli.exitCode() == exitCode, qPrintable(QString::number(cli.exitCode()) + u' ' + err));
        QCOMPARE(out.trimmed(), output);
        QVERIFY2(err.contains(error), qPrintable(err));
        QVERIFY(!err.contains(kKey));
        // "-" means no translation request may have reached the server. Otherwise the key the
        // server received must match the row.
        if (sentKey == u"-") {
            QVERIFY(!server.asked().contains(QStringLiteral("POST /translate")));
        } else {
            const QJsonObject body = server.lastJson("/translate");
            QCOMPARE(body.value("api_key").toString(), sentKey);
            if (args.contains(QStringLiteral("가요")))
                QCOMPARE(body.value("q").toString(), QStringLiteral("학교에 가요"));
        }
    }
};

// QTEST_MAIN supplies main() and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestTranslatorClient)
#include "tst_TranslatorClient.moc"
