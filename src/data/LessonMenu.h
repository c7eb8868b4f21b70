#pragma once

#include "LessonData.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vezi {

class IniFile;

// The book -> unit -> lesson tree of a lesson menu, as plain data so it can
// be built on a worker thread and attached to a menu in one step.
struct LessonMenuTree
{
    struct Unit
    {
        QString name;
        QStringList lessons;
    };
    struct Book
    {
        QString name;
        std::vector<Unit> units;
    };
    ItemKind kind = ItemKind::Word;
    std::vector<Book> books;
    QString error; // set when the catalogue could not be read
};

// Reads the catalogue in stored order: the books of the catalogue file, the
// units and lessons of each book from the catalogue, or from the user
// database for the user library's book.  Opens its own connections, so it
// may run on any thread.
LessonMenuTree buildLessonMenuTree(ItemKind kind, const QString &menuFile, const QString &userFile,
                                   const QByteArray &password);

// The chosen lesson: positions among siblings (0-based) and names.
struct LessonChoice
{
    int bookIdx = 0;
    QString bookName;
    int unitIdx = 0;
    QString unitName;
    int lessonIdx = 0;
    QString lessonName;
};

// Writes the six lesson keys of a module's section in the order index, name
// for book, unit and lesson.  prefix is "", "c" or "j".  The choice is also
// remembered as the last lesson of its kind.
void writeLessonKeys(IniFile &settings, const QString &section, const QString &prefix,
                     const LessonChoice &choice);

// The book, unit and lesson names a module holds.  A module that has no
// lesson of its own yet starts on the lesson of its kind chosen last in any
// module (section LastLesson), else on the first lesson of the default book.
struct LessonNames
{
    QString book;
    QString unit;
    QString lesson;
};
LessonNames readLessonNames(const IniFile &settings, const QString &section, const QString &prefix);

// Builds the word and the sentence menu trees in the background.  A build of
// a kind that is still running makes a new request of that kind do nothing;
// the two kinds build side by side.  The finished tree arrives through
// treeReady on the thread that owns the service.  ready() is false while any
// build runs, so the owner leaves the shared catalogue alone meanwhile.
class LessonMenuService : public QObject
{
    Q_OBJECT
public:
    // The files are resolved when a build starts.
    using FilesProvider = std::function<void(QString *menuFile, QString *userFile, QByteArray *password)>;
    // The program's catalogue and user library, locked with the database
    // password of the settings (which must outlive the provider).
    static FilesProvider programFiles(const IniFile &settings);

    explicit LessonMenuService(FilesProvider files, QObject *parent = nullptr);
    ~LessonMenuService() override;

    // Starts a build; false when one of that kind is already running.
    bool startBuild(ItemKind kind);
    bool isBuilding(ItemKind kind) const;
    bool ready() const;
    // Waits until both builds have ended (used at exit and in tests).
    void waitForBuilds();

Q_SIGNALS:
    void treeReady(const std::shared_ptr<const vezi::LessonMenuTree> &tree);

private:
    struct Worker;
    FilesProvider m_files;
    std::unique_ptr<Worker> m_workers[2];
};

} // namespace vezi
