/*
 * Checks WordAnswer::judge, which compares a typed word with the lesson's word under one of two
 * EmptyAnswer rules. It returns a Verdict saying whether the answer was judged, whether it was
 * right, and what answer text to show. A single data table feeds one test function, and the shared
 * cases are added once for each rule.
 */
#include "words/WordAnswer.h"

#include <QtTest>

using namespace vezi;

// Registering the enum lets it serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(WordAnswer::EmptyAnswer)

class TestWordAnswer : public QObject
{
    Q_OBJECT

private slots:
    // A typed word against the lesson's word, under the spelling page's
    // rule (an empty answer is no answer yet) and the dictation page's (an
    // empty answer is wrong).  `answer` is what the difference view gets.
    void judge_data()
    {
        using E = WordAnswer::EmptyAnswer;
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<WordAnswer::EmptyAnswer>("empty");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("answer");
        const QString apple = QStringLiteral("사과");
        // Every case where some text is typed is added under both rules with the same expected
        // verdict, so the rule only changes the outcome for an empty answer.
        for (E empty : {E::Ignored, E::Wrong}) {
            const QByteArray rule = empty == E::Ignored ? "spelling: " : "dictation: ";
            QTest::newRow((rule + "the word").constData()) << apple << apple << empty << true << true << apple;
            // Blanks, tabs and full-width spaces are trimmed from both ends only, and answer
            // carries the trimmed text. The comparison itself keeps inner spaces and letter case.
            QTest::newRow((rule + "blanks around").constData()) << QStringLiteral("  사과 \t") << apple << empty << true << true << apple;
            // A Chinese input method types the full-width space.
            QTest::newRow((rule + "full-width spaces around").constData())
                << QStringLiteral("\u3000사과\u3000") << apple << empty << true << true << apple;
            QTest::newRow((rule + "a space inside").constData()) << QStringLiteral("사 과") << apple << empty << true << false
                                                   << QStringLiteral("사 과");
            QTest::newRow((rule + "a syllable more").constData()) << QStringLiteral(" 사과요") << apple << empty << true << false
                                                    << QStringLiteral("사과요");
            QTest::newRow((rule + "a syllable less").constData()) << QStringLiteral("사") << apple << empty << true << false
                                                    << QStringLiteral("사");
            QTest::newRow((rule + "letter case").constData()) << QStringLiteral("tv") << QStringLiteral("TV") << empty << true
                                                << false << QStringLiteral("tv");
        }
        // For nothing typed or only blanks, the spelling rule leaves the answer unjudged. The
        // dictation rule judges it wrong with an empty answer.
        QTest::newRow("spelling: nothing typed") << QString() << apple << E::Ignored << false << false << QString();
        QTest::newRow("spelling: only blanks") << QStringLiteral("  \u3000") << apple << E::Ignored << false << false
                                               << QString();
        QTest::newRow("dictation: nothing typed") << QString() << apple << E::Wrong << true << false << QString();
        QTest::newRow("dictation: only blanks") << QStringLiteral("  \u3000") << apple << E::Wrong << true << false
                                                << QString();
    }
    void judge()
    {
        QFETCH(QString, typed);
        QFETCH(QString, word);
        QFETCH(WordAnswer::EmptyAnswer, empty);
        QFETCH(bool, judged);
        QFETCH(bool, right);
        QFETCH(QString, answer);
        const WordAnswer::Verdict verdict = WordAnswer::judge(typed, word, empty);
        QCOMPARE(verdict.judged, judged);
        QCOMPARE(verdict.right, right);
        // The answer is compared only for judged verdicts, so the expected empty answer in the
        // unjudged rows is never checked.
        if (judged)
            QCOMPARE(verdict.answer, answer);
    }
};

QTEST_MAIN(TestWordAnswer)
#include "tst_WordAnswer.moc"
