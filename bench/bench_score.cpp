// Times the pronunciation score of a 3-second recording (44.1 kHz stereo,
// as the recorder delivers it) against a 1-second model (22.05 kHz mono, as
// the bundled recordings decode): analysis of both and the comparison.
#include "media/scoring/PronunciationScorer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace vezi::scoring;

namespace {

// A voiced sound with a moving first formant, between pauses.
QVector<float> voice(int rate, int channels, double seconds, double speechSeconds, double f0)
{
    const int n = int(seconds * rate), start = int((seconds - speechSeconds) / 2 * rate);
    const int len = int(speechSeconds * rate);
    QVector<float> out(qsizetype(n) * channels, 0.0f);
    unsigned noise = 1;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (i >= start && i < start + len) {
            const double t = double(i - start) / len;
            const double f1 = 300 + 500 * t;
            for (int h = 1; h * f0 < 4000; ++h) {
                const double d = (h * f0 - f1) / 90;
                v += std::sin(2 * std::numbers::pi * f0 * h * i / rate) / (1 + d * d) / h;
            }
            v *= 0.3 * std::min({1.0, (i - start) / (0.02 * rate), (start + len - i) / (0.02 * rate)});
        }
        noise = noise * 1664525u + 1013904223u;
        v += 0.001 * ((noise >> 8) / double(1 << 24) - 0.5);
        for (int c = 0; c < channels; ++c)
            out[qsizetype(i) * channels + c] = float(v);
    }
    return out;
}

template <typename F>
double bestOf(int runs, F f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepareTransforms();
    const QVector<float> model = voice(22050, 1, 1.0, 0.8, 130);
    const QVector<float> recording = voice(44100, 2, 3.0, 2.6, 170);
    const QVector<float> recordingShort = voice(44100, 2, 3.0, 1.0, 170);
    int score = 0;
    const SpeechFeatures m = PronunciationScorer::analyse(model, 1, 22050);
    const double modelMs = bestOf(20, [&] { PronunciationScorer::analyse(model, 1, 22050); });
    const double recordingMs = bestOf(20, [&] { PronunciationScorer::analyse(recording, 2, 44100); });
    const SpeechFeatures r = PronunciationScorer::analyse(recording, 2, 44100);
    const double compareMs = bestOf(20, [&] { score = PronunciationScorer::compare(m, r).score; });
    const double totalMs = bestOf(20, [&] {
        PronunciationScorer::compare(PronunciationScorer::analyse(model, 1, 22050),
                                     PronunciationScorer::analyse(recording, 2, 44100));
    });
    const double shortMs = bestOf(20, [&] {
        PronunciationScorer::compare(PronunciationScorer::analyse(model, 1, 22050),
                                     PronunciationScorer::analyse(recordingShort, 2, 44100));
    });
    std::printf("score: 1 s model (22.05 kHz mono) vs 3 s recording (44.1 kHz stereo), best of 20\n");
    std::printf("  analyse model            %7.2f ms\n", modelMs);
    std::printf("  analyse recording        %7.2f ms  (2.6 s of speech)\n", recordingMs);
    std::printf("  compare (DTW, pitch map) %7.2f ms  (score %d)\n", compareMs, score);
    std::printf("  total                    %7.2f ms  (target < 20 ms)\n", totalMs);
    std::printf("  total, 1 s of speech     %7.2f ms\n", shortMs);
    return totalMs < 20 ? 0 : 1;
}
