#pragma once

#include "core/Setting.h"

// The settings entries of the letter and the phonetic chart.
namespace vezi::PronunciationSettings {

// The charts' speaking speed, read as they open (their recordings play at
// their recorded speed regardless).
inline constexpr IntSetting LetterSpeed{"SystemSet", "Lettter_QwSpeed", -10};

} // namespace vezi::PronunciationSettings
