#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vezi {

class RawHttpGet;

class IniFile;

// The languages of the read-and-translate module and their service codes.
enum class TranslateLanguage { Korean, ChineseSimplified, ChineseTraditional };
QString languageCode(TranslateLanguage language); // "ko", "zh-CHS", "zh-CHT"

// Where and how the translation service is reached.  Stored in section
// "Translate": ServiceUrl, TestUrl, APPID, TimeoutMs.
struct TranslatorSettings
{
    static constexpr const char *Section = "Translate";
    static QString defaultServiceUrl();
    static QString defaultTestUrl();
    static QString defaultAppId(); // 40 hexadecimal digits
    static constexpr int DefaultTimeoutMs = 15000;

    QUrl serviceUrl = QUrl(defaultServiceUrl()); // base address; the request path is appended
    QUrl testUrl = QUrl(defaultTestUrl());       // connection test
    QString appId = defaultAppId();
    int timeoutMs = DefaultTimeoutMs;

    static TranslatorSettings read(const IniFile &ini);
};

namespace TranslateRequest {
inline constexpr const char *Path = "/V2/http.svc/Translate";
// Every byte of the UTF-8 form as "%XX" with upper-case hex, letters and
// digits included ("ab" -> "%61%62").
QByteArray encodeEveryByte(const QString &text);
// base + Path + "?appId=..&text=..&from=..&to=..", keys in that order.  The
// id and the codes are sent percent-encoded where they need it.
QByteArray buildUrl(const TranslatorSettings &settings, const QString &text, const QString &from,
                    const QString &to);
// The text of the answer's document element (with the text of its
// descendants); nullopt and *error when the answer is not well-formed XML.
std::optional<QString> parseAnswer(const QByteArray &body, QString *error);
} // namespace TranslateRequest

// Sends translation requests and connection tests asynchronously over Qt
// Network.  The translation request goes out byte for byte as built (QUrl
// would turn "%61" back into "a"), over a plain or TLS socket.  One request at a time: a new translate() aborts the running one
// (which then reports nothing).  Every request ends in exactly one signal;
// a request the service does not answer within timeoutMs fails.
class TranslatorClient : public QObject
{
    Q_OBJECT
public:
    explicit TranslatorClient(TranslatorSettings settings, QObject *parent = nullptr);
    ~TranslatorClient() override;

    const TranslatorSettings &settings() const { return m_settings; }
    void setSettings(const TranslatorSettings &settings) { m_settings = settings; }

    void translate(const QString &text, TranslateLanguage from, TranslateLanguage to);
    void translate(const QString &text, const QString &fromCode, const QString &toCode);
    // Any HTTP answer of the test address counts as reachable.
    void testConnection();
    bool isBusy() const { return !m_get.isNull(); }
    void cancel(); // aborts the running request silently

signals:
    void translated(const QString &text);
    void failed(const QString &message);
    void connectionTested(bool online);

private:
    void finishTranslation(int status, const QByteArray &reason, const QByteArray &body,
                           const QString &error);
    void timedOut();

    TranslatorSettings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    QTimer *m_timeout = nullptr;
    QPointer<RawHttpGet> m_get;
    QPointer<QNetworkReply> m_test;
};

} // namespace vezi
