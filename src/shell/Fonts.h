#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace vezi {

// The two text fonts of the program.  Korean text is shown in the first
// installed of a list of Korean fonts; Chinese text in "宋体", which maps to
// Noto Serif CJK SC, then to any installed CJK SC family.
namespace Fonts {

// The preferred Korean families, best first.
QStringList koreanCandidates();
// The preferred families standing in for "宋体", best first.
QStringList songtiCandidates();

// The first candidate present in installed (compared without case); else
// the first installed family whose name contains one of fallbackMarks;
// else an empty string.
QString firstInstalled(const QStringList &candidates, const QStringList &installed,
                       const QStringList &fallbackMarks = {});

// The family to use for Korean text / for "宋体" on this machine (looked up
// once).  Empty when nothing fitting is installed: the default font then
// draws whatever it can.
QString koreanFamily();
QString songtiFamily();

// A family name as the program's data spells it: "宋体" and the Korean display
// font name map to the installed families above; anything else is returned
// as it is.
QString resolveFamily(const QString &requested);

// The family of the interface texts (Simplified Chinese): Noto Sans CJK SC,
// else any CJK SC family; empty when none is installed.
QString interfaceFamily();

QFont koreanFont(int pointSize = -1);
QFont chineseFont(int pointSize = -1);

} // namespace Fonts
} // namespace vezi
