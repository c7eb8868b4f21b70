/*
 * Builds one sound file by appending decoded sounds to a writer. begin opens the file and writes
 * the lead-in silence. Each renderFile or renderSound call appends one recording and then the
 * interval silence. finish closes the file. m_runningMs adds up the length of everything appended,
 * so callers can read it as the start time of the next piece. A continue check polled after each
 * block can cut rendering short, leaving a shorter file that is still closed.
 */
#include "ExportRenderer.h"

#include "VoiceOutLogic.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vezi {

ExportRenderer::ExportRenderer() = default;
ExportRenderer::~ExportRenderer()
{
    // Closes the file if it is still open when the renderer goes away.
    finish();
}

ExportRenderer::Result ExportRenderer::begin(const QString &outputFile)
{
    // Closes whatever an earlier export left open, so begin always starts a new file from time
    // zero.
    m_reader.close();
    if (m_writer.isOpen())
        m_writer.close();
    m_runningMs = 0;
    m_errorText.clear();
    // The output format must be set before create.
    m_writer.setOutputFormat(m_format.sampleRate, m_format.bitrateKbps, m_format.channels);
    if (!m_writer.create(outputFile)) {
        m_errorText = QDir::toNativeSeparators(outputFile) + QStringLiteral(" 文件建立失败！");
        return Result::CreateFailed;
    }
    // The result is that of the lead-in. Because appendSilence returns Ok for an unreadable
    // silence, a missing lead-in file still lets the export go on.
    return appendSilence(QString::fromLatin1(VoiceOut::LeadInSilence));
}

ExportRenderer::Result ExportRenderer::renderFile(const QString &outputFile, const QString &soundFile,
                                                  int interval)
{
    // The file is opened on the first append, so a call without a prior begin still gets the
    // lead-in.
    if (!m_writer.isOpen()) {
        const Result r = begin(outputFile);
        if (r != Result::Ok)
            return r;
    }
    if (!m_reader.open(soundFile)) {
        m_reader.close();
        m_errorText = QDir::toNativeSeparators(soundFile) + QStringLiteral(" 文件读取失败！");
        return Result::ReadFailed;
    }
    const Result r = appendOpenReader();
    // The scratch file is removed whether or not appending succeeded.
    QFile::remove(soundFile);
    if (r != Result::Ok)
        return r;
    return appendSilence(VoiceOut::intervalSilence(interval));
}

ExportRenderer::Result ExportRenderer::renderSound(const QString &outputFile, const QByteArray &sound,
                                                   int interval)
{
    if (!m_writer.isOpen()) {
        const Result r = begin(outputFile);
        if (r != Result::Ok)
            return r;
    }
    if (!m_reader.openMemory(sound)) {
        m_reader.close();
        m_errorText = QStringLiteral("录音 文件读取失败！");
        return Result::ReadFailed;
    }
    const Result r = appendOpenReader();
    if (r != Result::Ok)
        return r;
    return appendSilence(VoiceOut::intervalSilence(interval));
}

ExportRenderer::Result ExportRenderer::appendSilence(const QString &relative)
{
    const QString path = Paths::resolve(relative);
    // A silence that cannot be read adds nothing.
    if (!QFileInfo(path).isFile() || !m_reader.open(path)) {
        m_reader.close();
        return Result::Ok;
    }
    return appendOpenReader();
}

ExportRenderer::Result ExportRenderer::appendOpenReader()
{
    const int rate = m_reader.sampleRate();
    const int channels = m_reader.channels();
    // The length is counted from the header before the samples are read. For example, 22050 frames
    // at 44100 Hz add 500 ms. A rate of 0 adds nothing.
    if (rate > 0)
        m_runningMs += double(m_reader.frames()) * 1000.0 / rate;
    if (!m_writer.setInputFormat(rate, channels)) {
        m_reader.close();
        m_errorText = m_writer.errorString();
        return Result::ReadFailed;
    }
    // One block is one second of interleaved samples: 44100 Hz stereo gives 88200 floats.
    const qint64 block = qint64(rate) * channels;
    for (;;) {
        const QVector<float> samples = m_reader.readFloat(block);
        if (samples.isEmpty())
            break;
        // A write failure closes the writer as well, so the next append begins a new file.
        if (!m_writer.writeSamples(samples)) {
            m_reader.close();
            m_errorText = m_writer.errorString();
            m_writer.close();
            return Result::CreateFailed;
        }
        // Polled after every block, so a stop takes effect within about one second of sound.
        if (m_continue && !m_continue())
            return stop();
    }
    m_reader.close();
    return Result::Ok;
}

ExportRenderer::Result ExportRenderer::stop()
{
    m_reader.close();
    // The running time is what the shortened file holds.
    m_runningMs = double(m_writer.framesWritten()) * 1000.0 / m_writer.outputFormat().sampleRate;
    finish();
    return Result::Stopped;
}

bool ExportRenderer::finish()
{
    m_reader.close();
    if (!m_writer.isOpen())
        return true;
    // A failed close keeps the writer's error text for errorText().
    if (!m_writer.close()) {
        m_errorText = m_writer.errorString();
        return false;
    }
    return true;
}

} // namespace vezi
