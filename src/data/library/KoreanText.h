#pragma once

#include <QStringView>

namespace vezi {

// Whether a text holds any Hangul: a syllable, a jamo or a compatibility
// jamo.  An entry of the learner's Korean library without one is no Korean.
bool containsHangul(QStringView text);

} // namespace vezi
