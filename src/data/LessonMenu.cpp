/*
 * Builds lesson menu trees off the owner's thread, and stores and recalls the lesson chosen in a
 * module's settings section. buildLessonMenuTree opens its own two Database objects on the given
 * files and turns any DbError into tree.error. LessonMenuService keeps one Worker per kind.
 * startBuild claims the worker's running flag, joins that worker's previous thread, resolves the
 * files on the calling thread, and starts a QThread. That thread posts the finished tree back
 * through a queued call, which clears the flag and emits treeReady. writeLessonKeys and
 * readLessonNames share a LastLesson section, keyed by kind, as the fallback for modules without
 * keys of their own.
 */
#include "LessonMenu.h"

#include "Secrets.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace vezi {

namespace {
QStringList column(Database &db, const QString &table, const QString &field,
                   const QString &where = {}, const QVariantMap &params = {})
{
    Query q(&db);
    q.addLine(QStringLiteral("select * from ") + table);
    // The where text is appended as given, and each map entry is bound as a named parameter under
    // its key.
    if (!where.isEmpty())
        q.addLine(QStringLiteral("Where ") + where);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(field);
    return out;
}
} // namespace

LessonMenuTree buildLessonMenuTree(ItemKind kind, const QString &menuFile, const QString &userFile,
                                   const QByteArray &password)
{
    LessonMenuTree tree;
    tree.kind = kind;
    try {
        Database menu(QStringLiteral("MenuBuild"));
        menu.setFileName(menuFile);
        menu.setPassword(password);
        Database user(QStringLiteral("MenuBuildUser"));
        user.setFileName(userFile);
        user.setPassword(password);
        // One books query, then one units query per book and one lessons query per unit, all on
        // the source chosen for that book.
        for (const QString &book : column(menu, bookTable(kind), QStringLiteral("Book"))) {
            LessonMenuTree::Book b{book, {}};
            Database &source = isUserBook(kind, book) ? user : menu;
            const QStringList units = column(source, unitTable(kind), QStringLiteral("Unit"),
                                             QStringLiteral("Book=:dept1"), {{QStringLiteral("dept1"), book}});
            for (const QString &unit : units) {
                b.units.push_back({unit, column(source, lessonTable(kind), QStringLiteral("Lesson"),
                                                QStringLiteral("Unit=:dept1"),
                                                {{QStringLiteral("dept1"), unit}})});
            }
            tree.books.push_back(std::move(b));
        }
    } catch (const DbError &e) {
        // A book is pushed only after all its units are read, so after an error the tree holds the
        // books completed so far plus the message.
        tree.error = e.message();
    }
    return tree;
}

namespace {
// Every module keeps word lessons but sentence reading (section "Sentence")
// and the sentence halves ("j" keys) of voice repeat and the export.
ItemKind kindOfLessonKeys(const QString &section, const QString &prefix)
{
    // Case-insensitive: prefix "j" or section "Sentence" selects sentences; every other pair,
    // including prefix "" or "c", selects words.
    if (prefix.compare(QLatin1String("j"), Qt::CaseInsensitive) == 0
        || section.compare(QLatin1String("Sentence"), Qt::CaseInsensitive) == 0)
        return ItemKind::Sentence;
    return ItemKind::Word;
}

const QString kLastLesson = QStringLiteral("LastLesson");

QString lastLessonKey(ItemKind kind, const char *name)
{
    // For example, Sentence with "BookName" gives the key "SentenceBookName".
    return (kind == ItemKind::Word ? QStringLiteral("Word") : QStringLiteral("Sentence")) + QLatin1String(name);
}
} // namespace

void writeLessonKeys(IniFile &settings, const QString &section, const QString &prefix,
                     const LessonChoice &choice)
{
    // The last lesson chosen anywhere, for modules that have none of their own yet.
    const ItemKind kind = kindOfLessonKeys(section, prefix);
    // The LastLesson keys are written first, then the section's own six keys.
    settings.writeString(kLastLesson, lastLessonKey(kind, "BookName"), choice.bookName);
    settings.writeString(kLastLesson, lastLessonKey(kind, "UnitName"), choice.unitName);
    settings.writeString(kLastLesson, lastLessonKey(kind, "LessonName"), choice.lessonName);
    settings.writeInteger(section, prefix + QStringLiteral("BookIdx"), choice.bookIdx);
    settings.writeString(section, prefix + QStringLiteral("BookName"), choice.bookName);
    settings.writeInteger(section, prefix + QStringLiteral("UnitIdx"), choice.unitIdx);
    settings.writeString(section, prefix + QStringLiteral("UnitName"), choice.unitName);
    settings.writeInteger(section, prefix + QStringLiteral("LessonIdx"), choice.lessonIdx);
    settings.writeString(section, prefix + QStringLiteral("LessonName"), choice.lessonName);
}

LessonNames readLessonNames(const IniFile &settings, const QString &section, const QString &prefix)
{
    // The fallback applies only while the section lacks its LessonName key, and only when the
    // remembered lesson name is not empty; a missing book or unit name then takes the default.
    if (!settings.hasKey(section, prefix + QStringLiteral("LessonName"))) {
        const ItemKind kind = kindOfLessonKeys(section, prefix);
        const QString lesson = settings.readString(kLastLesson, lastLessonKey(kind, "LessonName"), QString());
        if (!lesson.isEmpty())
            return {settings.readString(kLastLesson, lastLessonKey(kind, "BookName"), DataFiles::defaultBook()),
                    settings.readString(kLastLesson, lastLessonKey(kind, "UnitName"), DataFiles::defaultUnit()),
                    lesson};
    }
    // Otherwise each name is read on its own, and each missing key falls back on its own default.
    return {settings.readString(section, prefix + QStringLiteral("BookName"), DataFiles::defaultBook()),
            settings.readString(section, prefix + QStringLiteral("UnitName"), DataFiles::defaultUnit()),
            settings.readString(section, prefix + QStringLiteral("LessonName"), DataFiles::defaultLesson())};
}

struct LessonMenuService::Worker
{
    // The thread of the latest build; it is kept after it ends until the next build of that kind
    // or waitForBuilds joins and deletes it.
    QThread *thread = nullptr;
    // True from startBuild until the tree is delivered on the owner's thread, not merely until the
    // worker thread ends.
    std::atomic<bool> running{false};
};

LessonMenuService::FilesProvider LessonMenuService::programFiles(const IniFile &settings)
{
    // The paths are resolved and the password derived on each call, that is, each time a build
    // starts.
    return [&settings](QString *menuFile, QString *userFile, QByteArray *password) {
        *menuFile = Paths::resolve(QString::fromLatin1(DataFiles::MenuFile));
        *userFile = Paths::resolve(QString::fromLatin1(DataFiles::UserFile));
        *password = Secrets::databasePassword(settings);
    };
}

LessonMenuService::LessonMenuService(FilesProvider files, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
{
    // Index 0 serves words and index 1 sentences, matching isBuilding and startBuild.
    m_workers[0] = std::make_unique<Worker>();
    m_workers[1] = std::make_unique<Worker>();
}

LessonMenuService::~LessonMenuService()
{
    // Joins any thread still running so that none outlives the service; a tree posted to a
    // destroyed service is dropped by the QPointer check.
    waitForBuilds();
}

bool LessonMenuService::isBuilding(ItemKind kind) const
{
    return m_workers[kind == ItemKind::Word ? 0 : 1]->running.load();
}

bool LessonMenuService::ready() const
{
    return !isBuilding(ItemKind::Word) && !isBuilding(ItemKind::Sentence);
}

bool LessonMenuService::startBuild(ItemKind kind)
{
    Worker &w = *m_workers[kind == ItemKind::Word ? 0 : 1];
    // exchange sets the flag and returns its old value; a true old value means a build of this
    // kind is still running, so nothing starts.
    if (w.running.exchange(true))
        return false;
    // The previous build has delivered its tree, but its thread may still be winding down, so it
    // is joined before it is deleted.
    if (w.thread) {
        w.thread->wait();
        delete w.thread;
        w.thread = nullptr;
    }
    QString menuFile, userFile;
    QByteArray password;
    // Files are resolved on the calling thread; the worker lambda captures copies of them by
    // value.
    m_files(&menuFile, &userFile, &password);
    // The QPointer lets the queued callback detect that the service has been destroyed before the
    // tree arrived.
    QPointer<LessonMenuService> self(this);
    Worker *worker = &w;
    w.thread = QThread::create([=]() {
        auto tree = std::make_shared<const LessonMenuTree>(
            buildLessonMenuTree(kind, menuFile, userFile, password));
        // Hand the finished tree to the owner's thread in one step.
        QMetaObject::invokeMethod(
            self.data(),
            [self, worker, tree]() {
                // The tree is dropped when the service no longer exists.
                if (!self)
                    return;
                // The flag is cleared on the owner's thread just before the signal, so a slot
                // connected to treeReady may start the next build.
                worker->running = false;
                Q_EMIT self->treeReady(tree);
            },
            Qt::QueuedConnection);
    });
    w.thread->start();
    return true;
}

void LessonMenuService::waitForBuilds()
{
    for (auto &w : m_workers) {
        // A worker that never built has no thread to join.
        if (w && w->thread) {
            w->thread->wait();
            delete w->thread;
            w->thread = nullptr;
        }
    }
}

} // namespace vezi
