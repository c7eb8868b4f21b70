/*
 * Checks the full-screen word window against a live program shell. Each test gets a fresh shell
 * from init, with the first word-memorisation module open and its lesson loaded. cleanup closes
 * any full-screen window before the shell goes. The tests drive the window through named child
 * widgets and compare what they show with the module's drill query, the module host's auto-play
 * flag, the sound player's status and the fake dialogs' record. Layout and font checks render the
 * window and read pixels or resolved font info. The save-word tests write into the user database
 * through UserLibrary and read the TB_Word rows back.
 */
#include "ProgramShell.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/FullScreenWindow.h"
#include "app/MainWindow.h"
#include "app/UserWordMenu.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/library/LibraryBackup.h"
#include "data/library/UserLibrary.h"
#include "media/SoundPlay.h"
#include "shell/Fonts.h"
#include "words/WordMemorisationFrame.h"

#include <QMenu>
#include <QToolButton>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vezi;

class TestFullScreenForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new shell per test keeps settings, databases and windows from leaking between tests;
        // every pointer taken below is borrowed from it.
        m_shell = std::make_unique<test::ProgramShell>(QStringLiteral("WordSteno"));
        QVERIFY(m_shell->form);
        m_home = &m_shell->home;
        m_dialogs = &m_shell->dialogs;
        m_backend = &m_shell->backend();
        m_about = m_shell->services.get();
        m_form = m_shell->form.get();
        // qobject_cast yields null if the opened module is not a WordMemorisationFrame, and the
        // QVERIFY after it stops the test there.
        m_frame = qobject_cast<WordMemorisationFrame *>(m_form->host().openModule(ModuleCode::WordFrame01));
        QVERIFY(m_frame);
        // Loading the lesson fills the drill query that the navigation and save-word tests read.
        m_frame->loadLesson();
    }
    void cleanup()
    {
        // The window is closed while the shell and its services still exist; only after that is
        // the shell dropped.
        if (FullScreenWindow *fs = m_about->existingFullScreenWindow())
            fs->close();
        m_shell.reset();
    }

    // Moving the query to its last record must show "total/total", for example "20/20" with 20
    // records; the ">" button then wraps to record 1.
    void nextOnLastReturnsToFirst()
    {
        FullScreenWindow *fs = m_about->fullScreenWindow();
        fs->showFullScreen();
        Query &q = *m_frame->drill();
        q.last();
        const int total = q.recordCount();
        // The label already shows the new position right after q.last(), with no call on the
        // window in between, so the window follows the query's moves itself.
        QCOMPARE(fs->findChild<QLabel *>("LL_JLabel")->text(), QStringLiteral("%1/%1").arg(total));
        fs->findChild<QPushButton *>("sSpeedButton3")->click();
        QCOMPARE(q.recNo(), 1);
        QCOMPARE(fs->findChild<QLabel *>("LL_JLabel")->text(), QStringLiteral("1/%1").arg(total));
        // The large display label carries the current record's DanCi field.
        QCOMPARE(fs->findChild<QLabel *>("LL_DispLabel")->text(), q.text("DanCi"));
        // Left arrow also moves forward.
        QTest::keyClick(fs, Qt::Key_Left);
        QCOMPARE(q.recNo(), 2);
        // The menu starts and stops the module's cycle.
        fs->autoPlay();
        QVERIFY(m_form->host().autoPlay());
        fs->stopPlaying();
        QVERIFY(!m_form->host().autoPlay());
    }

    // The play button shows "⏸" while something plays and stops it when
    // pressed; "▶" again once it stopped, however it stopped.
    void playButtonShowsWhatPlays_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::newRow("menu cycle, pause button") << "menu" << "pause button";
        QTest::newRow("menu cycle, menu stop") << "menu" << "menu";
        QTest::newRow("module's play, module's stop") << "module" << "module";
        QTest::newRow("word, pause button") << "word" << "pause button";
        QTest::newRow("word, sound ends") << "word" << "sound ends";
    }
    // Each row starts playback one of three ways and stops it one of four ways. "menu" uses the
    // window's autoPlay, "module" the module's sBitBtn1, and "word" the play button itself.
    void playButtonShowsWhatPlays()
    {
        QFETCH(QString, start);
        QFETCH(QString, stop);
        const QString play = QStringLiteral("\u25B6"), pause = QStringLiteral("\u23F8");
        FullScreenWindow *fs = m_about->fullScreenWindow();
        fs->showFullScreen();
        auto *button = fs->findChild<QPushButton *>("sSpeedButton1");
        QCOMPARE(button->text(), play);
        SoundPlay *player = m_about->soundPlay();
        if (start == "menu")
            fs->autoPlay();
        else if (start == "module")
            m_frame->findChild<QPushButton *>("sBitBtn1")->click();
        else
            button->click();
        // The cycle's first step arrives through the event loop, so the button text is read only
        // after pending events have run.
        QCoreApplication::processEvents(); // the cycle's first word
        QCOMPARE(button->text(), pause);
        QVERIFY(fs->isPlaying());
        // Both cycle starts set the host's auto-play flag, while a single word played from the
        // button leaves it off.
        QCOMPARE(m_form->host().autoPlay(), start != "word");
        if (start == "word")
            QCOMPARE(player->playerStatus(3), int(SoundPlay::Playing));

        if (stop == "pause button")
            button->click();
        else if (stop == "menu")
            fs->stopPlaying();
        else if (stop == "module")
            m_frame->findChild<QPushButton *>("sBitBtn3")->click();
        else
            QTRY_VERIFY_WITH_TIMEOUT((m_backend->advanceMs(200), player->playerStatus(3) == SoundPlay::Idle), 3000);
        QCoreApplication::processEvents();
        QCOMPARE(button->text(), play);
        QVERIFY(!fs->isPlaying());
        QVERIFY(!m_form->host().autoPlay());
        QCOMPARE(player->playerStatus(3), int(SoundPlay::Idle));
        // The menu's auto-play item must be usable again whichever way playback stopped.
        QVERIFY(fs->findChild<QAction *>("FullScreen_Menu_AutoPlay")->isEnabled());
    }

    // "<", the play button and ">" sit on one line: their boxes and the
    // symbols drawn in them share one vertical centre; the position is below.
    void stripButtonsShareOneCentreLine_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("▶") << false;
        QTest::newRow("⏸") << true;
    }
    // The row's data switches the window into its playing state, so both the "▶" and "⏸" glyphs
    // are measured.
    void stripButtonsShareOneCentreLine()
    {
        QFETCH(bool, playing);
        FullScreenWindow *fs = m_about->fullScreenWindow();
        fs->showFullScreen();
        // The window must be exposed before grab, or the picture would not show the final layout.
        QVERIFY(QTest::qWaitForWindowExposed(fs));
        fs->setPlayingMenus(playing);
        const QImage picture = fs->grab().toImage();
        const QStringList names{"sSpeedButton2", "sSpeedButton1", "sSpeedButton3"};
        QList<double> boxCentres, inkCentres;
        for (const QString &name : names) {
            auto *b = fs->findChild<QPushButton *>(name);
            QVERIFY(b && b->isVisible());
            const QRect box(b->mapTo(fs, QPoint(0, 0)), b->size());
            // Box centres are kept to half a pixel: a box with top 700 and height 41 gives 720.5.
            boxCentres << box.top() + box.height() / 2.0;
            // The bright pixels of the symbol.
            int top = box.bottom(), bottom = box.top();
            // top starts at the box bottom and bottom at the box top. A box with no pixel brighter
            // than gray 160 therefore leaves top > bottom, and the check below reports that.
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (qGray(picture.pixel(x, y)) > 160) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            QVERIFY2(top <= bottom, qPrintable(name + " shows no symbol"));
            // The symbol's centre lies midway between its first and last bright rows; rows 708 and
            // 731 give 719.5.
            inkCentres << (top + bottom) / 2.0;
        }
        // Each button is compared with the first name in the list. Boxes must agree within 0.5 px,
        // while glyph ink gets 1.5 px.
        for (int i = 1; i < names.size(); ++i) {
            QVERIFY2(qAbs(boxCentres[i] - boxCentres[0]) <= 0.5,
                     qPrintable(QStringLiteral("%1 box centre %2, %3 %4").arg(names[i]).arg(boxCentres[i]).arg(names[0]).arg(boxCentres[0])));
            QVERIFY2(qAbs(inkCentres[i] - inkCentres[0]) <= 1.5,
                     qPrintable(QStringLiteral("%1 symbol centre %2, %3 %4").arg(names[i]).arg(inkCentres[i]).arg(names[0]).arg(inkCentres[0])));
        }
        auto *position = fs->findChild<QLabel *>("LL_JLabel");
        auto *playButton = fs->findChild<QPushButton *>("sSpeedButton1");
        // The position label must start at or below the play button's bottom edge and have its
        // centre within 1 px of the button's horizontal centre.
        QVERIFY(position->mapTo(fs, QPoint(0, 0)).y() >= playButton->mapTo(fs, QPoint(0, playButton->height())).y());
        QVERIFY(qAbs(position->mapTo(fs, position->rect().center()).x() - playButton->mapTo(fs, playButton->rect().center()).x()) <= 1);
        // The window is put back into its not-playing state after the measurement.
        fs->setPlayingMenus(false);
    }

    // The meaning is drawn in a sans-serif Chinese face, like the Korean
    // word above it.
    void meaningInSansSerifChinese()
    {
        FullScreenWindow *fs = m_about->fullScreenWindow();
        fs->showFullScreen();
        const QFont meaning = fs->findChild<QLabel *>("LL_ChineseLabel")->font();
        // QFontInfo reports the family actually resolved on this system, not the one requested, so
        // the checks see the face that really draws.
        const QFontInfo used(meaning);
        QVERIFY2(!used.family().contains("Serif", Qt::CaseInsensitive), qPrintable(used.family()));
        QVERIFY2(used.family().contains("Sans", Qt::CaseInsensitive), qPrintable(used.family()));
        QVERIFY2(QFontInfo(fs->findChild<QLabel *>("LL_DispLabel")->font()).family().contains("Sans"),
                 qPrintable(QFontInfo(fs->findChild<QLabel *>("LL_DispLabel")->font()).family()));
        QFontMetrics metrics(meaning);
        // inFont checks the resolved face for each Chinese character and full-width punctuation
        // mark, so none falls back to a box or another face.
        for (const QChar c : QStringLiteral("你好再见（）；…"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }

    // Switching to another program and back: the full-screen window, not the
    // main window behind it, has the focus again.
    void takesTheFocusBackWhenTheProgramIsActiveAgain()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        FullScreenWindow *fs = m_about->fullScreenWindow();
        fs->showFullScreen();
        QVERIFY(QTest::qWaitForWindowActive(fs));
        // Activating the main window moves the focus away from the full-screen window, as a window
        // manager would.
        m_form->activateWindow(); // the window manager hands the focus elsewhere
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        // Both application-state signals are emitted by hand to act as the program going to the
        // background and coming back.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(QTest::qWaitForWindowActive(fs));
        QVERIFY(fs->hasFocus());
        // Once closed it stays closed.
        fs->close();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCoreApplication::processEvents();
        QVERIFY(!fs->isVisible());
        // After the full-screen window has closed, coming back must leave the main window active
        // and not reopen the closed one.
        QCOMPARE(QApplication::activeWindow(), m_form);
    }

    void saveWordAsksForDuplicatesInTheSameGroup()
    {
        Database *user = m_shell->databases().userDatabase;
        QVERIFY(user);
        Query &q = *m_frame->drill();
        // UserLibrary calls may throw, so the setup runs inside try and QFAIL reports the
        // exception's message.
        try {
            UserLibrary lib(test::settings(), *user, ItemKind::Word);
            lib.addUnit("U1");
            lib.addGroup("U1", "G1");
            lib.addGroup("U1", "G2");
            // The first save into the empty G1 goes through without any question.
            QVERIFY(saveWordToGroup(*m_about, *user, q, "U1", "G1"));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QVERIFY(m_dialogs->shown.isEmpty());
        // The fake dialogs answer the next question with no, so the second save of the same word
        // into G1 is refused.
        m_dialogs->answers = {false};
        QVERIFY(!saveWordToGroup(*m_about, *user, q, "U1", "G1"));
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].text,
                 QStringLiteral("单词『") + q.text("DanCi") + QStringLiteral("』已经存在，是否还要增加到单词库中？"));
        // G2 does not hold the word yet, so it saves without a question, and the count of shown
        // dialogs stays at 1.
        QVERIFY(saveWordToGroup(*m_about, *user, q, "U1", "G2"));
        QCOMPARE(m_dialogs->shown.size(), 1);
        Query check(user);
        check.addLine("select * from TB_Word where Lesson=:g");
        check.setParam("g", "G2");
        check.open();
        QCOMPARE(check.recordCount(), 1);
        // The stored DanCi does not equal the query's text as it stands; only after
        // decipherItemText does it match.
        QCOMPARE(decipherItemText(test::settings(), ItemKind::Word, check.text("DanCi")), q.text("DanCi"));
        QCOMPARE(check.text("Book"), QStringLiteral("用户词库"));
    }

    // The "保存单词到" tree shows the learner's groups as they are when a word
    // module starts and after a restore; a click on a group that went away
    // meanwhile saves nothing and says so.
    void saveWordMenuFollowsTheLibrary()
    {
        Database *user = m_shell->databases().userDatabase;
        QVERIFY(user);
        UserLibrary lib(test::settings(), *user, ItemKind::Word);
        // The backup is taken once the unit exists, so restoring it later brings the unit and its
        // group back.
        const QString backup = m_home->path() + "/before.dat";
        try {
            lib.addUnit("生活");
            LibraryBackup::backup(*user, backup);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const QString group = UserLibrary::numberedGroup("生活", 1);

        // Added after the menu was first built: there after the next start.
        QVERIFY(!groupCaptions().contains(group));
        // Opening a word module again rebuilds the menu, and the group added after the first build
        // then appears.
        m_frame = qobject_cast<WordMemorisationFrame *>(m_form->host().openModule(ModuleCode::WordFrame01));
        QVERIFY(m_frame);
        m_frame->loadLesson();
        QVERIFY(groupCaptions().contains(group));

        // Deleted in the library while the menu still shows it: the item
        // saves nothing and says why.
        lib.deleteUnit("生活");
        // The unit is already gone from the library, but the menu item built earlier still exists.
        QAction *stale = groupAction(group);
        QVERIFY(stale);
        stale->trigger();
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY(m_dialogs->shown[0].text.contains(group));
        Query rows(user);
        rows.addLine("select count(*) as n from TB_Word where Lesson=:g");
        rows.setParam("g", group);
        rows.open();
        QCOMPARE(rows.integer("n"), 0);
        // QTRY is needed because the stale item leaves the menu only after later events have run.
        QTRY_VERIFY(!groupCaptions().contains(group));
        // Starting another word module must not bring back the deleted group.
        QVERIFY(m_form->host().openModule(ModuleCode::WordFrame02));
        QVERIFY(!groupCaptions().contains(group));

        // A restore brings the group back into the menu at once.
        m_dialogs->inputs = {backup};
        m_dialogs->answers = {true}; // "是否继续恢复？"
        m_form->findChild<QToolButton *>("Restore_SpeedButton")->click();
        QVERIFY2(groupCaptions().contains(group), qPrintable(m_dialogs->texts().join('|')));
    }

private:
    // Walks the SaveWordTo menu two levels deep, units and then their groups, and collects each
    // group's tooltip. It returns an empty list when the menu has not been built.
    QStringList groupCaptions() const
    {
        QStringList out;
        auto *menu = m_about->userWordMenu()->findChild<QMenu *>("SaveWordTo");
        if (!menu)
            return out;
        for (QAction *unit : menu->actions())
            if (unit->menu())
                for (QAction *g : unit->menu()->actions())
                    out << g->toolTip();
        return out;
    }
    // Uses the same walk as groupCaptions and returns the first group action whose tooltip
    // matches, or null. It assumes the SaveWordTo menu exists.
    QAction *groupAction(const QString &group) const
    {
        auto *menu = m_about->userWordMenu()->findChild<QMenu *>("SaveWordTo");
        for (QAction *unit : menu->actions())
            if (unit->menu())
                for (QAction *g : unit->menu()->actions())
                    if (g->toolTip() == group)
                        return g;
        return nullptr;
    }

    // This shell owns everything the raw pointers below reach, so those pointers are valid only
    // between init and cleanup.
    std::unique_ptr<test::ProgramShell> m_shell;
    test::TestHome *m_home = nullptr;
    test::FakeDialogs *m_dialogs = nullptr;
    VirtualAudioBackend *m_backend = nullptr;
    ProgramServices *m_about = nullptr;
    MainWindow *m_form = nullptr;
    WordMemorisationFrame *m_frame = nullptr;
};

QTEST_MAIN(TestFullScreenForm)
#include "tst_FullScreenWindow.moc"
