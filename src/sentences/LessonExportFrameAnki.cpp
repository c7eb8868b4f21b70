// "导出Anki" beside the MP3 export: the chosen lesson, its unit or its whole
// book written as an Anki deck package where the learner saves it.
#include "data/MainDatabases.h"
#include "LessonExportFrame.h"

#include "SentenceSettings.h"
#include "VoiceModuleParts.h"
#include "media/anki/AnkiExport.h"
#include "media/anki/AnkiPackage.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/SelectBook.h"
#include "data/db/Database.h"
#include "shell/Services.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

namespace vezi {

namespace {

// Turns a book, unit or lesson name into a usable file name.
QString safeFileName(QString name)
{
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    // A name that is blank after trimming falls back to "vezi", so the proposed file is never just
    // ".apkg".
    return name.trimmed().isEmpty() ? QStringLiteral("vezi") : name.trimmed();
}

// A button that opens its menu at once.  The style draws such a button's
// arrow in its right corner without making room for it; the room is added
// here, so the arrow sits beside the caption instead of on it.
class MenuToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        QSize size = QToolButton::sizeHint();
        // The width of the menu indicator is added to the normal hint.
        size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
        return size;
    }
    // The minimum equals the full hint, so a layout cannot squeeze the arrow back onto the
    // caption.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

const QString kAnkiTitle = QStringLiteral("导出Anki卡组");

} // namespace

QString LessonExportFrame::proposedAnkiFile(const IniFile &settings, const QString &outFolder,
                                            const LessonNames &chosen, int scope)
{
    // Scope 1 uses the unit and scope 2 uses the book alone. Scope 0, or any other value, uses the
    // lesson. For example, book "K1" with unit "U2" at scope 1 gives "K1-U2.apkg".
    QString part = chosen.lesson;
    if (scope == 1)
        part = chosen.unit;
    const QString name = safeFileName(scope == 2 ? chosen.book : chosen.book + u'-' + part) + QStringLiteral(".apkg");
    const QString remembered = LessonExportSettings::AnkiFolder.read(settings);
    // The remembered folder is used only when it is non-empty and still a directory.
    const QString folder = !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : outFolder;
    return QDir(folder).filePath(name);
}

void LessonExportFrame::buildAnkiButton(QHBoxLayout *buttons)
{
    m_ankiExportButton = new MenuToolButton(this);
    m_ankiExportButton->setObjectName(QStringLiteral("AnkiExportButton"));
    m_ankiExportButton->setText(QStringLiteral("导出Anki"));
    m_ankiExportButton->setToolTip(QStringLiteral("把课程导出为Anki卡组（.apkg）"));
    m_ankiExportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_ankiExportButton);
    menu->setObjectName(QStringLiteral("AnkiExportMenu"));
    menu->addAction(QStringLiteral("导出本课"), this, [this] { exportAnki(0); });
    menu->addAction(QStringLiteral("导出本单元"), this, [this] { exportAnki(1); });
    menu->addAction(QStringLiteral("导出整本书"), this, [this] { exportAnki(2); });
    m_ankiExportButton->setMenu(menu);
    buttons->addWidget(m_ankiExportButton);
}

void LessonExportFrame::exportAnki(int scope)
{
    // Does nothing while an MP3 export is running.
    if (m_exporting)
        return;
    const ItemKind k = kind();
    const LessonNames chosen = names(k);
    if (chosen.lesson.isEmpty()) {
        services().dialogs().message(QStringLiteral("提示"), QStringLiteral("请先选择课程！"), Dialogs::Icon::Information);
        return;
    }
    Database *book = services().databases().itemDatabase(k);
    Database *menuData = services().databases().menuDatabase;
    Database *userData = services().databases().userDatabase;
    // Where the deck goes is the learner's choice; the folder is kept for next time.
    QString path = services().dialogs().saveFile(
        kAnkiTitle, proposedAnkiFile(services().settings(), m_outFolderEdit->text(), chosen, scope),
        QStringLiteral("Anki卡组 (*.apkg)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The check ignores case, so "deck.APKG" is kept as it is.
    if (!path.endsWith(QStringLiteral(".apkg"), Qt::CaseInsensitive))
        path += QStringLiteral(".apkg");
    if (QFileInfo::exists(path)
        && !services().dialogs().question(QStringLiteral("提示"), QStringLiteral("文件“%1”已经存在，是否进行覆盖？")
                                                                  .arg(QFileInfo(path).fileName())))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is stored before the deck is written, so it is remembered even if the export then
    // fails.
    LessonExportSettings::AnkiFolder.write(services().settings(), folder);
    // Both export buttons stay disabled until the write ends, whether it succeeds or fails.
    m_ankiExportButton->setEnabled(false);
    m_startButton->setEnabled(false);
    QString failure;
    anki::AnkiExportResult result;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<anki::ExportLesson> lessons;
        // If selectBook fails, no lessons are gathered, and the empty check below reports that
        // there is nothing to export.
        if (selectBook(services().settings(), services().databases(), services().dialogs(), k, chosen.book)) {
            LessonCatalog catalog(*menuData, *userData);
            for (const LessonEntry &l : catalog.lessons(k, chosen.book)) {
                // Scope 0 keeps only the chosen lesson, scope 1 keeps every lesson in the chosen
                // unit, and scope 2 keeps the whole book.
                if ((scope == 0 && l.lesson != chosen.lesson) || (scope == 1 && l.unit != chosen.unit))
                    continue;
                lessons.push_back({l.unit, l.lesson, readLessonItems(services().settings(), *book, k, l.lesson)});
            }
        }
        if (lessons.empty())
            throw anki::AnkiError(QStringLiteral("没有可以导出的课程。"));
        m_progressBar->setValue(0);
        result = anki::writeApkg(path, k, chosen.book, lessons, [this](int done, int total) {
            // The maximum is at least 1. A 0..0 range would turn the bar into a busy indicator.
            m_progressBar->setRange(0, std::max(1, total));
            m_progressBar->setValue(done);
            // Events are pumped at done values of 0, 20, 40 and so on, so the bar repaints. User
            // input is held back, so nothing can be clicked during the write. With 45 items, that
            // happens at 0, 20 and 40.
            if (done % 20 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const anki::AnkiError &e) {
        // Anki and database errors both end up in one warning message below. Any other exception
        // is not caught here.
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    }
    // The cursor and buttons are restored on both paths before the outcome is reported.
    QApplication::restoreOverrideCursor();
    m_ankiExportButton->setEnabled(true);
    m_startButton->setEnabled(true);
    if (!failure.isEmpty()) {
        services().dialogs().message(QStringLiteral("提示"), QStringLiteral("导出Anki卡组失败：") + failure,
                                     Dialogs::Icon::Warning);
        return;
    }
    // The counts come from writeApkg's result, and the folder is shown with native separators.
    const QString text = QStringLiteral("Anki卡组导出完成：%1条笔记，%2张卡片，%3个录音。\n\n文件：%4\n保存在：%5\n\n现在打开这个文件夹吗？")
                             .arg(result.notes)
                             .arg(result.cards)
                             .arg(result.mediaFiles)
                             .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder));
    VoiceParts::offerToOpenFolder(services().dialogs(), text, folder);
}

} // namespace vezi
