/*
 * Tests the Hangul syllable split and AnswerDiff, which compares a typed answer with the expected
 * text character by character. Each `_data` slot fills a table and the slot of the same name
 * without `_data` runs once per row, fetching its columns by name. The `marks` helper turns one
 * side's marks into a string of one letter per character, so each row checks a whole side with a
 * single comparison. The rows cover several things: splitting and rebuilding syllables, the marks
 * and explanations for each kind of difference, the order of the diff steps, a character outside
 * the BMP, and which characters of a sentence count as typed right.
 */
#include "core/AnswerDiff.h"
#include "core/HangulSyllable.h"

#include <QTest>

using namespace vezi;
using Mark = AnswerDiff::Mark;

namespace {

// The marks of a side as one letter per character: = same, x wrong,
// - missing, + extra.
QString marks(const QList<AnswerDiff::Char> &chars)
{
    // There is no default case, so a mark outside these four adds no letter; the string then comes
    // out shorter and fails the comparison in the row.
    QString out;
    for (const AnswerDiff::Char &c : chars) {
        switch (c.mark) {
        case Mark::Same:
            out += QLatin1Char('=');
            break;
        case Mark::Wrong:
            out += QLatin1Char('x');
            break;
        case Mark::Missing:
            out += QLatin1Char('-');
            break;
        case Mark::Extra:
            out += QLatin1Char('+');
            break;
        }
    }
    return out;
}

} // namespace

class TestAnswerDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 가 and 힣 are the first and last syllables of the Unicode Hangul Syllables block, so the split
    // is checked at both ends. An empty final means the syllable has no final consonant.
    void decompose_data()
    {
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("vowel");
        QTest::addColumn<QString>("final");
        QTest::newRow("first of the block") << "가" << "ㄱ" << "ㅏ" << "";
        QTest::newRow("last of the block") << "힣" << "ㅎ" << "ㅣ" << "ㅎ";
        QTest::newRow("ye") << "예" << "ㅇ" << "ㅖ" << "";
        QTest::newRow("e") << "에" << "ㅇ" << "ㅔ" << "";
        QTest::newRow("final k") << "학" << "ㅎ" << "ㅏ" << "ㄱ";
        QTest::newRow("double final") << "읽" << "ㅇ" << "ㅣ" << "ㄺ";
        QTest::newRow("tense initial") << "쌀" << "ㅆ" << "ㅏ" << "ㄹ";
        QTest::newRow("compound vowel") << "왜" << "ㅇ" << "ㅙ" << "";
        QTest::newRow("final ng") << "생" << "ㅅ" << "ㅐ" << "ㅇ";
    }
    void decompose()
    {
        QFETCH(QString, syllable);
        QFETCH(QString, initial);
        QFETCH(QString, vowel);
        QFETCH(QString, final);
        // `toUcs4` gives whole code points. `value(0)` reads the first one, or 0 if the string is
        // empty.
        const char32_t c = syllable.toUcs4().value(0);
        const auto h = HangulSyllable::decompose(c);
        QVERIFY(h);
        QCOMPARE(h->initial, initial);
        QCOMPARE(h->vowel, vowel);
        QCOMPARE(h->final, final);
        // The three indices must rebuild the exact code point, so splitting and composing are
        // checked as inverses.
        QCOMPARE(HangulSyllable::compose(h->initialIndex, h->vowelIndex, h->finalIndex), c);
    }

    void notSyllables()
    {
        // 0xABFF and 0xD7A4 lie just before 가 and just after 힣. Lone jamo such as ㄱ and ㅏ are not
        // syllables either.
        for (const char32_t c : {U'a', U'ㄱ', U'ㅏ', U'字', U' ', char32_t(0xABFF), char32_t(0xD7A4)})
            QVERIFY(!HangulSyllable::decompose(c));
        // If either character is not a syllable the list is empty. For 각 and 건 both parts that
        // differ are listed, vowel before final.
        QVERIFY(HangulSyllable::differingParts(U'a', U'가').isEmpty());
        QCOMPARE(HangulSyllable::differingParts(U'각', U'낙'), QList{HangulSyllable::Part::Initial});
        QCOMPARE(HangulSyllable::differingParts(U'각', U'건'),
                 (QList{HangulSyllable::Part::Vowel, HangulSyllable::Part::Final}));
    }

    // Marks include spaces, but explanation positions skip them. In "저는 학생이예요", 예 is the seventh
    // mark (spaces count) but the explanation calls it character 6 (저 는 학 생 이 예). Missing marks
    // appear only on the expected side and extra marks only on the answer side, so the two mark
    // strings can differ in length.
    void compare_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedMarks");
        QTest::addColumn<QString>("answerMarks");
        QTest::addColumn<QStringList>("explanations");
        QTest::addColumn<bool>("spacingOnly");

        QTest::newRow("identical") << "저는 학생이에요" << "저는 학생이에요" << "========" << "========"
                                   << QStringList{} << false;
        QTest::newRow("one syllable wrong in its vowel")
            << "저는 학생이예요" << "저는 학생이에요" << "======x=" << "======x="
            << QStringList{"第6个字“예”应为“에”：元音 ㅖ 应为 ㅔ"} << false;
        QTest::newRow("initial and final differ")
            << "각" << "낙" << "x" << "x" << QStringList{"第1个字“각”应为“낙”：初声（辅音）ㄱ 应为 ㄴ"} << false;
        QTest::newRow("final consonant left out")
            << "하생" << "학생" << "x=" << "x=" << QStringList{"第1个字“하”应为“학”：少了收音（终声）ㄱ"} << false;
        QTest::newRow("final consonant too many")
            << "학생" << "하생" << "x=" << "x=" << QStringList{"第1个字“학”应为“하”：多了收音（终声）ㄱ"} << false;
        QTest::newRow("a missing syllable")
            << "저는 학생이요" << "저는 학생이에요" << "======-=" << "======="
            << QStringList{"第5个字后少了“에”"} << false;
        QTest::newRow("an extra syllable")
            << "저는 학생이에요요" << "저는 학생이에요" << "========" << "========+"
            << QStringList{"第7个字后多了“요”"} << false;
        // When spaces are the only difference, `spacingOnly` is set and a summary line comes
        // before the positioned explanation.
        QTest::newRow("an extra space")
            << "저는 학생 이에요" << "저는 학생이에요" << "========" << "=====+==="
            << QStringList{"只有空格（分写）不对", "第4个字后多了一个空格"} << true;
        QTest::newRow("a missing space")
            << "저는학생이에요" << "저는 학생이에요" << "==-=====" << "======="
            << QStringList{"只有空格（分写）不对", "第2个字后少了一个空格"} << true;
        // `compare` below reads `wordOrderOnly` from whether this summary is the first
        // explanation. Position 0 gives "开头少了".
        QTest::newRow("reordered words")
            << "학생이에요 저는" << "저는 학생이에요" << "---=====" << "=====+++"
            << QStringList{"词语顺序不对", "开头少了“저는 ”", "第7个字后多了“ 저는”"} << false;
        QTest::newRow("empty answer")
            << "" << "학생" << "--" << "" << QStringList{"没有输入答案"} << false;
        QTest::newRow("letter case")
            << "kim" << "Kim" << "x==" << "x==" << QStringList{"第1个字“k”应为“K”：大小写不对"} << false;
        // Punctuation and digits are compared like any other character: `!` against `.` is wrong,
        // and the comma has no counterpart, so it is marked extra.
        QTest::newRow("non-Hangul characters")
            << "1개, 주세요!" << "2개 주세요." << "x=====x" << "x=+====x"
            << QStringList{"第1个字“1”应为“2”", "第2个字后多了“,”", "第6个字“!”应为“.”"} << false;
        QTest::newRow("Chinese for Korean") << "学生" << "학생" << "xx" << "xx"
                                           << QStringList{"第1个字“学”应为“학”", "第2个字“生”应为“생”"} << false;
    }
    void compare()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(QString, expectedMarks);
        QFETCH(QString, answerMarks);
        QFETCH(QStringList, explanations);
        QFETCH(bool, spacingOnly);
        const AnswerDiff diff = AnswerDiff::compare(answer, expected);
        QCOMPARE(marks(diff.expected()), expectedMarks);
        QCOMPARE(marks(diff.answer()), answerMarks);
        QCOMPARE(diff.explanations(), explanations);
        QCOMPARE(diff.spacingOnly(), spacingOnly);
        // `isSame` must agree with plain string equality, so it holds exactly for the identical
        // row.
        QCOMPARE(diff.isSame(), answer == expected);
        QCOMPARE(diff.wordOrderOnly(), explanations.value(0) == QStringLiteral("词语顺序不对"));
    }

    // Every character of both texts is passed exactly once by the steps, in
    // order: the view relies on it to lay the two lines out.
    void stepsWalkBothTextsInOrder()
    {
        // The double space, the trailing ㅋ and the changed ending give steps that have only one
        // side.
        const AnswerDiff diff = AnswerDiff::compare(QStringLiteral("나는  학교에 가요 ㅋ"), QStringLiteral("나는 학교에 갑니다."));
        int e = 0;
        int a = 0;
        // A negative index means the step has no character on that side. Each index must be the
        // next one counted so far, and the totals at the end show that no character was skipped.
        for (const AnswerDiff::Step &s : diff.steps()) {
            if (s.expected >= 0)
                QCOMPARE(s.expected, e++);
            if (s.answer >= 0)
                QCOMPARE(s.answer, a++);
            QVERIFY(s.expected >= 0 || s.answer >= 0);
        }
        QCOMPARE(e, diff.expected().size());
        QCOMPARE(a, diff.answer().size());
    }

    void characterOutsideTheBmpStaysOneCharacter()
    {
        // 😀 takes two UTF-16 code units in a QString, yet it must be one Char, so the answer has
        // two characters.
        const AnswerDiff diff = AnswerDiff::compare(QStringLiteral("가😀"), QStringLiteral("가"));
        QCOMPARE(diff.answer().size(), 2);
        QCOMPARE(diff.answer()[1].text, QStringLiteral("😀"));
        QCOMPARE(diff.explanations(), QStringList{QStringLiteral("第1个字后多了“😀”")});
    }

    // `typedRight` gives one flag per character of the sentence, spaces included. Typing "아" marks
    // only the first 아 of "아이 아이". With "저 학생", 는 stays 0 while the characters after it still
    // match.
    void typedRight_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("right"); // 1 per character typed right
        QTest::newRow("nothing yet") << "" << "저는 학생" << "00000";
        QTest::newRow("a right beginning") << "저는 학" << "저는 학생" << "11110";
        QTest::newRow("a wrong syllable in between") << "저나 학" << "저는 학생" << "10110";
        QTest::newRow("repeated syllable counts once") << "아" << "아이 아이" << "10000";
        QTest::newRow("a syllable left out") << "저 학생" << "저는 학생" << "10111";
        QTest::newRow("all of it") << "저는 학생" << "저는 학생" << "11111";
    }
    void typedRight()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sentence);
        QFETCH(QString, right);
        QString got;
        for (bool r : AnswerDiff::typedRight(typed, sentence))
            got += r ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, right);
    }
};

QTEST_GUILESS_MAIN(TestAnswerDiff)
#include "tst_AnswerDiff.moc"
