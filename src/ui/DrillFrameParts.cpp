/*
 * Helpers shared by the drill frames. They copy a chosen lesson's names to a label, pop up the
 * lesson menu for an item kind at the cursor, and play a feedback sound when the section's
 * Sound_TS setting allows. They also mirror the lesson and both texts to the full-screen window
 * while it is visible, step a drill query with optional looping and paint the mode icons. Each
 * reaches the main, about and full-screen windows through their shared instances and does nothing
 * when the window it needs is absent.
 */
#include "DrillFrameParts.h"

#include "app/LessonMenus.h"
#include "app/AboutWindow.h"
#include "app/FullScreenWindow.h"
#include "app/MainWindow.h"
#include "audio/SoundPlay.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/db/Query.h"
#include "ui/BalloonHint.h"
#include "ui/LessonPopupMenu.h"
#include "ui/NamedWidgets.h"

#include <QPainter>
#include <QPixmap>
#include <QCursor>
#include <algorithm>
#include <QFile>
#include <QLabel>

namespace vezi::DrillParts {

LessonNames chosenNames(const LessonChoice &choice)
{
    return {choice.bookName, choice.unitName, choice.lessonName};
}

void takeChosenLesson(LessonNames &names, QLabel *lessonLabel, const LessonChoice &choice)
{
    names = chosenNames(choice);
    lessonLabel->setText(names.lesson);
}

void popUpLessonMenu(ItemKind kind, bool hideHint)
{
    if (hideHint)
        BalloonHint::shared()->hideHint();
    // Each link can be missing (no main window, no lesson menus, no menu for this kind); then
    // nothing pops up.
    if (MainWindow *main = MainWindow::instance())
        if (main->lessonMenus())
            if (LessonPopupMenu *menu = main->lessonMenus()->menu(kind))
                menu->popup(QCursor::pos());
}

void playFeedback(const QString &settingsSection, const QString &file, int channel)
{
    // Sound_TS defaults to on, so a section without the key plays its sounds.
    if (!IniFile::shared().readBool(settingsSection, QStringLiteral("Sound_TS"), true))
        return;
    const QString path = Paths::resolve(file);
    AboutWindow *about = AboutWindow::instance();
    if (!about || !QFile::exists(path))
        return;
    // Stopping the channel first ends whatever it was playing before the new file loads; a load
    // that fails leaves the channel silent.
    about->soundPlay()->stopSound(channel);
    if (about->soundPlay()->loadSound(channel, path))
        about->soundPlay()->playSound(channel);
}

bool fullScreenShown()
{
    FullScreenWindow *fs = FullScreenWindow::existing();
    return fs && fs->isVisible();
}

void mirrorToFullScreen(const QLabel *lessonLabel, const QLabel *korean, const QLabel *chinese, const Query &drill)
{
    if (!fullScreenShown())
        return;
    FullScreenWindow *fs = FullScreenWindow::existing();
    // An empty drill reports row 0, and an inactive one a count of 0, to the position text.
    const int row = drill.isEmpty() ? 0 : drill.recNo();
    fs->setTexts(lessonLabel->text().trimmed(), korean->text().trimmed(), chinese->text().trimmed());
    fs->setPosition(widgets::position(row, drill.isActive() ? drill.recordCount() : 0));
}

void focusDisplay(QWidget *fallback)
{
    if (fullScreenShown())
        FullScreenWindow::existing()->setFocus();
    else
        fallback->setFocus();
}

bool nextOrLoop(Query &drill, const QString &settingsSection)
{
    // At the last record (record number equal to the count) or on an empty drill, the step falls
    // through to LoopSpeak, off by default. Off returns false and leaves the query where it was;
    // on rewinds to the first record and still returns true.
    if (!drill.isEmpty() && drill.recNo() < drill.recordCount()) {
        drill.next();
        return true;
    }
    if (!IniFile::shared().readBool(settingsSection, QStringLiteral("LoopSpeak"), false))
        return false;
    drill.first();
    return true;
}

QIcon modeIcon(int picture)
{
    // The picture index is clamped, so -1 draws the first style and 5 the third.
    const int i = std::clamp(picture, 0, 2);
    const QColor fills[3] = {QColor(160, 168, 176), QColor(54, 133, 252), QColor(46, 160, 67)};
    const QString marks[3] = {QStringLiteral("•"), QStringLiteral("▶"), QStringLiteral("✔")};
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(fills[i]);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, marks[i]);
    p.end();
    return QIcon(pm);
}

} // namespace vezi::DrillParts
