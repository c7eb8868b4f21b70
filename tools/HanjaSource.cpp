/*
 * Reads libhangul's hanja dictionary into a table of readings with their Simplified forms, and
 * looks up the raw readings of chosen words. HanjaSource::read loads the file text, keeps the
 * lines where each Hangul syllable has one Han character, then passes all readings to one
 * HanjaSimplifier::simplified call, so OpenCC runs once for the whole file. Index i of the words,
 * readings and simplified lists stays aligned. The simplifier normalises to NFC, runs OpenCC's t2s
 * conversion and then maps Korean variant forms through a fixed table. stamp() ties a built lookup
 * to the file's current state and to kConversionVersion.
 */
#include "HanjaSource.h"

#include "data/hanja/HanjaDictionary.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <opencc/opencc.h>

#include <algorithm>

namespace vezi::tools {

namespace {

// Bumped whenever the conversion below changes, so lookups built with the
// old one are built again.
constexpr int kConversionVersion = 3;

// Korean variant forms of characters (KS X 1001 and the dictionary's own)
// with the character a mainland reader writes.  OpenCC's t2s leaves these
// alone; most are the variants the 1955 list of variant characters did away
// with.  Characters made in Korea (畓 媤 欌 …) have no Chinese form and
// stay as they are.
constexpr const char16_t *kVariants[][2] = {
    {u"靑", u"青"}, {u"淸", u"清"}, {u"鑛", u"矿"}, {u"擧", u"举"}, {u"砲", u"炮"}, {u"鄕", u"乡"},
    {u"氷", u"冰"}, {u"窓", u"窗"}, {u"鬪", u"斗"}, {u"硏", u"研"}, {u"尙", u"尚"}, {u"飮", u"饮"},
    {u"郞", u"郎"}, {u"戯", u"戏"}, {u"値", u"值"}, {u"甁", u"瓶"}, {u"槪", u"概"}, {u"豊", u"丰"},
    {u"餠", u"饼"}, {u"晩", u"晚"}, {u"燐", u"磷"}, {u"粧", u"妆"}, {u"竝", u"并"}, {u"痺", u"痹"},
    {u"痲", u"麻"}, {u"汚", u"污"}, {u"敍", u"叙"}, {u"隣", u"邻"}, {u"廻", u"回"}, {u"兎", u"兔"},
    {u"屛", u"屏"}, {u"塡", u"填"}, {u"愼", u"慎"}, {u"髥", u"髯"}, {u"飜", u"翻"}, {u"姪", u"侄"},
    {u"艶", u"艳"}, {u"菓", u"果"}, {u"勅", u"敕"}, {u"寃", u"冤"}, {u"顚", u"颠"}, {u"緖", u"绪"},
    {u"摠", u"总"}, {u"揷", u"插"}, {u"倂", u"并"}, {u"姉", u"姊"}, {u"毘", u"毗"}, {u"疎", u"疏"},
    {u"覇", u"霸"}, {u"楕", u"椭"}, {u"讐", u"雠"}, {u"呪", u"咒"}, {u"兪", u"俞"}, {u"姙", u"妊"},
    {u"喩", u"喻"}, {u"煖", u"暖"}, {u"癎", u"痫"}, {u"搾", u"榨"}, {u"澁", u"涩"}, {u"枾", u"柿"},
    {u"孼", u"孽"}, {u"壻", u"婿"}, {u"隷", u"隶"}, {u"呑", u"吞"}, {u"偸", u"偷"}, {u"叡", u"睿"},
    {u"昻", u"昂"}, {u"倣", u"仿"}, {u"妬", u"妒"}, {u"靭", u"韧"}, {u"栢", u"柏"}, {u"碁", u"棋"},
    {u"彛", u"彝"}, {u"慙", u"惭"}, {u"幇", u"帮"}, {u"曺", u"曹"}, {u"漑", u"溉"}, {u"拏", u"拿"},
    {u"楡", u"榆"}, {u"袴", u"裤"}, {u"鼈", u"鳖"}, {u"朞", u"期"}, {u"皐", u"皋"}, {u"廐", u"厩"},
    {u"濬", u"浚"}, {u"玆", u"兹"}, {u"塼", u"砖"}, {u"姸", u"妍"}, {u"穉", u"稚"}, {u"脇", u"胁"},
    {u"騈", u"骈"}, {u"朶", u"朵"}, {u"瑯", u"琅"}, {u"瑠", u"琉"}, {u"黒", u"黑"}, {u"戸", u"户"},
    {u"劒", u"剑"}, {u"亜", u"亚"}, {u"覩", u"睹"}, {u"秊", u"年"}, {u"逈", u"迥"}, {u"啣", u"衔"},
    {u"飡", u"餐"}, {u"谿", u"溪"}, {u"幷", u"并"}, {u"擡", u"抬"}, {u"荳", u"豆"}, {u"甛", u"甜"},
    {u"粃", u"秕"}, {u"蘂", u"蕊"}, {u"椀", u"碗"}, {u"嚬", u"颦"},
};

// Built once on first use as a function-local static, so initialisation runs once even with
// threads. Only the first UTF-16 unit of each string is used, making a map from one character to
// one character.
const QHash<QChar, QChar> &variantTable()
{
    static const QHash<QChar, QChar> table = [] {
        QHash<QChar, QChar> t;
        for (const auto &pair : kVariants)
            t.insert(QChar(pair[0][0]), QChar(pair[1][0]));
        return t;
    }();
    return table;
}

// This is the precomposed Hangul syllable block U+AC00 … U+D7A3. Bare jamo such as ㄱ fall outside
// it, so a reading written with them is rejected.
bool isHangulSyllable(QChar c)
{
    return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
}

// Accepts CJK Unified Ideographs and Extension A only. Compatibility ideographs have already
// become unified ones through the NFC step in parseLine. Characters outside the Basic Multilingual
// Plane arrive as surrogates and fail this test.
bool isHan(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
}

// One "hangul:hanja:comment" line; false for comments, blank lines and
// readings that do not stand one hanja to a syllable.
bool parseLine(QStringView line, QString *hangul, QString *hanja)
{
    if (line.isEmpty() || line.startsWith(u'#'))
        return false;
    // first <= 0 rejects both a line with no colon (-1) and one whose Hangul part is empty (0).
    const qsizetype first = line.indexOf(u':');
    if (first <= 0)
        return false;
    // With no second colon the hanja runs to the end of the line; otherwise it stops before the
    // comment field.
    const qsizetype second = line.indexOf(u':', first + 1);
    *hangul = line.left(first).toString();
    *hanja = line.mid(first + 1, second < 0 ? -1 : second - first - 1).toString()
                 .normalized(QString::NormalizationForm_C);
    // Lengths are compared in UTF-16 units. For 한자:漢字 both are 2 and the line is kept; a reading
    // with one character too many or too few for its syllables is dropped.
    return hanja->size() == hangul->size() && std::all_of(hangul->begin(), hangul->end(), isHangulSyllable)
           && std::all_of(hanja->begin(), hanja->end(), isHan);
}

bool readText(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the hanja dictionary %1 (Debian package libhangul-data): %2")
                     .arg(path, file.errorString());
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

// ------------------------------------------------------------ the simplifier

struct HanjaSimplifier::OpenCc
{
    // -1 is what opencc_open returns on failure, so it also marks a handle never opened; the
    // destructor closes only a real handle.
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    ~OpenCc()
    {
        if (handle != reinterpret_cast<opencc_t>(-1))
            opencc_close(handle);
    }
};

HanjaSimplifier::HanjaSimplifier()
    : m_openCc(std::make_unique<OpenCc>())
{
    // The bare configuration name is tried first, then the absolute system path; isReady() reports
    // whether either one opened.
    m_openCc->handle = opencc_open("t2s.json");
    if (!isReady())
        m_openCc->handle = opencc_open("/usr/share/opencc/t2s.json");
}

HanjaSimplifier::~HanjaSimplifier() = default;

bool HanjaSimplifier::isReady() const
{
    return m_openCc->handle != reinterpret_cast<opencc_t>(-1);
}

QChar HanjaSimplifier::variantTarget(QChar c)
{
    return variantTable().value(c, c);
}

QString HanjaSimplifier::simplified(const QString &hanja)
{
    // Goes through the list overload, so one string takes exactly the same steps as many.
    return simplified(QStringList{hanja}).value(0);
}

QStringList HanjaSimplifier::simplified(const QStringList &hanja)
{
    // Joining with newlines lets a single OpenCC call convert every reading. NFC first turns
    // compatibility ideographs into their unified characters.
    QString all = hanja.join(u'\n').normalized(QString::NormalizationForm_C);
    if (isReady() && !all.isEmpty()) {
        const QByteArray utf8 = all.toUtf8();
        // If the conversion fails, all keeps its NFC text and only the variant table is applied to
        // it.
        if (char *converted = opencc_convert_utf8(m_openCc->handle, utf8.constData(), size_t(utf8.size()))) {
            all = QString::fromUtf8(converted);
            opencc_convert_utf8_free(converted);
        }
    }
    // The variant table runs after OpenCC on every character, including the separating newlines,
    // which it leaves unchanged because they are not in the table.
    for (QChar &c : all)
        c = variantTarget(c);
    // For an empty input list the joined text is empty and splitting yields one empty string. The
    // size check below then returns the empty input unchanged.
    QStringList out = all.split(u'\n');
    // OpenCC converts character for character, so the lines stay as they
    // were; should a line ever be lost, the forms are not trusted at all.
    if (out.size() != hanja.size())
        return hanja;
    return out;
}

// ------------------------------------------------------------ the source file

namespace HanjaSource {

QString defaultPath()
{
    return QStringLiteral("/usr/share/libhangul/hanja/hanja.txt");
}

QString stamp(const QString &path)
{
    const QFileInfo info(path);
    // Gives the absolute path, size in bytes, modification time in milliseconds since the epoch
    // and 3, joined by |. Any change of size, modification time or kConversionVersion gives a
    // different stamp.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(kConversionVersion);
}

bool read(const QString &path, HanjaSimplifier &simplifier, HanjaTable *table, QString *error)
{
    QString text;
    if (!readText(path, &text, error))
        return false;
    // Checked after reading, so a missing file is reported before a missing OpenCC configuration.
    if (!simplifier.isReady()) {
        *error = QStringLiteral("OpenCC (t2s.json) could not be opened: the hanja cannot be made Simplified");
        return false;
    }
    QStringList words;
    QStringList hanja;
    QString word;
    QString reading;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Lines are trimmed first so a trailing carriage return or surrounding spaces do not reach
        // the Hangul or hanja fields.
        if (parseLine(line.trimmed(), &word, &reading)) {
            words << word;
            hanja << reading;
        }
    }
    // simplified has the same length as hanja, because either OpenCC kept every line or the input
    // list came back unchanged. So simplified[i] lines up with words[i].
    const QStringList simplified = simplifier.simplified(hanja);
    for (qsizetype i = 0; i < words.size(); ++i)
        table->add(words[i], {hanja[i], simplified[i]});
    // entries() is checked rather than the number of parsed lines, so a file with no usable line
    // fails here.
    if (table->entries().isEmpty()) {
        *error = path + QStringLiteral(": no readings");
        return false;
    }
    return true;
}

bool readingsOf(const QString &path, const QSet<QString> &words, QHash<QString, QStringList> *out, QString *error)
{
    QString text;
    if (!readText(path, &text, error))
        return false;
    QString word;
    QString reading;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // The word is checked against the set before parseLine runs, so most of the file's lines
        // cost only one search for a colon and a set lookup.
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || !words.contains(line.left(colon).toString()))
            continue;
        if (parseLine(line.trimmed(), &word, &reading))
            (*out)[word] << reading;
    }
    return true;
}

} // namespace HanjaSource
} // namespace vezi::tools
