/*
 * Maps the three language captions to translate languages, turns a pane selection into plain text,
 * decodes loaded text bytes by their byte-order mark with a code-page fallback, and picks a free
 * timestamped MP3 path. Mp3Conversion pairs a reader with a writer: open creates the writer, opens
 * the reader and matches the input format; step copies one second of samples per call; finish or
 * cancel then closes both and deletes the input file. The expected order is open, step until it
 * returns false, then finish; the destructor cancels a conversion still open.
 */
#include "ReadTranslateLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vezi {

namespace ReadTranslate {

namespace {
const QString kKorean = QStringLiteral("韩语");
const QString kSimplified = QStringLiteral("汉语（简体）");
const QString kTraditional = QStringLiteral("汉语（繁体）");
} // namespace

QStringList sourceCaptions()
{
    return {kKorean, kSimplified, kTraditional};
}

QStringList targetCaptions()
{
    // Index 0 of this list and of sourceCaptions name different languages, so an index into one
    // list is not valid for the other.
    return {kSimplified, kTraditional, kKorean};
}

std::optional<TranslateLanguage> languageOfCaption(const QString &caption)
{
    if (caption == kKorean)
        return TranslateLanguage::Korean;
    if (caption == kSimplified)
        return TranslateLanguage::ChineseSimplified;
    if (caption == kTraditional)
        return TranslateLanguage::ChineseTraditional;
    // Any other text, including a caption with different brackets or spacing, names no language.
    return std::nullopt;
}

QString selectionText(const QString &selected)
{
    QString text = selected;
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text.trimmed();
}

QString decodeTextFile(const QByteArray &bytes, Cipher::CodePage fallback)
{
    // FF FE marks little-endian and FE FF big-endian UTF-16; the two mark bytes are dropped before
    // decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    // The UTF-8 mark is stripped if present; plain ASCII decodes without error here and so never
    // reaches the code page.
    const QString text = utf8.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    if (!utf8.hasError())
        return text;
    // The whole byte array, not a stripped copy, goes to the fallback code page.
    return Cipher::fromCodePage(bytes, fallback);
}

QString outputFile(const QString &folder, const QDateTime &now)
{
    const QDir dir(folder);
    // The time format gives eight date digits, a dash and six time digits, so names sort by
    // creation time.
    const QString stem = QStringLiteral("朗读-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".mp3"));
    // If the stem's ".mp3" exists, "-2" is tried next, then "-3", until a name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.mp3").arg(n));
    return path;
}

} // namespace ReadTranslate

Mp3Conversion::~Mp3Conversion()
{
    // An unfinished MP3 is dropped and the input deleted rather than left behind.
    if (isOpen())
        cancel();
}

std::optional<Mp3Conversion::Failure> Mp3Conversion::open(const QString &input, const QString &output)
{
    // Reopening cancels the previous conversion, which also deletes its input file.
    if (isOpen())
        cancel();
    m_input = input;
    m_output = output;
    m_writer.setOutputFormat(44100, 128, 2);
    if (!m_writer.create(output))
        return Failure{QStringLiteral("MP3文件建立失败！"), Dialogs::Icon::Error};
    // The writer was already created, so it is cancelled to leave no partial output.
    if (!m_reader.open(input)) {
        m_reader.close();
        m_writer.cancel();
        return Failure{QDir::toNativeSeparators(input) + QStringLiteral(" 文件读取失败！"), Dialogs::Icon::Question};
    }
    if (!m_writer.setInputFormat(m_reader.sampleRate(), m_reader.channels())) {
        m_reader.close();
        m_writer.cancel();
        return Failure{QDir::toNativeSeparators(input) + QStringLiteral(" 文件读取失败！"), Dialogs::Icon::Question};
    }
    return std::nullopt;
}

bool Mp3Conversion::step()
{
    if (!isOpen() || !m_reader.isOpen())
        return false;
    // One second of interleaved samples: at 44100 Hz stereo that is 88200 floats.
    const QVector<float> block = m_reader.readFloat(qint64(m_reader.sampleRate()) * m_reader.channels());
    // An empty block means the input ended or failed; finish tells the two apart through
    // lastError.
    if (block.isEmpty())
        return false;
    return m_writer.writeSamples(block);
}

std::optional<Mp3Conversion::Failure> Mp3Conversion::finish()
{
    std::optional<Failure> failure;
    if (m_reader.lastError() != AudioNoError) {
        failure = Failure{QDir::toNativeSeparators(m_input) + QStringLiteral(" 文件读取失败！"),
                          Dialogs::Icon::Question};
        m_writer.cancel();
    } else if (m_writer.lastError() != AudioNoError || !m_writer.close()) {
        failure = Failure{QDir::toNativeSeparators(m_output) + QStringLiteral(" 文件写入失败：")
                              + m_writer.errorString(),
                          Dialogs::Icon::Error};
        m_writer.cancel();
    }
    // Reader closing and input deletion happen on every path, success or failure.
    m_reader.close();
    removeInput();
    return failure;
}

void Mp3Conversion::cancel()
{
    m_writer.cancel();
    m_reader.close();
    removeInput();
}

void Mp3Conversion::removeInput()
{
    if (!m_input.isEmpty())
        QFile::remove(m_input);
    // Clearing the path makes a later cancel or finish delete nothing.
    m_input.clear();
}

} // namespace vezi
