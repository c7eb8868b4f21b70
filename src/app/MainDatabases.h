#pragma once

#include <QObject>
#include <QString>

namespace vezi {

class Database;

// The database components of the main window, pointed at their files at start
// and connected on first use.  Word_Data and Sentence_Data get their file when
// a book is selected.
class MainDatabases : public QObject
{
    Q_OBJECT
public:
    // Throws DbError when a database of one of these names is already registered.
    explicit MainDatabases(QObject *parent = nullptr);
    ~MainDatabases() override;

    Database *ABSDatabase_Voice = nullptr;    // Foreign_Voice
    Database *ABSDatabase_Menu = nullptr;     // Menu_Data
    Database *ABSDatabase_User = nullptr;     // User_Data
    Database *ABSDatabase_Grammar = nullptr;  // Grammar
    Database *ABSDatabase_Res = nullptr;      // Resource_Data
    Database *ABSDatabase_TempDB = nullptr;   // UnFinishedDB
    Database *ABSDatabase_Word = nullptr;     // Word_Data
    Database *ABSDatabase_Sentence = nullptr; // Sentence_Data

    // Disconnects the shared databases a closed module may have left open
    // (all of them but UnFinishedDB), plus the splash window's VoicesName.
    void disconnectShared();
};

} // namespace vezi
