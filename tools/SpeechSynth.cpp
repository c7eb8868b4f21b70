/*
 * Turns text into finished speech recordings: the program's espeak-ng engine speaks, the samples
 * are trimmed and normalised, then encoded as MP3 and filed under a SHA-256 key of everything that
 * shapes the bytes. prepare() sorts a batch into cached and missing recordings and fills
 * m_prepared, which speakMp3() consults before the cache. Missing recordings are spoken either
 * here, one after another, or by worker processes. Each worker is started with a JSON job file and
 * runs runWorker(). A worker forks one child per voice, which primes the engine; that child forks
 * a grandchild per recording, which speaks and sends raw floats back through a pipe. The child
 * then encodes each recording and writes it whole into the output folder, where speakInWorkers()
 * reads it back.
 */
#include "SpeechSynth.h"

#include "media/Mp3Encoder.h"

#include "media/SpeechSynth.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <espeak-ng/speak_lib.h>
#include <lame/lame.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace vezi::tools {

namespace {

// Starting a worker costs about as much as speaking this many recordings.
constexpr int kMinPerWorker = 4;

// The four fields that fromJson reads back in the worker.
QJsonObject toJson(const SpeechRequest &r)
{
    return QJsonObject{{QStringLiteral("text"), r.text}, {QStringLiteral("voice"), r.voice},
                       {QStringLiteral("rate"), r.rate}, {QStringLiteral("pitch"), r.pitch}};
}

// A missing or non-numeric rate or pitch falls back to 150 or 50, the same as SpeechRequest's
// defaults. A missing text or voice becomes empty.
SpeechRequest fromJson(const QJsonObject &o)
{
    return {o.value(QStringLiteral("text")).toString(), o.value(QStringLiteral("voice")).toString(),
            o.value(QStringLiteral("rate")).toInt(150), o.value(QStringLiteral("pitch")).toInt(50)};
}

// Runs work in a child process (a copy of this one) and waits for it; true
// when work returned true there.  The child ends with _exit, so nothing of
// this process runs twice.
template<typename Work>
bool inChild(Work work, QString *error = nullptr)
{
    // *error is set only when fork fails. A failure inside work shows up only as a non-zero exit
    // status, so the child must report its own messages.
    const pid_t child = ::fork();
    if (child < 0) {
        if (error)
            *error = QStringLiteral("cannot start a process: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    int status = 0;
    // Retries a wait interrupted by a signal. Any other waitpid error counts as failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where collectSamples puts the engine's output. It is set only while espeak_Synth runs in
// speakLoadedVoice.
std::vector<float> *g_samples = nullptr;

// Divides by 32768, so -32768 maps to -1.0 and 32767 to just under 1. Returning 0 lets the engine
// go on synthesising.
int collectSamples(short *wav, int count, espeak_EVENT *)
{
    if (wav && count > 0 && g_samples)
        for (int i = 0; i < count; ++i)
            g_samples->push_back(float(wav[i]) / 32768.0f);
    return 0;
}

// Speaks with the voice the engine has loaded already.  Selecting a voice
// reads its dictionary again, which in a fresh child costs more than the
// speaking itself.  Only for a process that speaks nothing else.
std::vector<float> speakLoadedVoice(const SpeechRequest &r)
{
    std::vector<float> samples;
    g_samples = &samples;
    // Out-of-range values are pinned: a rate of 500 becomes 450, a pitch of -5 becomes 0.
    espeak_SetParameter(espeakRATE, std::clamp(r.rate, 80, 450), 0);
    espeak_SetParameter(espeakPITCH, std::clamp(r.pitch, 0, 100), 0);
    espeak_SetSynthCallback(collectSamples);
    const QByteArray utf8 = r.text.toUtf8();
    // The length includes the terminating NUL that constData provides. A result other than EE_OK
    // discards any samples already collected.
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8, nullptr, nullptr);
    // Cleared so that no later callback writes into the local vector after it is gone.
    g_samples = nullptr;
    return rc == EE_OK ? samples : std::vector<float>();
}

// The samples of a request, spoken by a child process (with the voice the
// engine has loaded) and sent back through a pipe.
bool spokenInChild(const SpeechRequest &r, std::vector<float> *samples)
{
    // fds[0] is the read end, fds[1] the write end.
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // The grandchild writes the floats in this machine's own layout. The reader is the same
    // program on the same machine, so the bytes can be copied straight back. An empty result exits
    // with 1, so silence counts as a failure.
    if (child == 0) {
        ::close(fds[0]);
        const std::vector<float> spoken = speakLoadedVoice(r);
        const char *data = reinterpret_cast<const char *>(spoken.data());
        size_t left = spoken.size() * sizeof(float);
        while (left > 0) {
            const ssize_t n = ::write(fds[1], data, left);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero bytes written or a real error ends the child with 1, which the parent sees in
            // the exit status.
            if (n <= 0)
                ::_exit(1);
            data += n;
            left -= size_t(n);
        }
        ::_exit(spoken.empty() ? 1 : 0);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A failed child, or a byte count that is not a whole number of floats (10 bytes, say), gives
    // no samples.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() % qsizetype(sizeof(float)) != 0)
        return false;
    samples->resize(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples->data(), bytes.constData(), size_t(bytes.size()));
    return true;
}

// Spoken once in each voice before its recordings, so that the voice is
// loaded only once.  Changing it changes every recording: raise
// RecordingVersion with it.
constexpr const char *kPrimer = "1";

} // namespace

// When the engine is not available, m_sampleRate keeps its default of 22050 and m_error holds the
// reason.
SpeechSynth::SpeechSynth()
{
    // The program's engine: one espeak-ng per process, whoever starts it.
    m_ready = vezi::SpeechSynth::isAvailable(&m_error);
    if (m_ready)
        m_sampleRate = vezi::SpeechSynth::sampleRate();
}

SpeechSynth::~SpeechSynth() = default;

void SpeechSynth::setWorkerProgram(const QString &program, int workers)
{
    m_workerProgram = program;
    m_workers = workers;
}

// Blank text or an engine that is not ready return empty without touching m_error. Only an engine
// failure stores its message.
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

// With sampleRate 22050 and keepMs 40, keep is 882 samples. If the first sample above 0.01 is at
// 5000 and the last at 30000, the samples from 4118 to 30882 remain, capped at the vector's size.
// A recording with no sample above 0.01 is emptied.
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
    // base() of the reverse iterator points one past the last loud sample.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    const qsizetype keep = qsizetype(sampleRate) * keepMs / 1000;
    const qsizetype begin = std::max<qsizetype>(0, (first - samples.begin()) - keep);
    const qsizetype end = std::min<qsizetype>(qsizetype(samples.size()), (last - samples.begin()) + keep);
    samples = std::vector<float>(samples.begin() + begin, samples.begin() + end);

    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f) {
        // A peak of 0.5 gives a gain of 1.782. Quiet recordings are raised as well as loud ones
        // lowered.
        const float gain = 0.891f / peak; // -1 dBFS
        for (float &s : samples)
            s *= gain;
    }
}

// Every setting that changes the bytes is hashed, with the text last. The 64 hexadecimal
// characters contain only 0-9 and a-f, so the key is usable as a file name.
QString SpeechSynth::cacheKey(const SpeechRequest &r)
{
    // The engine and encoder versions are part of the key, so an upgraded
    // package never mixes old recordings with new ones.
    static const QByteArray versions = QByteArray("espeak-ng ") + espeak_Info(nullptr)
                                       + " lame " + get_lame_version();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QString fields = QStringLiteral("vezi speech %1\n%2 kbit/s, keep %3 ms\n")
                               .arg(RecordingVersion).arg(Mp3BitrateKbps).arg(KeepSilenceMs)
                           + QString::fromLatin1(versions)
                           + QStringLiteral("\nvoice %1 rate %2 pitch %3\n").arg(r.voice).arg(r.rate).arg(r.pitch)
                           + r.text;
    hash.addData(fields.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// An empty result from speak() gives an empty result from encode().
QByteArray SpeechSynth::makeMp3(const SpeechRequest &r)
{
    return encode(speak(r.text, r.voice, r.rate, r.pitch));
}

// samples is taken by value so trimming works on its own copy; runWorker moves its samples in to
// avoid a copy.
QByteArray SpeechSynth::encode(std::vector<float> samples) const
{
    trimAndNormalise(samples, m_sampleRate);
    if (samples.empty())
        return {};
    return encodeMp3(QVector<float>(samples.begin(), samples.end()), m_sampleRate, 1, Mp3BitrateKbps);
}

// An empty cache file reads the same as a missing one, so it is spoken again.
QByteArray SpeechSynth::readCache(const QString &key) const
{
    if (m_cacheDir.isEmpty())
        return {};
    QFile f(QDir(m_cacheDir).filePath(key + QStringLiteral(".mp3")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Lookup order: prepare()'s results, then the cache, then the workers (for this single request),
// then this process.
QByteArray SpeechSynth::speakMp3(const QString &text, const QString &voice, int rate, int pitch)
{
    const SpeechRequest request{text, voice, rate, pitch};
    const QString key = cacheKey(request);
    const auto prepared = m_prepared.constFind(key);
    if (prepared != m_prepared.constEnd())
        return *prepared;
    QByteArray mp3 = readCache(key);
    if (!mp3.isEmpty())
        return mp3;
    if (!m_workerProgram.isEmpty())
        return speakInWorkers({request}) ? m_prepared.value(key) : QByteArray();
    // Spoken here, the bytes depend on what was spoken before: they are not
    // kept in the cache.
    return makeMp3(request);
}

// Requests are deduplicated by key. For A, A, B with B cached, cachedCount is 1 and spokenCount is
// 1.
bool SpeechSynth::prepare(const std::vector<SpeechRequest> &requests)
{
    m_prepared.clear();
    m_cachedCount = 0;
    m_spokenCount = 0;
    std::vector<SpeechRequest> missing;
    QSet<QString> queued;
    for (const SpeechRequest &r : requests) {
        if (r.text.trimmed().isEmpty())
            continue;
        const QString key = cacheKey(r);
        if (m_prepared.contains(key) || queued.contains(key))
            continue;
        const QByteArray mp3 = readCache(key);
        if (!mp3.isEmpty()) {
            m_prepared.insert(key, mp3);
            ++m_cachedCount;
        } else {
            queued.insert(key);
            missing.push_back(r);
        }
    }
    // Counts the recordings to be spoken before any is spoken, so it is set even when speaking
    // then fails.
    m_spokenCount = int(missing.size());
    if (missing.empty())
        return true;
    if (!m_workerProgram.isEmpty())
        return speakInWorkers(missing);
    // Stops at the first recording that cannot be made. Those made before it stay in m_prepared.
    for (const SpeechRequest &r : missing) {
        const QByteArray mp3 = makeMp3(r);
        if (mp3.isEmpty()) {
            m_error = QStringLiteral("no recording of \"%1\" could be made: %2").arg(r.text, m_error);
            return false;
        }
        m_prepared.insert(cacheKey(r), mp3);
    }
    return true;
}

// Job files always go to a temporary folder, which is removed when work goes out of scope.
// Recordings go to the cache folder when one is set, otherwise to the same temporary folder.
// Everything is read back into m_prepared before that removal.
bool SpeechSynth::speakInWorkers(const std::vector<SpeechRequest> &requests)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder: ") + work.errorString();
        return false;
    }
    const QString outDir = m_cacheDir.isEmpty() ? work.path() : m_cacheDir;
    if (!QDir().mkpath(outDir)) {
        m_error = QStringLiteral("cannot create ") + outDir;
        return false;
    }
    // Starting a worker costs about as much as a few recordings.
    const int workers = std::clamp<int>(int(requests.size()) / kMinPerWorker, 1,
                                        m_workers > 0 ? m_workers : QThread::idealThreadCount());
    // Long texts first, dealt out in turn, so the workers end at about the
    // same time.
    std::vector<const SpeechRequest *> order;
    for (const SpeechRequest &r : requests)
        order.push_back(&r);
    // With 2 workers and text lengths 9, 7, 5, 3, worker 0 gets 9 and 5 and worker 1 gets 7 and 3.
    // stable_sort keeps equal lengths in request order.
    std::stable_sort(order.begin(), order.end(), [](const SpeechRequest *a, const SpeechRequest *b) {
        return a->text.size() > b->text.size();
    });
    std::vector<QJsonArray> batches(static_cast<size_t>(workers));
    for (size_t i = 0; i < order.size(); ++i)
        batches[i % size_t(workers)].append(toJson(*order[i]));

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < workers; ++i) {
        const QString jobFile = work.filePath(QStringLiteral("jobs-%1.json").arg(i));
        QFile f(jobFile);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(QJsonDocument(batches[size_t(i)]).toJson(QJsonDocument::Compact)) < 0) {
            m_error = QStringLiteral("cannot write ") + jobFile;
            return false;
        }
        f.close();
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        // Each worker is called as "speak-batch JOBFILE OUTDIR", the form runWorker() serves.
        p->start(m_workerProgram, {QStringLiteral("speak-batch"), jobFile, outDir});
        processes.push_back(std::move(p));
    }
    // The workers' own messages go straight to this program's error output.
    QString failure;
    // Waits for every worker, without a time limit, even after one has failed. Only the first
    // failure is reported.
    for (auto &p : processes) {
        p->waitForFinished(-1);
        if (failure.isEmpty() && p->error() == QProcess::FailedToStart)
            failure = p->errorString();
        else if (failure.isEmpty() && (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0))
            failure = QStringLiteral("exit code %1").arg(p->exitCode());
    }
    if (!failure.isEmpty()) {
        m_error = QStringLiteral("a speech worker (%1 speak-batch) failed: %2").arg(m_workerProgram, failure);
        return false;
    }
    // A worker's exit code alone is not trusted: every requested recording must be found non-empty
    // under its key in outDir.
    for (const SpeechRequest &r : requests) {
        const QString key = cacheKey(r);
        QFile f(QDir(outDir).filePath(key + QStringLiteral(".mp3")));
        QByteArray mp3;
        if (f.open(QIODevice::ReadOnly))
            mp3 = f.readAll();
        if (mp3.isEmpty()) {
            m_error = QStringLiteral("no recording of \"%1\" came back from the speech workers").arg(r.text);
            return false;
        }
        m_prepared.insert(key, mp3);
    }
    return true;
}

// Runs in a worker process. Its own SpeechSynth starts the engine fresh there before anything is
// spoken.
bool SpeechSynth::runWorker(const QString &jobFile, const QString &outDir, QString *error)
{
    QFile f(jobFile);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = jobFile + QStringLiteral(": cannot read: ") + f.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (!doc.isArray()) {
        *error = jobFile + QStringLiteral(": not a list of recordings: ") + parseError.errorString();
        return false;
    }
    SpeechSynth synth;
    if (!synth.isReady()) {
        *error = synth.error();
        return false;
    }
    // espeak-ng carries state from one text to the next (the same text
    // spoken twice in a row gives different samples), so no recording is
    // made after another.  For each voice a child process loads the voice
    // (by speaking kPrimer) and then forks one grandchild per recording:
    // every recording starts from the same engine state, and its bytes
    // depend on the request alone.
    std::vector<std::vector<SpeechRequest>> byVoice;
    // Groups keep the order in which each voice first appears, and the requests within a group
    // keep their job-file order.
    for (const QJsonValue &v : doc.array()) {
        const SpeechRequest r = fromJson(v.toObject());
        auto group = std::find_if(byVoice.begin(), byVoice.end(),
                                  [&r](const auto &g) { return g.front().voice == r.voice; });
        if (group == byVoice.end())
            byVoice.push_back({r});
        else
            group->push_back(r);
    }
    // Flushes every stdio buffer before forking, so text buffered in this process is not written a
    // second time by a child.
    std::fflush(nullptr);
    for (const auto &group : byVoice) {
        const QString voice = group.front().voice;
        // The voice is loaded inside a child, so this worker's engine stays fresh for the next
        // voice.
        if (!inChild(
                [&] {
                    if (synth.speak(QString::fromLatin1(kPrimer), voice).empty()) {
                        const QByteArray message = QStringLiteral("speak-batch: the voice %1 cannot speak: %2\n")
                                                       .arg(voice, synth.error()).toUtf8();
                        // A raw write to descriptor 2 reaches the error output without relying on
                        // buffers that the forked child never flushes.
                        [[maybe_unused]] const auto written = ::write(2, message.constData(), size_t(message.size()));
                        return false;
                    }
                    for (const SpeechRequest &r : group) {
                        // Only the speaking runs in the grandchild; trimming and
                        // encoding here cost no copies of memory pages.
                        std::vector<float> samples;
                        const bool spoken = spokenInChild(r, &samples);
                        const QByteArray mp3 = spoken ? synth.encode(std::move(samples)) : QByteArray();
                        // QSaveFile writes to a temporary file and renames it only on commit, so
                        // outDir never holds a partial recording.
                        QSaveFile out(QDir(outDir).filePath(cacheKey(r) + QStringLiteral(".mp3")));
                        QString why = QStringLiteral("nothing was spoken");
                        if (!mp3.isEmpty()) {
                            if (out.open(QIODevice::WriteOnly) && out.write(mp3) == mp3.size() && out.commit())
                                continue;
                            why = out.fileName() + QStringLiteral(": cannot write: ") + out.errorString();
                        }
                        const QByteArray message = QStringLiteral("speak-batch: no recording of \"%1\" (%2): %3\n")
                                                       .arg(r.text, r.voice, why).toUtf8();
                        [[maybe_unused]] const auto written = ::write(2, message.constData(), size_t(message.size()));
                        // The first recording that fails ends this voice's child with exit code 1,
                        // and the rest of its group is not made.
                        return false;
                    }
                    return true;
                },
                error)) {
            // inChild fills *error only when it cannot fork. Otherwise this generic message names
            // the voice, and the remaining voices are skipped.
            if (error->isEmpty())
                *error = QStringLiteral("the recordings in the voice %1 could not be made").arg(voice);
            return false;
        }
    }
    return true;
}

} // namespace vezi::tools
