/*
 * Owns the word and sentence popup menus and the background service that builds their trees.
 * rebuild asks the service for a build and announces it with buildStarted. When a finished tree
 * comes back through treeReady, attach puts it into the menu of its kind, checked on the active
 * module's current lesson, and emits menuRebuilt. A click in either menu reaches choose, which
 * records the choice, hands it to the active module, writes it to the settings, opens the book and
 * asks for a new build of that menu.
 */
#include "LessonMenus.h"

#include "shell/LessonClient.h"
#include "core/IniFile.h"
#include "data/SelectBook.h"
#include "shell/LessonPopupMenu.h"

namespace vezi {

LessonMenus::LessonMenus(IniFile &settings, MainDatabases &databases, Dialogs &dialogs, ActiveClient activeClient, QWidget *menuParent,
                         LessonMenuService::FilesProvider files, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_databases(databases)
    , m_dialogs(dialogs)
    , m_activeClient(std::move(activeClient))
    , m_service(std::move(files))
    , m_word(new LessonPopupMenu(menuParent))
    , m_sentence(new LessonPopupMenu(menuParent))
{
    m_word->setObjectName(QStringLiteral("WordLibSelect_Menu"));
    m_sentence->setObjectName(QStringLiteral("SentLibSelect_Menu"));
    // Built trees reach the menus only through this signal, not through rebuild's return value.
    connect(&m_service, &LessonMenuService::treeReady, this, &LessonMenus::attach);
    for (LessonPopupMenu *menu : {m_word, m_sentence})
        connect(menu, &LessonPopupMenu::lessonChosen, this, &LessonMenus::choose);
}

LessonMenus::~LessonMenus()
{
    // Blocks until the service's builds end, so none is still running while the service and the
    // menus are destroyed.
    m_service.waitForBuilds();
}

LessonPopupMenu *LessonMenus::menu(ItemKind kind) const
{
    return kind == ItemKind::Word ? m_word : m_sentence;
}

void LessonMenus::rebuild(ItemKind kind)
{
    // buildStarted is sent only for a build the service accepted, so a refused request adds no
    // start for the host to count.
    if (m_service.startBuild(kind))
        Q_EMIT buildStarted(kind);
}

void LessonMenus::rebuildBoth()
{
    rebuild(ItemKind::Word);
    rebuild(ItemKind::Sentence);
}

bool LessonMenus::ready() const
{
    return m_service.ready();
}

void LessonMenus::waitForBuilds()
{
    m_service.waitForBuilds();
}

void LessonMenus::attach(const std::shared_ptr<const LessonMenuTree> &tree)
{
    // An error is reported, but the tree is still attached and menuRebuilt still sent, so the
    // host's count of builds still drops.
    if (!tree->error.isEmpty())
        Q_EMIT buildFailed(tree->error);
    std::optional<LessonNames> checked;
    // A lesson is checked only when the active module is a LessonClient with a slot for this kind;
    // otherwise the menu gets an empty optional.
    LessonClient *client = m_activeClient ? m_activeClient() : nullptr;
    if (client && client->lessonSlot(tree->kind))
        checked = client->currentLesson(tree->kind);
    LessonPopupMenu *target = menu(tree->kind);
    target->setTree(tree, checked);
    m_lastBuilt = target;
    Q_EMIT menuRebuilt(tree->kind);
}

void LessonMenus::choose(ItemKind kind, const LessonChoice &choice)
{
    m_selection = choice;
    // An empty lesson name keeps the choice without book or unit and stops here: no module,
    // settings, book or rebuild is touched.
    if (choice.lessonName.isEmpty()) {
        m_selection.bookName.clear();
        m_selection.unitName.clear();
        return;
    }
    LessonClient *client = m_activeClient ? m_activeClient() : nullptr;
    const auto slot = client ? client->lessonSlot(kind) : std::nullopt;
    // The keys go under the slot's section and prefix and are written before the module is stopped
    // and told to load the chosen lesson.
    if (slot) {
        client->showChosenLesson(kind, choice);
        writeLessonKeys(m_settings, slot->section, slot->prefix, choice);
        client->stopForLessonChange(kind);
        client->loadChosenLesson(kind);
    }
    // The book is opened and the menu rebuilt even when no active module has a slot for this kind.
    selectBook(m_settings, m_databases, m_dialogs, kind, choice.bookName);
    rebuild(kind);
}

} // namespace vezi
