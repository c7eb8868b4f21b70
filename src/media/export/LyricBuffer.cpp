/*
 * Collects the lines of an LRC lyric file in memory and writes them in one go. start sets the
 * header tags, addLine appends timed lines, and finish appends closing credit lines after the
 * final running time. save encodes the lines with CRLF endings, either as UTF-8 with a BOM or as
 * GB18030.
 */
#include "LyricBuffer.h"

#include "VoiceOutLogic.h"

#include <QSaveFile>

#include <iconv.h>

namespace vezi {

namespace {
// GB18030 holds every Unicode character, so nothing is lost; it is what
// players set to a Chinese locale read as "ANSI".
QByteArray toGb18030(const QString &text)
{
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toUtf8();
    QByteArray in = text.toUtf8();
    // The output buffer gets twice the UTF-8 size plus 16 bytes. If iconv fails for any reason,
    // including a full buffer, the text falls back to UTF-8.
    QByteArray out(in.size() * 2 + 16, Qt::Uninitialized);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1))
        return text.toUtf8();
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}
} // namespace

void LyricBuffer::start(const QString &lesson, const QString &book, const QString &makerName,
                        const QString &makerWeb)
{
    m_makerName = makerName;
    m_makerWeb = makerWeb;
    m_lines.clear();
    m_lines << QStringLiteral("[ti:") + lesson + u']' << QStringLiteral("[ar:]")
            << QStringLiteral("[al:") + book + u']' << QStringLiteral("[by:vezi]")
            << QStringLiteral("[by:") + makerName + u']';
    // The web site line only when there is a site to name.
    if (!makerWeb.isEmpty())
        m_lines << QStringLiteral("[by:") + makerWeb + u']';
    m_lines << QString();
}

void LyricBuffer::addLine(qint64 runningMs, const QString &text)
{
    QString line = text;
    // Line breaks in the text become spaces, so each entry stays on one LRC line.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    m_lines << u'[' + VoiceOut::lrcTimestamp(runningMs) + u']' + line;
}

void LyricBuffer::finish(qint64 runningMs)
{
    // Credit lines follow the end at one-second steps: for a 60000 ms export they sit at 61000,
    // 62000 and, with a site, 63000 ms.
    addLine(runningMs + 1000, QStringLiteral("vezi"));
    addLine(runningMs + 2000, m_makerName);
    if (!m_makerWeb.isEmpty())
        addLine(runningMs + 3000, m_makerWeb);
}

QByteArray LyricBuffer::encoded(Encoding encoding) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    if (encoding == Encoding::Ansi)
        return toGb18030(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool LyricBuffer::save(const QString &path, Encoding encoding, QString *error) const
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded(encoding)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vezi
