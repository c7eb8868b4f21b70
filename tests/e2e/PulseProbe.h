#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <optional>

namespace vezi::test {

// What the PulseAudio server knows of this process, asked through its own
// command-line tools (pactl, parec).
namespace Pulse {

// True when a server answers `pactl info`.
bool serverAnswers(QString *why);
// The index of this process's playback stream (sink input), if it has one.
std::optional<int> sinkInputOf(qint64 pid);

} // namespace Pulse

// Records what one sink input sends to the server (parec --monitor-stream)
// and keeps the loudest sample seen.
class StreamMonitor : public QObject
{
    Q_OBJECT
public:
    explicit StreamMonitor(int sinkInput, QObject *parent = nullptr);
    ~StreamMonitor() override;

    bool start(QString *why);
    // Stops recording; the peak stays readable.
    void stop();
    // Loudest absolute sample so far, 0..32768.
    int peak() const { return m_peak; }
    qint64 bytesSeen() const { return m_bytes; }

private:
    void read();

    int m_sinkInput;
    QProcess m_process;
    QByteArray m_pending;
    int m_peak = 0;
    qint64 m_bytes = 0;
};

} // namespace vezi::test
