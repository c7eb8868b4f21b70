#include "SpeechSynth.h"

#include "audio/Mp3Encoder.h"

#include "sentences/SpeechSynth.h"

#include <algorithm>
#include <cmath>

namespace vezi::tools {

SpeechSynth::SpeechSynth()
{
    // The program's engine: one espeak-ng per process, whoever starts it.
    m_ready = vezi::SpeechSynth::isAvailable(&m_error);
    if (m_ready)
        m_sampleRate = vezi::SpeechSynth::sampleRate();
}

SpeechSynth::~SpeechSynth() = default;

std::vector<float> SpeechSynth::speak(const QString &text, const QString &voice, int rate, int pitch)
{
    if (!m_ready || text.trimmed().isEmpty())
        return {};
    QVector<float> samples;
    QString error;
    if (!vezi::SpeechSynth::speak(text, voice, rate, samples, nullptr, &error, pitch)) {
        m_error = error;
        return {};
    }
    return std::vector<float>(samples.begin(), samples.end());
}

void SpeechSynth::trimAndNormalise(std::vector<float> &samples, int sampleRate, int keepMs)
{
    if (samples.empty())
        return;
    const float threshold = 0.01f;
    auto loud = [threshold](float s) { return std::fabs(s) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end()) {
        samples.clear();
        return;
    }
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    const qsizetype keep = qsizetype(sampleRate) * keepMs / 1000;
    const qsizetype begin = std::max<qsizetype>(0, (first - samples.begin()) - keep);
    const qsizetype end = std::min<qsizetype>(qsizetype(samples.size()), (last - samples.begin()) + keep);
    samples = std::vector<float>(samples.begin() + begin, samples.begin() + end);

    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f) {
        const float gain = 0.891f / peak; // -1 dBFS
        for (float &s : samples)
            s *= gain;
    }
}

QByteArray SpeechSynth::speakMp3(const QString &text, const QString &voice, int rate, int pitch)
{
    std::vector<float> samples = speak(text, voice, rate, pitch);
    trimAndNormalise(samples, m_sampleRate);
    if (samples.empty())
        return {};
    return encodeMp3(QVector<float>(samples.begin(), samples.end()), m_sampleRate, 1, 64);
}

} // namespace vezi::tools
