#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace vezi {
class HanjaTable;
}

namespace vezi::tools {

// Hanja made into the Simplified forms a mainland reader writes: the
// compatibility ideographs the dictionary uses for readings of one character
// become the unified character, OpenCC (t2s) does the Traditional forms,
// and a table of our own the Korean variant forms OpenCC leaves alone (硏
// 研, 靑 青, 鄕 乡, 氷 冰 …).
class HanjaSimplifier
{
public:
    HanjaSimplifier();
    ~HanjaSimplifier();

    // Whether OpenCC's t2s configuration could be opened.
    bool isReady() const;
    QString simplified(const QString &hanja);
    // Many at once (one OpenCC call): the same as simplified() on each.
    QStringList simplified(const QStringList &hanja);

    // The variant forms the table maps, one character to one.
    static QChar variantTarget(QChar c);

private:
    struct OpenCc;
    std::unique_ptr<OpenCc> m_openCc;
};

// libhangul's hanja dictionary (Debian libhangul-data): "hangul:hanja:comment"
// lines, about 300,000, words and single syllables; "#" starts a comment.
namespace HanjaSource {

// /usr/share/libhangul/hanja/hanja.txt
QString defaultPath();

// Identifies a dictionary file as it is now (path, size, time) together
// with the way it is converted, so a lookup built from it can tell whether
// it needs building again.
QString stamp(const QString &path);

// Reads the readings that stand for their words (one hanja per Hangul
// syllable, no Hangul in them) with their Simplified forms into *table.
bool read(const QString &path, HanjaSimplifier &simplifier, HanjaTable *table, QString *error);

// The hanja of the given words only, as the file has them (unified forms),
// without converting anything: what the content linter checks hints with.
bool readingsOf(const QString &path, const QSet<QString> &words, QHash<QString, QStringList> *out,
                QString *error);

} // namespace HanjaSource
} // namespace vezi::tools
