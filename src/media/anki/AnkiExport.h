#pragma once

#include "data/LessonData.h"

#include <QString>
#include <functional>
#include <vector>

namespace vezi::anki {

// One lesson (or own-library group) to write, with its items in order.
struct ExportLesson
{
    QString unit;
    QString lesson;
    std::vector<LessonItem> items;
};

struct AnkiExportResult
{
    int notes = 0;
    int cards = 0;
    int mediaFiles = 0;
};

// The note type written for each kind: its name, fields and templates.
QString exportNoteTypeName(ItemKind kind); // "vezi 韩语单词" / "vezi 韩语句子"
QStringList exportFieldNames();

// The guid of an item's note: a hash of kind, book, lesson, Korean text and
// the text's occurrence in the lesson, in Anki's 91-letter alphabet, so that
// exporting again updates the notes instead of doubling them.
QString noteGuid(ItemKind kind, const QString &book, const QString &lesson, const QString &text, int occurrence);

// Writes a deck package in the schema-11 layout ("collection.anki2" with a
// JSON "media" map and numbered media files) that Anki 2.1 and later and
// AnkiDroid import.  Decks are "Book::Unit::Lesson"; recordings are named by
// their content.  The file is written under a temporary name and renamed when
// complete.  Throws AnkiError.
using ExportProgress = std::function<void(int done, int total)>;
AnkiExportResult writeApkg(const QString &path, ItemKind kind, const QString &book,
                           const std::vector<ExportLesson> &lessons, const ExportProgress &progress = {});

} // namespace vezi::anki
