#pragma once

#include "data/LessonData.h"

#include <QObject>
#include <QString>

namespace vezi {

class Database;
class IniFile;

// The program's databases, pointed at their files at start and connected on
// first use.  Word_Data and Sentence_Data get their file when a book is
// selected.  One object is made with the program's services and handed to
// whatever reads or writes them.
class MainDatabases : public QObject
{
    Q_OBJECT
public:
    // The files are locked with the database password of the settings.
    explicit MainDatabases(const IniFile &settings, QObject *parent = nullptr);
    ~MainDatabases() override;

    Database *voiceDatabase = nullptr;      // Foreign_Voice
    Database *menuDatabase = nullptr;       // Menu_Data
    Database *userDatabase = nullptr;       // User_Data
    Database *grammarDatabase = nullptr;    // Grammar
    Database *resourceDatabase = nullptr;   // Resource_Data
    Database *unfinishedDatabase = nullptr; // UnFinishedDB
    Database *wordDatabase = nullptr;       // Word_Data
    Database *sentenceDatabase = nullptr;   // Sentence_Data
    Database *voiceNameDatabase = nullptr;  // VoicesName (data/VoiceName.Dat), never opened
    // The drills' working tables (WordTemp, SoundTemp, …), in memory: the
    // drill frames, the full-screen display and the games share it.
    Database *scratchDatabase = nullptr;

    // Word_Data or Sentence_Data.
    Database *itemDatabase(ItemKind kind) const
    {
        return kind == ItemKind::Word ? wordDatabase : sentenceDatabase;
    }

    // Disconnects the shared databases a closed module may have left open
    // (all of them but UnFinishedDB and the scratch tables), and VoicesName.
    void disconnectShared();
};

} // namespace vezi
