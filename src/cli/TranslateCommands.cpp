/*
 * Provides the translate command. It reads the languages, the text and an optional server and key
 * from the command line, then overlays them on the translator settings from the config file. A
 * TranslatorClient request then runs inside a local event loop until the translated or the failed
 * signal quits it. The translation goes to the output stream; a failure becomes CommandFailed.
 */
#include "TranslateCommands.h"

#include "core/IniFile.h"
#include "core/Paths.h"
#include "media/TranslatorClient.h"

#include <QEventLoop>
#include <optional>

namespace vezi::cli {

namespace {

TranslateLanguage language(const std::optional<QString> &code, const QString &name)
{
    if (!code)
        throw UsageError{QStringLiteral("translate needs ") + name + QStringLiteral(" ko|zh")};
    // Codes compare case-insensitively; zh and zh-hans mean simplified Chinese, zt and zh-hant
    // traditional, for either direction.
    const QString c = code->toLower();
    if (c == u"ko")
        return TranslateLanguage::Korean;
    if (c == u"zh" || c == u"zh-hans")
        return TranslateLanguage::ChineseSimplified;
    if (c == u"zt" || c == u"zh-hant")
        return TranslateLanguage::ChineseTraditional;
    throw UsageError{name + QStringLiteral(" must be ko or zh, not ") + *code};
}

int translate(const CommandLine &line, QTextStream &out)
{
    const auto service = line.value(QStringLiteral("service"));
    const auto key = line.value(QStringLiteral("key"));
    // Both languages are checked before the text, so a missing --from is reported first.
    const TranslateLanguage source = language(line.value(QStringLiteral("from")), QStringLiteral("--from"));
    const TranslateLanguage target = language(line.value(QStringLiteral("to")), QStringLiteral("--to"));
    if (line.arguments().isEmpty())
        throw UsageError{QStringLiteral("translate needs the text to translate")};
    // Several arguments are joined with single spaces, so unquoted words form one text.
    const QString text = line.arguments().join(u' ');
    if (text.trimmed().isEmpty())
        throw UsageError{QStringLiteral("the text to translate is empty")};

    TranslatorSettings settings = TranslatorSettings::read(IniFile(Paths::configFile()));
    if (service) {
        // The stored key belongs to the stored server: it goes to no other.
        TranslatorSettings given = settings;
        given.serviceUrl = *service;
        // When --service has a different base URL from the stored one and no --key is given, the
        // stored key is dropped.
        if (!key && given.baseUrl() != settings.baseUrl())
            given.apiKey.clear();
        settings = given;
    }
    // An explicit --key replaces whatever key the settings hold, for any server.
    if (key)
        settings.apiKey = *key;
    if (!settings.isSet())
        throw CommandFailed{QStringLiteral("translate: 还没有设置翻译服务。用 --service URL 指定 LibreTranslate "
                                           "服务器，或在“系统设置 → 翻译服务”中填写它的地址。")};

    TranslatorClient client(settings);
    // The loop lets the asynchronous client finish inside this synchronous command; both handlers
    // quit it.
    QEventLoop loop;
    std::optional<QString> failure;
    // The handlers capture locals by reference, which stay valid because the loop runs within this
    // function.
    QObject::connect(&client, &TranslatorClient::translated, &loop, [&](const QString &translation) {
        out << translation << '\n';
        loop.quit();
    });
    QObject::connect(&client, &TranslatorClient::failed, &loop, [&](const QString &message) {
        failure = message;
        loop.quit();
    });
    client.translate(text, source, target);
    // exec returns once either handler quits it; failure then tells which one ran.
    loop.exec();
    if (failure)
        throw CommandFailed{QStringLiteral("translate: ") + *failure};
    return 0;
}

} // namespace

QList<Command> translateCommands()
{
    return {
        {.name = QStringLiteral("translate"),
         .synopsis = QStringLiteral("translate --from ko|zh --to zh|ko [--service URL] [--key KEY] TEXT"),
         .summary = QStringLiteral("Translates TEXT (the words of several arguments joined by spaces) through the "
                                   "LibreTranslate server of the settings, or the one given."),
         .options = {valueOption(QStringLiteral("from"), QStringLiteral("ko|zh"), QStringLiteral("the language of TEXT")),
                     valueOption(QStringLiteral("to"), QStringLiteral("zh|ko"), QStringLiteral("the language to translate into")),
                     valueOption(QStringLiteral("service"), QStringLiteral("URL"),
                            QStringLiteral("the server's address instead of the stored one")),
                     valueOption(QStringLiteral("key"), QStringLiteral("KEY"), QStringLiteral("the server's API key"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return translate(line, out); }},
    };
}

} // namespace vezi::cli
