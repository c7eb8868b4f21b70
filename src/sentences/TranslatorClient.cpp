/*
 * Builds the translation service's request URL by hand, sends it through RawHttpGet and turns the
 * XML answer into translated text or a failure message. translate() cancels any running request,
 * then starts the single-shot timeout and a new RawHttpGet. Whichever comes first,
 * finishTranslation() or timedOut(), clears m_get and stops the timer, so the other has nothing
 * left to report. The connection test runs on its own as a HEAD request through
 * QNetworkAccessManager, tracked in m_test, one at a time. Settings come from the ini file, and
 * defaults replace an empty id or a non-positive timeout.
 */
#include "TranslatorClient.h"

#include "RawHttpGet.h"

#include "core/IniFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>

namespace vezi {

QString languageCode(TranslateLanguage language)
{
    // An enum value not listed below falls through to the empty code.
    switch (language) {
    case TranslateLanguage::Korean:
        return QStringLiteral("ko");
    case TranslateLanguage::ChineseSimplified:
        return QStringLiteral("zh-CHS");
    case TranslateLanguage::ChineseTraditional:
        return QStringLiteral("zh-CHT");
    }
    return {};
}

QString TranslatorSettings::defaultServiceUrl()
{
    return QStringLiteral("http://api.microsofttranslator.com");
}

QString TranslatorSettings::defaultTestUrl()
{
    return QStringLiteral("http://www.microsofttranslator.com/");
}

QString TranslatorSettings::defaultAppId()
{
    return QStringLiteral("6A1F0C3E9B2D47A58E0F31C4D96B7E2A05C8F13D");
}

TranslatorSettings TranslatorSettings::read(const IniFile &ini)
{
    const QString section = QString::fromLatin1(Section);
    TranslatorSettings s;
    s.serviceUrl = QUrl(ini.readString(section, QStringLiteral("ServiceUrl"), defaultServiceUrl()));
    s.testUrl = QUrl(ini.readString(section, QStringLiteral("TestUrl"), defaultTestUrl()));
    // An empty or whitespace-only APPID falls back to the default, so a request always carries an
    // id.
    s.appId = ini.readString(section, QStringLiteral("APPID"), defaultAppId()).trimmed();
    if (s.appId.isEmpty())
        s.appId = defaultAppId();
    s.timeoutMs = ini.readInteger(section, QStringLiteral("TimeoutMs"), DefaultTimeoutMs);
    // A TimeoutMs of zero or less becomes 15000, so the timer and the test's transfer timeout
    // always get a positive interval.
    if (s.timeoutMs <= 0)
        s.timeoutMs = DefaultTimeoutMs;
    return s;
}

namespace TranslateRequest {

QByteArray encodeEveryByte(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Each byte becomes exactly three characters.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        // High nibble first: '?' is byte 0x3F, so b >> 4 is 3 and b & 0x0F is 15, giving "%3F".
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

QByteArray buildUrl(const TranslatorSettings &settings, const QString &text, const QString &from,
                    const QString &to)
{
    QByteArray base = settings.serviceUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith('/'))
        base.chop(1);
    // Only the text goes through encodeEveryByte; toPercentEncoding leaves unreserved characters
    // of the id and the codes as they are.
    return base + Path + "?appId=" + QUrl::toPercentEncoding(settings.appId) + "&text="
        + encodeEveryByte(text) + "&from=" + QUrl::toPercentEncoding(from)
        + "&to=" + QUrl::toPercentEncoding(to);
}

std::optional<QString> parseAnswer(const QByteArray &body, QString *error)
{
    QXmlStreamReader xml(body);
    QString text;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only the first start element is read; readElementText consumes up to its end tag and
        // joins the text of its descendants, and the loop goes on to the end so that malformed XML
        // after the root still sets an error.
        if (xml.isStartElement() && !haveRoot) {
            haveRoot = true;
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // An empty body has no start element and fails with "no document element" instead of yielding
    // an empty translation.
    if (xml.hasError() || !haveRoot) {
        if (error) {
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("no document element");
        }
        return std::nullopt;
    }
    return text;
}

} // namespace TranslateRequest

TranslatorClient::TranslatorClient(TranslatorSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
    , m_timeout(new QTimer(this))
{
    // One timeout per request; translate() restarts it and both endings stop it.
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, &TranslatorClient::timedOut);
}

TranslatorClient::~TranslatorClient()
{
    // The running translation is dropped silently. The test reply is disconnected before it is
    // aborted, so its finished lambda, which captures this, never runs on a dying client.
    cancel();
    if (QNetworkReply *test = m_test) {
        m_test = nullptr;
        test->disconnect(this);
        test->abort();
    }
}

void TranslatorClient::translate(const QString &text, TranslateLanguage from, TranslateLanguage to)
{
    translate(text, languageCode(from), languageCode(to));
}

void TranslatorClient::translate(const QString &text, const QString &fromCode, const QString &toCode)
{
    // Cancelling first keeps the old request's finished signal away from finishTranslation, so
    // only the new request can report.
    cancel();
    auto *get = new RawHttpGet(this);
    m_get = get;
    connect(get, &RawHttpGet::finished, this, &TranslatorClient::finishTranslation);
    // The timer starts before the request, so the timeout also covers the time spent connecting.
    m_timeout->start(m_settings.timeoutMs);
    get->start(TranslateRequest::buildUrl(m_settings, text, fromCode, toCode));
}

void TranslatorClient::cancel()
{
    m_timeout->stop();
    if (RawHttpGet *get = m_get) {
        m_get = nullptr;
        get->disconnect(this); // an aborted request reports nothing
        get->abort();
        get->deleteLater();
    }
}

void TranslatorClient::timedOut()
{
    // A timeout with no request running has nothing to fail.
    if (!m_get)
        return;
    cancel();
    // Milliseconds are shown as seconds with up to three significant digits: 15000 gives "15" and
    // 2500 gives "2.5".
    emit failed(QStringLiteral("翻译服务在 %1 秒内没有应答，请稍后再试。")
                    .arg(QString::number(m_settings.timeoutMs / 1000.0, 'g', 3)));
}

void TranslatorClient::finishTranslation(int status, const QByteArray &reason, const QByteArray &body,
                                         const QString &error)
{
    // The client becomes idle before any signal is emitted, so a slot of failed or translated can
    // call translate() again. deleteLater is used because this slot runs from the request's own
    // finished signal.
    if (RawHttpGet *get = m_get) {
        m_get = nullptr;
        get->disconnect(this);
        get->deleteLater();
    }
    m_timeout->stop();
    // The checks run in order: transport error first, then a status outside 200…299 (404 with
    // reason "Not Found" gives "HTTP 404 Not Found"), then unreadable XML.
    if (!error.isEmpty()) {
        emit failed(QStringLiteral("翻译失败：%1").arg(error));
        return;
    }
    if (status < 200 || status > 299) {
        emit failed(QStringLiteral("翻译失败：HTTP %1 %2").arg(status).arg(QString::fromLatin1(reason)));
        return;
    }
    QString xmlError;
    const std::optional<QString> text = TranslateRequest::parseAnswer(body, &xmlError);
    if (!text) {
        emit failed(QStringLiteral("翻译服务的应答无法读取：%1").arg(xmlError));
        return;
    }
    emit translated(*text);
}

void TranslatorClient::testConnection()
{
    if (m_test)
        return; // one test at a time; its answer will come
    QNetworkRequest request(m_settings.testUrl);
    // A transfer that stalls this long is aborted; the reply then carries no status and counts as
    // offline.
    request.setTransferTimeout(m_settings.timeoutMs);
    QNetworkReply *reply = m_network->head(request);
    m_test = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Any HTTP status, even 404 or 500, counts as online. A network error that leaves no
        // status attribute counts as offline.
        const bool online = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        m_test = nullptr;
        reply->deleteLater();
        emit connectionTested(online);
    });
}

} // namespace vezi
