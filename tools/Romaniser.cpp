#include "Romaniser.h"

#include "Hangul.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <vector>

namespace vezi::tools::Romaniser {

namespace {

// Consonants by their index as an initial of the syllable block; Silent is
// the initial ㅇ (no sound), Ng the final ㅇ.
enum Consonant : int {
    G = 0, KK, N, D, TT, R, M, B, PP, S, SS, Silent, J, JJ, CH, K, T, P, H,
    Ng,
    None = -1
};

// The consonants of each final (index 0 … 27), two for a double final.
constexpr std::array<std::array<int, 2>, Hangul::FinalCount> kFinals{{
    {None, None}, {G, None},  {KK, None}, {G, S},     {N, None},  {N, J},     {N, H},
    {D, None},    {R, None},  {R, G},     {R, M},     {R, B},     {R, S},     {R, T},
    {R, P},       {R, H},     {M, None},  {B, None},  {B, S},     {S, None},  {SS, None},
    {Ng, None},   {J, None},  {CH, None}, {K, None},  {T, None},  {P, None},  {H, None},
}};

constexpr std::array<const char *, 19> kInitialLetters{
    "g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s", "ss", "", "j", "jj", "ch", "k", "t", "p", "h"};

constexpr std::array<const char *, Hangul::MedialCount> kVowelLetters{
    "a", "ae", "ya", "yae", "eo", "e", "yeo", "ye", "o", "wa", "wae",
    "oe", "yo", "u", "wo", "we", "wi", "yu", "eu", "ui", "i"};

constexpr int kVowelI = 20; // ㅣ

// A syllable while the rules work on it: the final is a list of at most two
// consonants.
struct Syllable
{
    int initial = Silent;
    int vowel = 0;
    std::vector<int> final;
};

// The sound a single final stands for at the end of a syllable.
int representative(int c)
{
    switch (c) {
    case G: case KK: case K:
        return G;
    case D: case S: case SS: case J: case CH: case T: case H:
        return D;
    case B: case P:
        return B;
    default:
        return c; // ㄴ ㄹ ㅁ ㅇ
    }
}

// The aspirated consonant a stop makes together with ㅎ; None when it makes none.
int aspirated(int c)
{
    switch (c) {
    case G: case KK: case K:
        return K;
    case D: case T: case S: case SS:
        return T;
    case J: case CH:
        return CH;
    case B: case P:
        return P;
    default:
        return None;
    }
}

// A double final before a consonant (or at the end): the one that is heard.
int simplifyDouble(int first, int second, int nextInitial)
{
    if (first == R && second == G)
        return nextInitial == G ? R : G; // 읽고 [일꼬], 닭 [닥]
    if (first == R && second == M)
        return M;                        // 삶 [삼]
    if (first == R && second == P)
        return B;                        // 읊다 [읍따]
    if (first == R)
        return R;                        // 여덟, 외곬, 핥다, 싫다
    return first;                        // ㄳ ㄵ ㄶ ㅄ
}

// Applies the rules at the border between a and the following syllable b.
void joinSyllables(Syllable &a, Syllable &b)
{
    if (a.final.empty())
        return;

    if (b.initial == Silent) {
        // ㅎ is dropped before a vowel (좋아 [조아], 않아 [아나], 싫어 [시러]).
        if (a.final.back() == H)
            a.final.pop_back();
        if (a.final.empty() || a.final.back() == Ng)
            return;
        // Liaison: the (last) final starts the next syllable.
        const int moving = a.final.back();
        a.final.pop_back();
        b.initial = moving;
        // Palatalisation: 굳이 [구지], 같이 [가치].
        if (b.vowel == kVowelI && (moving == D || moving == T))
            b.initial = moving == D ? J : CH;
        return;
    }

    if (a.final.back() == H) {
        a.final.pop_back();
        if (b.initial == G || b.initial == D || b.initial == J)
            b.initial = aspirated(b.initial); // 좋다 [조타], 않고 [안코]
        else if (b.initial == S)
            b.initial = SS;                   // 좋습니다 [조씀니다]
        else if (a.final.empty())
            a.final.push_back(b.initial == N ? N : D); // 놓는 [논는]
    } else if (b.initial == H) {
        // A stop and ㅎ make one aspirated sound: 축하 [추카], 백화점 [배콰점],
        // 밝히다 [발키다], 맞히다 [마치다].
        if (a.final.size() == 2 && a.final[1] == S)
            a.final.pop_back(); // ㄳ ㅄ
        const int merged = aspirated(a.final.back());
        if (merged != None) {
            a.final.pop_back();
            b.initial = merged;
            if (b.vowel == kVowelI && merged == T)
                b.initial = CH; // 굳히다 [구치다]
        }
    }
    if (a.final.empty())
        return;

    int last = a.final.size() == 2 ? simplifyDouble(a.final[0], a.final[1], b.initial)
                                   : representative(a.final[0]);
    if (b.initial == R) {
        if (last == N)
            last = R;         // 신라 [실라]
        else if (last != R)
            b.initial = N;    // 종로 [종노], 심리 [심니], 협력 [혐녁]
    }
    if (b.initial == N && last == R)
        b.initial = R;        // 설날 [설랄]
    if (b.initial == N || b.initial == M) {
        if (last == G)
            last = Ng;        // 작년 [장년]
        else if (last == D)
            last = N;         // 있는 [인는]
        else if (last == B)
            last = M;         // 합니다 [함니다], 십만 [심만]
    }
    a.final = {last};
}

QString finalLetters(int c)
{
    switch (c) {
    case G: return QStringLiteral("k");
    case N: return QStringLiteral("n");
    case D: return QStringLiteral("t");
    case R: return QStringLiteral("l");
    case M: return QStringLiteral("m");
    case B: return QStringLiteral("p");
    case Ng: return QStringLiteral("ng");
    default: return {};
    }
}

// Romanises a run of Hangul syllables.
QString romaniseRun(std::vector<Syllable> &run)
{
    for (size_t i = 0; i + 1 < run.size(); ++i)
        joinSyllables(run[i], run[i + 1]);
    if (!run.empty()) {
        Syllable &end = run.back();
        if (end.final.size() == 2)
            end.final = {simplifyDouble(end.final[0], end.final[1], None)};
        else if (end.final.size() == 1)
            end.final = {representative(end.final[0])};
    }
    QString out;
    int previousFinal = None;
    for (const Syllable &s : run) {
        // ㄹㄹ is written ll.
        if (s.initial == R && previousFinal == R)
            out += u'l';
        else
            out += QLatin1String(kInitialLetters[size_t(s.initial)]);
        out += QLatin1String(kVowelLetters[size_t(s.vowel)]);
        previousFinal = s.final.empty() ? None : s.final.front();
        if (!s.final.empty())
            out += finalLetters(s.final.front());
    }
    return out;
}

} // namespace

QString withoutHints(const QString &text)
{
    static const QRegularExpression hints(QStringLiteral("[(（][^)）]*[)）]"));
    QString s = text;
    s.remove(hints);
    return s.simplified();
}

QString romaniseWord(const QString &word)
{
    QString out;
    std::vector<Syllable> run;
    auto flush = [&] {
        out += romaniseRun(run);
        run.clear();
    };
    for (const QChar c : word) {
        Hangul::Letters letters;
        if (Hangul::decompose(c, &letters)) {
            Syllable s;
            s.initial = letters.initial;
            s.vowel = letters.medial;
            for (int f : kFinals[size_t(letters.final)])
                if (f != None)
                    s.final.push_back(f);
            run.push_back(std::move(s));
            continue;
        }
        flush();
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c.toLower();
    }
    flush();
    return out;
}

QString romanise(const QString &text)
{
    QStringList words;
    for (const QString &w : withoutHints(text).split(u' ', Qt::SkipEmptyParts)) {
        const QString r = romaniseWord(w);
        if (!r.isEmpty())
            words << r;
    }
    return words.join(u' ');
}

QString normalised(const QString &romanisation)
{
    QString s = romanisation.toLower();
    static const QRegularExpression marks(QStringLiteral("[.,?!~]"));
    s.replace(marks, QStringLiteral(" "));
    return s.simplified();
}

} // namespace vezi::tools::Romaniser
