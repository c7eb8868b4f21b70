#pragma once

#include "media/anki/AnkiExport.h"

#include <QString>

namespace vezi::test {

// Writes a word deck of one lesson ("测试::生词::第1课") whose field "韩语"
// holds Korean in the first `korean` notes and Chinese in the next `chinese`
// (a Chinese–English deck), the meaning Chinese or English to match.
inline void writeWordDeck(const QString &path, int korean, int chinese)
{
    anki::ExportLesson lesson{QStringLiteral("生词"), QStringLiteral("第1课"), {}};
    for (int i = 1; i <= korean; ++i) {
        LessonItem item;
        item.text = QStringLiteral("단어%1").arg(i);
        item.meaning = QStringLiteral("词%1").arg(i);
        lesson.items.push_back(item);
    }
    for (int i = 1; i <= chinese; ++i) {
        LessonItem item;
        item.text = QStringLiteral("你好%1").arg(i);
        item.meaning = QStringLiteral("hello %1").arg(i);
        lesson.items.push_back(item);
    }
    anki::writeApkg(path, ItemKind::Word, QStringLiteral("测试"), {lesson});
}

} // namespace vezi::test
