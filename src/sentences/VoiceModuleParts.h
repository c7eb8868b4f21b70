#pragma once

#include "data/LessonMenu.h"

#include <QString>

class QLabel;
class QPoint;

namespace vezi {

class Dataset;
class Dialogs;
class Query;
class Services;
class SoundPlay;

// What the voice modules (voice repeat, MP3 export, read and translate)
// share: the lesson they step through, the lesson label's menu, the output
// folder and the chime of a finished file.
namespace VoiceParts {

// Copies `lesson` of the kind's book into the in-memory item table (shuffled
// when `shuffle`) and opens `items` on it at the first row.  Leaves `items`
// closed when the book is not open or cannot be chosen (a missing book is
// told through `dialogs`).  Throws DbError when the book cannot be read.
void loadLesson(const Services &services, Query &items, ItemKind kind, const LessonNames &lesson, bool shuffle);

// Shows the current item: a word's text, pronunciation and "[part of speech]
// meaning" (the meaning alone without a part of speech), or a sentence's
// text and meaning with the pronunciation label empty.
void showItem(const Dataset &items, ItemKind kind, QLabel *korean, QLabel *roman, QLabel *meaning);

// A click on the lesson label: hides the first-use hint and pops up the main
// window's lesson menu of the kind at `globalPos`.  Nothing pops up without
// a main window.
void popUpLessonMenu(Services &services, ItemKind kind, const QPoint &globalPos);

// Plays "ok.wav" of the program folder on the effects channel (stopped
// first) when the file is there.
void playDoneChime(SoundPlay &player);

// Makes the output folder if needed and opens it on the desktop; false when
// nothing could open it.
bool openFolder(Dialogs &dialogs, const QString &folder);

// Asks `question` (which ends by offering to open the folder) and on "Yes"
// opens `folder`; says so when nothing could open it.
void offerToOpenFolder(Dialogs &dialogs, const QString &question, const QString &folder);

} // namespace VoiceParts
} // namespace vezi
