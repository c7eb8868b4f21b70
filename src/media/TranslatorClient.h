#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace vezi {

class IniFile;

// The languages of the read-and-translate module.
enum class TranslateLanguage { Korean, ChineseSimplified, ChineseTraditional };
// "韩语", "简体中文", "繁体中文": how messages name a language.
QString languageName(TranslateLanguage language);

// Where the translation server (LibreTranslate) is and how long to wait for
// it.  Stored in section "Translate": ServiceUrl, ApiKey, TimeoutMs.  There
// is no default server: an empty address means none is set.
struct TranslatorSettings
{
    static constexpr int DefaultTimeoutMs = 15000;

    QString serviceUrl; // as the learner wrote it, e.g. "localhost:5000"
    QString apiKey;     // a secret: sent to the server only, never shown or logged
    int timeoutMs = DefaultTimeoutMs;

    bool isSet() const { return !serviceUrl.trimmed().isEmpty(); }
    // The server's base address: "http://" is assumed when no scheme is
    // written, and the path ends in "/".  Invalid unless it is an http or
    // https address with a host.
    QUrl baseUrl() const;

    static TranslatorSettings read(const IniFile &ini);
    // Stores the address and the key; a value that did not change is not
    // written again, so the file stays as it is when nothing changed.
    static void store(IniFile &ini, const QString &serviceUrl, const QString &apiKey);
};

// The LibreTranslate HTTP interface: POST <base>/translate with a JSON body
// {q, source, target, format "text", api_key} answers {translatedText};
// GET <base>/languages lists [{code, name, targets}]; failures come as HTTP
// 4xx/5xx with {error}.
namespace LibreTranslate {

// The codes of a languages list; nullopt when the body is no such list.
std::optional<QStringList> parseLanguages(const QByteArray &body);
// The code the server uses for a language.  offered: the codes of its
// languages list, or empty when it did not give one (then the classic codes
// "ko", "zh", "zt" are used).  Newer servers call the Chinese scripts
// "zh-Hans" and "zh-Hant".  Empty when the server does not offer the language.
QString codeFor(TranslateLanguage language, const QStringList &offered);
QByteArray requestBody(const QString &text, const QString &source, const QString &target,
                       const QString &apiKey);
// The translation of an answer; nullopt when it holds none.
std::optional<QString> parseTranslation(const QByteArray &body);
// The "error" text of a JSON answer; empty when there is none.
QString errorText(const QByteArray &body);

// What the learner is told when a request fails, in the program's words:
// the server cannot be reached, did not answer in time, refused the request
// (its HTTP status and its own error text), or answered something that
// cannot be read.  httpStatus is 0 when no HTTP answer came.
QString failureMessage(QNetworkReply::NetworkError error, int httpStatus, const QByteArray &body,
                       const QUrl &server, int timeoutMs);
QString notSetMessage();
QString unreadableMessage();

} // namespace LibreTranslate

// Translates texts with a LibreTranslate server over Qt Network.  The first
// request to an address asks the server for its languages (to learn whether
// it calls Chinese "zh" or "zh-Hans"); the answer is kept for that address.
// One translation at a time: a new translate() ends the running one silently.
// Every translate() ends in exactly one signal, never synchronously; a
// request that receives nothing for timeoutMs fails.
class TranslatorClient : public QObject
{
    Q_OBJECT
public:
    explicit TranslatorClient(TranslatorSettings settings, QObject *parent = nullptr);
    ~TranslatorClient() override;

    const TranslatorSettings &settings() const { return m_settings; }
    // The languages list already learned is kept while the address stays.
    void setSettings(const TranslatorSettings &settings);

    void translate(const QString &text, TranslateLanguage from, TranslateLanguage to);
    bool isBusy() const { return m_busy; }
    void cancel(); // ends the running translation without a signal

signals:
    void translated(const QString &text);
    void failed(const QString &message);

private:
    QNetworkRequest requestFor(const QString &endpoint) const;
    QNetworkReply *take(QNetworkReply *reply);
    void failLater(const QString &message);
    void fail(const QString &message);
    void askLanguages();
    void languagesAnswered(QNetworkReply *reply);
    void sendTranslation();
    void translationAnswered(QNetworkReply *reply);

    TranslatorSettings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_busy = false;
    quint64 m_generation = 0;
    QString m_text;
    TranslateLanguage m_from = TranslateLanguage::Korean;
    TranslateLanguage m_to = TranslateLanguage::ChineseSimplified;
    QUrl m_languagesOf;                   // the address m_languages came from
    std::optional<QStringList> m_languages;
};

} // namespace vezi
