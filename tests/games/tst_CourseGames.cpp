#include "GameFixture.h"
#include "audio/SoundPlay.h"
#include "games/TGameFrame1.h"
#include "games/TGameFrame2.h"

#include <QtTest>

using namespace vezi;

// A lesson of every unit of the bundled course deals a full board in both
// games, and a chosen word is spoken from the book's recording.
namespace {
const QStringList kLessons{QStringLiteral("vivodu(一) 第9课"), QStringLiteral("vivodu(二) 第12课"),
                           QStringLiteral("vivodu(三) 第6课"), QStringLiteral("vivodu(四) 第15课")};

template<typename Frame>
struct CourseShell : test::GameShell<Frame>
{
    CourseShell(const QString &section, int code, const QString &lesson)
    {
        this->open(section, code, lesson, [&lesson](IniFile &ini) {
            const QString unit = lesson.left(lesson.indexOf(u' '));
            ini.writeString(QStringLiteral("Game01"), QStringLiteral("BookName"), QStringLiteral("vivodu"));
            ini.writeString(QStringLiteral("Game02"), QStringLiteral("BookName"), QStringLiteral("vivodu"));
            ini.writeString(QStringLiteral("Game01"), QStringLiteral("UnitName"), unit);
            ini.writeString(QStringLiteral("Game02"), QStringLiteral("UnitName"), unit);
        });
        this->begin();
    }
    bool speaking() const { return this->about->soundPlay()->playerStatus(3) != SoundPlay::Idle; }
};
} // namespace

class TestCourseGames : public QObject
{
    Q_OBJECT

private slots:
    void lessons_data()
    {
        QTest::addColumn<QString>("lesson");
        for (const QString &lesson : kLessons)
            QTest::newRow(qPrintable(lesson)) << lesson;
    }

    void pictureGameDealsFifteenPairs_data() { lessons_data(); }
    void pictureGameDealsFifteenPairs()
    {
        QFETCH(QString, lesson);
        CourseShell<TGameFrame1> shell(QStringLiteral("Game01"), ModuleCode::GameFrame1, lesson);
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QCOMPARE(shell.frame->board().wordTiles().size(), 15);
        QSet<QString> captions;
        for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k)
            captions << shell.caption(k)->text();
        QCOMPARE(captions.size(), WordGames::PictureBoard::Tiles); // every meaning distinct
        shell.click(shell.frame->board().wordTiles().first());
        QVERIFY(shell.speaking());
    }

    void lineGameDealsSevenPairs_data() { lessons_data(); }
    void lineGameDealsSevenPairs()
    {
        QFETCH(QString, lesson);
        CourseShell<TGameFrame2> shell(QStringLiteral("Game02"), ModuleCode::GameFrame2, lesson);
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QCOMPARE(shell.frame->board().pairs(), WordGames::LineBoard::Rows);
        shell.click(1);
        QVERIFY(shell.speaking());
    }
};

QTEST_MAIN(TestCourseGames)
#include "tst_CourseGames.moc"
