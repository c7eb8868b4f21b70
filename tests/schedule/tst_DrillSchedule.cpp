// The word review drills feed the schedule: every first verdict on a word
// becomes a review with the drill's rating, keyed by book, lesson and text.
#include "../words/WordFixture.h"
#include "TestHome.h"
#include "ProgramShell.h"

#include "shell/ModuleRegistry.h"
#include "data/LessonMenu.h"
#include "data/db/Query.h"
#include "data/schedule/ReviewStore.h"
#include "words/WordReviewFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vezi;

namespace {

struct Shell : test::ProgramShell
{
    WordReviewFrame *frame = nullptr;

    Shell()
        : ProgramShell(QStringLiteral("WordReview"))
    {
        frame = qobject_cast<WordReviewFrame *>(form->host().openModule(ModuleCode::WordFrame02));
        frame->setRandomGenerator(QRandomGenerator(42));
        // A lesson of our own: book "B", lesson "tiny", words 단어1 … 단어4.
        Database *words = databases().wordDatabase;
        words->setFileName(home.path() + QStringLiteral("/tiny.dat"));
        words->setPassword({});
        words->setCreateIfMissing(true);
        test::addWords(*words, QStringLiteral("tiny"), 4);
        LessonChoice choice;
        choice.bookName = QStringLiteral("B");
        choice.unitName = QStringLiteral("U");
        choice.lessonName = QStringLiteral("tiny");
        frame->showChosenLesson(ItemKind::Word, choice);
        frame->loadLesson();
    }
    template<typename T = QWidget>
    T *w(const QString &name) const { return frame->findChild<T *>(name); }
    void click(const QString &name) const { w<QPushButton>(name)->click(); }
    // word text -> ratings logged, in order
    QMap<QString, QList<int>> logged() const
    {
        ReviewStore store(test::settings(), *databases().userDatabase);
        QMap<qint64, QString> names;
        store.forEachCard([&](const StoredCard &c) {
            names.insert(c.id, c.key.text);
            if (c.key.book != u"B" || c.key.lesson != u"tiny" || c.key.kind != ItemKind::Word)
                qWarning("unexpected key %s / %s", qPrintable(c.key.book), qPrintable(c.key.lesson));
        });
        QMap<QString, QList<int>> out;
        store.forEachLog([&](const ReviewLogEntry &e) { out[names.value(e.cardId)] << int(e.rating); });
        return out;
    }
};

} // namespace

class TestDrillSchedule : public QObject
{
    Q_OBJECT
private slots:
    void recallAndListeningGrade();
};

void TestDrillSchedule::recallAndListeningGrade()
{
    Shell shell;
    WordReviewFrame &f = *shell.frame;
    auto reveal = [&] {
        QTest::mouseClick(shell.w<QLabel>(QStringLiteral("HX_DispLabel")), Qt::LeftButton);
        QTest::mouseClick(shell.w<QLabel>(QStringLiteral("HX_ChineseLabel")), Qt::LeftButton);
    };
    // Recall: "正 确" is good, "错 误" again.
    const QString first = f.drill()->text("DanCi");
    reveal();
    shell.click(QStringLiteral("sSpeedButton8"));
    const QString second = f.drill()->text("DanCi");
    reveal();
    shell.click(QStringLiteral("sSpeedButton9"));
    shell.click(QStringLiteral("sSpeedButton10")); // the word goes to the end of the round
    QMap<QString, QList<int>> log = shell.logged();
    QCOMPARE(log.value(first), QList<int>{3});
    QCOMPARE(log.value(second), QList<int>{1});
    QCOMPARE(log.size(), 2);

    // Listening choice: a wrong first answer is again; the same word asked
    // again later is not graded twice.
    shell.click(QStringLiteral("sSpeedButton2"));
    f.loadLesson();
    f.askQuestion();
    const QString asked = f.drill()->text("DanCi");
    shell.click(QStringLiteral("sSpeedButton_") + QStringLiteral("ABCD").mid((f.question().correctPos + 1) % 4, 1));
    log = shell.logged();
    QCOMPARE(log.value(asked).last(), 1);
    const int rows = [&] { int n = 0; for (const auto &l : log) n += l.size(); return n; }();
    QCOMPARE(rows, 3);
}

QTEST_MAIN(TestDrillSchedule)
#include "tst_DrillSchedule.moc"
