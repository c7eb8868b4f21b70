#pragma once

#include "media/TranslatorClient.h"
#include "media/AudioFileReader.h"
#include "media/AudioFileWriter.h"
#include "core/Dialogs.h"
#include "data/Cipher.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vezi {

// The rules of the read-and-translate module that need no widget.
namespace ReadTranslate {

// The captions of the two language lists, in list order.
QStringList sourceCaptions(); // "韩语", "汉语（简体）", "汉语（繁体）"
QStringList targetCaptions(); // "汉语（简体）", "汉语（繁体）", "韩语"
// The language a caption of either list names.
std::optional<TranslateLanguage> languageOfCaption(const QString &caption);

// A pane's selection as the read-aloud remembers it: paragraph separators
// become line ends, blanks at both ends go.
QString selectionText(const QString &selected);

// The text of a loaded text file: UTF-8 (with or without its mark) or
// UTF-16 with its mark; anything else is read in the given code page.
QString decodeTextFile(const QByteArray &bytes, Cipher::CodePage fallback);

// Where a read-aloud is saved: <folder>/朗读-yyyyMMdd-HHmmss.mp3, with
// "-2", "-3", … added while that name is taken.
QString outputFile(const QString &folder, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ReadTranslate

// Converts a spoken sound file (WAV or MP3) into an MP3 of 44.1 kHz,
// 128 kbit/s, stereo, one block of a second at a time, so the caller can let
// the window run between blocks.  The MP3 takes its name only when it is
// complete; the input file is deleted at the end, whatever the outcome.
class Mp3Conversion
{
public:
    struct Failure
    {
        QString text;
        Dialogs::Icon icon = Dialogs::Icon::Error;
    };

    Mp3Conversion() = default;
    ~Mp3Conversion();
    Mp3Conversion(const Mp3Conversion &) = delete;
    Mp3Conversion &operator=(const Mp3Conversion &) = delete;

    // Creates the output and opens the input; the message to show (title
    // "提示") when either fails, and then nothing is left open or written.
    std::optional<Failure> open(const QString &input, const QString &output);
    bool isOpen() const { return m_writer.isOpen(); }
    // Copies the next block; false once the input is used up (or unreadable).
    bool step();
    // Completes the MP3 and deletes the input; the message when the MP3
    // could not be completed or the input broke off.
    std::optional<Failure> finish();
    // Drops the MP3 being written and deletes the input.
    void cancel();

    QString output() const { return m_output; }

private:
    void removeInput();

    AudioFileReader m_reader;
    AudioFileWriter m_writer;
    QString m_input;
    QString m_output;
};

} // namespace vezi
