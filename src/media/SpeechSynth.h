#pragma once

#include "TranslatorClient.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <thread>

namespace vezi {

// Read-aloud rules that need no engine.
namespace Speech {

// The espeak-ng voice that reads a language: "ko" for Korean, "cmn"
// (Mandarin) for both Chinese scripts.
QString voiceFor(TranslateLanguage language);

// Speaking rate in words per minute for the shared playback speed
// (−50..+50 percent): 175 at 0, scaled by (100 + speed) / 100 and kept in
// espeak-ng's range 80..450.
int rateForSpeed(int speedPercent);

// A text cut into pieces of at most maxChars characters, each ending after
// a sentence end or a line end where one falls inside the limit, else at
// the last blank, else at the limit.  Pieces with nothing but blanks are
// dropped.
QStringList chunks(const QString &text, int maxChars = 300);

} // namespace Speech

// espeak-ng speech synthesis.  The engine keeps global state: it is started
// once per process on first use and left running; calls from several
// threads are serialised.
class SpeechSynth
{
public:
    // Starts the engine if needed; false with *error when it cannot run
    // (for instance without its data files).
    static bool isAvailable(QString *error = nullptr);
    // Rate of the samples speak() produces (mono).
    static int sampleRate();

    // Appends the spoken text as mono samples in -1..1 to out.  Stops early,
    // returning false with an empty *error, once *cancel becomes true.
    // pitch is espeak-ng's 0..100 (50 is the voice's own).
    static bool speak(const QString &text, const QString &voice, int rate, QVector<float> &out,
                      const std::atomic<bool> *cancel = nullptr, QString *error = nullptr, int pitch = 50);
};

// Speaks a text on a worker thread, piece by piece, so the window keeps
// running however long the text is.  Ends in exactly one finished() or
// failed(); cancel() (or a new start()) ends the running job silently.
class SpeechJob : public QObject
{
    Q_OBJECT
public:
    explicit SpeechJob(QObject *parent = nullptr);
    ~SpeechJob() override; // cancels and waits for the worker

    void start(const QString &text, const QString &voice, int rate);
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    // Mono samples at sampleRate.
    void finished(const QVector<float> &samples, int sampleRate);
    void failed(const QString &message);

private:
    void join();
    void deliver(quint64 generation, const QVector<float> &samples, const QString &error);

    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    quint64 m_generation = 0;
    bool m_running = false;
};

} // namespace vezi
