#pragma once

#include "data/LessonData.h"

#include <QString>
#include <functional>
#include <vector>

namespace vezi {
class HanjaDictionary;
}

namespace vezi::tools {

class SpeechSynth;

// One book of the catalogue: its rows for TB_cBook/TB_jBook and the units and
// lessons in the order they first appear in the book's source.
struct CatalogueBook
{
    ItemKind kind = ItemKind::Word;
    QString book;
    QString fileName;
    std::vector<LessonEntry> lessons; // unit and lesson, in order
};

// Builds one book file from a TSV source.  Words: columns Book, Unit, Lesson,
// DanCi, YinBiao, CiXing, CiYi.  Sentences: Book, Unit, Lesson, JuZi, JuYi.
// Recordings come from audioDir when it holds "<line>.mp3" / "<line>_chi.mp3"
// or "<text>.mp3", otherwise they are spoken by espeak-ng.
class BookBuilder
{
public:
    using Log = std::function<void(const QString &)>;

    BookBuilder(SpeechSynth &synth, Log log);

    // Where the words' hanja readings come from (HanjaChoice); without a
    // dictionary the HanZi column stays NULL, to be worked out later.
    void setHanja(HanjaDictionary *dictionary) { m_hanja = dictionary; }

    // Writes outFile (through a temporary file); the book name is taken from
    // the source and must be the same on every row.  On failure nothing is
    // left at outFile and *error names the file and line.
    bool build(ItemKind kind, const QString &tsvPath, const QString &audioDir,
               const QString &outFile, CatalogueBook *catalogue, QString *error);

    // Text spoken for a Korean entry: parenthesised additions are left out.
    static QString spokenText(const QString &text);

private:
    static QByteArray suppliedRecording(const QString &audioDir, int line, const QString &suffix,
                                        const QString &text);
    QByteArray recording(const QString &audioDir, int line, const QString &suffix,
                         const QString &text, const QString &voice);

    SpeechSynth &m_synth;
    Log m_log;
    HanjaDictionary *m_hanja = nullptr;
};

} // namespace vezi::tools
