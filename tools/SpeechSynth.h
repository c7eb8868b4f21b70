#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace vezi::tools {

// One recording to make: espeak-ng voice, rate (words per minute) and pitch.
struct SpeechRequest
{
    QString text;
    QString voice;
    int rate = 150;
    int pitch = 50;
};

// Speech recordings for the bundled data: the program's espeak-ng engine
// (vezi::SpeechSynth, one per process) speaks the text, the result is
// trimmed to at most 50 ms of silence at either end, normalised in loudness
// and encoded as MP3.
//
// The engine cannot speak on two threads at once, so with a worker program
// recordings are spoken by worker processes, one per core, each running its
// own engine (the program's "speak-batch" command, see runWorker()).  A
// worker makes every recording from a fresh copy of its engine, so the same
// request always gives the same bytes, whatever was spoken before.  Every
// recording is kept under a key made of its text, voice, parameters, the
// engine and encoder versions and RecordingVersion: with a cache folder a
// rebuild speaks only what changed.
//
// Without a worker program everything is spoken in this process, one after
// the other; the engine's state then carries over from one recording to the
// next (the bytes depend on what was spoken before), which is fine for tests
// but not for a cache.
class SpeechSynth
{
public:
    // Raise when the way recordings are made changes (trimming, encoding …).
    static constexpr int RecordingVersion = 1;
    static constexpr int Mp3BitrateKbps = 64;
    static constexpr int KeepSilenceMs = 40;

    SpeechSynth();
    ~SpeechSynth();
    SpeechSynth(const SpeechSynth &) = delete;
    SpeechSynth &operator=(const SpeechSynth &) = delete;

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    int sampleRate() const { return m_sampleRate; }

    // Recordings are read from dir and the workers write theirs to it
    // (created when needed) as "<key>.mp3".  Empty: no cache.
    void setCacheDir(const QString &dir) { m_cacheDir = dir; }
    QString cacheDir() const { return m_cacheDir; }
    // The program whose "speak-batch JOBFILE OUTDIR" command speaks batches,
    // and how many of it run at once at most (0: one per core).
    void setWorkerProgram(const QString &program, int workers = 0);

    // Mono samples in -1..1 at sampleRate(); empty on failure.  voice is an
    // espeak-ng voice name such as "ko", "cmn", "ko+f3".
    std::vector<float> speak(const QString &text, const QString &voice, int rate = 150,
                             int pitch = 50);
    // The finished recording (trimmed, normalised, mono MP3 at 64 kbit/s):
    // from what prepare() made, else from the cache, else spoken now.
    QByteArray speakMp3(const QString &text, const QString &voice, int rate = 150, int pitch = 50);
    // Spoken in this process, neither from nor into the cache.
    QByteArray speakMp3Here(const QString &text, const QString &voice, int rate = 150, int pitch = 50)
    {
        return makeMp3(SpeechRequest{text, voice, rate, pitch});
    }

    // Makes the recordings of all requests so that speakMp3() returns them at
    // once: those in the cache are read, the others spoken (by the workers
    // when a worker program is set).  false (see error()) when one could not
    // be made.
    bool prepare(const std::vector<SpeechRequest> &requests);

    // How many recordings the last prepare() found in the cache and spoke.
    int cachedCount() const { return m_cachedCount; }
    int spokenCount() const { return m_spokenCount; }

    // The file-name-safe key of a recording (SHA-256, hexadecimal).
    static QString cacheKey(const SpeechRequest &request);

    // The worker's side: reads the requests of jobFile (as written by
    // prepare()) and writes each recording to outDir as "<key>.mp3", each
    // made in a child process forked from the freshly started engine.
    static bool runWorker(const QString &jobFile, const QString &outDir, QString *error);

    // Trims, normalises and encodes spoken samples; empty when silent.
    QByteArray encode(std::vector<float> samples) const;

    // Cuts silence at both ends down to keepMs and scales the peak to -1 dBFS.
    static void trimAndNormalise(std::vector<float> &samples, int sampleRate, int keepMs = KeepSilenceMs);

private:
    QByteArray makeMp3(const SpeechRequest &request);
    QByteArray readCache(const QString &key) const;
    bool speakInWorkers(const std::vector<SpeechRequest> &requests);

    bool m_ready = false;
    int m_sampleRate = 22050;
    QString m_error;
    QString m_cacheDir;
    QString m_workerProgram;
    int m_workers = 0;
    QHash<QString, QByteArray> m_prepared;
    int m_cachedCount = 0;
    int m_spokenCount = 0;
};

} // namespace vezi::tools
