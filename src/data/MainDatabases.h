#pragma once

#include <QObject>
#include <QString>

namespace vezi {

class Database;
class IniFile;

// The database components of the main window, pointed at their files at start
// and connected on first use.  Word_Data and Sentence_Data get their file when
// a book is selected.
class MainDatabases : public QObject
{
    Q_OBJECT
public:
    // The files are locked with the database password of the settings.
    // Throws DbError when a database of one of these names is already registered.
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

    // Disconnects the shared databases a closed module may have left open
    // (all of them but UnFinishedDB), plus the splash window's VoicesName.
    void disconnectShared();
};

} // namespace vezi
