#pragma once

#include "data/LessonData.h"

#include <QString>
#include <functional>

namespace vezi::tools {

class SpeechSynth;

// Adds one book of one's own to a data folder: builds the book file from a
// TSV (and an optional folder of recordings) into <outDir>/data/ and lists
// it in <outDir>/data/m_Data.dat, creating the catalogue when there is none
// and keeping the books it already lists.  A book of the same kind and name
// is replaced in place.  Everything is checked first and written under
// temporary names; on failure neither the book file nor the catalogue
// changes.
class BookInstaller
{
public:
    using Log = std::function<void(const QString &)>;

    struct Request
    {
        ItemKind kind = ItemKind::Word;
        QString tsvPath;
        QString audioDir; // may be empty
        QString outDir;
        QString fileName; // empty: from the TSV's name, see defaultFileName
    };

    BookInstaller(SpeechSynth &synth, Log log);

    bool install(const Request &request, QString *error);

    // The TSV's base name with "_c.dat" (words) or "_j.dat" (sentences);
    // characters outside A-Z, a-z, 0-9, "_" and "-" become "_".
    static QString defaultFileName(ItemKind kind, const QString &tsvPath);
    // A name fit for a book file: ASCII letters, digits, "_", "-", ".", not
    // starting with ".", and none of the program's own data files.
    static bool isValidFileName(const QString &name);

private:
    SpeechSynth &m_synth;
    Log m_log;
};

} // namespace vezi::tools
