/*
 * Checks the Hangul composer against expected text for both keyboards. Table rows run whole key
 * sequences through the static compose(). steps() walks one composer key by key and checks each
 * Step's used flag, committed text and preedit. It also covers backspace, reset, flush and a
 * keyboard switch. twoSetJamo() is checked both on its own and against compose() for every
 * lowercase letter.
 */
#include "core/HangulComposer.h"

#include <QtTest>

using namespace vezi;

// QTest columns and QFETCH need a registered metatype, so the Keyboard enum is declared here
// before compose_data() can use it as a column.
Q_DECLARE_METATYPE(HangulComposer::Keyboard)

// Hangul typed on Latin keys: both keyboards, from key sequences a learner
// types ('\b' is Backspace).
class TestHangulComposer : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the keyboard, the keys typed and the exact text expected from compose(),
    // committed and pending text together.
    void compose_data()
    {
        using K = HangulComposer::Keyboard;
        QTest::addColumn<HangulComposer::Keyboard>("keyboard");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("hangul");
        QTest::newRow("2: greeting") << K::TwoSet << "dkssudgktpdy" << QStringLiteral("안녕하세요");
        QTest::newRow("2: double vowel and double final") << K::TwoSet << "rhoscksgdkdy" << QStringLiteral("괜찮아요");
        QTest::newRow("2: double final ㄺ") << K::TwoSet << "dlfrek" << QStringLiteral("읽다");
        // r k f k is ㄱ ㅏ ㄹ ㅏ: the second vowel takes ㄹ as the start of a new syllable, so the
        // result is 가라, not 갈 followed by a lone ㅏ.
        QTest::newRow("2: final moves to the next syllable") << K::TwoSet << "rkfk" << QStringLiteral("가라");
        // After 안, ㅈ could join ㄴ as a double final, but the following ㅏ takes the ㅈ back, leaving
        // 안 and 자.
        QTest::newRow("2: half a double final moves on") << K::TwoSet << "dkswk" << QStringLiteral("안자");
        QTest::newRow("2: backspace inside a syllable") << K::TwoSet << "gks\bfk" << QStringLiteral("하라");
        // r h k builds 과 from ㄱ, ㅗ and ㅏ. The first Backspace removes ㅏ (고), the second removes ㅗ
        // (ㄱ), and the last k gives 가.
        QTest::newRow("2: backspace takes a jamo, not the syllable") << K::TwoSet << "rhk\b\bk" << QStringLiteral("가");
        // Space commits 한 and the space itself; the two Backspaces then remove the space and the
        // committed 한, so only 글 is left.
        QTest::newRow("2: backspace after a commit") << K::TwoSet << "gks \b\brmf" << QStringLiteral("글");
        QTest::newRow("2: shift letters") << K::TwoSet << "QkdTmdP" << QStringLiteral("빵쓰예");
        // Shifted keys that have no double form type the same jamo as the lowercase key.
        QTest::newRow("2: shifted key without a double") << K::TwoSet << "GKS" << QStringLiteral("한");
        QTest::newRow("2: space and digits commit") << K::TwoSet << "gks rmf1rp" << QStringLiteral("한 글1게");
        QTest::newRow("2: marks commit") << K::TwoSet << "dkssud?" << QStringLiteral("안녕?");
        QTest::newRow("2: a lone vowel") << K::TwoSet << "k" << QStringLiteral("ㅏ");
        QTest::newRow("romaja: han") << K::Romaja << "han" << QStringLiteral("한");
        QTest::newRow("romaja: final and initial") << K::Romaja << "haggyo" << QStringLiteral("학교");
        QTest::newRow("romaja: space commits") << K::Romaja << "han geul" << QStringLiteral("한 글");
        QTest::newRow("romaja: backspace") << K::Romaja << "hanx\b" << QStringLiteral("한");
    }
    void compose()
    {
        QFETCH(HangulComposer::Keyboard, keyboard);
        QFETCH(QString, keys);
        QFETCH(QString, hangul);
        // The expected text is the whole output: committed text plus whatever was still being
        // composed at the end.
        QCOMPARE(HangulComposer::compose(keyboard, keys), hangul);
    }

    // Key by key: what is committed for good and what is still being typed.
    void steps()
    {
        HangulComposer c;
        QVERIFY(!c.isComposing());
        QCOMPARE(c.key(U'g').preedit, QStringLiteral("ㅎ"));
        QCOMPARE(c.key(U'k').preedit, QStringLiteral("하"));
        // ㄴ sits in the final position, so nothing is committed yet and the whole syllable stays
        // in the preedit.
        const HangulComposer::Step n = c.key(U's');
        QVERIFY(n.used);
        QCOMPARE(n.commit, QString());
        QCOMPARE(n.preedit, QStringLiteral("한"));
        // A vowel after a final moves that final into a new syllable: 하 is committed and 나 becomes
        // the preedit.
        const HangulComposer::Step vowel = c.key(U'k');
        QCOMPARE(vowel.commit, QStringLiteral("하"));
        QCOMPARE(vowel.preedit, QStringLiteral("나"));
        // The composer does not use '.', so the caller must insert it. The pending 나 is still
        // committed first, leaving nothing being composed.
        const HangulComposer::Step dot = c.key(U'.');
        QVERIFY(!dot.used);
        QCOMPARE(dot.commit, QStringLiteral("나"));
        QVERIFY(!c.isComposing());
        QVERIFY(!c.backspace()); // nothing being typed: the box's own Backspace
        c.key(U'r');
        // reset() discards the pending ㄱ without committing it, so flush() has nothing to return.
        c.reset();
        QCOMPARE(c.flush(), QString());
        // Another keyboard drops what was being typed.
        c.key(U'r');
        c.setKeyboard(HangulComposer::Keyboard::Romaja);
        QVERIFY(!c.isComposing());
        c.key(U'h');
        c.key(U'a');
        QCOMPARE(c.flush(), QStringLiteral("하"));
    }

    void twoSetJamo()
    {
        // Shift gives the double consonant or the extra vowel where one exists, as for Q and P,
        // and otherwise the same jamo as lowercase, as for A. A key with no jamo gives an empty
        // string.
        QCOMPARE(HangulComposer::twoSetJamo('q'), QStringLiteral("ㅂ"));
        QCOMPARE(HangulComposer::twoSetJamo('Q'), QStringLiteral("ㅃ"));
        QCOMPARE(HangulComposer::twoSetJamo('P'), QStringLiteral("ㅖ"));
        QCOMPARE(HangulComposer::twoSetJamo('A'), QStringLiteral("ㅁ"));
        QCOMPARE(HangulComposer::twoSetJamo('m'), QStringLiteral("ㅡ"));
        QCOMPARE(HangulComposer::twoSetJamo('1'), QString());
        // Every printed jamo types itself.
        for (char k = 'a'; k <= 'z'; ++k)
            QCOMPARE(HangulComposer::compose(HangulComposer::Keyboard::TwoSet, QString(QChar(k))),
                     HangulComposer::twoSetJamo(k));
    }
};

// No QApplication is needed because the composer is tested purely through its own methods.
QTEST_APPLESS_MAIN(TestHangulComposer)
#include "tst_HangulComposer.moc"
