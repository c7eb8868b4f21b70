#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace vezi::tools {

// Speech recordings for the bundled data: the program's espeak-ng engine
// (vezi::SpeechSynth, one per process) speaks the text, the result is
// trimmed to at most 50 ms of silence at either end, normalised in loudness
// and encoded as MP3.
class SpeechSynth
{
public:
    SpeechSynth();
    ~SpeechSynth();
    SpeechSynth(const SpeechSynth &) = delete;
    SpeechSynth &operator=(const SpeechSynth &) = delete;

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    int sampleRate() const { return m_sampleRate; }

    // Mono samples in -1..1 at sampleRate(); empty on failure.  voice is an
    // espeak-ng voice name such as "ko", "cmn", "ko+f3".
    std::vector<float> speak(const QString &text, const QString &voice, int rate = 150,
                             int pitch = 50);
    // speak() then trim, normalise and encode (mono MP3 at 64 kbit/s).
    QByteArray speakMp3(const QString &text, const QString &voice, int rate = 150, int pitch = 50);

    // Cuts silence at both ends down to keepMs and scales the peak to -1 dBFS.
    static void trimAndNormalise(std::vector<float> &samples, int sampleRate, int keepMs = 40);

private:
    bool m_ready = false;
    int m_sampleRate = 22050;
    QString m_error;
};

} // namespace vezi::tools
