#pragma once

#include <QUrl>
#include <functional>

namespace vezi {

// Opens web pages, local documents and mail links in the desktop's default
// program.  Tests install a handler that records the address instead.
namespace UrlOpener {

using Handler = std::function<bool(const QUrl &)>;

// Returns whether the desktop (or the installed handler) accepted the address.
bool open(const QUrl &url);
// Installs a handler; an empty one restores the desktop's.
void setHandler(Handler handler);

} // namespace UrlOpener
} // namespace vezi
