/*
 * Builds one book database file from a TSV table of words or sentences, storing Korean and Chinese
 * recordings with each item, and fills a CatalogueBook with the book name, file name and lessons.
 * build makes three passes over the rows. The first checks every row and collects lessons. The
 * second hands every recording not found in the audio folder to the synthesizer's prepare as one
 * batch. The third writes the file, fetching each recording again through recording, which prefers
 * a supplied file and otherwise calls speakMp3. The synthesizer and log are shared with the
 * caller, and the hanja dictionary is optional and must be set before build.
 */
#include "BookBuilder.h"

#include "SpeechSynth.h"
#include "DataFile.h"
#include "TsvTable.h"
#include "data/DatabaseFile.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/hanja/WordHanZi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace vezi::tools {

BookBuilder::BookBuilder(SpeechSynth &synth, Log log)
    : m_synth(synth)
    , m_log(std::move(log))
{
}

QString BookBuilder::spokenText(const QString &text)
{
    // Matches an ASCII or full-width opening bracket up to the next closing bracket of either
    // form, with no nesting; "사과 (apple)" becomes "사과 " and simplified() then trims it to "사과".
    static const QRegularExpression parens(QStringLiteral("[(（][^)）]*[)）]"));
    QString s = text;
    s.remove(parens);
    return s.simplified();
}

QByteArray BookBuilder::suppliedRecording(const QString &audioDir, int line, const QString &suffix,
                                          const QString &text)
{
    if (!audioDir.isEmpty()) {
        const QDir dir(audioDir);
        for (const QString &name : {QString::number(line) + suffix + QStringLiteral(".mp3"),
                                    text + suffix + QStringLiteral(".mp3")}) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                return f.readAll();
        }
    }
    return {};
}

QByteArray BookBuilder::recording(const QString &audioDir, int line, const QString &suffix,
                                  const QString &text, const QString &voice)
{
    const QByteArray supplied = suppliedRecording(audioDir, line, suffix, text);
    // An empty result from the folder, whether missing or zero-length, sends the text to the
    // synthesizer.
    return supplied.isEmpty() ? m_synth.speakMp3(text, voice) : supplied;
}

bool BookBuilder::build(ItemKind kind, const QString &tsvPath, const QString &audioDir,
                        const QString &outFile, CatalogueBook *catalogue, QString *error)
{
    // Words need two more columns, YinBiao and CiXing, but unlike the five below they may be empty
    // on a row.
    const bool words = kind == ItemKind::Word;
    const QString textCol = words ? QStringLiteral("DanCi") : QStringLiteral("JuZi");
    const QString meaningCol = words ? QStringLiteral("CiYi") : QStringLiteral("JuYi");
    QStringList required{QStringLiteral("Book"), QStringLiteral("Unit"), QStringLiteral("Lesson"),
                         textCol, meaningCol};
    if (words)
        required << QStringLiteral("YinBiao") << QStringLiteral("CiXing");

    TsvTable tsv;
    if (!tsv.load(tsvPath, required, error))
        return false;
    // A file with a header but no rows is refused, so rows().front() below always exists.
    if (tsv.rows().empty()) {
        *error = tsvPath + QStringLiteral(": no items");
        return false;
    }

    // Check every line before anything is written.
    catalogue->kind = kind;
    // The first row sets the book name. Every later row must repeat it exactly, or build fails
    // with that row's line.
    catalogue->book = tsv.value(tsv.rows().front(), QStringLiteral("Book"));
    catalogue->fileName = QFileInfo(outFile).fileName();
    catalogue->lessons.clear();
    QSet<QString> seenLessons;
    for (const auto &row : tsv.rows()) {
        for (const QString &col : {QStringLiteral("Book"), QStringLiteral("Unit"),
                                   QStringLiteral("Lesson"), textCol, meaningCol}) {
            if (tsv.value(row, col).isEmpty()) {
                *error = tsv.errorAt(row, QStringLiteral("the column %1 is empty").arg(col));
                return false;
            }
        }
        if (tsv.value(row, QStringLiteral("Book")) != catalogue->book) {
            *error = tsv.errorAt(row, QStringLiteral("a second book name in one source"));
            return false;
        }
        const QString lesson = tsv.value(row, QStringLiteral("Lesson"));
        // Lessons are deduplicated by lesson name alone. If "L1" appears under unit "U1" and later
        // under "U2", only ("U1", "L1") is listed.
        if (!seenLessons.contains(lesson)) {
            seenLessons.insert(lesson);
            catalogue->lessons.push_back({tsv.value(row, QStringLiteral("Unit")), lesson});
        }
    }

    // Every recording that is not supplied is made first, all at once.
    std::vector<SpeechRequest> toSpeak;
    for (const auto &row : tsv.rows()) {
        // The text is stripped with spokenText here and in the write pass, so the "<text>.mp3"
        // lookup uses the same name both times. The meaning is used unchanged in both.
        const QString text = spokenText(tsv.value(row, textCol));
        const QString meaning = tsv.value(row, meaningCol);
        if (suppliedRecording(audioDir, row.line, QString(), text).isEmpty())
            toSpeak.push_back({text, QStringLiteral("ko")});
        if (suppliedRecording(audioDir, row.line, QStringLiteral("_chi"), meaning).isEmpty())
            toSpeak.push_back({meaning, QStringLiteral("cmn")});
    }
    // Speech is prepared before the output file is opened, so a synthesizer failure leaves nothing
    // written.
    if (!m_synth.prepare(toSpeak)) {
        *error = tsvPath + QStringLiteral(": ") + m_synth.error();
        return false;
    }
    // The summary is logged only when the synthesizer reports at least one spoken or cached
    // recording.
    if (m_synth.spokenCount() > 0 || m_synth.cachedCount() > 0)
        m_log(QStringLiteral("  %1: %2 recordings spoken, %3 from the cache")
                  .arg(catalogue->book).arg(m_synth.spokenCount()).arg(m_synth.cachedCount()));

    const IniFile keys = DataFile::keySettings();
    int withHanja = 0;
    // The callback fills the database row by row. A row without both recordings throws DbError
    // carrying that row's file and line, and build returns whatever writeDatabaseFile reports.
    const bool written = writeDatabaseFile(outFile, Secrets::databasePassword(keys), [&](Database &db) {
        Schema::createItems(db, kind);
        int done = 0;
        for (const auto &row : tsv.rows()) {
            const QString text = tsv.value(row, textCol);
            const QString meaning = tsv.value(row, meaningCol);
            const QByteArray soundKorean = recording(audioDir, row.line, QString(), spokenText(text),
                                                     QStringLiteral("ko"));
            const QByteArray soundChinese = recording(audioDir, row.line, QStringLiteral("_chi"),
                                                      meaning, QStringLiteral("cmn"));
            if (soundKorean.isEmpty() || soundChinese.isEmpty()) {
                throw DbError(tsv.errorAt(row, QStringLiteral("no recording could be made: ")
                                                   + m_synth.error()));
            }
            Query insert(&db);
            insert.addLine(QStringLiteral("insert into ") + itemTable(kind));
            if (words) {
                insert.addLine(QStringLiteral("(Book, Unit, Lesson, DanCi, YinBiao, CiXing, CiYi, Sound_Qw, Sound_Chi, HanZi)"));
                insert.addLine(QStringLiteral("values (:Book, :Unit, :Lesson, :Text, :YinBiao, :CiXing, :Meaning, :Qw, :Chi, :HanZi)"));
                insert.setParam(QStringLiteral("YinBiao"), tsv.value(row, QStringLiteral("YinBiao")));
                insert.setParam(QStringLiteral("CiXing"), tsv.value(row, QStringLiteral("CiXing")));
                // With no dictionary set, m_hanja is null and is still passed to storedValue.
                // withHanja counts only words whose stored value converts to a non-empty string.
                const QVariant hanZi = WordHanZi::storedValue(m_hanja, text, meaning);
                if (!hanZi.toString().isEmpty())
                    ++withHanja;
                insert.setParam(QStringLiteral("HanZi"), hanZi);
            } else {
                insert.addLine(QStringLiteral("(Book, Unit, Lesson, JuZi, JuYi, Sound_Qw, Sound_Chi)"));
                insert.addLine(QStringLiteral("values (:Book, :Unit, :Lesson, :Text, :Meaning, :Qw, :Chi)"));
            }
            insert.setParam(QStringLiteral("Book"), catalogue->book);
            insert.setParam(QStringLiteral("Unit"), tsv.value(row, QStringLiteral("Unit")));
            insert.setParam(QStringLiteral("Lesson"), tsv.value(row, QStringLiteral("Lesson")));
            // The full text is stored, parentheses included. Only the spoken form drops them.
            insert.setParam(QStringLiteral("Text"), encipherItemText(keys, kind, text));
            insert.setParam(QStringLiteral("Meaning"), encipherItemMeaning(keys, kind, meaning));
            insert.setParam(QStringLiteral("Qw"), soundKorean);
            insert.setParam(QStringLiteral("Chi"), soundChinese);
            insert.exec();
            // Progress is logged every 50 items, so a book of 120 rows logs at 50 and 100.
            if (++done % 50 == 0)
                m_log(QStringLiteral("  %1: %2 of %3 items").arg(catalogue->book).arg(done).arg(tsv.rows().size()));
        }
    }, error);
    // The hanja tally is logged only after a successful word build that had a dictionary.
    if (written && words && m_hanja)
        m_log(QStringLiteral("  %1: %2 of %3 words with hanja").arg(catalogue->book).arg(withHanja).arg(tsv.rows().size()));
    return written;
}

} // namespace vezi::tools
