/*
 * Validates every pronunciation source first and only then writes the database. letters.tsv must
 * list the chart codes in order, each with a non-empty Speak text and a non-empty
 * rules/<Code>.html. The chart syllables are added without rules. examples.tsv rows must use
 * letter codes and supply at least kMinExamples words per letter. Inside writeDatabaseFile each
 * letter and syllable is spoken twice, once per voice, and each example once, with the MP3 bytes
 * stored beside the text.
 */
#include "VoiceDbBuilder.h"

#include "DataFile.h"
#include "data/DatabaseFile.h"
#include "Hangul.h"
#include "SpeechSynth.h"
#include "TsvTable.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QFile>
#include <QHash>
#include <vector>

namespace vezi::tools {

namespace {

// letterCodes() produces 21 YY codes and 19 FY codes, 40 in all.
constexpr int kVowels = 21;
constexpr int kConsonants = 19;
constexpr int kMinExamples = 2;

struct Entry
{
    QString code;
    QString speak;
    QByteArray rules; // empty for syllables
};

struct Example
{
    QString code;
    QString word;
    QString meaning;
};

} // namespace

VoiceDbBuilder::Voice VoiceDbBuilder::femaleVoice()
{
    // The aggregate order is name, pitch, rate, so this voice has pitch 72 and rate 130.
    return {QStringLiteral("ko+f3"), 72, 130};
}

VoiceDbBuilder::Voice VoiceDbBuilder::maleVoice()
{
    return {QStringLiteral("ko+m3"), 30, 125};
}

VoiceDbBuilder::Voice VoiceDbBuilder::exampleVoice()
{
    return {QStringLiteral("ko"), 50, 140};
}

VoiceDbBuilder::VoiceDbBuilder(SpeechSynth &synth, Log log)
    : m_synth(synth)
    , m_log(std::move(log))
{
}

QStringList VoiceDbBuilder::letterCodes()
{
    QStringList codes;
    for (int i = 1; i <= kVowels; ++i)
        codes << QStringLiteral("YY_%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= kConsonants; ++i)
        codes << QStringLiteral("FY_%1").arg(i, 2, 10, QLatin1Char('0'));
    return codes;
}

bool VoiceDbBuilder::build(const QString &pronunciationDir, const QString &outFile, QString *error)
{
    const QStringList codes = letterCodes();

    // Letters, in chart order, each with its rules document.
    TsvTable letters;
    if (!letters.load(pronunciationDir + QStringLiteral("/letters.tsv"),
                      {QStringLiteral("Code"), QStringLiteral("Speak")}, error))
        return false;
    // The row count is compared first, so the positional check below never reads past the end of
    // codes.
    if (letters.rows().size() != size_t(codes.size())) {
        *error = QStringLiteral("letters.tsv: %1 letters, the chart has %2")
                     .arg(letters.rows().size()).arg(codes.size());
        return false;
    }
    std::vector<Entry> entries;
    for (size_t i = 0; i < letters.rows().size(); ++i) {
        const auto &row = letters.rows()[i];
        const QString code = letters.value(row, QStringLiteral("Code"));
        // The match is by position: row 0 must be YY_01 and row 21 must be FY_01.
        if (code != codes[qsizetype(i)]) {
            *error = letters.errorAt(row, QStringLiteral("expected the code %1 here, found \"%2\"")
                                              .arg(codes[qsizetype(i)], code));
            return false;
        }
        const QString speak = letters.value(row, QStringLiteral("Speak"));
        if (speak.isEmpty()) {
            *error = letters.errorAt(row, QStringLiteral("the column Speak is empty"));
            return false;
        }
        QFile rules(pronunciationDir + QStringLiteral("/rules/") + code + QStringLiteral(".html"));
        if (!rules.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("rules/%1.html: cannot read: %2").arg(code, rules.errorString());
            return false;
        }
        const QByteArray html = rules.readAll();
        // A rules file holding only whitespace counts as empty.
        if (html.trimmed().isEmpty()) {
            *error = QStringLiteral("rules/%1.html: the document is empty").arg(code);
            return false;
        }
        entries.push_back({code, speak, html});
    }
    for (const auto &s : Hangul::chartSyllables())
        entries.push_back({s.code, s.text, {}});

    // Example words, in file order.
    TsvTable exampleTable;
    if (!exampleTable.load(pronunciationDir + QStringLiteral("/examples.tsv"),
                           {QStringLiteral("Code"), QStringLiteral("Word"), QStringLiteral("Meaning")},
                           error))
        return false;
    std::vector<Example> examples;
    QHash<QString, int> perCode;
    for (const auto &row : exampleTable.rows()) {
        Example e{exampleTable.value(row, QStringLiteral("Code")),
                  exampleTable.value(row, QStringLiteral("Word")),
                  exampleTable.value(row, QStringLiteral("Meaning"))};
        // Examples may name only the 40 letter codes, never a syllable code.
        if (!codes.contains(e.code)) {
            *error = exampleTable.errorAt(row, QStringLiteral("no such letter code: ") + e.code);
            return false;
        }
        if (e.word.isEmpty() || e.meaning.isEmpty()) {
            *error = exampleTable.errorAt(row, QStringLiteral("the word and its meaning must not be empty"));
            return false;
        }
        ++perCode[e.code];
        examples.push_back(std::move(e));
    }
    for (const QString &code : codes) {
        // A letter that appears in no example row reads as 0 here, so the message reports "0
        // examples".
        if (perCode.value(code) < kMinExamples) {
            *error = QStringLiteral("examples.tsv: the letter %1 has %2 examples, it needs at least %3")
                         .arg(code).arg(perCode.value(code)).arg(kMinExamples);
            return false;
        }
    }

    // The synthesizer is checked only after all sources are validated, so source errors are
    // reported even without a working synthesizer.
    if (!m_synth.isReady()) {
        *error = m_synth.error();
        return false;
    }
    const Voice female = femaleVoice();
    const Voice male = maleVoice();
    const Voice plain = exampleVoice();
    // The few hundred chart recordings are spoken here, in this process: the
    // worker processes lose the female and male voices' difference in pitch.
    auto speak = [this](const QString &text, const Voice &v, const QString &what) {
        QByteArray mp3 = m_synth.speakMp3Here(text, v.name, v.rate, v.pitch);
        if (mp3.isEmpty())
            throw DbError(QStringLiteral("no recording of %1 could be made: %2").arg(what, m_synth.error()));
        return mp3;
    };

    return writeDatabaseFile(outFile, Secrets::databasePassword(DataFile::keySettings()), [&](Database &db) {
        Schema::createVoiceTables(db);
        // Progress is logged every 60 entries; 180 entries would log at 60, 120 and 180.
        int done = 0;
        for (const Entry &e : entries) {
            Query q(&db);
            q.addLine(QStringLiteral("insert into Korean_Letter (ChaXunBZ, SoundData_W, SoundData_M, FaYinGuiZhe)"));
            q.addLine(QStringLiteral("values (:Code, :W, :M, :Rules)"));
            q.setParam(QStringLiteral("Code"), e.code);
            // Each chart entry speaks its Speak text twice, once with the female voice and once
            // with the male.
            q.setParam(QStringLiteral("W"), speak(e.speak, female, e.code));
            q.setParam(QStringLiteral("M"), speak(e.speak, male, e.code));
            q.setParam(QStringLiteral("Rules"), e.rules);
            q.exec();
            if (++done % 60 == 0)
                m_log(QStringLiteral("  Korean_Letter: %1 of %2 entries").arg(done).arg(entries.size()));
        }
        for (const Example &e : examples) {
            Query q(&db);
            q.addLine(QStringLiteral("insert into Exemple (ChaXunBZ, Word, Word_Chinese, Sound)"));
            q.addLine(QStringLiteral("values (:Code, :Word, :Meaning, :Sound)"));
            q.setParam(QStringLiteral("Code"), e.code);
            q.setParam(QStringLiteral("Word"), e.word);
            q.setParam(QStringLiteral("Meaning"), e.meaning);
            // Example words use the plain voice. The label combines code and word, so an error
            // names the exact word.
            q.setParam(QStringLiteral("Sound"), speak(e.word, plain, e.code + u' ' + e.word));
            q.exec();
        }
        m_log(QStringLiteral("  Exemple: %1 example words").arg(examples.size()));
    }, error);
}

} // namespace vezi::tools
