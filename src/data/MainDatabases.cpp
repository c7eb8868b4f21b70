/*
 * Creates the program's Database objects as children of this object. Each is locked with the
 * password from the settings, except the unfinished-drill store and the in-memory scratch
 * database. make names the connection, sets its file when one is given, and sets the password.
 * disconnectShared disconnects eight of them and leaves the unfinished and scratch databases open.
 */
#include "MainDatabases.h"

#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/db/Database.h"

namespace vezi {

namespace {
Database *make(QObject *parent, const char *name, const char *file, const QByteArray &password)
{
    auto *db = new Database(QString::fromLatin1(name), parent);
    // A null file leaves the file name unset; Word_Data and Sentence_Data are created this way.
    if (file)
        db->setFileName(QString::fromLatin1(file));
    db->setPassword(password);
    return db;
}
} // namespace

MainDatabases::MainDatabases(const IniFile &settings, QObject *parent)
    : QObject(parent)
{
    const QByteArray password = Secrets::databasePassword(settings);
    voiceDatabase = make(this, DataFiles::ForeignVoice, DataFiles::VoiceFile, password);
    menuDatabase = make(this, DataFiles::MenuData, DataFiles::MenuFile, password);
    userDatabase = make(this, DataFiles::UserData, DataFiles::UserFile, password);
    grammarDatabase = make(this, DataFiles::Grammar, DataFiles::GrammarFile, password);
    resourceDatabase = make(this, DataFiles::ResourceData, DataFiles::ResourceFile, password);
    // The unfinished-drill store is the learner's own scratch file: made when missing.
    unfinishedDatabase = make(this, DataFiles::UnFinishedDB, DataFiles::TempFile, {});
    // Only this database is created when its file is missing; the others expect their files to
    // exist.
    unfinishedDatabase->setCreateIfMissing(true);
    wordDatabase = make(this, DataFiles::WordData, nullptr, password);
    sentenceDatabase = make(this, DataFiles::SentenceData, nullptr, password);
    voiceNameDatabase = make(this, "VoicesName", "data/VoiceName.Dat", password);
    // The scratch database lives in memory, with no file and no password.
    scratchDatabase = new Database(Database::InMemory{}, this);
}

// Every database has this object as its QObject parent, so they are deleted together with it.
MainDatabases::~MainDatabases() = default;

void MainDatabases::disconnectShared()
{
    // The unfinished-drill store and the scratch database are left out, so drill state survives a
    // module closing.
    for (Database *db : {voiceDatabase, menuDatabase, userDatabase, wordDatabase,
                         sentenceDatabase, grammarDatabase, resourceDatabase, voiceNameDatabase})
        db->disconnect();
}

} // namespace vezi
