#include "TestHome.h"
#include "TwoSetKeys.h"
#include "core/HangulComposer.h"
#include "core/IniFile.h"
#include "shell/HangulInput.h"
#include "shell/HangulKeyboard.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace vezi;

namespace {

constexpr BoolSetting kMode{"HangulInput", "TestBox", true};

// An answer box with Hangul input, shown and focused, and a second box to
// take the focus away.
struct Box
{
    test::TestHome home;
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    HangulInput *input = nullptr;
    HangulKeyboard *keyboard = nullptr;

    Box()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        input = new HangulInput(edit, test::settings(), kMode);
        keyboard = new HangulKeyboard(*input, &window);
        layout->addWidget(keyboard);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
    void keys(const QString &keys) { QTest::keyClicks(edit, keys); }
    void enter() { QTest::keyClick(edit, Qt::Key_Return); }
};

} // namespace

class TestHangulInput : public QObject
{
    Q_OBJECT

private slots:
    // Keys on a Latin layout become Hangul in the box; Enter puts the last
    // syllable in before the box's own Enter sees the text.
    void keysTypeHangul_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("a word") << "dkssudgktpdy" << QStringLiteral("안녕하세요");
        QTest::newRow("double vowel and final") << "rhoscksgdkdy" << QStringLiteral("괜찮아요");
        QTest::newRow("a sentence with a mark") << "wjsms gkrtod?" << QStringLiteral("저는 학생?");
        QTest::newRow("the course's words, key by key") << test::twoSetKeys(QStringLiteral("읽다 빵 예의 닭")) << QStringLiteral("읽다 빵 예의 닭");
    }
    void keysTypeHangul()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        Box box;
        QString atEnter;
        connect(box.edit, &QLineEdit::returnPressed, box.edit, [&] { atEnter = box.edit->text(); });
        box.keys(keys);
        box.enter();
        QCOMPARE(atEnter, text);
        QCOMPARE(box.edit->text(), text);
    }

    // The syllable being typed is not text yet; Backspace takes back its
    // last jamo, and with nothing being typed deletes as the box does.
    void syllableBeingTyped()
    {
        Box box;
        box.keys(QStringLiteral("dkssud"));
        QCOMPARE(box.edit->text(), QStringLiteral("안")); // 녕 is still being typed
        QTest::keyClick(box.edit, Qt::Key_Backspace);     // 녕 → 녀
        QTest::keyClick(box.edit, Qt::Key_Backspace);     // 녀 → ㄴ
        box.keys(QStringLiteral("h"));                    // ㄴ → 노
        box.enter();
        QCOMPARE(box.edit->text(), QStringLiteral("안노"));
        QTest::keyClick(box.edit, Qt::Key_Backspace);
        QCOMPARE(box.edit->text(), QStringLiteral("안"));
    }

    // Whatever ends the typing leaves the syllable whole, never half of it
    // and never a jamo lost.
    void typingEndsCleanly()
    {
        Box box;
        box.keys(QStringLiteral("gk"));
        box.other->setFocus();
        QCOMPARE(box.edit->text(), QStringLiteral("하"));
        box.edit->setFocus();
        box.keys(QStringLiteral("s"));
        QTest::keyClick(box.edit, Qt::Key_Left);
        QCOMPARE(box.edit->text(), QStringLiteral("하ㄴ"));

        // A new item while a syllable is being typed: it is dropped, and
        // the next word starts afresh.
        box.edit->clear();
        box.keys(QStringLiteral("gk"));
        box.input->reset();
        box.edit->clear();
        box.keys(QStringLiteral("rk"));
        box.enter();
        QCOMPARE(box.edit->text(), QStringLiteral("가"));
        // The text replaced from outside while a syllable is being typed.
        box.keys(QStringLiteral("gk"));
        box.edit->setText(QStringLiteral("나"));
        box.keys(QStringLiteral("s"));
        box.enter();
        QCOMPARE(box.edit->text(), QStringLiteral("나ㄴ"));
    }

    // Shift+Space and the switch turn composing off and on; the state is
    // kept for the kind of box.
    void switchBetweenKoreanAndEnglish()
    {
        Box box;
        QAbstractButton *button = box.input->makeSwitch(&box.window);
        QCOMPARE(button->text(), QStringLiteral("한"));
        box.keys(QStringLiteral("gks"));
        QTest::keyClick(box.edit, Qt::Key_Space, Qt::ShiftModifier);
        box.keys(QStringLiteral("TV"));
        QCOMPARE(box.edit->text(), QStringLiteral("한TV"));
        QCOMPARE(button->text(), QStringLiteral("EN"));
        QVERIFY(!kMode.read(test::settings()));
        button->click();
        box.keys(QStringLiteral("rk"));
        box.enter();
        QCOMPARE(box.edit->text(), QStringLiteral("한TV가"));
        QVERIFY(kMode.read(test::settings()));

        HangulInput again(box.other, test::settings(), kMode);
        QVERIFY(again.isKorean());
        box.input->setKorean(false);
        HangulInput third(box.other, test::settings(), kMode);
        QVERIFY(!third.isKorean());
    }

    // A system input method that sends composed text is not composed again;
    // a read-only box composes nothing.
    void noDoubleComposition()
    {
        Box box;
        QInputMethodEvent preedit(QStringLiteral("하"), {});
        QCoreApplication::sendEvent(box.edit, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("한"));
        QCoreApplication::sendEvent(box.edit, &commit);
        QCOMPARE(box.edit->text(), QStringLiteral("한"));
        // Keys that already carry Hangul (an input method's key events).
        QTest::sendKeyEvent(QTest::Click, box.edit, Qt::Key_unknown, QStringLiteral("글"), Qt::NoModifier);
        QCOMPARE(box.edit->text(), QStringLiteral("한글"));

        box.edit->setReadOnly(true);
        box.keys(QStringLiteral("rk"));
        QCOMPARE(box.edit->text(), QStringLiteral("한글"));
    }

    void romajaFromTheSettings()
    {
        Box box;
        HangulInputSettings::Keyboard.write(test::settings(), QStringLiteral("ro"));
        box.input->readKeyboard();
        box.keys(QStringLiteral("han"));
        box.enter();
        QCOMPARE(box.edit->text(), QStringLiteral("한"));
    }

    // The keyboard on screen: keys print their jamo and Latin letter, Shift
    // shows the doubled ones, a click types, a pressed key lights up.
    void onScreenKeyboard()
    {
        Box box;
        QPushButton *g = box.keyboard->keyFor('g');
        QVERIFY(g);
        const QString face = g->findChild<QLabel *>()->text();
        QVERIFY2(face.contains(QStringLiteral("ㅎ")) && face.contains(u'G'), qPrintable(face));
        for (char k : {'g', 'k', 's'})
            QTest::mouseClick(box.keyboard->keyFor(k), Qt::LeftButton);
        auto *shift = box.keyboard->findChild<QPushButton *>(QStringLiteral("HangulKey_Shift"));
        QTest::mouseClick(shift, Qt::LeftButton);
        QVERIFY(box.keyboard->keyFor('q')->findChild<QLabel *>()->text().contains(QStringLiteral("ㅃ")));
        QTest::mouseClick(box.keyboard->keyFor('q'), Qt::LeftButton);
        QVERIFY(!box.keyboard->shifted()); // one key, as Shift on a keyboard
        QTest::mouseClick(box.keyboard->keyFor('k'), Qt::LeftButton);
        box.enter();
        QCOMPARE(box.edit->text(), QStringLiteral("한빠"));

        box.keys(QStringLiteral("d"));
        QCOMPARE(box.keyboard->litKey(), 'd');
        QTRY_COMPARE(box.keyboard->litKey(), char(0));
    }
};

QTEST_MAIN(TestHangulInput)
#include "tst_HangulInput.moc"
