/*
 * Checks how the playback hub turns end-of-play notices into the next step of a module's speaking
 * cycle, and how it routes other notices to handlers registered by module code or frame name.
 * FakeHost stands in for the module state the hub asks about: active module code, active frame and
 * auto-play. FakeModule owns three timers and an AutoSpeakCycle that each test registers with the
 * hub under a code. Each test ends plays through the hub, then reads which timer got armed and how
 * the cycle's counters changed. FakeModule::fire plays the part of the module's timer handlers,
 * since no event loop runs to fire them.
 */
#include "TestHome.h"
#include "media/AutoSpeakCycle.h"
#include "media/PlaybackHub.h"
#include "core/IniFile.h"

#include <QTest>
#include <QTimer>

using namespace vezi;

namespace {
// Answers the hub from plain fields the tests set directly; the defaults mean no active module, no
// frame and auto-play off.
struct FakeHost : ModuleState
{
    int code = 0;
    QString frame;
    bool playing = false;
    int activeModuleCode() const override { return code; }
    QString activeFrameName() const override { return frame; }
    bool autoPlay() const override { return playing; }
};

// A module's three speaking timers and its cycle.
struct FakeModule
{
    // Going by fire() and armed(), t1, t2 and t3 stand for playing Korean, playing Chinese and
    // starting the next item.
    QTimer t1, t2, t3;
    AutoSpeakCycle cycle;
    // The module's pause row defaults to 2 s, its translation row to on.
    explicit FakeModule(const char *section)
        : cycle({IntSetting{section, "JGTime", 2}, BoolSetting{section, "SpeakChinese", true}}, &t1, &t2, &t3)
    {
        // Single-shot, so each armed timer stands for one pending step, which fire() then clears
        // by stopping it.
        for (QTimer *t : {&t1, &t2, &t3})
            t->setSingleShot(true);
    }
    // Which timer is armed: "K", "C", "N" or "" and its interval.
    QString armed() const
    {
        // Letters are appended in timer order, so two armed timers would give two letters; the
        // tests demand exactly one.
        QString s;
        if (t1.isActive()) s += 'K';
        if (t2.isActive()) s += 'C';
        if (t3.isActive()) s += 'N';
        return s;
    }
    // What the module's timers do: play Korean / Chinese, or start the next item.
    void fire(int koreanCount, int chineseCount)
    {
        // Only the first active timer is handled. The next-item branch returns to Korean and
        // refills both counts from the arguments, starting the cycle over.
        if (t1.isActive()) { t1.stop(); cycle.soundKind = AutoSpeakCycle::Korean; }
        else if (t2.isActive()) { t2.stop(); cycle.soundKind = AutoSpeakCycle::Chinese; }
        else if (t3.isActive()) { t3.stop(); cycle.soundKind = AutoSpeakCycle::Korean;
                                  cycle.koreanCount = koreanCount; cycle.chineseCount = chineseCount; }
    }
};
} // namespace

class TestPlaybackHub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With counts 3 and 1, the first two Korean ends arm K, the third arms C, and the single
    // Chinese end arms N. With translation off, Chinese is skipped, so the second Korean end arms
    // N.
    void cycleSequence_data()
    {
        QTest::addColumn<int>("korean");
        QTest::addColumn<int>("chinese");
        QTest::addColumn<bool>("speakChinese");
        QTest::addColumn<QString>("expected"); // timers armed after each end event
        QTest::newRow("3 Korean, 1 Chinese") << 3 << 1 << true << "KKCN";
        QTest::newRow("no Chinese") << 2 << 1 << false << "KN";
        QTest::newRow("1 and 2") << 1 << 2 << true << "CCN";
        QTest::newRow("1 and 1") << 1 << 1 << true << "CN";
    }
    void cycleSequence()
    {
        QFETCH(int, korean);
        QFETCH(int, chinese);
        QFETCH(bool, speakChinese);
        QFETCH(QString, expected);
        test::TestHome home;
        IniFile &ini = test::settings();
        // JGTime 2 should show up as a 2000 ms interval on whichever timer gets armed.
        ini.writeInteger("WordSteno", "JGTime", 2);
        ini.writeBool("WordSteno", "SpeakChinese", speakChinese);
        FakeHost host;
        host.code = 4;
        host.playing = true;
        PlaybackHub hub(host, ini);
        FakeModule m("WordSteno");
        hub.registerCycle(4, &m.cycle);
        m.cycle.koreanCount = korean;
        m.cycle.chineseCount = chinese;
        m.cycle.soundKind = AutoSpeakCycle::Korean;

        QString seen;
        // Each pass ends one play on channel 3, checks that exactly one timer is armed with the 2
        // s pause, then lets fire() run that timer's step.
        for (int i = 0; i < expected.size(); ++i) {
            hub.channelPlaybackDone(3);
            const QString armed = m.armed();
            QCOMPARE(armed.size(), 1);
            // Any letter other than K or C is taken as the next-item timer.
            const QTimer *t = armed == "K" ? &m.t1 : armed == "C" ? &m.t2 : &m.t3;
            QCOMPARE(t->interval(), 2000);
            seen += armed;
            m.fire(korean, chinese);
        }
        QCOMPARE(seen, expected);
    }

    // No timer may be armed and koreanCount must stay 2 in each of these cases: auto-play off, the
    // effects channel, or any listed code other than 4. Only code 4 under auto-play on channel 3
    // arms K, spending one Korean repeat (2 to 1).
    void nothingWithoutAutoPlayOrOnOtherChannelsAndCodes()
    {
        test::TestHome home;
        FakeHost host;
        host.code = 4;
        PlaybackHub hub(host, test::settings());
        FakeModule m("WordSteno");
        m.cycle.koreanCount = 2;
        hub.registerCycle(4, &m.cycle);

        hub.channelPlaybackDone(3); // auto-play clear
        QCOMPARE(m.armed(), QString());
        host.playing = true;
        hub.channelPlaybackDone(2); // effects player
        QCOMPARE(m.armed(), QString());
        for (int code : {0, 1, 2, 3, 5, 8, 11, 15}) {
            host.code = code;
            hub.channelPlaybackDone(3);
            QCOMPARE(m.armed(), QString());
        }
        QCOMPARE(m.cycle.koreanCount, 2);
        host.code = 4;
        hub.channelPlaybackDone(3);
        QCOMPARE(m.armed(), QString("K"));
        QCOMPARE(m.cycle.koreanCount, 1);
        // The pause is the row's default.
        QCOMPARE(m.t1.interval(), 2000);
    }

    // A Korean count of 0 never runs out: every end arms K again and the count keeps falling, to
    // -5 after five ends, so the cycle never reaches Chinese or the next item.
    void zeroCountRepeatsForever()
    {
        test::TestHome home;
        FakeHost host;
        host.code = 6;
        host.playing = true;
        PlaybackHub hub(host, test::settings());
        FakeModule m("MiniWord");
        hub.registerCycle(6, &m.cycle);
        m.cycle.koreanCount = 0;
        for (int i = 0; i < 5; ++i) {
            // Here the end arrives through playbackDone(), which takes no channel.
            hub.playbackDone();
            QCOMPARE(m.armed(), QString("K"));
            m.fire(0, 0);
        }
        QCOMPARE(m.cycle.koreanCount, -5);
    }

    // With usesSwallow on, a set swallowNextEnd eats exactly one end: nothing is armed, the flag
    // is cleared and no repeat is spent. Once firstPageShowing returns false, an end arms nothing
    // and koreanCount stands at 1.
    void swallowAndHiddenPage()
    {
        test::TestHome home;
        // JGTime 1 for this section, so the armed timer must show 1000 ms.
        test::settings().writeInteger("Sentence", "JGTime", 1);
        FakeHost host;
        host.code = 7;
        host.playing = true;
        PlaybackHub hub(host, test::settings());
        FakeModule m("Sentence");
        m.cycle.usesSwallow = true;
        bool firstPage = true;
        // The lambda reads firstPage by reference, so flipping the flag later changes what the
        // cycle sees.
        m.cycle.firstPageShowing = [&] { return firstPage; };
        hub.registerCycle(7, &m.cycle);
        m.cycle.koreanCount = 2;

        m.cycle.swallowNextEnd = true;
        hub.playbackDone(); // the end raised by the stop is swallowed once
        QCOMPARE(m.armed(), QString());
        QVERIFY(!m.cycle.swallowNextEnd);
        QCOMPARE(m.cycle.koreanCount, 2);
        hub.playbackDone();
        QCOMPARE(m.armed(), QString("K"));
        QCOMPARE(m.t1.interval(), 1000);
        // Stopped by hand so the hidden-page check starts with no timer armed.
        m.t1.stop();

        firstPage = false; // the learner switched to the second page
        hub.playbackDone();
        QCOMPARE(m.armed(), QString());
        QCOMPARE(m.cycle.koreanCount, 1);
    }

    // A callback registered by code runs only under auto-play. Frame handlers follow the active
    // frame name: a duration arriving while another frame is active is dropped.
    void otherCodesAndFramesRoute()
    {
        test::TestHome home;
        FakeHost host;
        host.playing = true;
        PlaybackHub hub(host, test::settings());
        int converts = 0;
        hub.registerPlaybackDone(9, [&] { ++converts; });
        host.code = 9;
        hub.playbackDone();
        QCOMPARE(converts, 1);
        host.playing = false;
        hub.playbackDone();
        QCOMPARE(converts, 1);

        QList<int> durations;
        QList<int> waves;
        // The three slots receive, in order, the duration, the finalization (left empty here) and
        // the wave-analysis calls.
        hub.registerFrame("VoiceFrame2", {[&](int ms) { durations << ms; }, {},
                                          [&](int ch, int, double) { waves << ch; }});
        host.frame = "VoiceFrame3";
        hub.recordingDuration(100);
        host.frame = "VoiceFrame2";
        hub.recordingDuration(200);
        hub.waveAnalysisStop(3, 10, 10.0); // only channels 1 and 2
        hub.waveAnalysisStop(1, 10, 10.0);
        hub.recordingFinalizationDone(0);   // no handler: nothing
        QCOMPARE(durations, QList<int>{200});
        QCOMPARE(waves, QList<int>{1});
    }
};

QTEST_GUILESS_MAIN(TestPlaybackHub)
#include "tst_PlaybackHub.moc"
