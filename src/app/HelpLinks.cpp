/*
 * Finds shipped help pages and builds the web-site and feedback-mail links from settings, opening
 * them in a HelpWindow or through Dialogs::openUrl. Both addresses come from MakerInfo. When an
 * address is empty, the function that opens it returns false, and withSetAddressesOnly() strips
 * the page sections marked for it.
 */
#include "HelpLinks.h"

#include "HelpWindow.h"
#include "shell/ShellText.h"
#include "core/Dialogs.h"
#include "core/Paths.h"
#include "core/MakerInfo.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace vezi::HelpLinks {

namespace {
QString encoded(const QString &text)
{
    // Every character outside the unreserved set is escaped as UTF-8 bytes, so the mail body keeps
    // its Chinese text intact.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString helpPage(const QString &topic)
{
    const QString path = Paths::findIn(Paths::shippedDir(), QStringLiteral("help/") + topic);
    // A path that exists but is a directory is treated as missing.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

bool openHelp(QPointer<HelpWindow> &window, Dialogs &dialogs, const IniFile &settings, const QString &topic,
              QWidget *owner)
{
    const QString page = helpPage(topic);
    if (page.isEmpty())
        return false;
    // The window is made once and reused while the QPointer holds it. Without an owner it deletes
    // itself on close, the pointer becomes null, and the next call makes a new window.
    if (!window) {
        window = new HelpWindow(dialogs, settings, owner);
        if (!owner)
            window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showPage(page);
    return true;
}

QString withSetAddressesOnly(const QString &html, const IniFile &settings)
{
    QString page = html;
    const std::pair<const char *, bool> marks[] = {{"HomePage", MakerInfo::webSite(settings).isEmpty()},
                                                   {"SupportMail", MakerInfo::supportMail(settings).isEmpty()}};
    for (const auto &[mark, unset] : marks) {
        if (!unset)
            continue;
        const QString name = QString::fromLatin1(mark);
        // The lazy ".*?" with DotMatchesEverythingOption removes each marked block separately,
        // even across lines, and keeps the text between two blocks. With HomePage unset,
        // "a<!--HomePage-->b<!--/HomePage-->c" becomes "ac".
        page.remove(QRegularExpression(QStringLiteral("<!--\\s*%1\\s*-->.*?<!--\\s*/%1\\s*-->").arg(name),
                                       QRegularExpression::DotMatchesEverythingOption));
    }
    return page;
}

bool openWebSite(Dialogs &dialogs, const IniFile &settings)
{
    const QString site = MakerInfo::webSite(settings);
    if (site.isEmpty())
        return false;
    // fromUserInput turns a bare host name into an http URL; text that still cannot form a URL
    // gives false without calling the desktop.
    const QUrl url = QUrl::fromUserInput(site);
    return url.isValid() && dialogs.openUrl(url);
}

QUrl feedbackMailUrl(const IniFile &settings, const QDate &date)
{
    // The line break is appended already encoded, so it is not escaped a second time.
    static const QString kBreak = QStringLiteral("%0D%0A");
    // Each field is zero-padded; month 3, for example, becomes "03".
    const QString day = QString::number(date.year()).rightJustified(4, u'0') + QStringLiteral("年")
        + QString::number(date.month()).rightJustified(2, u'0') + QStringLiteral("月")
        + QString::number(date.day()).rightJustified(2, u'0') + QStringLiteral("日");
    const QString body = encoded(MakerInfo::name() + QStringLiteral("，您好！")) + kBreak + kBreak
        + encoded(QStringLiteral("     日    期：") + day) + kBreak
        + encoded(QStringLiteral(" 软件名称：") + QStringLiteral("vezi ")
                  + QString::fromLatin1(Product::Build))
        + kBreak + encoded(QStringLiteral(" 反馈问题：")) + kBreak;
    // The address is a setting: everything but its "@" is escaped.
    const QString address = QString::fromLatin1(QUrl::toPercentEncoding(MakerInfo::supportMail(settings), "@"));
    const QString link = QStringLiteral("mailto:") + address
        + QStringLiteral("?subject=") + encoded(QStringLiteral("《vezi》用户反馈信息"))
        + QStringLiteral("&body=") + body;
    // StrictMode keeps the hand-encoded text as it is; a malformed result becomes an invalid QUrl.
    return QUrl(link, QUrl::StrictMode);
}

bool openFeedbackMail(Dialogs &dialogs, const IniFile &settings)
{
    if (MakerInfo::supportMail(settings).isEmpty())
        return false;
    return dialogs.openUrl(feedbackMailUrl(settings, QDate::currentDate()));
}

} // namespace vezi::HelpLinks
