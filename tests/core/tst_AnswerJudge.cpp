/*
 * Tests AnswerJudge, which rates a typed answer as Right, Wrong or Empty for a word or a sentence,
 * with notes for the learner and the expected text as shown. The rows set the rules: blanks at
 * either end, full-width ones too, are ignored; bracketed hints may be left out or typed;
 * sentences ignore punctuation and doubled blanks, but not blanks that split or join words. Words
 * keep their inner marks but may drop a final one. `withoutHints`, which strips the bracketed
 * hints, is tested on its own as well.
 */
#include "core/AnswerJudge.h"

#include <QtTest>

using namespace vezi;

// These declarations let the two enums be used as table columns and read back with `QFETCH`.
Q_DECLARE_METATYPE(AnswerJudge::Kind)
Q_DECLARE_METATYPE(AnswerJudge::Verdict)

// The one rule for every typed answer (spelling, dictation, sentence typing
// and `vezi-cli judge`).
class TestAnswerJudge : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        using K = AnswerJudge::Kind;
        using V = AnswerJudge::Verdict;
        QTest::addColumn<AnswerJudge::Kind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<AnswerJudge::Verdict>("verdict");

        const QString apple = QStringLiteral("사과");
        // Blanks and empty answers: the same for both kinds.
        for (K kind : {K::Word, K::Sentence}) {
            // The kind prefix keeps the row names unique across the two passes of the loop.
            const QByteArray k = kind == K::Word ? "word: " : "sentence: ";
            QTest::newRow(k + "exact") << kind << apple << apple << V::Right;
            QTest::newRow(k + "blanks around") << kind << apple << QStringLiteral("  사과 \t") << V::Right;
            // A Chinese input method types the full-width space.
            QTest::newRow(k + "full-width spaces around") << kind << apple << QStringLiteral("\u3000사과\u3000") << V::Right;
            QTest::newRow(k + "nothing typed") << kind << apple << QString() << V::Empty;
            QTest::newRow(k + "only blanks") << kind << apple << QStringLiteral("  \u3000\t") << V::Empty;
            QTest::newRow(k + "a blank splits the word") << kind << apple << QStringLiteral("사 과") << V::Wrong;
            QTest::newRow(k + "a syllable more") << kind << apple << QStringLiteral("사과요") << V::Wrong;
            QTest::newRow(k + "a syllable less") << kind << apple << QStringLiteral("사") << V::Wrong;
            QTest::newRow(k + "a wrong vowel") << kind << apple << QStringLiteral("사고") << V::Wrong;
            QTest::newRow(k + "letter case") << kind << QStringLiteral("TV") << QStringLiteral("tv") << V::Wrong;
            // An empty expected text with nothing typed is Empty, not Right.
            QTest::newRow(k + "empty item, empty answer") << kind << QString() << QString() << V::Empty;
        }

        // Hints are shown, never required.
        const QString school = QStringLiteral("학교(學校)");
        QTest::newRow("hint left out") << K::Word << school << QStringLiteral("학교") << V::Right;
        QTest::newRow("hint typed") << K::Word << school << school << V::Right;
        QTest::newRow("hint typed in wide brackets") << K::Word << school << QStringLiteral("학교（學校）") << V::Right;
        // A blank before the typed hint does not count as a difference.
        QTest::newRow("hint typed after a blank") << K::Word << school << QStringLiteral("학교 (學校)") << V::Right;
        QTest::newRow("hint left out, word wrong") << K::Word << school << QStringLiteral("학꾜") << V::Wrong;
        QTest::newRow("hint typed, word wrong") << K::Word << school << QStringLiteral("학꾜(學校)") << V::Wrong;
        const QString homework = QStringLiteral("숙제(를) 하다");
        QTest::newRow("particle hint left out") << K::Word << homework << QStringLiteral("숙제 하다") << V::Right;
        QTest::newRow("particle hint typed out") << K::Word << homework << QStringLiteral("숙제를 하다") << V::Right;
        QTest::newRow("particle hint in brackets") << K::Word << homework << homework << V::Right;
        // Leaving the particle out is fine, but the blank outside the brackets is still required.
        QTest::newRow("particle hint, blank missing") << K::Word << homework << QStringLiteral("숙제하다") << V::Wrong;
        QTest::newRow("particle hint, wrong particle") << K::Word << homework << QStringLiteral("숙제을 하다") << V::Wrong;
        QTest::newRow("hint only typed") << K::Word << school << QStringLiteral("學校") << V::Wrong;
        // An unclosed bracket is not a hint, so the whole "가(나" must be typed.
        QTest::newRow("an unclosed bracket is text") << K::Word << QStringLiteral("가(나") << QStringLiteral("가") << V::Wrong;
        QTest::newRow("hint in a sentence") << K::Sentence << QStringLiteral("저는 학생(學生)이에요.")
                                            << QStringLiteral("저는 학생이에요") << V::Right;

        // Marks and blanks that do not change the words.
        const QString hello = QStringLiteral("안녕하세요?");
        QTest::newRow("sentence: final mark left out") << K::Sentence << hello << QStringLiteral("안녕하세요") << V::Right;
        // Any final mark, half-width or full-width, is accepted in place of another.
        QTest::newRow("sentence: another final mark") << K::Sentence << hello << QStringLiteral("안녕하세요.") << V::Right;
        QTest::newRow("sentence: wide mark") << K::Sentence << hello << QStringLiteral("안녕하세요？") << V::Right;
        const QString s = QStringLiteral("네, 저는 학생이에요.");
        QTest::newRow("sentence: inner mark left out") << K::Sentence << s << QStringLiteral("네 저는 학생이에요") << V::Right;
        QTest::newRow("sentence: no blank after a comma") << K::Sentence << s << QStringLiteral("네,저는 학생이에요.")
                                                          << V::Right;
        QTest::newRow("sentence: doubled blank") << K::Sentence << s << QStringLiteral("네,  저는   학생이에요.") << V::Right;
        // Blanks between words may be doubled or follow a comma, but one inside a word or one
        // missing between words makes the answer Wrong.
        QTest::newRow("sentence: blank inside a word") << K::Sentence << s << QStringLiteral("네, 저는 학생 이에요.")
                                                       << V::Wrong;
        QTest::newRow("sentence: two words run together") << K::Sentence << s << QStringLiteral("네, 저는학생이에요.")
                                                          << V::Wrong;
        QTest::newRow("sentence: a wrong syllable") << K::Sentence << s << QStringLiteral("네, 저는 학생이예요.")
                                                    << V::Wrong;
        // Marks alone count as an answer, so the verdict is Wrong, not Empty.
        QTest::newRow("sentence: only marks") << K::Sentence << s << QStringLiteral("?!") << V::Wrong;
        QTest::newRow("word: final mark left out") << K::Word << QStringLiteral("감사합니다.") << QStringLiteral("감사합니다")
                                                   << V::Right;
        // In a word only a final mark may be left out; the slash inside "A/S" is required.
        QTest::newRow("word: inner mark counts") << K::Word << QStringLiteral("A/S") << QStringLiteral("AS") << V::Wrong;
        QTest::newRow("word: doubled blank") << K::Word << QStringLiteral("숙제 하다") << QStringLiteral("숙제  하다")
                                             << V::Right;
    }
    void verdict()
    {
        QFETCH(AnswerJudge::Kind, kind);
        QFETCH(QString, expected);
        QFETCH(QString, typed);
        QFETCH(AnswerJudge::Verdict, verdict);
        const AnswerJudge::Result r = AnswerJudge::judge(kind, expected, typed);
        QCOMPARE(r.verdict, verdict);
        // `judged()` is true for Right and Wrong and false for Empty.
        QCOMPARE(r.judged(), verdict != AnswerJudge::Verdict::Empty);
        // A wrong answer always says where it differs.
        if (verdict == AnswerJudge::Verdict::Wrong)
            QVERIFY(!r.notes.isEmpty());
        if (verdict == AnswerJudge::Verdict::Empty)
            QVERIFY(r.notes.isEmpty());
    }

    // What the learner reads: the correction names the words only, and a
    // right answer with other marks or blanks says so without calling it
    // wrong.
    void notes()
    {
        using K = AnswerJudge::Kind;
        // The hint is shown but not required, so leaving it out gives no note.
        AnswerJudge::Result r = AnswerJudge::judge(K::Word, QStringLiteral("학교(學校)"), QStringLiteral("학교"));
        QVERIFY(r.notes.isEmpty()); // the hint is not a difference
        r = AnswerJudge::judge(K::Word, QStringLiteral("학교(學校)"), QStringLiteral("학꾜"));
        // The correction shows the word without its hint and counts positions from 1: 꾜 is the
        // second character.
        QCOMPARE(r.expected, QStringLiteral("학교"));
        QCOMPARE(r.notes.size(), 1);
        QVERIFY2(r.notes.first().startsWith(QStringLiteral("第2个字“꾜”应为“교”")), qPrintable(r.notes.first()));
        QVERIFY(!r.notes.join(u'\n').contains(QStringLiteral("學校")));

        r = AnswerJudge::judge(K::Word, QStringLiteral("숙제(를) 하다"), QStringLiteral("숙제을 하다"));
        // Here the particle stays in the expected text the learner sees, so the note points at
        // character 3: 숙, 제, 를.
        QCOMPARE(r.expected, QStringLiteral("숙제를 하다"));
        QCOMPARE(r.notes.size(), 1);
        QVERIFY2(r.notes.first().startsWith(QStringLiteral("第3个字“을”应为“를”")), qPrintable(r.notes.first()));

        // A right answer that only drops the mark gets one note naming punctuation, and one with a
        // doubled blank gets one note naming spaces.
        r = AnswerJudge::judge(K::Sentence, QStringLiteral("안녕하세요?"), QStringLiteral("안녕하세요"));
        QCOMPARE(r.notes.size(), 1);
        QVERIFY2(r.notes.first().contains(QStringLiteral("标点")), qPrintable(r.notes.first()));
        r = AnswerJudge::judge(K::Sentence, QStringLiteral("저는 학생이에요."), QStringLiteral("저는  학생이에요."));
        QCOMPARE(r.notes.size(), 1);
        QVERIFY2(r.notes.first().contains(QStringLiteral("空格")), qPrintable(r.notes.first()));

        // A wrong sentence is compared without its marks: the correction is
        // about the words only.
        r = AnswerJudge::judge(K::Sentence, QStringLiteral("저는 학생이에요."), QStringLiteral("저는 학생이예요"));
        QCOMPARE(r.expected, QStringLiteral("저는 학생이에요"));
        QCOMPARE(r.notes.size(), 1);
        // The final mark is removed before comparing, so the only note is the spacing summary,
        // with no remark on the missing "?".
        r = AnswerJudge::judge(K::Sentence, QStringLiteral("안녕하세요?"), QStringLiteral("안녕 하세요"));
        QCOMPARE(r.notes.first(), QStringLiteral("只有空格（分写）不对"));
    }

    // A blank in front of a hint is removed along with it, as in "일 （日）" becoming "일". Several
    // hints are all removed, and an unclosed bracket is left as typed.
    void withoutHints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bare");
        QTest::newRow("hanja") << QStringLiteral("학교(學校)") << QStringLiteral("학교");
        QTest::newRow("particle in a phrase") << QStringLiteral("비(가) 오다") << QStringLiteral("비 오다");
        QTest::newRow("wide brackets, blank before") << QStringLiteral("일 （日）") << QStringLiteral("일");
        QTest::newRow("two hints") << QStringLiteral("a(b)c(d)") << QStringLiteral("ac");
        QTest::newRow("unclosed") << QStringLiteral("가(나") << QStringLiteral("가(나");
        QTest::newRow("none") << QStringLiteral("사과") << QStringLiteral("사과");
    }
    void withoutHints()
    {
        QFETCH(QString, text);
        QFETCH(QString, bare);
        QCOMPARE(AnswerJudge::withoutHints(text), bare);
    }
};

// This main creates no application object; the slots need none.
QTEST_APPLESS_MAIN(TestAnswerJudge)
#include "tst_AnswerJudge.moc"
