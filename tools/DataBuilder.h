#pragma once

#include "BookBuilder.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vezi::tools {

class SpeechSynth;

// Builds the shipped folder from the plain-text sources under content/: the
// books and their catalogue (books/), the pronunciation database
// (pronunciation/), the game resources and the translation settings
// (resources/), the documents (documents/), the loose sound files (sounds/)
// and the help pages (help/).  Every file is written through a temporary
// name, so an interrupted build leaves no half-written data file behind.
class DataBuilder
{
public:
    using Log = std::function<void(const QString &)>;

    DataBuilder(QString contentDir, QString outDir);
    ~DataBuilder();

    void setLog(Log log) { m_log = std::move(log); }
    // Recordings are kept in dir between builds (see SpeechSynth); empty: none.
    void setSpeechCache(const QString &dir);
    // Speaks in worker processes of program (see SpeechSynth::setWorkerProgram).
    void setSpeechWorkers(const QString &program, int workers = 0);
    // The hanja dictionary the lookup is built from (HanjaSource); the
    // system's libhangul one unless set.
    void setHanjaSource(const QString &path) { m_hanjaSource = path; }

    bool buildAll(QString *error);

    // Individual steps (buildAll runs them in order).
    // data/Hanja.dat, the hanja lookup the books and the learner's library
    // take their words' readings from; kept when it was built from the
    // dictionary as it is now.
    bool buildHanja(QString *error);
    bool buildBooks(QString *error);
    bool buildCatalogue(const std::vector<CatalogueBook> &books, QString *error);
    bool buildVoiceDb(QString *error);    // data/VoiceDB.dat
    bool buildResources(QString *error);  // data/Resource.dat
    bool buildDocuments(QString *error);  // data/GData.dat
    bool buildCuTable(QString *error);    // data/RuDiDuz.Dat
    bool buildSounds(QString *error);     // feedback sounds, MuteData/, previews
    bool copyHelp(QString *error);

    // Writes the catalogue database m_Data.dat for the given books; the user
    // library's two books are listed after them.
    static bool writeCatalogue(const QString &path, const std::vector<CatalogueBook> &books,
                               QString *error);
    // The books of an existing catalogue in their order, without the user
    // library's two; units and lessons in their stored order.
    static bool readCatalogue(const QString &path, std::vector<CatalogueBook> *books, QString *error);
    // The rules a catalogue keeps: a unit name belongs to one book of its
    // kind, a lesson name appears once per book.
    static bool checkCatalogue(const std::vector<CatalogueBook> &books, QString *error);
    // Writes RuDiDuz.Dat: table CuTable with the application id of the
    // translation service, under the CuTable password.
    static bool writeCuTable(const QString &path, const QString &appId, QString *error);

private:
    SpeechSynth &synth();
    void log(const QString &line) const;

    QString m_content;
    QString m_out;
    Log m_log;
    std::unique_ptr<SpeechSynth> m_synth;
    std::vector<CatalogueBook> m_books;
    QString m_hanjaSource;
};

} // namespace vezi::tools
