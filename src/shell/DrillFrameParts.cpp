/*
 * Free helpers that lesson frames call with the program's Services, keeping no state of their own:
 * everything they read or change lives in Services, the drill Query or the labels passed in. The
 * speaking cycle steps through nextOrLoop(), and a frame's display reaches the full-screen window
 * through mirrorToFullScreen() only while that window is open.
 */
#include "DrillFrameParts.h"

#include "Services.h"
#include "media/SoundPlay.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/db/Query.h"
#include "shell/BalloonHint.h"
#include "shell/LessonPopupMenu.h"
#include "shell/NamedWidgets.h"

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
    // Only the lesson name reaches the label; the book and unit names stay in `names`.
    lessonLabel->setText(names.lesson);
}

void popUpLessonMenu(Services &services, ItemKind kind, bool hideHint)
{
    if (hideHint)
        services.hint().hideHint();
    if (LessonPopupMenu *menu = services.lessonMenu(kind))
        menu->popup(QCursor::pos());
}

void playFeedback(Services &services, const BoolSetting &soundOn, const QString &file, int channel)
{
    if (!soundOn.read(services.settings()))
        return;
    const QString path = Paths::resolve(file);
    if (!QFile::exists(path))
        return;
    SoundPlay &player = services.player();
    // Stopping the channel before loading ends whatever still plays there, so a quick second
    // verdict's sound replaces the first.
    player.stopSound(channel);
    if (player.loadSound(channel, path))
        player.playSound(channel);
}

bool fullScreenShown(Services &services)
{
    return services.fullScreen().isOpen();
}

void mirrorToFullScreen(Services &services, const QLabel *lessonLabel, const QLabel *korean,
                        const QLabel *chinese, const Query &drill)
{
    FullScreenDisplay &display = services.fullScreen();
    if (!display.isOpen())
        return;
    // An empty drill shows row 0, and an inactive one a total of 0.
    const int row = drill.isEmpty() ? 0 : drill.recNo();
    display.setTexts(lessonLabel->text().trimmed(), korean->text().trimmed(), chinese->text().trimmed());
    display.setPosition(widgets::position(row, drill.isActive() ? drill.recordCount() : 0));
}

void focusDisplay(Services &services, QWidget *fallback)
{
    if (services.fullScreen().isOpen())
        services.fullScreen().takeFocus();
    else
        fallback->setFocus();
}

bool nextOrLoop(Services &services, Query &drill, const BoolSetting &loop)
{
    // recNo counts from 1, so with 3 rows and recNo 3 there is no next row: the cycle stops unless
    // `loop` is set, and then restarts at row 1.
    if (!drill.isEmpty() && drill.recNo() < drill.recordCount()) {
        drill.next();
        return true;
    }
    if (!loop.read(services.settings()))
        return false;
    drill.first();
    return true;
}

QIcon modeIcon(int picture)
{
    // Out-of-range pictures fall to the nearest one: 5 paints the done icon, −1 the plain one.
    const int i = std::clamp(picture, 0, 2);
    const QColor fills[3] = {QColor(160, 168, 176), QColor(54, 133, 252), QColor(46, 160, 67)};
    const QString marks[3] = {QStringLiteral("•"), QStringLiteral("▶"), QStringLiteral("✔")};
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(fills[i]);
    // The circle is inset by 1.5 so the 1.5-wide outline, reaching 0.75 past it, stays inside the
    // 24-pixel picture.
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
