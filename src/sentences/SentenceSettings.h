#pragma once

#include "core/Setting.h"

// The settings entries of the sentence and voice modules.  The lesson names
// of each section are kept by the shared lesson code under the section's
// name (with the prefix "c" for words and "j" for texts where a module holds
// both); the input page's mode radios store "TXie_Learn_Mode" through the
// drill frame.  The export folder is the media layer's
// MediaSettings::LessonExport::OutPath.
namespace vezi {

// Sentence reading ("句子"), section Sentence.
namespace SentenceReadingSettings {

// Times each sentence is spoken (the spin boxes and the reading cycle).
inline constexpr IntSetting KoreanCount{"Sentence", "QwSpeakCiShu", 3};
inline constexpr IntSetting ChineseCount{"Sentence", "ChiSpeakCiShu", 0};
inline constexpr IntSetting Interval{"Sentence", "JGTime", 1}; // seconds
inline constexpr BoolSetting SpeakChinese{"Sentence", "SpeakChinese", true};
inline constexpr BoolSetting RandomOrder{"Sentence", "RandomOrder", true};
// "关闭声音".
inline constexpr BoolSetting Mute{"Sentence", "Mute", false};
// The reading cycle starts again after the last sentence.
inline constexpr BoolSetting LoopSpeak{"Sentence", "LoopSpeak", false};
// The ticked mode (1 … 3) of the input page.
inline constexpr IntSetting InputSubMode{"Sentence", "TXie_Learn_Mode", 1};
// The right/wrong sound of the input page.
inline constexpr BoolSetting FeedbackSound{"System", "Sound_TS", true};

} // namespace SentenceReadingSettings

// Voice repeat ("跟读"), section VoiceRepeat.
namespace VoiceRepeatSettings {

// 0: words, 1: texts.
inline constexpr IntSetting ContentKind{"VoiceRepeat", "DefLearn", 0};
inline constexpr BoolSetting RandomOrder{"VoiceRepeat", "RandomOrder", true};

} // namespace VoiceRepeatSettings

// The lesson export to MP3 ("MP3制作"), section VoiceOut.
namespace LessonExportSettings {

// 0: words, 1: texts.
inline constexpr IntSetting ContentKind{"VoiceOut", "DefLearn", 0};
// Times each item is spoken into the file.
inline constexpr IntSetting KoreanCount{"VoiceOut", "QwSpeakCiShu", 1};
inline constexpr IntSetting ChineseCount{"VoiceOut", "ChiSpeakCiShu", 1};
// The silence between the recordings, in seconds.
inline constexpr IntSetting Interval{"VoiceOut", "JGTime", 2};
inline constexpr BoolSetting SpeakChinese{"VoiceOut", "SpeakChinese", true};
inline constexpr BoolSetting RandomOrder{"VoiceOut", "RandomOrder", true};
// "输出歌词": a lyric file is written beside the MP3.
inline constexpr BoolSetting WriteLyrics{"VoiceOut", "OutLrc", true};
// "发音顺序": 0 Korean first, 1 Chinese first.
inline constexpr IntSetting SpeakingOrder{"VoiceOut", "FirstSpeak", 0};
// "歌词编码": 0 Unicode (UTF-8 with BOM), 1 ANSI.
inline constexpr IntSetting LyricEncoding{"VoiceOut", "LrcOutputFormat", 0};
// Milliseconds between a recording handed over and its rendering into the file.
inline constexpr IntSetting RenderDelayMs{"VoiceOut", "ActTTS_YS_Convert", 50};
// The folder the last Anki deck ("导出Anki") was saved to; the save dialog
// proposes it next time (empty: the MP3 output folder).
inline constexpr StringSetting AnkiFolder{"VoiceOut", "AnkiFolder"};

} // namespace LessonExportSettings

} // namespace vezi
