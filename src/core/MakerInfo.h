#pragma once

#include <QString>

namespace vezi {

class IniFile;

// The makers' name, web site and support mail.  The addresses are settings
// (SystemSet/HomePage, SystemSet/SupportMail) with no default: a distributor
// sets them, and where one is empty the program leaves out the link, the
// button and the lyric lines that would name it.
namespace MakerInfo {
QString name();
QString webSite(const IniFile &settings);
QString supportMail(const IniFile &settings);
} // namespace MakerInfo

} // namespace vezi
