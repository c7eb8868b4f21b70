#include "../userlib/LibraryFixture.h"
#include "FakeDialogs.h"

#include "schedule/ReviewStore.h"
#include "core/IniFile.h"
#include "words/ScheduleReviewDialog.h"
#include "words/ScheduleSettingsDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vezi;

class TestScheduleReview : public QObject
{
    Q_OBJECT
private slots:
    void emptyDaySaysSo();
    void sessionGradesWithFourButtons();
    void settingsDialogStoresOnOk();
};

void TestScheduleReview::emptyDaySaysSo()
{
    test::LibraryFixture f(Database::Registration::Registered);
    test::FakeDialogs dialogs;
    TodayReviewButton button;
    button.refresh();
    QCOMPARE(button.text(), QStringLiteral("今日复习\n到期 0　新 0"));
    button.openSession();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("今天没有需要复习的内容。")});
}

void TestScheduleReview::sessionGradesWithFourButtons()
{
    test::LibraryFixture f(Database::Registration::Registered);
    test::FakeDialogs dialogs;
    {
        ReviewStore store(*f.db);
        FsrsParameters p;
        p.fuzz = false;
        const qint64 past = QDateTime::currentMSecsSinceEpoch() - 40 * Fsrs::MsPerDay;
        store.grade({ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第1课"), QStringLiteral("사과")},
                    QStringLiteral("苹果"), Rating::Easy, past, 0, Fsrs(p));
        store.addNew({ItemKind::Sentence, QString::fromUtf8(DataFiles::UserSentenceBook), QStringLiteral("组1"),
                      QStringLiteral("안녕하세요.")},
                     QStringLiteral("你好。"));
    }
    TodayReviewButton button;
    button.refresh();
    QCOMPARE(button.text(), QStringLiteral("今日复习\n到期 1　新 1"));

    ScheduleReviewDialog dialog(*f.db);
    QVERIFY(dialog.start());
    auto *word = dialog.findChild<QLabel *>(QStringLiteral("ReviewWordLabel"));
    auto *meaning = dialog.findChild<QLabel *>(QStringLiteral("ReviewMeaningLabel"));
    auto *reveal = dialog.findChild<QPushButton *>(QStringLiteral("ShowAnswerButton"));
    auto *again = dialog.findChild<QPushButton *>(QStringLiteral("GradeAgainButton"));
    auto *good = dialog.findChild<QPushButton *>(QStringLiteral("GradeGoodButton"));
    auto *easy = dialog.findChild<QPushButton *>(QStringLiteral("GradeEasyButton"));
    QVERIFY(word && meaning && reveal && again && good && easy);
    dialog.show();

    // The overdue review first: the meaning waits for "显示答案".
    QCOMPARE(word->text(), QStringLiteral("사과"));
    QVERIFY(meaning->isHidden());
    QVERIFY(!good->isEnabled());
    QVERIFY(again->text().startsWith(QStringLiteral("重来\n")));
    QCOMPARE(again->text(), QStringLiteral("重来\n10分钟"));
    QVERIFY(easy->text().endsWith(QStringLiteral("个月")) || easy->text().endsWith(QStringLiteral("天")));
    reveal->click();
    QVERIFY(!meaning->isHidden());
    QCOMPARE(meaning->text(), QStringLiteral("苹果"));
    good->click();

    // Then the new sentence of the learner's own library.
    QCOMPARE(word->text(), QStringLiteral("안녕하세요."));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("GradeHardButton"))->text(), QStringLiteral("困难\n6分钟"));
    reveal->click();
    easy->click();
    QVERIFY(dialogs.texts().contains(QStringLiteral("今日复习已完成！")));

    ReviewStore store(*f.db);
    QCOMPARE(store.logCount(), qint64(3));
    QCOMPARE(store.consistencyFault(), QString());
    button.refresh();
    QCOMPARE(button.text(), QStringLiteral("今日复习\n到期 0　新 0"));
}

void TestScheduleReview::settingsDialogStoresOnOk()
{
    test::TestHome home;
    {
        ScheduleSettingsDialog dialog;
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("NewPerDaySpin"))->value(), 20);
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("ReviewsPerDaySpin"))->value(), 200);
        auto *retention = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("RetentionSpin"));
        QCOMPARE(retention->value(), 0.90);
        retention->setValue(0.99); // held to the allowed range
        QCOMPARE(retention->value(), 0.97);
        dialog.findChild<QSpinBox *>(QStringLiteral("NewPerDaySpin"))->setValue(35);
        dialog.findChild<QCheckBox *>(QStringLiteral("FuzzCheck"))->setChecked(false);
        dialog.findChild<QPushButton *>(QStringLiteral("ScheduleCancelButton"))->click();
        QVERIFY(!IniFile::shared().hasKey(QStringLiteral("Schedule"), QStringLiteral("NewPerDay")));
    }
    ScheduleSettingsDialog dialog;
    dialog.findChild<QSpinBox *>(QStringLiteral("NewPerDaySpin"))->setValue(35);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("RetentionSpin"))->setValue(0.85);
    dialog.findChild<QCheckBox *>(QStringLiteral("FuzzCheck"))->setChecked(false);
    dialog.findChild<QPushButton *>(QStringLiteral("ScheduleOkButton"))->click();
    const ScheduleSettings s = ScheduleSettings::read(IniFile(IniFile::shared().fileName()));
    QCOMPARE(s.newPerDay, 35);
    QCOMPARE(s.reviewsPerDay, 200);
    QCOMPARE(s.desiredRetention, 0.85);
    QVERIFY(!s.fuzz);
}

QTEST_MAIN(TestScheduleReview)
#include "tst_ScheduleReview.moc"
