// Recordings of the data builder: spoken by worker processes, the same bytes
// for the same request whatever was spoken before, and kept in a cache
// folder so that a rebuild speaks only what changed.
#include "SpeechSynth.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vezi::tools;

// In every test the worker program is set before prepare() runs, and speakMp3 is called only after
// prepare() has returned true.
class TestSpeechCache : public QObject
{
    Q_OBJECT

private slots:
    void recordingsDependOnTheRequestAlone()
    {
        // Two separate cache folders mean the second synth cannot simply read the first one's
        // recording, so equal bytes at the end show that two independent runs spoke the target the
        // same way.
        QTemporaryDir cacheA;
        QTemporaryDir cacheB;
        const SpeechRequest target{QStringLiteral("학교"), QStringLiteral("ko")};
        // Spoken after others, in two workers …
        SpeechSynth first;
        // Two workers here and one below, with four other requests spoken around the target, so
        // the final comparison also covers worker count and speaking order.
        first.setWorkerProgram(QStringLiteral(VEZI_CLI), 2);
        first.setCacheDir(cacheA.path());
        QVERIFY2(first.prepare({{QStringLiteral("안녕하세요"), QStringLiteral("ko")},
                                {QStringLiteral("你好"), QStringLiteral("cmn")},
                                {QStringLiteral("감사합니다"), QStringLiteral("ko")}, target,
                                {QStringLiteral("谢谢"), QStringLiteral("cmn")}}),
                 qPrintable(first.error()));
        // With an empty cache folder, each of the five requests is spoken and none is taken from
        // disk.
        QCOMPARE(first.spokenCount(), 5);
        // … and alone, in one.
        SpeechSynth second;
        second.setWorkerProgram(QStringLiteral(VEZI_CLI), 1);
        second.setCacheDir(cacheB.path());
        QVERIFY2(second.prepare({target}), qPrintable(second.error()));
        const QByteArray a = first.speakMp3(target.text, target.voice);
        const QByteArray b = second.speakMp3(target.text, target.voice);
        // The 200-byte floor keeps two empty or near-empty results from passing the equality check
        // that follows.
        QVERIFY(a.size() > 200);
        QCOMPARE(a, b);
    }

    void cacheSavesTheSpeaking()
    {
        QTemporaryDir cache;
        const std::vector<SpeechRequest> requests{{QStringLiteral("하나"), QStringLiteral("ko")},
                                                  {QStringLiteral("一"), QStringLiteral("cmn")}};
        SpeechSynth first;
        first.setWorkerProgram(QStringLiteral(VEZI_CLI));
        first.setCacheDir(cache.path());
        QVERIFY2(first.prepare(requests), qPrintable(first.error()));
        QCOMPARE(first.spokenCount(), 2);
        // Two requests leave two files in the folder, one file per recording.
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files).size(), 2);

        // A second build finds both, and speaks only what is new.
        SpeechSynth second;
        second.setWorkerProgram(QStringLiteral(VEZI_CLI));
        second.setCacheDir(cache.path());
        // The first list plus one new word gives three requests, two of which are already on disk.
        std::vector<SpeechRequest> more = requests;
        more.push_back({QStringLiteral("둘"), QStringLiteral("ko")});
        QVERIFY2(second.prepare(more), qPrintable(second.error()));
        // Expected split: 2 taken from the cache plus 1 spoken makes the 3 requests.
        QCOMPARE(second.cachedCount(), 2);
        QCOMPARE(second.spokenCount(), 1);
        // The recording the second synth read from the cache must equal what the first one spoke.
        QCOMPARE(second.speakMp3(QStringLiteral("하나"), QStringLiteral("ko")),
                 first.speakMp3(QStringLiteral("하나"), QStringLiteral("ko")));
    }

    void keyNamesEveryParameter()
    {
        const SpeechRequest base{QStringLiteral("학교"), QStringLiteral("ko"), 150, 50};
        const QString key = SpeechSynth::cacheKey(base);
        // The same request gives the same key on a second call.
        QCOMPARE(SpeechSynth::cacheKey(base), key);
        // Each check changes one field by the smallest step and expects a new key: the text gets a
        // trailing space, the voice changes, and each number goes up by one (150 to 151, 50 to
        // 51).
        QVERIFY(SpeechSynth::cacheKey({QStringLiteral("학교 "), base.voice, 150, 50}) != key);
        QVERIFY(SpeechSynth::cacheKey({base.text, QStringLiteral("ko+f3"), 150, 50}) != key);
        QVERIFY(SpeechSynth::cacheKey({base.text, base.voice, 151, 50}) != key);
        QVERIFY(SpeechSynth::cacheKey({base.text, base.voice, 150, 51}) != key);
    }

    void failingWorkerIsReported()
    {
        SpeechSynth synth;
        // A path that does not exist, so no worker can start.
        synth.setWorkerProgram(QStringLiteral("/nonexistent/vezi-cli"));
        QVERIFY(!synth.prepare({{QStringLiteral("학교"), QStringLiteral("ko")}}));
        // prepare() reports the failure by returning false, and the error text names the speech
        // worker.
        QVERIFY(synth.error().contains(QStringLiteral("speech worker")));
    }
};

// GUI-less main, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestSpeechCache)
#include "tst_SpeechCache.moc"
