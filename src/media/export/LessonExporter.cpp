/*
 * Runs one lesson export from start to end. It resolves the output paths and clears any earlier
 * MP3. It then drives an ExportRenderer through the speaking steps of each item, while a
 * LyricBuffer gets a line for each Korean step. Afterwards it closes the audio, writes the lyric
 * file and gathers any errors into the outcome.
 */
#include "LessonExporter.h"

#include "ExportRenderer.h"
#include "core/MakerInfo.h"

#include <QDir>
#include <QFile>

namespace vezi {

ExportOutcome exportLesson(const std::vector<LessonItem> &items, const ExportOptions &options,
                           std::function<bool()> proceed)
{
    ExportOutcome out;
    const VoiceOut::Paths paths = VoiceOut::exportPaths(options.outDir, options.kind, options.book, options.lesson);
    out.mp3 = paths.mp3;
    if (!QDir().mkpath(paths.subfolder)) {
        out.error = QDir::toNativeSeparators(paths.mp3) + QStringLiteral(" 文件建立失败！");
        return out;
    }
    QFile::remove(paths.mp3);

    ExportRenderer renderer;
    renderer.setFormat(options.format);
    renderer.setContinueCheck(proceed);
    LyricBuffer lyrics;
    if (options.writeLyrics)
        lyrics.start(options.lesson, options.book, MakerInfo::name(), options.webSite);

    const VoiceOut::Order order = VoiceOut::effectiveOrder(options.order, options.speakChinese);
    ExportRenderer::Result result = renderer.begin(paths.mp3);
    for (size_t i = 0; i < items.size() && result == ExportRenderer::Result::Ok; ++i) {
        const LessonItem &item = items[i];
        // The repeat counts are fresh copies for each item, handed to nextTimer together with the
        // step kind.
        int korean = options.koreanCount;
        int chinese = options.chineseCount;
        VoiceOut::Timer timer = VoiceOut::SpeakTimer1;
        while (timer != VoiceOut::AdvanceTimer && result == ExportRenderer::Result::Ok) {
            const VoiceOut::Step step = VoiceOut::stepOf(timer, order);
            // The lyric line takes the running time before its sound is added, so it marks where
            // that Korean sound starts.
            if (step.korean && options.writeLyrics)
                lyrics.addLine(renderer.runningMs(), item.text);
            result = step.korean ? renderer.renderSound(paths.mp3, item.soundKorean, options.interval,
                                                        ExportRenderer::korean(item.text))
                                 : renderer.renderSound(paths.mp3, item.soundChinese, options.interval,
                                                        ExportRenderer::chinese(item.meaning));
            if (result == ExportRenderer::Result::Ok)
                timer = VoiceOut::nextTimer(step.kind, korean, chinese, options.speakChinese);
        }
        // An item counts as done only when all of its steps returned Ok.
        if (result == ExportRenderer::Result::Ok)
            ++out.itemsDone;
    }

    out.stopped = result == ExportRenderer::Result::Stopped;
    if (result != ExportRenderer::Result::Ok && !out.stopped)
        out.error = renderer.errorText();
    // This is read before finish; after a stop it already holds the length of the shortened file.
    out.durationMs = renderer.runningMs();
    if (!renderer.finish() && out.error.isEmpty())
        out.error = renderer.errorText();
    // The lyric file is written even after a stop or a failure and is closed with the trailer at
    // the final duration. Its own save error is kept only when there is no earlier error.
    if (options.writeLyrics) {
        lyrics.finish(out.durationMs);
        QString error;
        if (lyrics.save(paths.lrc, options.lyricEncoding, &error))
            out.lrc = paths.lrc;
        else if (out.error.isEmpty())
            out.error = QDir::toNativeSeparators(paths.lrc) + QStringLiteral(": ") + error;
    }
    out.ok = out.error.isEmpty() && !out.stopped;
    return out;
}

} // namespace vezi
