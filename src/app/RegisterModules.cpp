#include "RegisterModules.h"

#include "app/MainWindow.h"
#include "app/ModuleRegistry.h"
#include "app/SettingsDialog.h"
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

namespace vezi {

namespace {

// A module shown in the work area.  frameName is its component name, the
// handle the host, the skin and the tests know the frame by.
template<typename Frame>
void addFrame(int code, const char *caption, const char *frameName)
{
    ModuleRegistry::add({code, QString::fromUtf8(caption), QString::fromLatin1(frameName),
                         [](QWidget *owner) -> ModuleFrame * { return new Frame(owner); }, {}});
}

void showSettings()
{
    if (SettingsDialog *dialog = SettingsDialog::shared())
        dialog->showOver(MainWindow::instance() ? MainWindow::instance()->workArea() : nullptr);
}

} // namespace

void registerModules()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    addFrame<DocumentViewerFrame>(ModuleCode::VoiceFrame1, "韩语语音", "VoiceFrame1");
    addFrame<LetterChartFrame>(ModuleCode::VoiceFrame2, "韩语字母", "VoiceFrame2");
    addFrame<SyllableChartFrame>(ModuleCode::VoiceFrame3, "字母拼合", "VoiceFrame3");
    addFrame<WordMemorisationFrame>(ModuleCode::WordFrame01, "单词初记", "WordFrame01");
    addFrame<WordReviewFrame>(ModuleCode::WordFrame02, "单词复习", "WordFrame02");
    ModuleRegistry::add({ModuleCode::MiniWord, QStringLiteral("迷你单词"), QStringLiteral("MiniForm"), {},
                         []() -> QWidget * { return MiniWordWindow::instance(); }});
    addFrame<SentenceReadingFrame>(ModuleCode::TextFrame01, "朗读句子", "TextFrame01");
    addFrame<VoiceRepeatFrame>(ModuleCode::VoiceRepeatFrame, "语音复读", "VoiceRepeatFrame");
    addFrame<LessonExportFrame>(ModuleCode::VoiceOutFrame, "MP3制作", "VoiceOutFrame");
    addFrame<ReadTranslateFrame>(ModuleCode::ReadTranFrame, "阅读翻译", "ReadTranFrame");
    addFrame<PictureMatchGame>(ModuleCode::GameFrame1, "单词拆图", "GameFrame1");
    addFrame<LineMatchGame>(ModuleCode::GameFrame2, "单词连线", "GameFrame2");
    addFrame<UserWordLibraryFrame>(ModuleCode::UserWordFrame, "用户单词", "UserWordFrame");
    addFrame<UserSentenceLibraryFrame>(ModuleCode::UserSentenceFrame, "用户句子", "UserSentenceFrame");

    ModuleRegistry::addCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand), &showSettings);
    ModuleRegistry::addCommand(QString::fromLatin1(ModuleRegistry::BackupCommand), &backupUserLibrary);
    ModuleRegistry::addCommand(QString::fromLatin1(ModuleRegistry::RestoreCommand), &restoreUserLibrary);
}

} // namespace vezi
