/*
 * Fills the module registry at start-up. Each work-area module is registered with its caption, its
 * component name and a factory that builds its frame for a given owner. The mini word window is
 * registered with a window getter instead of a factory. Four named commands are added as well, for
 * settings, backup, restore and statistics. Each command captures the services by reference and
 * reaches the user database, dialogs, settings or work area only when it is run.
 */
#include "RegisterModules.h"

#include "MainWindow.h"
#include "ProgramServices.h"
#include "SettingsDialog.h"
#include "data/MainDatabases.h"
#include "shell/ModuleRegistry.h"
#include "games/LineMatchGame.h"
#include "games/PictureMatchGame.h"
#include "pronunciation/LetterChartFrame.h"
#include "pronunciation/SyllableChartFrame.h"
#include "sentences/DocumentViewerFrame.h"
#include "sentences/LessonExportFrame.h"
#include "sentences/ReadTranslateFrame.h"
#include "sentences/SentenceReadingFrame.h"
#include "sentences/VoiceRepeatFrame.h"
#include "userlib/BackupCommands.h"
#include "userlib/UserLibraryFrame.h"
#include "words/MiniWordWindow.h"
#include "words/WordMemorisationFrame.h"
#include "words/WordReviewFrame.h"
#include "stats/StatisticsPage.h"

namespace vezi {

namespace {

// A module shown in the work area.  frameName is its component name, the
// handle the host, the skin and the tests know the frame by.
template<typename Frame>
void addFrame(ModuleRegistry &registry, int code, const char *caption, const char *frameName)
{
    // The factory is the fourth field, and it passes owner as the frame's second constructor
    // argument; the trailing empty field is the window getter, left empty for frames.
    registry.add({code, QString::fromUtf8(caption), QString::fromLatin1(frameName),
                  [](Services &services, QWidget *owner) -> ModuleFrame * { return new Frame(services, owner); },
                  {}});
}

} // namespace

void registerModules(ModuleRegistry &registry, ProgramServices &services)
{
    addFrame<DocumentViewerFrame>(registry, ModuleCode::VoiceFrame1, "韩语语音", "VoiceFrame1");
    addFrame<LetterChartFrame>(registry, ModuleCode::VoiceFrame2, "韩语字母", "VoiceFrame2");
    addFrame<SyllableChartFrame>(registry, ModuleCode::VoiceFrame3, "字母拼合", "VoiceFrame3");
    addFrame<WordMemorisationFrame>(registry, ModuleCode::WordFrame01, "单词初记", "WordFrame01");
    addFrame<WordReviewFrame>(registry, ModuleCode::WordFrame02, "单词复习", "WordFrame02");
    // The mini word window reverses that layout: there is no frame factory, and the getter returns
    // the one shared window from the services, made on first use, so every request gets the same
    // window.
    registry.add({ModuleCode::MiniWord, QStringLiteral("迷你单词"), QStringLiteral("MiniForm"), {},
                  [&services](Services &) -> QWidget * { return services.miniWordWindow(); }});
    addFrame<SentenceReadingFrame>(registry, ModuleCode::TextFrame01, "朗读句子", "TextFrame01");
    addFrame<VoiceRepeatFrame>(registry, ModuleCode::VoiceRepeatFrame, "语音复读", "VoiceRepeatFrame");
    addFrame<LessonExportFrame>(registry, ModuleCode::VoiceOutFrame, "MP3制作", "VoiceOutFrame");
    addFrame<ReadTranslateFrame>(registry, ModuleCode::ReadTranFrame, "阅读翻译", "ReadTranFrame");
    addFrame<PictureMatchGame>(registry, ModuleCode::GameFrame1, "单词拆图", "GameFrame1");
    addFrame<LineMatchGame>(registry, ModuleCode::GameFrame2, "单词连线", "GameFrame2");
    addFrame<UserWordLibraryFrame>(registry, ModuleCode::UserWordFrame, "用户单词", "UserWordFrame");
    addFrame<UserSentenceLibraryFrame>(registry, ModuleCode::UserSentenceFrame, "用户句子", "UserSentenceFrame");

    // The settings dialog belongs to the main window; without one the
    // command does nothing.
    registry.addCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand), [&services] {
        // dynamic_cast yields null when the workbench is unset or is not a MainWindow, for example
        // in tests, and then nothing is shown.
        if (auto *main = dynamic_cast<MainWindow *>(services.workbench()))
            main->settingsDialog()->showOver(main->workArea());
    });
    // Backup and restore both dereference the user database of the shared databases, so it must
    // exist before either command runs.
    registry.addCommand(QString::fromLatin1(ModuleRegistry::BackupCommand),
                        [&services] { backupUserLibrary(*services.databases().userDatabase, services.dialogs(), services.settings()); });
    registry.addCommand(QString::fromLatin1(ModuleRegistry::RestoreCommand),
                        [&services] { restoreUserLibrary(*services.databases().userDatabase, services.dialogs(), services.settings()); });
    // The work area is read when the command runs, not at registration, so the statistics appear
    // over whatever work area exists at that time.
    registry.addCommand(QString::fromLatin1(ModuleRegistry::StatisticsCommand),
                        [&services] { showStatistics(services.settings(), *services.databases().userDatabase, services.dialogs(),
                                       services.workArea()); });
}

} // namespace vezi
