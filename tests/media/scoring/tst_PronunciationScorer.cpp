// The pronunciation score on small generated signals: vowel-like sounds made
// of harmonics shaped by moving formants, so stretching, pitch and the
// sound itself can be changed one at a time.
#include "media/scoring/PronunciationScorer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace vezi::scoring;

namespace {

// Sample rate in Hz of every generated signal and of the analysis.
constexpr int Rate = 16000;

struct Formants
{
    // Formant centre frequencies in Hz.
    double f1, f2, f3;
};

Formants mix(const Formants &a, const Formants &b, double t)
{
    // Linear blend: t = 0 gives a, t = 1 gives b, t = 0.5 the midpoint of each formant.
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

const Formants A{750, 1250, 2600};
const Formants I{300, 2300, 3000};
const Formants U{320, 800, 2400};
const Formants O{500, 900, 2500};

double resonance(double f, double centre, double bandwidth)
{
    // A peak of 1 at the centre, falling to 0.5 one bandwidth away and 0.2 at two.
    const double d = (f - centre) / bandwidth;
    return 1.0 / (1.0 + d * d);
}

// A voiced sound of ms milliseconds at pitch f0 whose formants move through
// the given vowels at even pace, with 20 ms fades and optional silence around.
QVector<float> vowels(const QList<Formants> &path, double ms, double f0 = 140, double paddingMs = 150)
{
    // Sample counts: 600 ms gives n = 9600 and the default 150 ms pad gives 2400 on each side.
    const int n = int(ms * Rate / 1000), pad = int(paddingMs * Rate / 1000);
    QVector<float> out(n + 2 * pad, 0.0f);
    // Harmonics up to about 3.8 kHz: 27 at 140 Hz, 20 at 190 Hz.
    const int harmonics = int(3800 / f0);
    // Phases accumulate per harmonic so the changing vibrato pitch never makes the waveform jump.
    std::vector<double> phase(harmonics + 1, 0.0);
    for (int s = 0; s < n; ++s) {
        // Maps the sample onto the vowel path. With three vowels, pos runs from 0 to 2, and the
        // middle sample lands on seg 1 with t = 0, the second vowel.
        const double pos = double(s) / n * (path.size() - 1);
        // The clamp keeps seg + 1 inside the path when pos reaches its last point.
        const int seg = std::min(int(pos), int(path.size()) - 2);
        const Formants f = path.size() == 1 ? path[0] : mix(path[seg], path[seg + 1], pos - seg);
        // A little vibrato keeps the pitch tracker honest.
        const double pitch = f0 * (1.0 + 0.03 * std::sin(2 * std::numbers::pi * 4 * s / Rate));
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) {
            phase[h] += 2 * std::numbers::pi * pitch * h / Rate;
            const double freq = pitch * h;
            const double amp = (resonance(freq, f.f1, 80) + 0.6 * resonance(freq, f.f2, 100)
                                + 0.3 * resonance(freq, f.f3, 150)) / h * 3;
            v += amp * std::sin(phase[h]);
        }
        // 20 ms is 320 samples of linear fade at each end; a 60 ms sound therefore still reaches
        // full level.
        const double fade = std::min({1.0, s / (0.02 * Rate), (n - s) / (0.02 * Rate)});
        out[pad + s] = float(0.2 * v * fade);
    }
    return out;
}

QVector<float> noise(double ms, double level, unsigned seed = 7)
{
    QVector<float> out(int(ms * Rate / 1000));
    unsigned x = seed;
    for (float &s : out) {
        // A linear congruential step, so each seed gives the same noise every run.
        x = x * 1664525u + 1013904223u;
        // The top 24 bits map to [0, 1), then to [-1, 1), then scale by level.
        s = float(level * ((x >> 8) / double(1 << 24) * 2 - 1));
    }
    return out;
}

QVector<float> scaled(QVector<float> v, float gain, bool clip)
{
    for (float &s : v)
        s = clip ? std::clamp(s * gain, -1.0f, 1.0f) : s * gain;
    return v;
}

QVector<float> plus(QVector<float> a, const QVector<float> &b)
{
    // Adds only over the shorter length; a keeps its own size.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

SpeechFeatures features(const QVector<float> &mono)
{
    // One channel at the generated rate.
    return PronunciationScorer::analyse(mono, 1, Rate);
}

PronunciationScore score(const QVector<float> &model, const QVector<float> &recording)
{
    return PronunciationScorer::compare(features(model), features(recording));
}

QVector<float> model() { return vowels({A, I, U}, 600); }

using Maker = std::function<QVector<float>()>;

} // namespace

Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(SignalProblem)

class TestPronunciationScorer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareTransforms(); }

    void cases_data();
    void cases();
    void scoresFollowTheExpectedOrder();
    void symmetric_data();
    void symmetric();
    void trimmedModelAgainstRecordingWithRoom_data();
    void trimmedModelAgainstRecordingWithRoom();
    void pathKeepsTheSlopeAndFindsTheStretch();
    void worstStretchIsWhereTheyDiffer();
    void pitchFollowsTheVoice();
    void readsFilesAndRejectsBadOnes();
};

void TestPronunciationScorer::cases_data()
{
    QTest::addColumn<Maker>("recording");
    QTest::addColumn<SignalProblem>("problem");
    QTest::addColumn<int>("minScore");
    QTest::addColumn<int>("maxScore");

    QTest::newRow("identical") << Maker([] { return model(); }) << SignalProblem::None << 98 << 100;
    // One fifth of the level and 600 ms of silence each side; level and room must hardly matter.
    QTest::newRow("quieter, more silence") << Maker([] { return scaled(vowels({A, I, U}, 600, 140, 600), 0.2f, false); })
                                           << SignalProblem::None << 95 << 100;
    QTest::newRow("stretched 1.4x") << Maker([] { return vowels({A, I, U}, 840); }) << SignalProblem::None << 80 << 100;
    QTest::newRow("squeezed 0.7x") << Maker([] { return vowels({A, I, U}, 420); }) << SignalProblem::None << 80 << 100;
    QTest::newRow("higher voice") << Maker([] { return vowels({A, I, U}, 600, 190); }) << SignalProblem::None << 70 << 100;
    // The 900 ms of noise matches the model's full length, silence included.
    QTest::newRow("with noise") << Maker([] { return plus(model(), noise(900, 0.01)); }) << SignalProblem::None << 60 << 100;
    QTest::newRow("different vowels") << Maker([] { return vowels({U, O, I}, 600); }) << SignalProblem::None << 0 << 40;
    QTest::newRow("reversed vowels") << Maker([] { return vowels({U, I, A}, 600); }) << SignalProblem::None << 0 << 40;
    QTest::newRow("three times as long") << Maker([] { return vowels({A, I, U}, 1800); }) << SignalProblem::None << 30 << 100;
    // One second of exact zeros; the empty row below gives the same problem.
    QTest::newRow("silent") << Maker([] { return QVector<float>(Rate, 0.0f); }) << SignalProblem::Silent << 0 << 0;
    QTest::newRow("empty") << Maker([] { return QVector<float>(); }) << SignalProblem::Silent << 0 << 0;
    // Noise this faint counts as silence, while louder noise is found to have no voice.
    QTest::newRow("faint hiss") << Maker([] { return noise(1000, 0.002); }) << SignalProblem::Silent << 0 << 0;
    QTest::newRow("noise alone") << Maker([] { return noise(1000, 0.3); }) << SignalProblem::NoVoice << 0 << 0;
    // Eight times the gain, clamped to ±1, gives flat tops over most of the signal.
    QTest::newRow("clipped") << Maker([] { return scaled(model(), 8.0f, true); }) << SignalProblem::Clipped << 0 << 0;
    // 60 ms of one vowel is too short for the scorer to report a score.
    QTest::newRow("too short") << Maker([] { return vowels({A}, 60); }) << SignalProblem::TooShort << 0 << 0;
}

void TestPronunciationScorer::cases()
{
    QFETCH(Maker, recording);
    QFETCH(SignalProblem, problem);
    QFETCH(int, minScore);
    QFETCH(int, maxScore);
    const PronunciationScore s = score(model(), recording());
    QCOMPARE(s.problem, problem);
    QVERIFY2(s.score >= minScore && s.score <= maxScore,
             qPrintable(QStringLiteral("score %1 (cost %2)").arg(s.score).arg(s.cost)));
    if (problem == SignalProblem::None) {
        QVERIFY(!s.verdict().isEmpty());
        QVERIFY(s.problemText().isEmpty());
    } else {
        // A problem replaces the verdict with its own text; the model is clean here, so the
        // problem must be the recording's.
        QVERIFY(s.verdict().isEmpty());
        QVERIFY(!s.problemInModel);
        QVERIFY(!s.problemText().isEmpty());
    }
}

void TestPronunciationScorer::scoresFollowTheExpectedOrder()
{
    const QVector<float> m = model();
    // Costs rather than scores are compared, since different costs can map to the same score.
    const double identical = score(m, m).cost;
    const double stretched = score(m, vowels({A, I, U}, 780)).cost;
    const double higher = score(m, vowels({A, I, U}, 600, 180)).cost;
    const double partly = score(m, vowels({A, I, O}, 600)).cost;
    const double different = score(m, vowels({U, O, I}, 600)).cost;
    QVERIFY2(identical < stretched, qPrintable(QStringLiteral("%1 %2").arg(identical).arg(stretched)));
    QVERIFY2(stretched < partly && higher < partly,
             qPrintable(QStringLiteral("%1 %2 %3").arg(stretched).arg(higher).arg(partly)));
    QVERIFY2(partly < different, qPrintable(QStringLiteral("%1 %2").arg(partly).arg(different)));
    // And the scores keep that order (ties allowed at the ends of the scale).
    QVERIFY(PronunciationScorer::scoreFromCost(stretched) >= PronunciationScorer::scoreFromCost(partly));
    QVERIFY(PronunciationScorer::scoreFromCost(partly) >= PronunciationScorer::scoreFromCost(different));
    QCOMPARE(PronunciationScorer::verdictFor(100), QStringLiteral("很好"));
    // FairScore is the lowest score that still gets the middle verdict.
    QCOMPARE(PronunciationScorer::verdictFor(PronunciationScorer::FairScore), QStringLiteral("不错"));
    QCOMPARE(PronunciationScorer::verdictFor(PronunciationScorer::FairScore - 1), QStringLiteral("再试一次"));
}

void TestPronunciationScorer::symmetric_data()
{
    QTest::addColumn<Maker>("other");
    QTest::newRow("stretched") << Maker([] { return vowels({A, I, U}, 900); });
    QTest::newRow("higher, shorter") << Maker([] { return vowels({A, I, U}, 450, 200, 300); });
    QTest::newRow("different") << Maker([] { return vowels({O, U, A}, 700); });
    // Over three times the model's length; the slope flag must come out the same both ways.
    QTest::newRow("unconstrained") << Maker([] { return vowels({A, I, U}, 2000); });
    QTest::newRow("noisy") << Maker([] { return plus(vowels({A, U}, 500), noise(800, 0.02)); });
}

// Which recording is the model does not change the score: the step pattern
// and every per-signal step are symmetric.  Tolerance: 1 point, 0.1 % of cost
// (float rounding and ties in the path).
void TestPronunciationScorer::symmetric()
{
    QFETCH(Maker, other);
    const SpeechFeatures a = features(model()), b = features(other());
    const PronunciationScore ab = PronunciationScorer::compare(a, b);
    const PronunciationScore ba = PronunciationScorer::compare(b, a);
    QVERIFY(ab.scored() && ba.scored());
    QVERIFY2(std::abs(ab.score - ba.score) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(ab.score).arg(ba.score)));
    QVERIFY(std::abs(ab.cost - ba.cost) <= 1e-3 * std::max(1.0, ab.cost));
    QCOMPARE(ab.slopeConstrained, ba.slopeConstrained);
}

namespace {

// A breath before the vowel, as an aspirated consonant has: noise well
// under the vowel, right up to it.
QVector<float> breathThenVowel(double paddingMs)
{
    // Silence, 150 ms of noise at about a tenth of the vowel level, 300 ms of vowel with no
    // padding, then silence again.
    const int pad = int(paddingMs * Rate / 1000);
    QVector<float> breath = noise(150, 0.03, 11);
    QVector<float> out(pad, 0.0f);
    out += breath;
    out += vowels({A, O}, 300, 140, 0);
    out += QVector<float>(pad, 0.0f);
    return out;
}

} // namespace

void TestPronunciationScorer::trimmedModelAgainstRecordingWithRoom_data()
{
    // The chart models are cut to their sound; a recording has the time
    // before and after the learner speaks.  A short sound must be compared
    // with the same stretch of itself either way.
    QTest::addColumn<Maker>("model");
    QTest::addColumn<Maker>("right");
    QTest::addColumn<Maker>("wrong");
    QTest::addColumn<int>("least");
    // 1750 ms covers the 350 ms sound plus 700 ms on each side.
    const Maker roomNoise = [] { return noise(1750, 0.004, 3); };
    QTest::newRow("glide, silence around")
        << Maker([] { return vowels({I, A}, 350, 140, 0); })
        << Maker([] { return vowels({I, A}, 350, 140, 700); })
        << Maker([] { return vowels({U, O}, 350, 140, 700); }) << 95;
    // Noise inside the sound costs some points, the room around it none.
    QTest::newRow("glide, room noise around")
        << Maker([] { return vowels({I, A}, 350, 140, 0); })
        << Maker([roomNoise] { return plus(vowels({I, A}, 350, 140, 700), roomNoise()); })
        << Maker([roomNoise] { return plus(vowels({U, O}, 350, 140, 700), roomNoise()); }) << 85;
    QTest::newRow("breath before the vowel")
        << Maker([] { return breathThenVowel(0); })
        << Maker([] { return breathThenVowel(700); })
        << Maker([] { return vowels({A, O}, 300, 140, 700); }) << 95;
}

void TestPronunciationScorer::trimmedModelAgainstRecordingWithRoom()
{
    QFETCH(Maker, model);
    QFETCH(Maker, right);
    QFETCH(Maker, wrong);
    QFETCH(int, least);
    const SpeechFeatures m = features(model());
    const PronunciationScore good = PronunciationScorer::compare(m, features(right()));
    const PronunciationScore bad = PronunciationScorer::compare(m, features(wrong()));
    QVERIFY(good.scored() && bad.scored());
    QVERIFY2(good.score >= least, qPrintable(QStringLiteral("right %1 (cost %2)").arg(good.score).arg(good.cost)));
    QVERIFY2(bad.score < PronunciationScorer::FairScore,
             qPrintable(QStringLiteral("wrong %1 (cost %2)").arg(bad.score).arg(bad.cost)));
    // The speech found in the recording is the sound itself, room left out.
    QVERIFY2(std::abs((good.recordingEndMs - good.recordingStartMs) - (good.modelEndMs - good.modelStartMs)) <= 20,
             qPrintable(QStringLiteral("%1…%2 against %3…%4").arg(good.recordingStartMs).arg(good.recordingEndMs)
                            .arg(good.modelStartMs).arg(good.modelEndMs)));
}

void TestPronunciationScorer::pathKeepsTheSlopeAndFindsTheStretch()
{
    const SpeechFeatures m = features(model());
    // 900 ms is 1.5 times the model's 600 ms, with 400 ms of silence each side.
    const SpeechFeatures r = features(vowels({A, I, U}, 900, 140, 400));
    const PronunciationScore s = PronunciationScorer::compare(m, r);
    QVERIFY(s.scored());
    QVERIFY(s.slopeConstrained);
    // The path runs from the first frame pair to the last, over the whole signals and not only
    // their speech.
    QCOMPARE(s.path.front(), std::make_pair(0, 0));
    QCOMPARE(s.path.back(), std::make_pair(int(m.cepstra.size()) - 1, int(r.cepstra.size()) - 1));
    for (size_t k = 1; k < s.path.size(); ++k) {
        const int di = s.path[k].first - s.path[k - 1].first, dj = s.path[k].second - s.path[k - 1].second;
        // Each step moves one frame along either sequence or both, never skipping or going back.
        QVERIFY(di >= 0 && dj >= 0 && di + dj >= 1 && di <= 1 && dj <= 1);
    }
    // Never more than two cells in a row along one sequence only.
    for (size_t k = 2; k < s.path.size(); ++k) {
        // Equal first indexes two steps apart would mean three cells in a row on one model frame,
        // which the slope limit forbids.
        QVERIFY(!(s.path[k].first == s.path[k - 2].first));
        QVERIFY(!(s.path[k].second == s.path[k - 2].second));
    }
    // Speech found where it is (padding 150 ms and 400 ms), durations about right.
    QVERIFY(std::abs(s.modelStartMs - 150) < 40 && std::abs(s.modelEndMs - 750) < 40);
    QVERIFY(std::abs(s.recordingStartMs - 400) < 40 && std::abs(s.recordingEndMs - 1300) < 40);
    // The middle of the model lines up with the middle of the stretched recording.
    QVERIFY2(std::abs(s.recordingMsAt(450) - 850) < 60, qPrintable(QString::number(s.recordingMsAt(450))));
}

void TestPronunciationScorer::worstStretchIsWhereTheyDiffer()
{
    // Same start and end, a different middle (model time 350…550 ms).
    const QVector<float> m = vowels({A, A, I, I, U}, 1000);
    const QVector<float> r = vowels({A, A, O, I, U}, 1000);
    const PronunciationScore s = score(m, r);
    QVERIFY(s.scored());
    const double middle = (s.worstStartMs + s.worstEndMs) / 2;
    // The worst stretch must sit around the differing point and last between 100 and 200 ms.
    QVERIFY2(middle > 350 && middle < 750, qPrintable(QStringLiteral("%1…%2").arg(s.worstStartMs).arg(s.worstEndMs)));
    QVERIFY(s.worstEndMs - s.worstStartMs > 100 && s.worstEndMs - s.worstStartMs < 200);
}

void TestPronunciationScorer::pitchFollowsTheVoice()
{
    const PronunciationScore s = score(vowels({A, I}, 600, 120), vowels({A, I}, 600, 200));
    QVERIFY(s.scored());
    // Both pitch tracks hold one value per model frame, aligned through the path.
    QCOMPARE(s.modelPitch.size(), s.recordingMsAtModelFrame.size());
    QCOMPARE(s.recordingPitch.size(), s.modelPitch.size());
    const int mid = int(s.modelPitch.size() / 2);
    // The ±3 % vibrato moves 120 Hz by up to 3.6 Hz and 200 Hz by up to 6 Hz, inside the
    // tolerances.
    QVERIFY2(std::abs(s.modelPitch[mid] - 120) < 8, qPrintable(QString::number(s.modelPitch[mid])));
    QVERIFY2(std::abs(s.recordingPitch[mid] - 200) < 12, qPrintable(QString::number(s.recordingPitch[mid])));
}

void TestPronunciationScorer::readsFilesAndRejectsBadOnes()
{
    QTemporaryDir dir;
    // The same sound as 44.1 kHz stereo WAV scores like the original.
    const QVector<float> m = model();
    QVector<float> stereo;
    {
        const int outRate = 44100;
        // Resamples 16 kHz to 44.1 kHz by linear interpolation; the final source sample has no
        // neighbour and becomes zero.
        for (int i = 0; i < m.size() * outRate / Rate; ++i) {
            const double pos = double(i) * Rate / outRate;
            const int j = int(pos);
            const float v = j + 1 < m.size() ? float(m[j] * (1 - (pos - j)) + m[j + 1] * (pos - j)) : 0.0f;
            // The same value goes to both channels.
            stereo << v << v;
        }
    }
    const QString wav = dir.filePath(QStringLiteral("take.wav"));
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(wav.toLocal8Bit().constData(), SFM_WRITE, &info);
    QVERIFY(file);
    // The count is in frames, two samples each.
    sf_writef_float(file, stereo.constData(), stereo.size() / 2);
    sf_close(file);

    SpeechFeatures fromFile;
    QString error;
    QVERIFY2(PronunciationScorer::analyseFile(wav, &fromFile, &error), qPrintable(error));
    const PronunciationScore s = PronunciationScorer::compare(features(m), fromFile);
    QVERIFY2(s.score >= 95, qPrintable(QString::number(s.score)));

    const QString junk = dir.filePath(QStringLiteral("junk.wav"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a sound at all");
    f.close();
    // Bytes that are no sound file fail with a message; a missing file fails too.
    QVERIFY(!PronunciationScorer::analyseFile(junk, &fromFile, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!PronunciationScorer::analyseFile(dir.filePath(QStringLiteral("missing.wav")), &fromFile, &error));

    // A silent model is the model's problem, not the learner's.
    const PronunciationScore bad = score(QVector<float>(Rate, 0.0f), m);
    QCOMPARE(bad.problem, SignalProblem::Silent);
    QVERIFY(bad.problemInModel);
}

QTEST_GUILESS_MAIN(TestPronunciationScorer)
#include "tst_PronunciationScorer.moc"
