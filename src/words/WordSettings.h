#pragma once

#include "core/Setting.h"

// The settings entries of the word modules.  The lesson names of each
// section are kept by the shared lesson code under the section's name; the
// per-mode marks "Learn_<n>" are named at run time where they are read.
namespace vezi {

// Word memorisation ("智能记忆"), section WordSteno.
namespace WordMemorisationSettings {

// The speaking counts shown as the module opens, before a page is chosen.
inline constexpr IntSetting OpeningKoreanCount{"WordSteno", "QwSpeakCiShu", 1};
inline constexpr IntSetting OpeningChineseCount{"WordSteno", "ChiSpeakCiShu", 1};
inline constexpr IntSetting OpeningInterval{"WordSteno", "JGTime", 2}; // seconds
// The same counts as the browse page shows them, and as its speaking cycle
// uses them.
inline constexpr IntSetting BrowseKoreanCount{"WordSteno", "QwSpeakCiShu", 3};
inline constexpr IntSetting BrowseChineseCount{"WordSteno", "ChiSpeakCiShu", 0};
inline constexpr IntSetting BrowseInterval{"WordSteno", "JGTime", 1}; // seconds

inline constexpr BoolSetting SpeakChinese{"WordSteno", "SpeakChinese", true};
inline constexpr BoolSetting RandomOrder{"WordSteno", "RandomOrder", true};
// "关闭声音".
inline constexpr BoolSetting Mute{"WordSteno", "Mute", false};
// The speaking cycle starts again after the last word.
inline constexpr BoolSetting LoopSpeak{"WordSteno", "LoopSpeak", false};

// 0: lesson not begun, 1: left unfinished in mode UnfinishedWZ, 2: finished.
inline constexpr IntSetting FinishProgress{"WordSteno", "FinishProgress", 0};
// The mode (1 … 4) the lesson was left in.
inline constexpr IntSetting UnfinishedMode{"WordSteno", "UnfinishedWZ", 1};
// The follow-read page's word (1-based) the lesson was left at.
inline constexpr IntSetting UnfinishedRow{"WordSteno", "RecordWZ", 0};
// The ticked sub-mode (1 … 3) of the word-by-word and the spelling page.
inline constexpr IntSetting WordByWordSubMode{"WordSteno", "ZC_Learn_Mode", 1};
inline constexpr IntSetting SpellingSubMode{"WordSteno", "PX_Learn_Mode", 1};
// The follow-read page shows the previous and the next word.
inline constexpr BoolSetting ShowNeighbours{"WordSteno", "GD_YX_WX_Disp", true};
// The right/wrong sound of the spelling page.
inline constexpr BoolSetting FeedbackSound{"SystemSet", "Sound_TS", true};

} // namespace WordMemorisationSettings

// Word review ("单词复习"), section WordReview.
namespace WordReviewSettings {

inline constexpr IntSetting KoreanCount{"WordReview", "QwSpeakCiShu", 3};
inline constexpr IntSetting ChineseCount{"WordReview", "ChiSpeakCiShu", 0};
inline constexpr IntSetting Interval{"WordReview", "JGTime", 1}; // seconds
inline constexpr BoolSetting RandomOrder{"WordReview", "RandomOrder", true};
// "关闭声音".
inline constexpr BoolSetting Mute{"WordReview", "Mute", false};

// 0: lesson not begun, 1: left unfinished in mode UnfinishedWZ, 2: finished.
inline constexpr IntSetting FinishProgress{"WordReview", "FinishProgress", 0};
// The mode (1 … 3) the lesson was left in.
inline constexpr IntSetting UnfinishedMode{"WordReview", "UnfinishedWZ", 1};
// The ticked sub-mode (1 … 3) of the dictation page.
inline constexpr IntSetting DictationSubMode{"WordReview", "TXie_Learn_Mode", 1};
// The right/wrong sound of the listening and the dictation page.
inline constexpr BoolSetting FeedbackSound{"System", "Sound_TS", true};

} // namespace WordReviewSettings

// The mini word window ("迷你窗口"), section MiniWord.
namespace MiniWordSettings {

// Times each word is spoken.
inline constexpr IntSetting KoreanCount{"MiniWord", "QwSpeakCiShu", 1};
inline constexpr IntSetting ChineseCount{"MiniWord", "ChiSpeakCiShu", 1};
// The pause between playbacks in seconds.
inline constexpr IntSetting Interval{"MiniWord", "JGTime", 2};
inline constexpr BoolSetting SpeakChinese{"MiniWord", "SpeakChinese", true};
inline constexpr BoolSetting RandomOrder{"MiniWord", "RandomOrder", true};
inline constexpr BoolSetting Mute{"MiniWord", "Mute", false};

} // namespace MiniWordSettings

} // namespace vezi
