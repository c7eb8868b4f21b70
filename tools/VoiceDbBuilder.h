#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vezi::tools {

class SpeechSynth;

// Builds the pronunciation database VoiceDB.dat (opened as Foreign_Voice)
// from content/pronunciation: Korean_Letter with the 40 chart letters and
// the 140 syllables of the phonetic chart, each spoken by a female and a
// male voice, the letters with their rules documents; Exemple with the
// example words and their recordings.
class VoiceDbBuilder
{
public:
    using Log = std::function<void(const QString &)>;

    struct Voice
    {
        QString name; // espeak-ng voice with variant
        int pitch;    // 0 … 100
        int rate;     // words per minute
    };
    static Voice femaleVoice();
    static Voice maleVoice();
    static Voice exampleVoice();

    VoiceDbBuilder(SpeechSynth &synth, Log log);

    // pronunciationDir holds letters.tsv, examples.tsv and rules/<Code>.html.
    // Every source is checked before anything is written; on failure nothing
    // is left at outFile and *error names the file (and line).
    bool build(const QString &pronunciationDir, const QString &outFile, QString *error);

    // YY_01 … YY_21, then FY_01 … FY_19: the chart order.
    static QStringList letterCodes();

private:
    SpeechSynth &m_synth;
    Log m_log;
};

} // namespace vezi::tools
