// An Anki deck whose field taken as Korean holds no Hangul (a Chinese–English
// deck, or the wrong field chosen): the preview says so, the import asks when
// most notes are affected, and those notes are skipped and counted.
#include "AnkiDeckFixture.h"
#include "FakeDialogs.h"
#include "LibraryFixture.h"
#include "TestHome.h"
#include "data/library/UserLibrary.h"
#include "shell/BalloonHint.h"
#include "userlib/LibraryImportDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;

// Each test writes a deck with writeWordDeck and loads it into WordUnitImportDialog through
// chooseFile. It then reads the form's widgets directly. FakeDialogs is given its answers
// beforehand, and what it showed is read back through `shown` and texts().
class TestAnkiWithoutKorean : public QObject
{
    Q_OBJECT
private slots:
    void notesWithoutHangul_data();
    void notesWithoutHangul();
    void warningFollowsTheKoreanField();
};

void TestAnkiWithoutKorean::notesWithoutHangul_data()
{
    QTest::addColumn<int>("korean");
    QTest::addColumn<int>("chinese");
    QTest::addColumn<bool>("answer"); // to the question, when asked
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("said"); // part of the last message; empty: none after the question

    // All 12 notes lack Hangul. The warning shows, no question is asked, nothing is written, and
    // the last message says there is nothing to import.
    QTest::newRow("Chinese-English deck")
        << 0 << 12 << true << true << false << 0 << QStringLiteral("所选的韩语字段『韩语』中没有韩文，没有可导入的笔记");
    // 7 of 10 notes lack Hangul, which is enough for the question. Answering no leaves the
    // question as the only dialog and writes nothing.
    QTest::newRow("mostly Chinese, learner says no") << 3 << 7 << false << true << true << 0 << QString();
    // Answering yes writes the 3 Korean notes, and the summary counts the 7 skipped ones.
    QTest::newRow("mostly Chinese, learner says yes")
        << 3 << 7 << true << true << true << 3 << QStringLiteral("导入3个单词，其中0个带录音\n跳过：没有韩文的笔记7个");
    // One note in ten lacks Hangul: there is no warning and no question, 9 words are written, and
    // the summary still counts the one skipped note.
    QTest::newRow("one Chinese note among Korean ones")
        << 9 << 1 << false << false << false << 9 << QStringLiteral("跳过：没有韩文的笔记1个");
}

void TestAnkiWithoutKorean::notesWithoutHangul()
{
    QFETCH(int, korean);
    QFETCH(int, chinese);
    QFETCH(bool, answer);
    QFETCH(bool, warned);
    QFETCH(bool, asked);
    QFETCH(int, written);
    QFETCH(QString, said);

    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.apkg"));
    test::writeWordDeck(deck, korean, chinese);
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    form.chooseFile(deck);
    // The deck's field "韩语" is picked as the Korean column without any user choice.
    QCOMPARE(form.m_textColumnBox->currentText(), QStringLiteral("韩语"));

    const QString warning = form.m_ankiKoreanWarning->text();
    QCOMPARE(form.m_ankiKoreanWarning->isVisibleTo(&form), warned);
    if (warned)
        QVERIFY2(warning.contains(QStringLiteral("所选的韩语字段『韩语』在%1条笔记中有%2条没有韩文").arg(korean + chinese).arg(chinese)),
                 qPrintable(warning));

    dialogs.answers = {answer};
    form.m_importButton->click();
    // When the question is asked, it is the first dialog shown.
    QCOMPARE(dialogs.shown.size() > 0 && dialogs.shown.front().kind == QStringLiteral("question"), asked);
    if (asked)
        QVERIFY(dialogs.shown.front().text.contains(QStringLiteral("是否继续导入？")));
    if (said.isEmpty()) {
        // An empty `said` means the refusal ends the import, so the question stays the only
        // dialog.
        QCOMPARE(dialogs.shown.size(), 1);
    } else {
        QVERIFY2(dialogs.texts().last().contains(said), qPrintable(dialogs.texts().last()));
    }
    // imported() is true only when at least one word was written.
    QCOMPARE(form.imported(), written > 0);
    UserLibrary lib(test::settings(), *data.db, ItemKind::Word);
    // Words go into the first group of the unit, named from the unit name plus "第1组". Each stored
    // text must come from a Korean note.
    QCOMPARE(int(lib.entries(QStringLiteral("我的单词第1组")).size()), written);
    for (const LibraryEntry &entry : lib.entries(QStringLiteral("我的单词第1组")))
        QVERIFY2(entry.text.startsWith(QStringLiteral("단어")), qPrintable(entry.text));
}

void TestAnkiWithoutKorean::warningFollowsTheKoreanField()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.apkg"));
    test::writeWordDeck(deck, 5, 0);
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    form.chooseFile(deck);
    QVERIFY(!form.m_ankiKoreanWarning->isVisibleTo(&form));

    // The meaning field chosen as Korean by mistake.
    form.m_textColumnBox->setCurrentIndex(form.m_textColumnBox->findText(QStringLiteral("释义")));
    // With the meaning field as Korean, all 5 notes lack Hangul.
    QVERIFY(form.m_ankiKoreanWarning->isVisibleTo(&form));
    QVERIFY(form.m_ankiKoreanWarning->text().contains(QStringLiteral("『释义』在5条笔记中有5条没有韩文")));
    // Switching back hides the warning again, so the warning is recomputed when the chosen field
    // changes.
    form.m_textColumnBox->setCurrentIndex(form.m_textColumnBox->findText(QStringLiteral("韩语")));
    QVERIFY(!form.m_ankiKoreanWarning->isVisibleTo(&form));

    // A workbook chosen afterwards shows no warning of the deck.
    form.m_textColumnBox->setCurrentIndex(form.m_textColumnBox->findText(QStringLiteral("释义")));
    // The meaning field stays selected when a CSV is chosen, yet the deck's warning must not carry
    // over to the new file.
    const QString sheet = dir.filePath(QStringLiteral("words.csv"));
    QFile csv(sheet);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("사과,苹果\n");
    csv.close();
    form.chooseFile(sheet);
    QVERIFY(!form.m_ankiKoreanWarning->isVisibleTo(&form));
}

QTEST_MAIN(TestAnkiWithoutKorean)
#include "tst_AnkiWithoutKorean.moc"
