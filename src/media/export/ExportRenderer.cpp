/*
 * Builds one output audio file by appending recordings, synthesised speech and silences through a
 * single reader and writer. begin opens the writer and adds the lead-in silence. renderFile and
 * renderSound each add one sound, or spoken text when there is none, and then the interval
 * silence, opening the output on first use. Every source passes through appendSamples, which
 * copies it in one-second blocks, adds its length to the running time and asks the continue check
 * after each block.
 */
#include "ExportRenderer.h"

#include "media/SpeechSynth.h"
#include "VoiceOutLogic.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vezi {

ExportRenderer::SpokenText ExportRenderer::korean(const QString &text)
{
    return {text, Speech::voiceFor(TranslateLanguage::Korean)};
}

ExportRenderer::SpokenText ExportRenderer::chinese(const QString &text)
{
    return {text, Speech::voiceFor(TranslateLanguage::ChineseSimplified)};
}

ExportRenderer::ExportRenderer() = default;
ExportRenderer::~ExportRenderer()
{
    finish();
}

ExportRenderer::Result ExportRenderer::begin(const QString &outputFile)
{
    // Any open reader and any previous output are closed first, so a repeated begin starts a fresh
    // file.
    m_reader.close();
    if (m_writer.isOpen())
        m_writer.close();
    m_runningMs = 0;
    m_errorText.clear();
    m_writer.setOutputFormat(m_format.sampleRate, m_format.bitrateKbps, m_format.channels);
    if (!m_writer.create(outputFile)) {
        m_errorText = QDir::toNativeSeparators(outputFile) + QStringLiteral(" 文件建立失败！");
        return Result::CreateFailed;
    }
    return appendSilence(QString::fromLatin1(VoiceOut::LeadInSilence));
}

ExportRenderer::Result ExportRenderer::renderFile(const QString &outputFile, const QString &soundFile,
                                                  int interval, const SpokenText &missing)
{
    if (!m_writer.isOpen()) {
        const Result r = begin(outputFile);
        if (r != Result::Ok)
            return r;
    }
    // Only an existing file of zero bytes counts as a missing recording; a file that does not
    // exist falls through to the reader and ends as ReadFailed.
    if (const QFileInfo info(soundFile); info.isFile() && info.size() == 0) {
        QFile::remove(soundFile); // the item has no recording
        return appendSpoken(missing, interval);
    }
    if (!m_reader.open(soundFile)) {
        m_reader.close();
        m_errorText = QDir::toNativeSeparators(soundFile) + QStringLiteral(" 文件读取失败！");
        return Result::ReadFailed;
    }
    const Result r = appendOpenReader();
    // The sound file is removed whether or not its copy succeeded.
    QFile::remove(soundFile);
    if (r != Result::Ok)
        return r;
    return appendSilence(VoiceOut::intervalSilence(interval));
}

ExportRenderer::Result ExportRenderer::renderSound(const QString &outputFile, const QByteArray &sound,
                                                   int interval, const SpokenText &missing)
{
    if (!m_writer.isOpen()) {
        const Result r = begin(outputFile);
        if (r != Result::Ok)
            return r;
    }
    if (sound.isEmpty())
        return appendSpoken(missing, interval);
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

ExportRenderer::Result ExportRenderer::appendSpoken(const SpokenText &spoken, int interval)
{
    const QString text = spoken.text.trimmed();
    if (text.isEmpty())
        return Result::Ok; // neither a recording nor a text: nothing to add
    QVector<float> samples;
    QString error;
    for (const QString &piece : Speech::chunks(text)) {
        // Each chunk is synthesised at the speed for 0 into the same sample buffer; the first
        // failure ends the step with ReadFailed and a message naming the text.
        if (!SpeechSynth::speak(piece, spoken.voice, Speech::rateForSpeed(0), samples, nullptr, &error)) {
            m_errorText = QStringLiteral("“") + text + QStringLiteral("”没有录音，也无法合成语音：") + error;
            return Result::ReadFailed;
        }
    }
    qsizetype pos = 0;
    // Synthesised speech is mono, so the lambda hands out up to count samples from pos onward
    // until the buffer runs out, and the empty block that follows ends the copy.
    const Result r = appendSamples(SpeechSynth::sampleRate(), 1, samples.size(), [&samples, &pos](qint64 count) {
        const QVector<float> block = samples.mid(pos, count);
        pos += block.size();
        return block;
    });
    if (r != Result::Ok)
        return r;
    return appendSilence(VoiceOut::intervalSilence(interval));
}

ExportRenderer::Result ExportRenderer::appendOpenReader()
{
    const Result r = appendSamples(m_reader.sampleRate(), m_reader.channels(), m_reader.frames(),
                                   [this](qint64 count) { return m_reader.readFloat(count); });
    m_reader.close();
    return r;
}

ExportRenderer::Result ExportRenderer::appendSamples(int rate, int channels, qint64 frames,
                                                     const std::function<QVector<float>(qint64)> &read)
{
    // The running time grows by the declared frames before copying: 66150 frames at 44100 Hz add
    // 1500 ms. A rate of 0 adds nothing and avoids a division by zero.
    if (rate > 0)
        m_runningMs += double(frames) * 1000.0 / rate;
    if (!m_writer.setInputFormat(rate, channels)) {
        m_errorText = m_writer.errorString();
        return Result::ReadFailed;
    }
    // One block is one second of interleaved samples; 44100 Hz stereo reads 88200 samples per
    // call.
    const qint64 block = qint64(rate) * channels;
    for (;;) {
        const QVector<float> samples = read(block);
        if (samples.isEmpty())
            break;
        if (!m_writer.writeSamples(samples)) {
            m_reader.close();
            m_errorText = m_writer.errorString();
            // A write failure closes the output, so a later finish has nothing left to close.
            m_writer.close();
            return Result::CreateFailed;
        }
        if (m_continue && !m_continue())
            return stop();
    }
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
    if (!m_writer.close()) {
        m_errorText = m_writer.errorString();
        return false;
    }
    return true;
}

} // namespace vezi
