/*
 * Talks to a LibreTranslate server. Settings are read from the ini file and turned into a base
 * URL; the LibreTranslate helpers build request bodies, read answers and word failures.
 * TranslatorClient runs one translation at a time: translate() cancels what runs, then fails
 * later, sends at once when the language list is cached for the same address, or asks /languages
 * first and sends afterwards. Each request ends in one translated() or failed() unless cancel() or
 * a new translate() overtakes it. m_generation and m_busy drop a failure queued before a cancel,
 * and take() disconnects a reply so an aborted one reports nothing.
 */
#include "TranslatorClient.h"

#include "MediaSettings.h"
#include "core/IniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace vezi {

namespace {
namespace Rows = MediaSettings::Translation;
// The ini row's fallback must equal the struct's default timeout, so an unset row and
// default-built settings agree.
static_assert(Rows::TimeoutMs.fallback == TranslatorSettings::DefaultTimeoutMs);

const QString kWhereToSet = QStringLiteral("“系统设置 → 翻译服务”");

// "host" or "host:port", as the learner would recognise the server.
QString serverName(const QUrl &server)
{
    if (server.host().isEmpty())
        return server.toString();
    return server.port() > 0 ? server.host() + u':' + QString::number(server.port()) : server.host();
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}
} // namespace

QString languageName(TranslateLanguage language)
{
    switch (language) {
    case TranslateLanguage::Korean:
        return QStringLiteral("韩语");
    case TranslateLanguage::ChineseSimplified:
        return QStringLiteral("简体中文");
    case TranslateLanguage::ChineseTraditional:
        return QStringLiteral("繁体中文");
    }
    // Reached only for a value outside the enum.
    return {};
}

// --- settings -------------------------------------------------------------

QUrl TranslatorSettings::baseUrl() const
{
    QString text = serviceUrl.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("http://"));
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/'); // one server, however its address ends
    return url;
}

TranslatorSettings TranslatorSettings::read(const IniFile &ini)
{
    TranslatorSettings s;
    s.serviceUrl = Rows::ServiceUrl.read(ini).trimmed();
    s.apiKey = Rows::ApiKey.read(ini).trimmed();
    s.timeoutMs = Rows::TimeoutMs.read(ini);
    return s;
}

void TranslatorSettings::store(IniFile &ini, const QString &serviceUrl, const QString &apiKey)
{
    const QString url = serviceUrl.trimmed();
    const QString key = apiKey.trimmed();
    // Each row is written only when its trimmed value changed.
    if (Rows::ServiceUrl.read(ini).trimmed() != url)
        Rows::ServiceUrl.write(ini, url);
    if (Rows::ApiKey.read(ini).trimmed() != key)
        Rows::ApiKey.write(ini, key);
}

// --- the HTTP interface ----------------------------------------------------

namespace LibreTranslate {

std::optional<QStringList> parseLanguages(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Anything but a JSON array gives nullopt. Entries without a code are skipped, so an array of
    // only such entries gives an empty list.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList codes;
    for (const QJsonValue &language : doc.array()) {
        const QString code = language.toObject().value(QStringLiteral("code")).toString();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

QString codeFor(TranslateLanguage language, const QStringList &offered)
{
    QStringList choices;
    switch (language) {
    case TranslateLanguage::Korean:
        choices = {QStringLiteral("ko")};
        break;
    case TranslateLanguage::ChineseSimplified:
        choices = {QStringLiteral("zh-Hans"), QStringLiteral("zh")};
        break;
    case TranslateLanguage::ChineseTraditional:
        choices = {QStringLiteral("zh-Hant"), QStringLiteral("zt")};
        break;
    }
    // With no list, the classic code is used (ko, zh or zt). Otherwise the first preferred code
    // the server offers is used, ignoring case, so a list with zh but not zh-Hans gives zh. The
    // result is empty when none is offered.
    if (offered.isEmpty())
        return choices.last();
    for (const QString &code : choices) {
        if (offered.contains(code, Qt::CaseInsensitive))
            return code;
    }
    return {};
}

QByteArray requestBody(const QString &text, const QString &source, const QString &target,
                       const QString &apiKey)
{
    QJsonObject body{{QStringLiteral("q"), text},
                     {QStringLiteral("source"), source},
                     {QStringLiteral("target"), target},
                     {QStringLiteral("format"), QStringLiteral("text")}};
    // The key is sent only when one is set.
    if (!apiKey.isEmpty())
        body.insert(QStringLiteral("api_key"), apiKey);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<QString> parseTranslation(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue text = doc.object().value(QStringLiteral("translatedText"));
    // A translatedText that is missing or not a string makes the answer unreadable.
    if (!text.isString())
        return std::nullopt;
    return text.toString();
}

QString errorText(const QByteArray &body)
{
    // Empty when the body is not a JSON object or has no string error.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return {};
    return doc.object().value(QStringLiteral("error")).toString().simplified();
}

QString notSetMessage()
{
    return QStringLiteral("还没有设置翻译服务。请在%1中填写翻译服务器（LibreTranslate）的地址，"
                          "需要时再填写密钥。不联网时可以用“词典”查单词。")
        .arg(kWhereToSet);
}

QString unreadableMessage()
{
    return QStringLiteral("翻译服务器的应答无法读取。请检查%1中的地址是否指向 LibreTranslate 服务器。")
        .arg(kWhereToSet);
}

QString failureMessage(QNetworkReply::NetworkError error, int httpStatus, const QByteArray &body,
                       const QUrl &server, int timeoutMs)
{
    const QString name = serverName(server);
    // A 2xx status here means the server answered but the body could not be read. Other statuses
    // quote the server's error text and add a hint for common codes.
    if (httpStatus > 0) {
        if (isSuccess(httpStatus))
            return unreadableMessage();
        QString message = QStringLiteral("翻译服务器拒绝了请求（HTTP %1）").arg(httpStatus);
        const QString said = errorText(body);
        message += said.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + said;
        if (httpStatus == 401 || httpStatus == 403)
            message += QStringLiteral("\n请检查%1中的密钥。").arg(kWhereToSet);
        else if (httpStatus == 404)
            message += QStringLiteral("\n请检查%1中的地址。").arg(kWhereToSet);
        else if (httpStatus == 429)
            message += QStringLiteral("\n请求太频繁，请稍后再试。");
        else if (httpStatus >= 500)
            message += QStringLiteral("\n服务器内部出错，请稍后再试。");
        return message;
    }
    switch (error) {
    case QNetworkReply::OperationCanceledError: // the transfer timeout ends a request this way
    case QNetworkReply::TimeoutError:
        // Seconds are shown with three significant digits, so 15000 ms shows as 15 and 2500 ms as
        // 2.5.
        return QStringLiteral("翻译服务器 %1 在 %2 秒内没有应答，请稍后再试。")
            .arg(name, QString::number(timeoutMs / 1000.0, 'g', 3));
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("无法与翻译服务器 %1 建立连接（安全连接或代理出错）。请检查%2中的地址和网络设置。")
            .arg(name, kWhereToSet);
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::UnknownContentError:
        return unreadableMessage();
    default:
        // Every other network error, such as a refused connection or an unknown host, gets the
        // general message.
        return QStringLiteral("无法连接到翻译服务器 %1。请检查网络连接和%2中的地址。").arg(name, kWhereToSet);
    }
}

} // namespace LibreTranslate

// --- the client ------------------------------------------------------------

TranslatorClient::TranslatorClient(TranslatorSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
{
}

TranslatorClient::~TranslatorClient()
{
    cancel();
}

void TranslatorClient::setSettings(const TranslatorSettings &settings)
{
    m_settings = settings;
    // The cached language list belongs to one base URL and is dropped when the address changes.
    if (m_settings.baseUrl() != m_languagesOf) {
        m_languages.reset();
        m_languagesOf = QUrl();
    }
}

void TranslatorClient::cancel()
{
    ++m_generation; // a failure still waiting to be told is dropped
    m_busy = false;
    // take() disconnects before abort(), so the finished signal that abort raises reaches no
    // handler.
    if (QNetworkReply *reply = take(m_reply)) {
        reply->abort();
        reply->deleteLater();
    }
}

// Disconnects the reply from every slot of this object and forgets it when it is the current one.
// The reply is returned for the caller to delete, and a null reply passes through.
QNetworkReply *TranslatorClient::take(QNetworkReply *reply)
{
    if (reply) {
        reply->disconnect(this); // an aborted reply reports nothing
        if (reply == m_reply)
            m_reply = nullptr;
    }
    return reply;
}

void TranslatorClient::translate(const QString &text, TranslateLanguage from, TranslateLanguage to)
{
    // Any earlier request is cancelled, so only the latest translate() can report.
    cancel();
    m_busy = true;
    m_text = text;
    m_from = from;
    m_to = to;
    if (!m_settings.isSet()) {
        // failLater() keeps failed() from being emitted inside translate(), so the caller gets the
        // outcome after the call returns, as with network answers.
        failLater(LibreTranslate::notSetMessage());
        return;
    }
    const QUrl base = m_settings.baseUrl();
    if (!base.isValid()) {
        failLater(QStringLiteral("翻译服务器的地址“%1”无效，请在%2中改正（例如 http://localhost:5000）。")
                      .arg(m_settings.serviceUrl.trimmed(), kWhereToSet));
        return;
    }
    // The language list is reused only when it was fetched from this very base URL.
    if (m_languages && m_languagesOf == base)
        sendTranslation();
    else
        askLanguages();
}

void TranslatorClient::failLater(const QString &message)
{
    const quint64 generation = m_generation;
    // The zero timer is bound to this object. The lambda drops the message when a cancel() or a
    // new translate() bumped the generation or cleared m_busy in the meantime.
    QTimer::singleShot(0, this, [this, generation, message] {
        if (generation == m_generation && m_busy)
            fail(message);
    });
}

void TranslatorClient::fail(const QString &message)
{
    m_busy = false;
    emit failed(message);
}

QNetworkRequest TranslatorClient::requestFor(const QString &endpoint) const
{
    QUrl url = m_settings.baseUrl();
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u'/' + endpoint);
    QNetworkRequest request(url);
    // The transfer timeout aborts a stalled request, which then finishes with
    // OperationCanceledError.
    request.setTransferTimeout(m_settings.timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("vezi/" VEZI_VERSION));
    return request;
}

void TranslatorClient::askLanguages()
{
    QNetworkReply *reply = m_network->get(requestFor(QStringLiteral("languages")));
    m_reply = reply;
    // The reply is captured so the handler knows which one finished; take(), in the handler or in
    // cancel(), cuts this connection.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { languagesAnswered(reply); });
}

void TranslatorClient::languagesAnswered(QNetworkReply *reply)
{
    // deleteLater() waits for the event loop, so the reply can still be read below.
    take(reply)->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->isReadable() ? reply->readAll() : QByteArray();
    // No HTTP status means no answer at all, so the network error decides the message.
    if (!status.isValid()) {
        fail(LibreTranslate::failureMessage(reply->error(), 0, body, m_settings.baseUrl(), m_settings.timeoutMs));
        return;
    }
    // A server that answers but gives no list is still asked to translate,
    // with the classic codes: its answer to that tells more.
    const std::optional<QStringList> codes = isSuccess(status.toInt()) ? LibreTranslate::parseLanguages(body)
                                                                       : std::nullopt;
    if (codes && !codes->isEmpty()) {
        // Only a non-empty list is cached, keyed by the address it came from.
        m_languages = codes;
        m_languagesOf = m_settings.baseUrl();
    }
    sendTranslation();
}

void TranslatorClient::sendTranslation()
{
    const QStringList offered = m_languages.value_or(QStringList());
    const QString source = LibreTranslate::codeFor(m_from, offered);
    const QString target = LibreTranslate::codeFor(m_to, offered);
    // A language the server lacks fails before any request is sent.
    for (const auto &[code, language] : {std::pair{source, m_from}, std::pair{target, m_to}}) {
        if (code.isEmpty()) {
            failLater(QStringLiteral("翻译服务器 %1 没有提供%2，无法这样翻译。")
                          .arg(serverName(m_settings.baseUrl()), languageName(language)));
            return;
        }
    }
    QNetworkRequest request = requestFor(QStringLiteral("translate"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = m_network->post(request, LibreTranslate::requestBody(m_text, source, target, m_settings.apiKey));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { translationAnswered(reply); });
}

void TranslatorClient::translationAnswered(QNetworkReply *reply)
{
    take(reply)->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->isReadable() ? reply->readAll() : QByteArray();
    const int code = status.isValid() ? status.toInt() : 0;
    // An HTTP error status is reported first, with the server's own error text.
    if (code > 0 && !isSuccess(code)) {
        fail(LibreTranslate::failureMessage(reply->error(), code, body, m_settings.baseUrl(), m_settings.timeoutMs));
        return;
    }
    if (reply->error() != QNetworkReply::NoError || code == 0) {
        // No answer, or one broken off (for instance by the time limit).
        fail(LibreTranslate::failureMessage(reply->error(), 0, body, m_settings.baseUrl(), m_settings.timeoutMs));
        return;
    }
    const std::optional<QString> text = LibreTranslate::parseTranslation(body);
    if (!text) {
        fail(LibreTranslate::unreadableMessage());
        return;
    }
    // m_busy is cleared before the signal, as fail() does, so a slot connected to translated()
    // finds it already false.
    m_busy = false;
    emit translated(*text);
}

} // namespace vezi
