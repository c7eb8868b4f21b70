#include "SpeechSynth.h"

#include "audio/Mp3Encoder.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>

namespace vezi::tools {

namespace {
int collect(short *wav, int count, espeak_EVENT *events)
{
    if (wav && count > 0 && events) {
        auto *out = static_cast<std::vector<float> *>(events->user_data);
        if (out)
            for (int i = 0; i < count; ++i)
                out->push_back(float(wav[i]) / 32768.0f);
    }
    return 0; // go on
}
} // namespace

namespace {
struct EngineState
{
    bool ready = false;
    int sampleRate = 22050;
    QString error;
};

// espeak-ng cannot be started a second time after espeak_ng_Terminate (the
// second termination never returns), so the engine is started once per
// process and left running until the process ends.
const EngineState &engine()
{
    static const EngineState state = [] {
        EngineState s;
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        if (status != ENS_OK) {
            s.error = QStringLiteral("espeak-ng could not start (status %1)").arg(int(status));
            espeak_ng_ClearErrorContext(&context);
            return s;
        }
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (status != ENS_OK) {
            s.error = QStringLiteral("espeak-ng output failed (status %1)").arg(int(status));
            return s;
        }
        espeak_SetSynthCallback(collect);
        s.sampleRate = espeak_ng_GetSampleRate();
        s.ready = true;
        return s;
    }();
    return state;
}
} // namespace

SpeechSynth::SpeechSynth()
{
    const EngineState &state = engine();
    m_ready = state.ready;
    m_sampleRate = state.sampleRate;
    m_error = state.error;
}

SpeechSynth::~SpeechSynth() = default;

std::vector<float> SpeechSynth::speak(const QString &text, const QString &voice, int rate, int pitch)
{
    std::vector<float> samples;
    if (!m_ready || text.trimmed().isEmpty())
        return samples;
    const QByteArray voiceName = voice.toUtf8();
    if (espeak_SetVoiceByName(voiceName.constData()) != EE_OK) {
        m_error = QStringLiteral("espeak-ng has no voice ") + voice;
        return samples;
    }
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER,
                                         0, espeakCHARS_UTF8, nullptr, &samples);
    if (rc != EE_OK) {
        m_error = QStringLiteral("espeak-ng could not speak: ") + text;
        samples.clear();
    }
    return samples;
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
