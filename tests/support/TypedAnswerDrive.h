#pragma once

#include "AnswerMistakes.h"
#include "TestHome.h"
#include "TwoSetKeys.h"
#include "core/AnswerJudge.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"

#include <QtTest>

#include <functional>

namespace vezi::test {

// A page where the learner types the current item (spelling, dictation,
// sentence typing), driven through its answer box with key presses, as a
// learner drives it.
struct TypedAnswerDrive
{
    QWidget *page = nullptr;
    QLineEdit *edit = nullptr;
    QTimer *pause = nullptr;
    // The current item, as the answer must be typed.
    std::function<QString()> current;

    QPushButton *nextButton() const { return page->findChild<QPushButton *>(QStringLiteral("NextItemButton")); }
    QString verdict() const
    {
        return page->findChild<QWidget *>(QStringLiteral("Image2"))->property("picture").toString();
    }
    // Key presses that each carry one character of `text` (Hangul too, as
    // an input method's keys do).
    void type(const QString &text) const
    {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void enter() const { QTest::keyClick(edit, Qt::Key_Return); }
    // The pause runs out.
    void pauseEnds() const
    {
        QVERIFY(pause->isActive());
        pause->start(0);
        QTRY_VERIFY(!pause->isActive());
    }

    // Enter on an empty box judges nothing; a wrong answer waits for the
    // learner, and what is typed then is never judged against the next
    // item; Enter or "下一个" moves on; a right answer moves on by itself.
    void feedbackWaitsForTheLearner() const
    {
        QVERIFY(page->isVisible());
        const QString first = current();
        enter();
        QCOMPARE(verdict(), QString());
        QCOMPARE(current(), first);
        type(QStringLiteral("   "));
        enter();
        QCOMPARE(verdict(), QString());
        QVERIFY(!pause->isActive());

        // Wrong: the correction stays until the learner moves on.
        edit->clear();
        type(withVowelChanged(first));
        enter();
        QCOMPARE(verdict(), QStringLiteral("Image_NO"));
        QVERIFY(!pause->isActive());
        QVERIFY(nextButton()->isVisible());
        // The right answer typed now (as a learner copies a correction) is
        // neither taken nor judged; Enter only moves on.
        type(first);
        QCOMPARE(edit->text(), withVowelChanged(first));
        enter();
        const QString second = current();
        QVERIFY(second != first);
        QCOMPARE(verdict(), QString());
        QCOMPARE(edit->text(), QString());
        QVERIFY(!nextButton()->isVisible());

        // Wrong again, then "下一个".
        type(withVowelChanged(second));
        enter();
        QCOMPARE(verdict(), QStringLiteral("Image_NO"));
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        QVERIFY(current() != second);
        QCOMPARE(verdict(), QString());

        // Right: a short pause, and keys pressed in it go nowhere.
        const QString third = current();
        type(third);
        enter();
        QCOMPARE(verdict(), QStringLiteral("Image_OK"));
        QCOMPARE(pause->interval(), 1500);
        type(QStringLiteral("x"));
        QCOMPARE(edit->text(), third);
        pauseEnds();
        QVERIFY(current() != third);
        QCOMPARE(verdict(), QString());
        QCOMPARE(edit->text(), QString());
        QVERIFY(!edit->isReadOnly());
    }

    // The current item answered on the Latin keys of the 2-set layout, as a
    // learner without a Korean input method types it; with `onScreen` by
    // clicks on the keyboard shown under the box (Shift for doubled keys).
    void answerWithLatinKeys(bool onScreen) const
    {
        const QString item = AnswerJudge::withoutHints(current());
        const QString keys = twoSetKeys(item);
        if (onScreen) {
            auto *show = page->findChild<QAbstractButton *>(QStringLiteral("HangulKeyboardButton"));
            QTest::mouseClick(show, Qt::LeftButton);
            QWidget *keyboard = page->findChild<QWidget *>(QStringLiteral("HangulKeyboard"));
            QVERIFY(keyboard->isVisible());
            for (QChar k : keys) {
                const char c = k.toLatin1();
                if (c >= 'a' && c <= 'z') {
                    QTest::mouseClick(keyboard->findChild<QPushButton *>(QStringLiteral("HangulKey_") + k), Qt::LeftButton);
                } else if (c >= 'A' && c <= 'Z') {
                    QTest::mouseClick(keyboard->findChild<QPushButton *>(QStringLiteral("HangulKey_Shift")), Qt::LeftButton);
                    QTest::mouseClick(keyboard->findChild<QPushButton *>(QStringLiteral("HangulKey_") + k.toLower()),
                                      Qt::LeftButton);
                } else {
                    type(QString(k));
                }
            }
        } else {
            QTest::keyClicks(edit, keys);
        }
        enter();
        QCOMPARE(edit->text(), item);
        QCOMPARE(verdict(), QStringLiteral("Image_OK"));
    }

    // "答错后自动继续" ticked: a wrong answer moves on after the timed pause,
    // and keys pressed in it still go nowhere.
    void wrongAnswerContinuesWhenAsked() const
    {
        QVERIFY(SystemSettings::ContinueAfterWrong.read(test::settings()));
        const QString first = current();
        type(withVowelChanged(first));
        enter();
        QCOMPARE(verdict(), QStringLiteral("Image_NO"));
        QCOMPARE(pause->interval(), 3500);
        QVERIFY(!nextButton()->isVisible());
        type(first);
        enter(); // moves on now, judges nothing
        QTRY_VERIFY(current() != first);
        QCOMPARE(verdict(), QString());
        QCOMPARE(edit->text(), QString());
    }
};

} // namespace vezi::test
