#pragma once

#include <QString>

namespace vezi {

// The program's name and version as the windows show them.
namespace Product {
inline constexpr const char *Name = "vezi";
inline constexpr const char *Caption = "vezi v5.0";
inline constexpr const char *Build = "5.0 Build 2015.01.18";
} // namespace Product

// Each character followed by one blank, the trailing blank removed:
// "vezi" becomes "v e z i".
QString spacedText(const QString &text);

// The study clock: "时间［hh:mm:ss］" with two-digit minutes and seconds and at
// least two-digit hours (hours are not wrapped).
QString studyClockText(qint64 elapsedSeconds);

} // namespace vezi
