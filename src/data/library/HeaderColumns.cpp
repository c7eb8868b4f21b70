/*
 * Finds which columns of an imported sheet hold the text, the meaning and, for words, the part of
 * speech. It matches the first row's header cells against fixed name lists in Chinese, Korean and
 * English. Cells pass through headerKey() before matching, so the lists hold only names in that
 * form.
 */
#include "HeaderColumns.h"

#include <QStringList>

namespace vezi {

namespace {

// The names below are written as headerKey() leaves them: case folded, no blanks.
const QStringList &wordTextNames()
{
    static const QStringList names{
        QStringLiteral("单词"),     QStringLiteral("韩语"),     QStringLiteral("韩文"),     QStringLiteral("韩国语"),
        QStringLiteral("韩语单词"), QStringLiteral("韩文单词"), QStringLiteral("韩语词汇"), QStringLiteral("词汇"),
        QStringLiteral("生词"),     QStringLiteral("词语"),     QStringLiteral("한국어"),   QStringLiteral("단어"),
        QStringLiteral("korean"),   QStringLiteral("word"),     QStringLiteral("words"),    QStringLiteral("vocabulary"),
        QStringLiteral("hangul")};
    return names;
}

const QStringList &sentenceTextNames()
{
    static const QStringList names{
        QStringLiteral("句子"),     QStringLiteral("韩语"),     QStringLiteral("韩文"),   QStringLiteral("韩国语"),
        QStringLiteral("韩语句子"), QStringLiteral("韩文句子"), QStringLiteral("例句"),   QStringLiteral("한국어"),
        QStringLiteral("문장"),     QStringLiteral("korean"),   QStringLiteral("sentence"), QStringLiteral("sentences")};
    return names;
}

const QStringList &partOfSpeechNames()
{
    static const QStringList names{QStringLiteral("词性"), QStringLiteral("품사"), QStringLiteral("pos"),
                                   QStringLiteral("partofspeech"), QStringLiteral("wordclass")};
    return names;
}

// What a meaning column is called for either kind.
const QStringList &meaningNames()
{
    static const QStringList names{
        QStringLiteral("释义"),     QStringLiteral("意思"),     QStringLiteral("中文"),     QStringLiteral("中文意思"),
        QStringLiteral("中文释义"), QStringLiteral("汉语"),     QStringLiteral("翻译"),     QStringLiteral("解释"),
        QStringLiteral("含义"),     QStringLiteral("뜻"),       QStringLiteral("의미"),     QStringLiteral("meaning"),
        QStringLiteral("meanings"), QStringLiteral("chinese"),  QStringLiteral("translation"), QStringLiteral("definition")};
    return names;
}

bool isMeaningName(const QString &key, ItemKind kind)
{
    // 词意/词义 name a meaning only for words, and 句意/句义 only for sentences; the shared list serves
    // both kinds.
    if (kind == ItemKind::Word && (key == u"词意" || key == u"词义"))
        return true;
    if (kind == ItemKind::Sentence && (key == u"句意" || key == u"句义"))
        return true;
    return meaningNames().contains(key);
}

// A header cell as compared: case folded, without blanks and a trailing colon.
QString headerKey(const QString &cell)
{
    QString key;
    for (QChar c : cell)
        if (!c.isSpace())
            key += c;
    // ASCII and full-width colons are both stripped: " 单词 ：" gives "单词", and "Word:" gives "word".
    while (key.endsWith(u':') || key.endsWith(u'：'))
        key.chop(1);
    return key.toCaseFolded();
}

} // namespace

std::optional<ImportColumns> columnsFromHeader(const SheetData &sheet, ItemKind kind)
{
    // A sheet without rows has no header.
    if (sheet.rows == 0)
        return std::nullopt;
    const bool words = kind == ItemKind::Word;
    const QStringList &textNames = words ? wordTextNames() : sentenceTextNames();
    ImportColumns columns;
    for (int c = 0; c < sheet.columns; ++c) {
        // Only row 0 is read; data rows are never examined here.
        const QString key = headerKey(sheet.cell(0, c));
        if (key.isEmpty())
            continue;
        // The first cell matching a role takes it, and each cell fills at most one role, tried as
        // text, then meaning, then part of speech; later cells for a role already taken are
        // ignored.
        if (columns.text < 0 && textNames.contains(key))
            columns.text = c;
        else if (columns.meaning < 0 && isMeaningName(key, kind))
            columns.meaning = c;
        else if (words && columns.partOfSpeech < 0 && partOfSpeechNames().contains(key))
            columns.partOfSpeech = c;
    }
    // Text and meaning are required; a sheet lacking either gives no columns, while the part of
    // speech may stay unset.
    if (columns.text < 0 || columns.meaning < 0)
        return std::nullopt;
    return columns;
}

} // namespace vezi
