#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vezi {

// The lyric (LRC) file of an export: a header naming the lesson and book,
// one timed line per Korean rendering, and three trailing lines after the
// end of the sound.  Lines end with CR LF.
class LyricBuffer
{
public:
    enum class Encoding { Utf8Bom = 0, Ansi = 1 }; // Ansi: GB18030 (Korean and Chinese alike)

    void clear() { m_lines.clear(); }
    // Header lines 1–7.
    void start(const QString &lesson, const QString &book, const QString &makerName,
               const QString &makerWeb);
    // "[mm:ss]text" at the running time.
    void addLine(qint64 runningMs, const QString &text);
    // The trailer at running time + 1, 2 and 3 seconds.
    void finish(qint64 runningMs);

    const QStringList &lines() const { return m_lines; }
    QByteArray encoded(Encoding encoding) const;
    // Writes the file in one piece (temporary file, then rename).
    bool save(const QString &path, Encoding encoding, QString *error = nullptr) const;

private:
    QStringList m_lines;
    QString m_makerName;
    QString m_makerWeb;
};

} // namespace vezi
