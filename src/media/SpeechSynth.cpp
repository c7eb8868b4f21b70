/*
 * Wraps espeak-ng. The Speech helpers pick a voice, turn a speed into words per minute and cut
 * text into pieces. SpeechSynth starts the engine once under a process-wide mutex and collects its
 * synchronous output through a global collector read by the callback. SpeechJob runs speak() over
 * the pieces on a worker thread and posts the result back; a generation counter and a shared
 * cancel flag let cancel() or a new start() drop a late result.
 */
#include "SpeechSynth.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vezi {

namespace Speech {

QString voiceFor(TranslateLanguage language)
{
    return language == TranslateLanguage::Korean ? QStringLiteral("ko") : QStringLiteral("cmn");
}

int rateForSpeed(int speedPercent)
{
    const int speed = std::clamp(speedPercent, -50, 50);
    // Example: speed 20 gives 175 × 1.2 = 210, and -50 gives 87.5, which rounds to 88.
    return std::clamp(int(std::lround(175.0 * (100 + speed) / 100.0)), 80, 450);
}

namespace {
bool endsSentence(QChar c)
{
    static const QString marks = QStringLiteral(".!?;\n\u3002\uFF01\uFF1F\uFF1B\u2026");
    return marks.contains(c);
}
} // namespace

QStringList chunks(const QString &text, int maxChars)
{
    // At least 2, so a hard cut can step back over a high surrogate and still leave a non-empty
    // piece.
    maxChars = std::max(maxChars, 2);
    QStringList out;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = std::min(n, pos + maxChars);
        if (end < n) {
            qsizetype cut = -1;
            // The search stops above pos, so a mark in a piece's first character is never the cut.
            // The cut falls after the mark, which keeps the mark in this piece. With maxChars 10,
            // "Hi. How are you" gives "Hi.", "How are" and "you".
            for (qsizetype i = end - 1; i > pos && cut < 0; --i) {
                if (endsSentence(text.at(i)))
                    cut = i + 1;
            }
            for (qsizetype i = end - 1; i > pos && cut < 0; --i) {
                if (text.at(i).isSpace())
                    cut = i + 1;
            }
            if (cut < 0) {
                cut = end;
                if (text.at(cut - 1).isHighSurrogate() && cut - 1 > pos)
                    --cut; // never split a surrogate pair
            }
            end = cut;
        }
        const QString piece = text.mid(pos, end - pos).trimmed();
        if (!piece.isEmpty())
            out << piece;
        pos = end;
    }
    return out;
}

} // namespace Speech

namespace {

struct Collector
{
    QVector<float> *out = nullptr;
    const std::atomic<bool> *cancel = nullptr;
};

std::mutex &engineMutex()
{
    static std::mutex m;
    return m;
}

// The synthesis running now (set and cleared under the engine mutex).
Collector *g_collector = nullptr;

// 16-bit samples are divided by 32768, so -32768 becomes -1.0 and 32767 just under 1.0. Without a
// collector the data is ignored.
int collect(short *wav, int count, espeak_EVENT *)
{
    Collector *c = g_collector;
    if (!c)
        return 0;
    if (c->cancel && c->cancel->load())
        return 1; // abort
    if (wav && count > 0 && c->out) {
        c->out->reserve(c->out->size() + count);
        for (int i = 0; i < count; ++i)
            c->out->append(float(wav[i]) / 32768.0f);
    }
    return 0;
}

struct EngineState
{
    bool ready = false;
    int sampleRate = 22050;
    QString error;
};

// espeak-ng cannot be started again after espeak_ng_Terminate, so it is
// started once and runs until the process ends.  Call with the mutex held.
const EngineState &engine()
{
    // The lambda runs once per process. A failure is kept in the state, so every later call
    // reports the same error without trying again, and the sample rate stays 22050.
    static const EngineState state = [] {
        EngineState s;
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        if (status != ENS_OK) {
            s.error = QStringLiteral("语音合成引擎无法启动（espeak-ng 状态 %1）").arg(int(status));
            espeak_ng_ClearErrorContext(&context);
            return s;
        }
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (status != ENS_OK) {
            s.error = QStringLiteral("语音合成引擎无法输出（espeak-ng 状态 %1）").arg(int(status));
            return s;
        }
        s.sampleRate = espeak_ng_GetSampleRate();
        s.ready = true;
        return s;
    }();
    return state;
}

} // namespace

bool SpeechSynth::isAvailable(QString *error)
{
    std::lock_guard lock(engineMutex());
    const EngineState &e = engine();
    if (!e.ready && error)
        *error = e.error;
    return e.ready;
}

int SpeechSynth::sampleRate()
{
    std::lock_guard lock(engineMutex());
    return engine().sampleRate;
}

bool SpeechSynth::speak(const QString &text, const QString &voice, int rate, QVector<float> &out,
                        const std::atomic<bool> *cancel, QString *error, int pitch)
{
    std::lock_guard lock(engineMutex());
    const EngineState &e = engine();
    if (!e.ready) {
        if (error)
            *error = e.error;
        return false;
    }
    if (text.trimmed().isEmpty())
        return true;
    const QByteArray voiceName = voice.toUtf8();
    if (espeak_SetVoiceByName(voiceName.constData()) != EE_OK) {
        if (error)
            *error = QStringLiteral("语音合成引擎没有“%1”语音").arg(voice);
        return false;
    }
    espeak_SetParameter(espeakRATE, std::clamp(rate, 80, 450), 0);
    espeak_SetParameter(espeakPITCH, std::clamp(pitch, 0, 100), 0);
    Collector collector{&out, cancel};
    // In synchronous mode the callback runs inside espeak_Synth, so this stack-frame collector is
    // live for every call of it.
    g_collector = &collector;
    espeak_SetSynthCallback(collect); // set each time: the engine has one callback per process
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8, nullptr, nullptr);
    g_collector = nullptr;
    // Cancellation is checked before the return code, so a cancelled call returns false with an
    // empty error whatever espeak_Synth returned.
    if (cancel && cancel->load()) {
        if (error)
            error->clear();
        return false;
    }
    if (rc != EE_OK) {
        if (error)
            *error = QStringLiteral("语音合成失败（espeak-ng 错误 %1）").arg(int(rc));
        return false;
    }
    return true;
}

SpeechJob::SpeechJob(QObject *parent)
    : QObject(parent)
{
}

SpeechJob::~SpeechJob()
{
    cancel();
}

void SpeechJob::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void SpeechJob::cancel()
{
    ++m_generation; // whatever the old worker still posts is dropped
    m_running = false;
    if (m_cancel)
        m_cancel->store(true);
    join();
    m_cancel.reset();
}

void SpeechJob::start(const QString &text, const QString &voice, int rate)
{
    // Any earlier worker is joined first, because assigning a new thread to a joinable std::thread
    // ends the program.
    cancel();
    const quint64 generation = ++m_generation;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    // The worker holds its own copy of the cancel flag, so m_cancel.reset() cannot free it. The
    // text is cut into pieces here, on the caller's thread.
    m_worker = std::thread([this, generation, cancel = m_cancel, pieces = Speech::chunks(text), voice, rate] {
        QVector<float> samples;
        QString error;
        for (const QString &piece : pieces) {
            // A failed piece stops the loop and leaves its message in error, which turns the
            // result into failed().
            if (!SpeechSynth::speak(piece, voice, rate, samples, cancel.get(), &error))
                break;
        }
        if (cancel->load())
            return;
        // The object outlives its worker (the destructor joins); a queued
        // call whose object has gone is dropped by Qt, and the generation
        // drops a result that a cancel or a new start overtook.
        QMetaObject::invokeMethod(
            this, [this, generation, samples = std::move(samples), error] { deliver(generation, samples, error); },
            Qt::QueuedConnection);
    });
}

void SpeechJob::deliver(quint64 generation, const QVector<float> &samples, const QString &error)
{
    if (generation != m_generation || !m_running)
        return;
    // Posting is the worker's last step, so this join waits only for the worker to return, and it
    // leaves m_worker free for the next start().
    join();
    m_running = false;
    m_cancel.reset();
    if (!error.isEmpty()) {
        emit failed(error);
        return;
    }
    emit finished(samples, SpeechSynth::sampleRate());
}

} // namespace vezi
