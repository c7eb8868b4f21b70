/*
 * Counts, for one field of one Anki note type, how many notes of that type have no Hangul once the
 * field's HTML is reduced to plain text. It then words the result as an import warning or as a
 * question.
 */
#include "KoreanFieldCheck.h"

#include "data/library/KoreanText.h"
#include "media/anki/AnkiCollection.h"
#include "media/anki/FieldText.h"

namespace vezi {

namespace {

QString finding(const KoreanFieldCheck &check)
{
    return QStringLiteral("所选的韩语字段『%1』在%2条笔记中有%3条没有韩文，可能不是韩语卡组，或者韩语字段选错了。")
        .arg(check.field)
        .arg(check.notes)
        .arg(check.withoutHangul);
}

} // namespace

QString KoreanFieldCheck::warning() const
{
    if (!mostWithout())
        return {};
    return QStringLiteral("注意：") + finding(*this) + QStringLiteral("没有韩文的笔记不会导入。");
}

QString KoreanFieldCheck::question() const
{
    return finding(*this) + QStringLiteral("\n没有韩文的%1条笔记将被跳过，只导入有韩文的笔记。\n\n是否继续导入？").arg(withoutHangul);
}

KoreanFieldCheck checkKoreanField(const anki::Collection &collection, const anki::NoteType &type, int field)
{
    KoreanFieldCheck check;
    // An out-of-range field index returns a default-constructed check without reading any note.
    if (field < 0 || field >= type.fields.size())
        return check;
    check.field = type.fields[field];
    for (const anki::Note &note : collection.notes) {
        if (note.noteTypeId != type.id)
            continue;
        ++check.notes;
        // A note with fewer fields than the index is tested as empty text.
        const QString html = field < note.fields.size() ? note.fields[field] : QString();
        if (!containsHangul(anki::fieldPlainText(html)))
            ++check.withoutHangul;
    }
    return check;
}

} // namespace vezi
