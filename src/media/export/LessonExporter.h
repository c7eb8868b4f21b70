#pragma once

#include "LyricBuffer.h"
#include "VoiceOutLogic.h"
#include "media/Mp3Encoder.h"
#include "data/LessonData.h"

#include <functional>
#include <vector>

namespace vezi {

// The whole export of one lesson without a window: the same steps, renderer
// and lyric lines as the export module, run one after another (the module's
// timer pauses are left out).  Used by vezi-cli and the benchmark.
struct ExportOptions
{
    ItemKind kind = ItemKind::Word;
    QString book;
    QString lesson;
    QString outDir;
    int koreanCount = 1;   // 1 … 99
    int chineseCount = 1;  // 1 … 99
    int interval = 2;      // 1 … 5
    VoiceOut::Order order = VoiceOut::KoreanFirst;
    bool speakChinese = true;
    bool writeLyrics = true;
    LyricBuffer::Encoding lyricEncoding = LyricBuffer::Encoding::Utf8Bom;
    // The maker's web site the lyric file names (MakerInfo::webSite of the
    // settings); empty: the lyric file leaves its site lines out.
    QString webSite;
    Mp3Format format;
};

struct ExportOutcome
{
    bool ok = false;
    bool stopped = false;
    QString mp3;
    QString lrc;       // empty when no lyric file was written
    qint64 durationMs = 0;
    int itemsDone = 0;
    QString error;
};

// Exports the items in the order given.  An item without a recording is
// spoken by the synthesiser instead (its Korean text or its meaning).  `proceed` runs after every block of
// about a second of audio; returning false stops the export, which leaves a
// complete shorter file and its lyric file.
ExportOutcome exportLesson(const std::vector<LessonItem> &items, const ExportOptions &options,
                           std::function<bool()> proceed = {});

} // namespace vezi
