/*
 * Sends each address to the installed handler when one is set, and otherwise to QDesktopServices.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace vezi::UrlOpener {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
} // namespace

bool open(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace vezi::UrlOpener
