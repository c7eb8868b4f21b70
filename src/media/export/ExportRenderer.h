#pragma once

#include "media/AudioFileReader.h"
#include "media/AudioFileWriter.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>

namespace vezi {

// Appends the recordings of an export, each followed by a silence, to one MP3
// file behind a lead-in silence, and keeps the running time (the length of
// everything appended).  The copy runs in blocks of about one second; after
// each block the continue check runs (the module lets the window process its
// events there and tells whether the export still runs).  When it says stop,
// the output is closed at once and stays a complete, shorter file.
class ExportRenderer
{
public:
    enum class Result { Ok, Stopped, CreateFailed, ReadFailed };

    // What stands in for an item without a recording (the learner's own
    // words and sentences have none): its text, spoken by the synthesiser
    // with the voice of its language ("ko" or "cmn").
    struct SpokenText
    {
        QString text;
        QString voice;
    };
    static SpokenText korean(const QString &text);
    static SpokenText chinese(const QString &text);

    ExportRenderer();
    ~ExportRenderer();
    ExportRenderer(const ExportRenderer &) = delete;
    ExportRenderer &operator=(const ExportRenderer &) = delete;

    void setFormat(const Mp3Format &format) { m_format = format; }
    Mp3Format format() const { return m_format; }
    void setContinueCheck(std::function<bool()> check) { m_continue = std::move(check); }

    // Creates the output (replacing a file of that name when it is closed)
    // and appends the lead-in silence; running time restarts at 0.
    Result begin(const QString &outputFile);
    bool isOpen() const { return m_writer.isOpen(); }

    // One step: begin() when the output is not open yet, then the sound and
    // the silence of the interval.  A sound file is deleted after use.  An
    // empty recording (or a sound file of no bytes) is replaced by the
    // spoken text; with no text either the step adds nothing.
    Result renderFile(const QString &outputFile, const QString &soundFile, int interval,
                      const SpokenText &missing = {});
    Result renderSound(const QString &outputFile, const QByteArray &sound, int interval,
                       const SpokenText &missing = {});

    // Completes the output file; false (with errorText) when it could not be
    // written.  Nothing happens when no output is open.
    bool finish();

    qint64 runningMs() const { return qint64(m_runningMs + 0.5); }
    // The message of the last failure (" 文件建立失败！", " 文件读取失败！" or a
    // write error).
    QString errorText() const { return m_errorText; }

private:
    Result appendOpenReader();
    Result appendSpoken(const SpokenText &spoken, int interval);
    // Copies blocks of about a second from `read` (interleaved samples, empty
    // at the end) to the output; `frames` is the length added to the running
    // time.
    Result appendSamples(int rate, int channels, qint64 frames,
                         const std::function<QVector<float>(qint64)> &read);
    Result appendSilence(const QString &relative);
    Result stop();

    Mp3Format m_format;
    std::function<bool()> m_continue;
    AudioFileReader m_reader;
    AudioFileWriter m_writer;
    double m_runningMs = 0;
    QString m_errorText;
};

} // namespace vezi
