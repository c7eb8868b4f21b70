#pragma once

#include <QString>

namespace vezi {

// Items without a recording of their own (the learner's words and
// sentences) are spoken by the speech engine.  The spoken sound is kept as
// an MP3 file in the user folder (SpeechCache/), named after what was
// spoken and how, so the second play of an item starts at once and every
// module plays the same file on the same channel as a recording.
namespace SpeechCache {

enum class Language { Korean, Chinese };

// The text the engine reads for an item's field: hints in brackets that are
// not Hangul (hanja such as 학교(學校)) are left out, bracketed Hangul
// (숙제(를) 하다) is read without the brackets, blanks are tidied.
QString spokenText(const QString &fieldText, Language language);

// The cached MP3 for the text, made now when it is missing.  Empty with
// *error when the text is empty or the engine cannot speak it.  The file is
// written under a temporary name and renamed, so a half-made file is never
// played.
QString soundFile(const QString &text, Language language, QString *error = nullptr);

} // namespace SpeechCache

} // namespace vezi
