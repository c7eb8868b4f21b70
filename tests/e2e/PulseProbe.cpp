/*
 * Asks a PulseAudio server about this process through its command-line tools. pactl tells whether
 * a server answers and which sink input belongs to a process id. parec records one sink input as
 * raw mono 16-bit samples. The Pulse functions are one-shot blocking calls. StreamMonitor owns a
 * long-running parec, whose output read() folds into a running peak and byte count until stop()
 * drains the pipe and ends the process.
 */
#include "PulseProbe.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <cstdlib>

namespace vezi::test {

namespace Pulse {

namespace {
// Blocks for up to 5 seconds. *ok is true only for a normal exit with code 0. A process still
// running after the wait is killed, so the QProcess is not destroyed while its child runs.
// Whatever reached standard output is returned even on failure.
QByteArray run(const QString &program, const QStringList &args, bool *ok)
{
    QProcess p;
    p.start(program, args);
    *ok = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
    }
    return p.readAllStandardOutput();
}
} // namespace

bool serverAnswers(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        *why = QStringLiteral("pactl is not installed (Debian package pulseaudio-utils)");
        return false;
    }
    bool ok = false;
    run(QStringLiteral("pactl"), {QStringLiteral("info")}, &ok);
    if (!ok)
        *why = QStringLiteral("no PulseAudio server answers `pactl info`");
    return ok;
}

// Splits the pactl listing at each "Sink Input #N" header line. It returns N for the first block
// that holds the process-id property line; a block headed "Sink Input #42" that lists
// application.process.id = "1234" gives 42 for pid 1234. A failed pactl run or no matching block
// gives nullopt.
std::optional<int> sinkInputOf(qint64 pid)
{
    bool ok = false;
    const QString listing = QString::fromUtf8(run(QStringLiteral("pactl"),
                                                  {QStringLiteral("list"), QStringLiteral("sink-inputs")}, &ok));
    if (!ok)
        return std::nullopt;
    static const QRegularExpression header(QStringLiteral("^Sink Input #(\\d+)"),
                                           QRegularExpression::MultilineOption);
    const QString wanted = QStringLiteral("application.process.id = \"%1\"").arg(pid);
    auto it = header.globalMatch(listing);
    QList<QPair<int, qsizetype>> blocks;
    while (it.hasNext()) {
        const auto m = it.next();
        blocks.append({m.captured(1).toInt(), m.capturedStart()});
    }
    for (int i = 0; i < blocks.size(); ++i) {
        // Each block runs from its header to the next header, or to the end of the listing for the
        // last one.
        const qsizetype end = i + 1 < blocks.size() ? blocks[i + 1].second : listing.size();
        if (listing.mid(blocks[i].second, end - blocks[i].second).contains(wanted))
            return blocks[i].first;
    }
    return std::nullopt;
}

} // namespace Pulse

StreamMonitor::StreamMonitor(int sinkInput, QObject *parent)
    : QObject(parent), m_sinkInput(sinkInput)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &StreamMonitor::read);
}

StreamMonitor::~StreamMonitor()
{
    stop();
}

// Fails when parec cannot be found or has not started within 3 seconds; why holds the reason in
// both cases.
bool StreamMonitor::start(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
        *why = QStringLiteral("parec is not installed (Debian package pulseaudio-utils)");
        return false;
    }
    // Mono, signed 16-bit little-endian at 11025 Hz, so every two bytes of output are one sample.
    m_process.start(QStringLiteral("parec"),
                    {QStringLiteral("--monitor-stream=%1").arg(m_sinkInput), QStringLiteral("--raw"),
                     QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                     QStringLiteral("--rate=11025"), QStringLiteral("--latency-msec=50")});
    if (!m_process.waitForStarted(3000)) {
        *why = QStringLiteral("parec did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

// Does nothing when parec is not running, so calling it again, or from the destructor after an
// explicit stop, is harmless.
void StreamMonitor::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The samples already in the pipe are counted before the process is asked to end; after that
    // comes SIGTERM, then a kill if it has not ended within 2 seconds.
    read();
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

// Only whole samples are consumed. An odd trailing byte stays in m_pending for the next call, so 5
// bytes give 2 samples and leave 1.
void StreamMonitor::read()
{
    m_pending += m_process.readAllStandardOutput();
    const qsizetype samples = m_pending.size() / 2;
    const auto *data = reinterpret_cast<const uchar *>(m_pending.constData());
    for (qsizetype i = 0; i < samples; ++i)
        m_peak = std::max(m_peak, std::abs(int(qFromLittleEndian<qint16>(data + 2 * i))));
    m_bytes += samples * 2;
    // m_bytes counts whole samples only, twice their number, and leaves out a byte still pending.
    m_pending.remove(0, samples * 2);
}

} // namespace vezi::test
