#include "TranslateCommands.h"
#include "CliOptions.h"

#include "core/IniFile.h"
#include "sentences/TranslatorClient.h"

#include <QEventLoop>
#include <optional>

namespace vezi::cli {

namespace {

using Usage = UsageError;

TranslateLanguage language(const std::optional<QString> &code, const QString &name)
{
    if (!code)
        throw Usage{QStringLiteral("translate needs ") + name + QStringLiteral(" ko|zh")};
    const QString c = code->toLower();
    if (c == u"ko")
        return TranslateLanguage::Korean;
    if (c == u"zh" || c == u"zh-hans")
        return TranslateLanguage::ChineseSimplified;
    if (c == u"zt" || c == u"zh-hant")
        return TranslateLanguage::ChineseTraditional;
    throw Usage{name + QStringLiteral(" must be ko or zh, not ") + *code};
}

} // namespace

QString translateUsage()
{
    return QStringLiteral("  translate --from ko|zh --to zh|ko [--service URL] [--key KEY] TEXT\n");
}

int translateCommand(QStringList args, QTextStream &out, QTextStream &err)
{
    try {
        const auto from = takeOption(args, QStringLiteral("--from"));
        const auto to = takeOption(args, QStringLiteral("--to"));
        const auto service = takeOption(args, QStringLiteral("--service"));
        const auto key = takeOption(args, QStringLiteral("--key"));
        const TranslateLanguage source = language(from, QStringLiteral("--from"));
        const TranslateLanguage target = language(to, QStringLiteral("--to"));
        for (const QString &a : std::as_const(args)) {
            if (a.startsWith(QStringLiteral("--")))
                throw Usage{QStringLiteral("unknown option: ") + a};
        }
        if (args.isEmpty())
            throw Usage{QStringLiteral("translate needs the text to translate")};
        const QString text = args.join(u' ');
        if (text.trimmed().isEmpty())
            throw Usage{QStringLiteral("the text to translate is empty")};

        TranslatorSettings settings = TranslatorSettings::read(IniFile::shared());
        if (service) {
            // The stored key belongs to the stored server: it goes to no other.
            TranslatorSettings given = settings;
            given.serviceUrl = *service;
            if (!key && given.baseUrl() != settings.baseUrl())
                given.apiKey.clear();
            settings = given;
        }
        if (key)
            settings.apiKey = *key;
        if (!settings.isSet()) {
            err << QStringLiteral("vezi-cli: translate: 还没有设置翻译服务。用 --service URL 指定 LibreTranslate "
                                  "服务器，或在“系统设置 → 翻译服务”中填写它的地址。\n");
            return 1;
        }

        TranslatorClient client(settings);
        QEventLoop loop;
        int rc = 1;
        QObject::connect(&client, &TranslatorClient::translated, &loop, [&](const QString &translation) {
            out << translation << '\n';
            rc = 0;
            loop.quit();
        });
        QObject::connect(&client, &TranslatorClient::failed, &loop, [&](const QString &message) {
            err << "vezi-cli: translate: " << message << '\n';
            rc = 1;
            loop.quit();
        });
        client.translate(text, source, target);
        loop.exec();
        return rc;
    } catch (const Usage &u) {
        err << "vezi-cli: " << u.text << '\n' << translateUsage();
        return 2;
    }
}

} // namespace vezi::cli
