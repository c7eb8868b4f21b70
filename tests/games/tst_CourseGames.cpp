#include "GameFixture.h"
#include "media/Channel.h"
#include "media/SoundPlay.h"
#include "games/PictureMatchGame.h"
#include "games/LineMatchGame.h"
#include "../e2e/LayoutCheck.h"

#include <QCheckBox>
#include <QFrame>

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
    bool speaking() const { return this->services->player().playerStatus(LessonChannel) != SoundPlay::Idle; }
};
// A game over a generated lesson of the course's longest captions, in the
// main window at a given size.
template<typename Frame>
struct LongestShell : test::GameShell<Frame>
{
    LongestShell(const QString &section, int code, int pairs, QSize window, bool iconHints)
    {
        const auto settings = [section, iconHints](IniFile &ini) { ini.writeBool(section, QStringLiteral("ICOTS"), iconHints); };
        this->open(section, code, QStringLiteral("L"), settings, [window](MainWindow &form) {
            form.resize(window);
            form.show();
        });
        Database *db = this->pointAtTestBook();
        QVERIFY(db);
        captions = test::longestCourseCaptions(pairs);
        QCOMPARE(captions.size(), pairs);
        test::addPairs(*db, QStringLiteral("L"), captions);
        // The board is dealt in a window that has long settled, as the
        // lesson load comes a moment after the game opens.
        QVERIFY(QTest::qWaitForWindowExposed(this->form.get()));
        QTest::qWait(20);
        this->begin();
        QCoreApplication::processEvents();
    }
    // Each caption on the board, with what the layout check finds in the game.
    QString problems() const
    {
        QStringList out = test::findLayoutProblems(this->frame);
        return out.join(QStringLiteral("\n  "));
    }
    QList<test::WordPair> captions;
};

// What the board looks like: dealt as it is, a caption picked (bold), or
// the icons ticked on after the deal (they take room from the captions).
enum class BoardState { Dealt, Picked, IconsTickedOn };

// The smallest window the program allows and a common laptop screen, with
// each board state.
void windowSizes()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<BoardState>("state");
    const std::pair<BoardState, const char *> states[] = {
        {BoardState::Dealt, "dealt"}, {BoardState::Picked, "picked"}, {BoardState::IconsTickedOn, "icons on"}};
    for (const QSize size : {QSize(1002, 566), QSize(1440, 900)})
        for (const auto &[state, name] : states)
            QTest::addRow("%dx%d %s", size.width(), size.height(), name) << size << state;
}

// Text drawn in a label's font, wrapped to its width, fits its height and
// width (what a learner sees of it is all of it).
QString clippedCaption(const QLabel *caption)
{
    const QRect room = caption->contentsRect();
    const QRect need = QFontMetrics(caption->font()).boundingRect(QRect(QPoint(0, 0), room.size()),
                                                                    Qt::TextWordWrap | Qt::AlignCenter, caption->text());
    if (caption->text().isEmpty() || (need.width() <= room.width() && need.height() <= room.height()))
        return {};
    return QStringLiteral("%1 '%2' needs %3x%4, has %5x%6")
        .arg(caption->objectName(), caption->text())
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}
} // namespace

Q_DECLARE_METATYPE(BoardState)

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
        CourseShell<PictureMatchGame> shell(QStringLiteral("Game01"), ModuleCode::GameFrame1, lesson);
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QCOMPARE(shell.frame->board().wordTiles().size(), 15);
        QSet<QString> captions;
        for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k)
            captions << shell.caption(k)->text();
        QCOMPARE(captions.size(), WordGames::PictureBoard::Tiles); // every meaning distinct
        shell.click(shell.frame->board().wordTiles().first());
        QVERIFY(shell.speaking());
    }

    // The course's longest words and meanings ("……先生；……女士（用在姓名后）",
    // "再见（对留下的人说）", "새해 복 많이 받으세요") are readable in full on every
    // card, at every window size, picked (bold) or not.
    void pictureGameShowsLongestCaptionsWhole_data() { windowSizes(); }
    void pictureGameShowsLongestCaptionsWhole()
    {
        QFETCH(QSize, window);
        QFETCH(BoardState, state);
        LongestShell<PictureMatchGame> shell(QStringLiteral("Game01"), ModuleCode::GameFrame1,
                                        WordGames::PictureBoard::Pairs, window, state != BoardState::IconsTickedOn);
        QVERIFY(shell.frame->board().dealt());
        const int longest = shell.tileOf(shell.captions.first().meaning, WordGames::PictureBoard::Tiles);
        if (state == BoardState::Picked) {
            shell.click(longest);
            QCOMPARE(shell.frame->board().selectedTile(), longest);
            QVERIFY(shell.caption(longest)->font().bold());
        } else if (state == BoardState::IconsTickedOn) {
            QVERIFY(shell.frame->findChild<QLabel *>(QStringLiteral("Image_01"))->isHidden());
            shell.template w<QCheckBox>(QStringLiteral("sCheckBox3"))->click();
            QCoreApplication::processEvents();
            QVERIFY(shell.frame->findChild<QLabel *>(QStringLiteral("Image_01"))->isVisible());
        }
        QStringList clipped;
        QStringList shown;
        for (int k = 1; k <= WordGames::PictureBoard::Tiles; ++k) {
            shown << shell.caption(k)->text();
            if (const QString c = clippedCaption(shell.caption(k)); !c.isEmpty())
                clipped << c;
        }
        for (const test::WordPair &p : shell.captions)
            QVERIFY2(shown.contains(p.meaning) && shown.contains(p.word), qPrintable(p.meaning));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
        const QString problems = shell.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void lineGameShowsLongestCaptionsWhole_data() { windowSizes(); }
    void lineGameShowsLongestCaptionsWhole()
    {
        QFETCH(QSize, window);
        QFETCH(BoardState, state);
        LongestShell<LineMatchGame> shell(QStringLiteral("Game02"), ModuleCode::GameFrame2,
                                        WordGames::LineBoard::Rows, window, state != BoardState::IconsTickedOn);
        QCOMPARE(shell.frame->board().pairs(), WordGames::LineBoard::Rows);
        if (state == BoardState::IconsTickedOn) {
            QVERIFY(shell.frame->findChild<QLabel *>(QStringLiteral("Image_01"))->isHidden());
            shell.template w<QCheckBox>(QStringLiteral("sCheckBox3"))->click();
            QCoreApplication::processEvents();
            QVERIFY(shell.frame->findChild<QLabel *>(QStringLiteral("Image_01"))->isVisible());
        } else if (state == BoardState::Picked) {
            // A matched pair is bold too.
            const int pair = 1;
            shell.click(shell.frame->board().wordTile(pair));
            shell.click(shell.frame->board().meaningTile(pair));
            QCOMPARE(shell.frame->board().matchedPairs().size(), 1);
            shell.click(shell.tileOf(shell.captions.first().meaning, WordGames::LineBoard::Tiles));
        }
        QStringList clipped;
        for (int k = 1; k <= WordGames::LineBoard::Tiles; ++k)
            if (const QString c = clippedCaption(shell.caption(k)); !c.isEmpty())
                clipped << c;
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
        const QString problems = shell.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void lineGameDealsSevenPairs_data() { lessons_data(); }
    void lineGameDealsSevenPairs()
    {
        QFETCH(QString, lesson);
        CourseShell<LineMatchGame> shell(QStringLiteral("Game02"), ModuleCode::GameFrame2, lesson);
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QCOMPARE(shell.frame->board().pairs(), WordGames::LineBoard::Rows);
        shell.click(1);
        QVERIFY(shell.speaking());
    }
};

QTEST_MAIN(TestCourseGames)
#include "tst_CourseGames.moc"
