/*
 * Connects the mixer and the recorder to Qt Multimedia. Output runs in pull mode: a QAudioSink
 * reads from MixDevice, which renders the mixer into the sink's sample format. Without a usable
 * device, or after the sink fails, a timer renders the mixer's output at real-time pace and throws
 * it away, so the clock and slot ends keep moving. Input runs in push mode: a QAudioSource writes
 * into CaptureDevice, which converts whole frames to mix format for the CaptureReceiver. A poll
 * timer and the device-change signal both compare the input list with the last one seen.
 */
#include "media/QtAudioBackend.h"

#include "media/Resampler.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vezi {

namespace {

// Interval of the tick signal, which runs only while ticksNeeded(true) is in force.
constexpr int TickMs = 40;
// Step of the silent clock; each step renders whatever frames real time has made due.
constexpr int SilentStepMs = 20;
// About 150 ms of output buffer: short enough for a quick start, long
// enough to ride over a busy user interface.
constexpr qint64 OutputBufferFrames = MixFormat::SampleRate * 150 / 1000;

// Every format tried first has the mix rate and channel count; only the sample format varies.
QAudioFormat mixAudioFormat(QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(MixFormat::SampleRate);
    format.setChannelCount(MixFormat::Channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

// One sample of any Qt sample format as float.
float sampleToFloat(const char *p, QAudioFormat::SampleFormat format)
{
    // Example for UInt8: 0 becomes -1.0, 128 becomes 0 and 255 about 0.992. memcpy reads the bytes
    // without alignment demands, and an unknown format reads as silence.
    switch (format) {
    case QAudioFormat::UInt8:
        return (float(*reinterpret_cast<const quint8 *>(p)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16: {
        qint16 v;
        std::memcpy(&v, p, 2);
        return float(v) / 32768.0f;
    }
    case QAudioFormat::Int32: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return float(double(v) / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        return 0.0f;
    }
}

} // namespace

// Pull-mode source of the output stream: renders the mixer on demand.
class QtAudioBackend::MixDevice : public QIODevice
{
public:
    MixDevice(Mixer &mixer, QAudioFormat::SampleFormat format, QObject *parent)
        : QIODevice(parent), m_mixer(mixer), m_format(format)
    {
    }
    bool isSequential() const override { return true; }
    // Claims about 1 MiB ready at all times, so the sink treats the stream as endless and keeps
    // reading.
    qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // openOutput opens only Float or Int16, so any non-float format here is two bytes per
        // sample.
        const int bytesPerSample = m_format == QAudioFormat::Float ? 4 : 2;
        // Only whole frames are filled. For example, 4102 bytes of Int16 give 1025 frames; the
        // last 2 bytes stay unwritten, and the returned count of 4100 leaves them out.
        const qint64 frames = maxSize / (bytesPerSample * MixFormat::Channels);
        if (frames <= 0)
            return 0;
        m_buffer.resize(size_t(frames * MixFormat::Channels));
        // Runs on the sink's thread and holds the mixer's mutex for the whole block.
        m_mixer.render(m_buffer.data(), frames);
        if (m_format == QAudioFormat::Float) {
            std::memcpy(data, m_buffer.data(), m_buffer.size() * sizeof(float));
        } else {
            auto *out = reinterpret_cast<qint16 *>(data);
            for (size_t i = 0; i < m_buffer.size(); ++i)
                out[i] = qint16(std::clamp(m_buffer[i], -1.0f, 1.0f) * 32767.0f);
        }
        return frames * bytesPerSample * MixFormat::Channels;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    Mixer &m_mixer;
    QAudioFormat::SampleFormat m_format;
    std::vector<float> m_buffer;
};

// Push-mode target of the input stream: converts whatever format the device
// delivers to mix format and hands it on.
class QtAudioBackend::CaptureDevice : public QIODevice
{
public:
    CaptureDevice(const QAudioFormat &format, CaptureReceiver *receiver, QObject *parent)
        : QIODevice(parent), m_format(format), m_receiver(receiver)
    {
        // A resampler exists only when the device's rate differs, and it stays with the device for
        // every later block.
        if (format.sampleRate() != MixFormat::SampleRate)
            m_resampler = std::make_unique<Resampler>(format.sampleRate(), MixFormat::SampleRate,
                                                      MixFormat::Channels);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Bytes of an incomplete frame wait here for the next write. With 8 bytes per frame and 20
        // bytes pending, 2 frames are converted and 4 bytes stay.
        m_pending.append(data, size);
        const int bytesPerFrame = m_format.bytesPerFrame();
        const int bytesPerSample = m_format.bytesPerSample();
        const int channels = m_format.channelCount();
        if (bytesPerFrame <= 0)
            return size;
        const qint64 frames = m_pending.size() / bytesPerFrame;
        if (frames == 0)
            return size;
        QVector<float> stereo(frames * MixFormat::Channels);
        const char *p = m_pending.constData();
        for (qint64 f = 0; f < frames; ++f) {
            const char *frame = p + f * bytesPerFrame;
            // Left is the first channel. Right is the second channel, or a copy of the first on a
            // mono device; any further channels are skipped.
            const float left = sampleToFloat(frame, m_format.sampleFormat());
            const float right =
                channels > 1 ? sampleToFloat(frame + bytesPerSample, m_format.sampleFormat()) : left;
            stereo[f * 2] = left;
            stereo[f * 2 + 1] = right;
        }
        m_pending.remove(0, frames * bytesPerFrame);
        if (m_resampler)
            stereo = m_resampler->process(stereo.constData(), frames);
        if (!stereo.isEmpty())
            m_receiver->captured(stereo.constData(), stereo.size() / MixFormat::Channels);
        return size;
    }

private:
    QAudioFormat m_format;
    CaptureReceiver *m_receiver;
    QByteArray m_pending;
    std::unique_ptr<Resampler> m_resampler;
};

QtAudioBackend::QtAudioBackend(Output output, QObject *parent) : AudioBackend(parent)
{
    m_clock.start();
    m_devices = new QMediaDevices(this);
    // A snapshot of the inputs, so the first check reports only a real change.
    m_knownInputs = inputSignature();
    // Both the device signal and the poll timer lead to checkInputs, which emits only on a
    // difference, so a double trigger does no harm.
    connect(m_devices, &QMediaDevices::audioInputsChanged, this, &QtAudioBackend::checkInputs);
    m_inputCheck.setInterval(InputCheckMs);
    connect(&m_inputCheck, &QTimer::timeout, this, &QtAudioBackend::checkInputs);
    m_inputCheck.start();
    m_tickTimer.setInterval(TickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &AudioBackend::tick);
    m_silentTimer.setInterval(SilentStepMs);
    connect(&m_silentTimer, &QTimer::timeout, this, &QtAudioBackend::renderSilent);
    if (output == Output::Silent)
        useSilentOutput();
    else
        openOutput();
}

QtAudioBackend::~QtAudioBackend()
{
    // The sink is disconnected before it stops, so its stateChanged handler cannot schedule a
    // switch to silent output during destruction.
    stopCapture();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

QString QtAudioBackend::outputDeviceName() const
{
    return m_sink ? m_outputDevice.description() : QString();
}

void QtAudioBackend::openOutput()
{
    m_outputDevice = QMediaDevices::defaultAudioOutput();
    if (m_outputDevice.isNull()) {
        useSilentOutput();
        return;
    }
    QAudioFormat format = mixAudioFormat(QAudioFormat::Float);
    if (!m_outputDevice.isFormatSupported(format))
        format = mixAudioFormat(QAudioFormat::Int16);
    if (!m_outputDevice.isFormatSupported(format)) {
        useSilentOutput();
        return;
    }
    m_sink = new QAudioSink(m_outputDevice, format, this);
    // 150 ms is 6615 frames; in Float that is 6615 × 8 = 52920 bytes.
    m_sink->setBufferSize(format.bytesForFrames(OutputBufferFrames));
    m_mixDevice = new MixDevice(mixer(), format.sampleFormat(), this);
    m_mixDevice->open(QIODevice::ReadOnly);
    m_sink->start(m_mixDevice);
    if (m_sink->error() != QAudio::NoError) {
        useSilentOutput();
        return;
    }
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Deferred with a zero-delay timer, so the sink is not stopped and deleted from inside its
        // own signal.
        if (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError) {
            // The device or the sound server went away: keep time without it.
            QTimer::singleShot(0, this, &QtAudioBackend::useSilentOutput);
        }
    });
}

void QtAudioBackend::useSilentOutput()
{
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    if (m_mixDevice) {
        m_mixDevice->deleteLater();
        m_mixDevice = nullptr;
    }
    // The silent clock starts only once, so a second call does not reset the frames already
    // counted.
    if (!m_silentTimer.isActive()) {
        m_silentClock.start();
        m_silentFrames = 0;
        m_silentTimer.start();
    }
}

void QtAudioBackend::renderSilent()
{
    // Example: 100 ms elapsed gives 4410 frames, and with 3528 already rendered, 882 are due. The
    // output is thrown away; only the mixer's clock and slot ends advance.
    const qint64 due = MixFormat::msToFrames(m_silentClock.elapsed()) - m_silentFrames;
    if (due <= 0)
        return;
    std::vector<float> scratch(size_t(due * MixFormat::Channels));
    mixer().render(scratch.data(), due);
    m_silentFrames += due;
}

qint64 QtAudioBackend::clockMs() const
{
    return m_clock.elapsed();
}

qint64 QtAudioBackend::outputLatencyFrames() const
{
    if (!m_sink)
        return 0;
    const int bytesPerFrame = m_sink->format().bytesPerFrame();
    // The sink's whole buffer counts as latency: the 52920-byte Float buffer at 8 bytes per frame
    // gives 6615 frames. It is zero while output is silent.
    return bytesPerFrame > 0 ? m_sink->bufferSize() / bytesPerFrame : 0;
}

void QtAudioBackend::ticksNeeded(bool on)
{
    if (on)
        m_tickTimer.start();
    else
        m_tickTimer.stop();
}

QList<QAudioDevice> QtAudioBackend::inputDevices() const
{
    QList<QAudioDevice> devices = QMediaDevices::audioInputs();
    const QAudioDevice preferred = QMediaDevices::defaultAudioInput();
    const auto it = std::find(devices.begin(), devices.end(), preferred);
    // The default input moves to the front and the rest keep their order: A, B, C with C as the
    // default give C, A, B. Device indexes everywhere refer to this order.
    if (it != devices.end() && it != devices.begin())
        std::rotate(devices.begin(), it, it + 1);
    return devices;
}

QStringList QtAudioBackend::inputSignature() const
{
    QStringList signature;
    // Id and description are joined by a tab, so a renamed or swapped device also counts as a
    // change.
    for (const QAudioDevice &device : inputDevices())
        signature << QString::fromUtf8(device.id()) + u'\t' + device.description();
    return signature;
}

void QtAudioBackend::checkInputs()
{
    QStringList inputs = inputSignature();
    if (inputs == m_knownInputs)
        return;
    m_knownInputs = std::move(inputs);
    emit inputDevicesChanged();
}

QStringList QtAudioBackend::inputDeviceNames() const
{
    QStringList names;
    for (const QAudioDevice &device : inputDevices())
        names << device.description();
    return names;
}

bool QtAudioBackend::isInputAccessible(int device) const
{
    const QList<QAudioDevice> devices = inputDevices();
    return device >= 0 && device < devices.size() && !devices[device].isNull();
}

bool QtAudioBackend::startCapture(int device, qreal volume, CaptureReceiver *receiver)
{
    // Any earlier capture is torn down first, so at most one source runs.
    stopCapture();
    const QList<QAudioDevice> devices = inputDevices();
    if (!receiver || device < 0 || device >= devices.size())
        return false;
    const QAudioDevice &input = devices[device];
    QAudioFormat format = mixAudioFormat(QAudioFormat::Float);
    if (!input.isFormatSupported(format))
        format = mixAudioFormat(QAudioFormat::Int16);
    // The last resort is the device's own preferred format, which may have another rate or channel
    // count; CaptureDevice converts it.
    if (!input.isFormatSupported(format))
        format = input.preferredFormat();
    if (!format.isValid())
        return false;
    m_receiver = receiver;
    m_source = new QAudioSource(input, format, this);
    m_source->setVolume(volume);
    m_captureDevice = new CaptureDevice(format, receiver, this);
    m_captureDevice->open(QIODevice::WriteOnly);
    m_source->start(m_captureDevice);
    if (m_source->error() != QAudio::NoError) {
        stopCapture();
        return false;
    }
    // A source that stops with an error is handled on the next event-loop pass, outside its own
    // signal.
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            QTimer::singleShot(0, this, &QtAudioBackend::onCaptureFailed);
    });
    return true;
}

void QtAudioBackend::onCaptureFailed()
{
    // The receiver is saved because stopCapture clears m_receiver. The check skips a failure whose
    // capture was already stopped.
    CaptureReceiver *receiver = m_receiver;
    if (!m_source || !receiver)
        return;
    stopCapture();
    receiver->captureFailed();
}

void QtAudioBackend::setCaptureVolume(qreal volume)
{
    if (m_source)
        m_source->setVolume(volume);
}

void QtAudioBackend::stopCapture()
{
    if (m_source) {
        // Disconnecting first keeps this deliberate stop from being taken for a failure.
        m_source->disconnect(this);
        m_source->stop();
        m_source->deleteLater();
        m_source = nullptr;
    }
    if (m_captureDevice) {
        m_captureDevice->close();
        m_captureDevice->deleteLater();
        m_captureDevice = nullptr;
    }
    m_receiver = nullptr;
}

} // namespace vezi
