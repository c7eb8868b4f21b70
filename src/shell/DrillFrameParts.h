#pragma once

#include "core/Setting.h"

#include "data/LessonMenu.h"
#include "media/Channel.h"

#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

namespace vezi {

class Query;
class Services;

// Small pieces the lesson frames (the drills and the games) share: the
// lesson label, the lesson menu, the feedback sounds and the full-screen
// window they mirror into.
namespace DrillParts {

// The book, unit and lesson names of a lesson chosen from the menu.
LessonNames chosenNames(const LessonChoice &choice);

// Takes the names of a lesson chosen from the menu and shows the lesson
// name on the frame's lesson label (the LessonClient's showChosenLesson).
void takeChosenLesson(LessonNames &names, QLabel *lessonLabel, const LessonChoice &choice);

// Pops up the main window's lesson menu of `kind` at the mouse position,
// hiding the first-use hint balloon first when `hideHint`.
void popUpLessonMenu(Services &services, ItemKind kind, bool hideHint = true);

// Plays a feedback sound ("ok.wav", "no.wav", …) of the program folder on
// the effects channel, stopped first, when the module's `Sound_TS` entry
// allows it.  A missing file is skipped.
void playFeedback(Services &services, const BoolSetting &soundOn, const QString &file,
                  int channel = EffectsChannel);

// Whether the full-screen window is up.
bool fullScreenShown(Services &services);

// Mirrors the lesson label, the Korean and the Chinese display and the
// place in the drill ("row/total") into the full-screen window when it is
// up.
void mirrorToFullScreen(Services &services, const QLabel *lessonLabel, const QLabel *korean, const QLabel *chinese, const Query &drill);

// Gives the keyboard to the full-screen window when it is up, else to
// `fallback` (the frame's grid).
void focusDisplay(Services &services, QWidget *fallback);

// The auto-speak cycle's move to the next item: the next row, or after the
// last one the first again when the module's `LoopSpeak` entry is set.
// False when the lesson has ended and the cycle should stop.
bool nextOrLoop(Services &services, Query &drill, const BoolSetting &loop);

// The mode buttons' pictures of the word modules: 0 plain, 1 the current
// mode, 2 done.
QIcon modeIcon(int picture);

} // namespace DrillParts
} // namespace vezi
