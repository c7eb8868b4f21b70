/*
 * Creates the main window's named Database objects, each owned by this object. Each is given its
 * file and the program's database password; the unfinished-drill store gets its own setup, and the
 * word and sentence databases get no file here. disconnectShared disconnects the shared ones,
 * leaving out the unfinished-drill store, and also a database registered under the name VoicesName
 * when such a one exists.
 */
#include "MainDatabases.h"

#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/db/Database.h"

namespace vezi {

namespace {
// A null file leaves the file name unset, as for Word_Data and Sentence_Data.
Database *make(QObject *parent, const char *name, const char *file, const QByteArray &password)
{
    auto *db = new Database(QString::fromLatin1(name), parent);
    if (file)
        db->setFileName(QString::fromLatin1(file));
    db->setPassword(password);
    return db;
}
} // namespace

MainDatabases::MainDatabases(QObject *parent)
    : QObject(parent)
{
    // Fetched once and handed to every database that takes it.
    const QByteArray password = Secrets::databasePassword();
    ABSDatabase_Voice = make(this, DataFiles::ForeignVoice, DataFiles::VoiceFile, password);
    ABSDatabase_Menu = make(this, DataFiles::MenuData, DataFiles::MenuFile, password);
    ABSDatabase_User = make(this, DataFiles::UserData, DataFiles::UserFile, password);
    ABSDatabase_Grammar = make(this, DataFiles::Grammar, DataFiles::GrammarFile, password);
    ABSDatabase_Res = make(this, DataFiles::ResourceData, DataFiles::ResourceFile, password);
    // The unfinished-drill store is the learner's own scratch file: made when missing.
    ABSDatabase_TempDB = make(this, DataFiles::UnFinishedDB, DataFiles::TempFile, {});
    ABSDatabase_TempDB->setCreateIfMissing(true);
    ABSDatabase_Word = make(this, DataFiles::WordData, nullptr, password);
    ABSDatabase_Sentence = make(this, DataFiles::SentenceData, nullptr, password);
}

MainDatabases::~MainDatabases() = default;

void MainDatabases::disconnectShared()
{
    for (Database *db : {ABSDatabase_Voice, ABSDatabase_Menu, ABSDatabase_User, ABSDatabase_Word,
                         ABSDatabase_Sentence, ABSDatabase_Grammar, ABSDatabase_Res})
        db->disconnect();
    // Looked up by name because this object does not hold it; nothing happens when no database of
    // that name is registered.
    if (Database *names = Database::byName(QStringLiteral("VoicesName")))
        names->disconnect();
}

} // namespace vezi
