/*
 * Builds an LRC lyric file in memory and writes it out: start() resets the buffer to header tags,
 * addLine() appends one timed line per call, finish() adds three closing credit lines, and
 * encoded() or save() turn the lines into bytes. start() must come first, because it clears any
 * lines from an earlier run.
 */
#include "LyricBuffer.h"

#include "VoiceOutLogic.h"
#include "lessondata/Cipher.h"

#include <QSaveFile>

namespace vezi {

void LyricBuffer::start(const QString &lesson, const QString &book, const QString &makerName,
                        const QString &makerWeb)
{
    m_makerName = makerName;
    m_makerWeb = makerWeb;
    m_lines.clear();
    // The empty string at the end adds a blank line, which separates the tag block from the timed
    // lines.
    m_lines << QStringLiteral("[ti:") + lesson + u']' << QStringLiteral("[ar:]")
            << QStringLiteral("[al:") + book + u']' << QStringLiteral("[by:vezi]")
            << QStringLiteral("[by:") + makerName + u']' << QStringLiteral("[by:") + makerWeb + u']'
            << QString();
}

void LyricBuffer::addLine(qint64 runningMs, const QString &text)
{
    QString line = text;
    // CR and LF become spaces, so each entry stays on one LRC line.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    m_lines << u'[' + VoiceOut::lrcTimestamp(runningMs) + u']' + line;
}

void LyricBuffer::finish(qint64 runningMs)
{
    // The credits follow the last real line at 1, 2 and 3 seconds after runningMs. For 60000 they
    // land at 61000, 62000 and 63000.
    addLine(runningMs + 1000, QStringLiteral("vezi"));
    addLine(runningMs + 2000, m_makerName);
    addLine(runningMs + 3000, m_makerWeb);
}

QByteArray LyricBuffer::encoded(Encoding encoding) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    // Ansi writes Korean code-page bytes with no byte-order mark. Any other encoding gets UTF-8
    // with a BOM in front.
    if (encoding == Encoding::Ansi)
        return Cipher::toCodePage(text, Cipher::CodePage::Korean);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool LyricBuffer::save(const QString &path, Encoding encoding, QString *error) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on a successful commit, so a failed write leaves any
    // existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded(encoding)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vezi
