#pragma once

#include "data/LessonMenu.h"

#include <QObject>
#include <functional>

class QWidget;

namespace vezi {

class Dialogs;
class IniFile;
class LessonClient;
class LessonPopupMenu;
class MainDatabases;

// The main window's word and sentence lesson menus: rebuilt in the
// background whenever a module that uses them starts or a lesson is chosen,
// checked on the active module's lesson, and the routine that hands a chosen
// lesson to the active module.
class LessonMenus : public QObject
{
    Q_OBJECT
public:
    using ActiveClient = std::function<LessonClient *()>;

    // databases: where a chosen book is opened; dialogs: where a book that
    // cannot be opened is reported.
    LessonMenus(IniFile &settings, MainDatabases &databases, Dialogs &dialogs, ActiveClient activeClient, QWidget *menuParent,
                LessonMenuService::FilesProvider files, QObject *parent = nullptr);
    ~LessonMenus() override;

    LessonPopupMenu *wordMenu() const { return m_word; }
    LessonPopupMenu *sentenceMenu() const { return m_sentence; }
    LessonPopupMenu *menu(ItemKind kind) const;
    // The menu built last (the full-screen window offers it).
    LessonPopupMenu *lastBuilt() const { return m_lastBuilt; }

    void rebuild(ItemKind kind);
    void rebuildBoth();
    bool ready() const;
    void waitForBuilds();

    // The last choice, as recorded by the menu click.
    const LessonChoice &selection() const { return m_selection; }

    // A lesson chosen from a menu: record it, hand it to the active module,
    // open the book and rebuild the menu.
    void choose(ItemKind kind, const LessonChoice &choice);

Q_SIGNALS:
    // A background build began / its tree was attached (menus-ready bookkeeping).
    void buildStarted(vezi::ItemKind kind);
    void menuRebuilt(vezi::ItemKind kind);
    void buildFailed(const QString &message);

private:
    void attach(const std::shared_ptr<const LessonMenuTree> &tree);

    IniFile &m_settings;
    MainDatabases &m_databases;
    Dialogs &m_dialogs;
    ActiveClient m_activeClient;
    LessonMenuService m_service;
    LessonPopupMenu *m_word;
    LessonPopupMenu *m_sentence;
    LessonPopupMenu *m_lastBuilt = nullptr;
    LessonChoice m_selection;
};

} // namespace vezi
