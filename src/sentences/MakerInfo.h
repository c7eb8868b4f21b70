#pragma once

#include <QString>

namespace vezi {

// The makers' name, web site and support mail.  The addresses are settings
// (SystemSet/HomePage, SystemSet/SupportMail) with the program's defaults, so
// a distributor can point them elsewhere.
namespace MakerInfo {
QString name();
QString webSite();
QString supportMail();
} // namespace MakerInfo

} // namespace vezi
