// Timings of the lesson menus and of the main window's start-up.
//
// Builds a word catalogue of 100 books x 10 units x 10 lessons in a temporary
// folder, then measures
//   (a) the background build of the menu tree (and, while it runs, the
//       longest time the UI thread goes without handling its events),
//   (b) the UI thread's share: attaching the tree to the popup menu and
//       opening one book's and one unit's sub-menu,
// and the main window's start-up after the splash (construct and show).
//
//   bench_lessonmenu [repetitions]      (default 5; offscreen unless
//                                        QT_QPA_PLATFORM says otherwise)

#include "shell/LessonClient.h"
#include "app/LessonMenus.h"
#include "data/MainDatabases.h"
#include "app/AboutWindow.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/VirtualAudioBackend.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonMenu.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "shell/LessonPopupMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vezi;

namespace {

constexpr int kBooks = 100;
constexpr int kUnits = 10;
constexpr int kLessons = 10;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Stats
{
    std::vector<double> samples;
    void add(double ms) { samples.push_back(ms); }
    double min() const { return *std::min_element(samples.begin(), samples.end()); }
    double max() const { return *std::max_element(samples.begin(), samples.end()); }
    double median() const
    {
        std::vector<double> s = samples;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

void report(const char *what, const Stats &s)
{
    std::printf("  %-52s median %9.2f ms   min %9.2f   max %9.2f   (n=%zu)\n", what, s.median(),
                s.min(), s.max(), s.samples.size());
}

// The word catalogue: books "书 b", units "书 b 第u单元", lessons "… 第l课".
void makeCatalogue(const QString &menuFile, const QString &userFile, const QByteArray &password)
{
    Database menu(QStringLiteral("BenchMenu"));
    menu.setFileName(menuFile);
    menu.setPassword(password);
    menu.setCreateIfMissing(true);
    Schema::createCatalogue(menu, true);
    {
        Transaction tx(menu);
        for (int b = 0; b < kBooks; ++b) {
            const QString book = QStringLiteral("书 %1").arg(b + 1);
            Schema::addBook(menu, ItemKind::Word, book, QStringLiteral("book%1_c.dat").arg(b + 1));
            for (int u = 0; u < kUnits; ++u) {
                const QString unit = QStringLiteral("%1 第%2单元").arg(book).arg(u + 1);
                Schema::addUnit(menu, ItemKind::Word, book, unit);
                for (int l = 0; l < kLessons; ++l)
                    Schema::addLesson(menu, ItemKind::Word, book, unit,
                                      QStringLiteral("%1 第%2课").arg(unit).arg(l + 1));
            }
        }
        tx.commit();
    }
    menu.disconnect();

    Database user(QStringLiteral("BenchUser"));
    user.setFileName(userFile);
    user.setPassword(password);
    user.setCreateIfMissing(true);
    Schema::createCatalogue(user, false);
    user.disconnect();
}

// Runs the event loop until done() holds; the longest gap between two
// passes of a 1 ms probe timer meanwhile is the longest UI-thread stall.
double runWhileProbing(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer sinceTick;
    sinceTick.start();
    double longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, msSince(sinceTick));
        sinceTick.restart();
    });
    probe.start();
    QElapsedTimer total;
    total.start();
    while (!done() && total.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, msSince(sinceTick));
    return longest;
}

void processFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void benchLessonMenu(IniFile &settings, int repetitions)
{
    QTemporaryDir dir;
    const QString menuFile = dir.filePath(QStringLiteral("m_Data.dat"));
    const QString userFile = dir.filePath(QStringLiteral("u_Data.dat"));
    const QByteArray password = Secrets::databasePassword(settings);

    QElapsedTimer t;
    t.start();
    makeCatalogue(menuFile, userFile, password);
    std::printf("Lesson menu: catalogue of %d books x %d units x %d lessons written in %.1f ms\n",
                kBooks, kUnits, kLessons, msSince(t));

    // (a) The tree alone, as the worker thread builds it.
    Stats treeBuild;
    std::shared_ptr<const LessonMenuTree> tree;
    for (int i = 0; i < repetitions; ++i) {
        t.restart();
        auto built = std::make_shared<LessonMenuTree>(
            buildLessonMenuTree(ItemKind::Word, menuFile, userFile, password));
        treeBuild.add(msSince(t));
        if (!built->error.isEmpty()) {
            std::printf("  build failed: %s\n", qPrintable(built->error));
            return;
        }
        tree = built;
    }
    report("(a) buildLessonMenuTree (worker-thread work)", treeBuild);

    // (a') The whole background rebuild through the main window's menus:
    // request -> worker -> tree attached, with the UI thread's longest stall.
    QWidget owner;
    ConsoleDialogs dialogs;
    MainDatabases databases(settings);
    LessonMenus menus(
        settings, databases, dialogs, []() -> LessonClient * { return nullptr; }, &owner,
        [&](QString *m, QString *u, QByteArray *p) {
            *m = menuFile;
            *u = userFile;
            *p = password;
        });
    Stats rebuild;
    Stats stall;
    for (int i = 0; i < repetitions; ++i) {
        bool attached = false;
        const auto c = QObject::connect(&menus, &LessonMenus::menuRebuilt, [&] { attached = true; });
        t.restart();
        menus.rebuild(ItemKind::Word);
        const double longest = runWhileProbing([&] { return attached; }, 30000);
        rebuild.add(msSince(t));
        stall.add(longest);
        QObject::disconnect(c);
        if (!attached) {
            std::printf("  the rebuild did not finish\n");
            return;
        }
    }
    report("(a) rebuild request -> tree attached (wall clock)", rebuild);
    report("    longest UI-thread stall during that rebuild", stall);

    // (b) The UI thread's work: attach, then open the menus.
    Stats attach;
    Stats openTop;
    Stats openBook;
    Stats openUnit;
    const LessonNames checked{QStringLiteral("书 43"), QStringLiteral("书 43 第4单元"),
                              QStringLiteral("书 43 第4单元 第10课")};
    for (int i = 0; i < repetitions; ++i) {
        LessonPopupMenu menu;
        t.restart();
        menu.setTree(tree, checked);
        attach.add(msSince(t));

        t.restart();
        menu.popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        openTop.add(msSince(t));

        QMenu *units = menu.actions().at(42)->menu();
        t.restart();
        units->popup(QPoint(200, 10)); // fills the book's units on aboutToShow
        QCoreApplication::processEvents();
        openBook.add(msSince(t));

        QMenu *lessons = units->actions().at(3)->menu();
        t.restart();
        lessons->popup(QPoint(400, 10));
        QCoreApplication::processEvents();
        openUnit.add(msSince(t));
        if (lessons->actions().size() != kLessons)
            std::printf("  unexpected: %lld lessons in the unit menu\n",
                        static_cast<long long>(lessons->actions().size()));
        lessons->hide();
        units->hide();
        menu.hide();
    }
    report("(b) LessonPopupMenu::setTree (100 books)", attach);
    report("(b) open the book level (popup)", openTop);
    report("(b) open one book's sub-menu (10 units)", openBook);
    report("(b) open one unit's sub-menu (10 lessons)", openUnit);
}

void benchMainWindow(IniFile &settings, int repetitions)
{
    // The program's services are made before the main window.
    ProgramServices services(settings, std::make_shared<VirtualAudioBackend>());
    Stats construct;
    Stats shown;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer t;
        t.start();
        auto *window = new MainWindow(services);
        construct.add(msSince(t));
        window->show();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        shown.add(msSince(t));
        processFor(50);
        window->hide();
        delete window; // no close question: the window is not closed, only destroyed
        QCoreApplication::processEvents();
    }
    std::printf("Main window start-up after the splash:\n");
    report("MainWindow constructed", construct);
    report("MainWindow constructed, shown and exposed", shown);
}

// The offscreen platform complains about every popup; keep the numbers readable.
void quietPopups(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietPopups);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A user folder of its own; the real one is never touched.
    QTemporaryDir home;
    qputenv("VEZI_HOME", home.path().toUtf8());

    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    IniFile settings(Paths::configFile());
    QString error;
    if (!UserFolder::prepare(settings, &error)) {
        std::printf("user folder: %s\n", qPrintable(error));
        return 1;
    }
    settings.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    std::printf("shipped folder: %s\n", qPrintable(Paths::shippedDir()));

    benchLessonMenu(settings, repetitions);
    benchMainWindow(settings, repetitions);
    return 0;
}
