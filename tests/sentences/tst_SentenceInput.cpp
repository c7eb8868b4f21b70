/*
 * Data-driven Qt tests for the sentence mask and for how SentenceInput::display lays out each
 * mode. MaskSentenceText keeps ASCII letters, digits, the ASCII space and a set of ASCII and wide
 * marks, and turns ‘ into ’. Every other code point becomes one "※". Given typed text, it lifts
 * the mask wherever the answer so far matches. SentenceInput::display applies that mask only in
 * mode 2 (Align) and picks which labels are visible for each mode number.
 */
#include "sentences/SentenceInput.h"

#include <QtTest>

using namespace vezi;

class TestSentenceInput : public QObject
{
    Q_OBJECT

private slots:
    void mask_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("mask");
        // Each Hangul syllable becomes one mark, so "가나" gives "※※", while the comma, space, Latin
        // name and digit pass through unchanged.
        QTest::newRow("hangul, latin, digit") << QStringLiteral("가나, Kim 1.") << QStringLiteral("※※, Kim 1.");
        QTest::newRow("every ascii letter and digit")
            << QStringLiteral("ABCXYZ abcdefghijklmnopqrstuvwxyz 0123456789")
            << QStringLiteral("ABCXYZ abcdefghijklmnopqrstuvwxyz 0123456789");
        QTest::newRow("kept ascii marks") << QStringLiteral(".,?!-") << QStringLiteral(".,?!-");
        QTest::newRow("kept wide marks") << QStringLiteral("。，？！、’") << QStringLiteral("。，？！、’");
        // The opening quote is not masked but shown as the closing one, so "‘네’" becomes "’※’".
        QTest::newRow("left quote turns") << QStringLiteral("‘네’") << QStringLiteral("’※’");
        QTest::newRow("other ascii marks") << QStringLiteral(":;'\"()~") << QStringLiteral("※※※※※※※");
        QTest::newRow("chinese and wide forms") << QStringLiteral("中Ａ１：") << QStringLiteral("※※※※");
        // Only the ASCII space survives as a blank; a tab and the ideographic space U+3000 are
        // masked like letters.
        QTest::newRow("tab and ideographic space") << QStringLiteral("\t\u3000") << QStringLiteral("※※");
        // The character outside the BMP takes two UTF-16 units but yields a single mark, so
        // masking counts code points, not QChars.
        QTest::newRow("one mark per character outside the BMP")
            << QStringLiteral("가\U0001F600.") << QStringLiteral("※※.");
        QTest::newRow("empty") << QString() << QString();
    }
    void mask()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, mask);
        QCOMPARE(MaskSentenceText(sentence), mask);
    }

    // "对位练习" while typing: the mask gives way where the answer so far is
    // right, and only there.
    void maskLiftedByTyping_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const QString s = QStringLiteral("저는 학생이에요.");
        QTest::newRow("nothing typed") << s << QString() << QStringLiteral("※※ ※※※※※.");
        QTest::newRow("blanks only") << s << QStringLiteral("  ") << QStringLiteral("※※ ※※※※※.");
        QTest::newRow("first word right") << s << QStringLiteral("저는 ") << QStringLiteral("저는 ※※※※※.");
        QTest::newRow("leading blanks ignored") << s << QStringLiteral("  저는") << QStringLiteral("저는 ※※※※※.");
        // Typing 예 where the sentence has 에 leaves only that syllable masked; the matching 요 after
        // it is still lifted, and the final period stays because it is a kept mark.
        QTest::newRow("wrong vowel stays masked")
            << s << QStringLiteral("저는 학생이예요") << QStringLiteral("저는 학생이※요.");
        // After the left-out 는, the typed 학생 is still matched further on, so the comparison picks
        // up again instead of masking everything past the gap.
        QTest::newRow("a left-out syllable does not hide the rest")
            << s << QStringLiteral("저 학생") << QStringLiteral("저※ 학생※※※.");
        QTest::newRow("all typed") << s << s << s;
        QTest::newRow("outside the BMP") << QStringLiteral("😀가") << QStringLiteral("😀") << QStringLiteral("😀※");
    }
    void maskLiftedByTyping()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(MaskSentenceText(sentence, typed), shown);
        // Align mode of display must give exactly the label that MaskSentenceText gives for the
        // same typed text.
        QCOMPARE(SentenceInput::display(SentenceInput::Align, sentence, typed).sentence, shown);
        // The other modes never show a mask.
        QCOMPARE(SentenceInput::display(SentenceInput::Compare, sentence, typed).sentence, sentence);
    }

    void display_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("sentenceShown");
        QTest::addColumn<bool>("translationShown");
        const QString s = QStringLiteral("안녕, Kim!");
        // Mode 2 masks the label and mode 3 hides both labels, while 0 or an unknown number
        // behaves like mode 1 and shows the plain sentence and translation.
        QTest::newRow("对照练习") << 1 << s << true << true;
        QTest::newRow("对位练习") << 2 << QStringLiteral("※※, Kim!") << true << true;
        QTest::newRow("听写练习") << 3 << s << false << false;
        QTest::newRow("no mode ticked") << 0 << s << true << true;
        QTest::newRow("unknown mode") << 7 << s << true << true;
    }
    void display()
    {
        QFETCH(int, mode);
        QFETCH(QString, label);
        QFETCH(bool, sentenceShown);
        QFETCH(bool, translationShown);
        const auto d = SentenceInput::display(mode, QStringLiteral("안녕, Kim!"));
        QCOMPARE(d.sentence, label);
        QCOMPARE(d.sentenceVisible, sentenceShown);
        QCOMPARE(d.translationVisible, translationShown);
    }
};

// No application object is created, since only strings and a plain result struct are checked.
QTEST_APPLESS_MAIN(TestSentenceInput)
#include "tst_SentenceInput.moc"
