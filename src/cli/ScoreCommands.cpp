#include "ScoreCommands.h"

#include "scoring/PronunciationScorer.h"

namespace vezi::cli {

using namespace vezi::scoring;

namespace {

const char *problemName(SignalProblem p)
{
    switch (p) {
    case SignalProblem::None: return "none";
    case SignalProblem::Silent: return "silent";
    case SignalProblem::Clipped: return "clipped";
    case SignalProblem::TooShort: return "too-short";
    case SignalProblem::NoVoice: return "no-voice";
    }
    return "none";
}

QString ms(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

bool isScoreCommand(const QString &command)
{
    return command == u"score";
}

QString scoreUsage()
{
    return QStringLiteral("  score MODEL RECORDING   (WAV or MP3; prints score, cost, speech spans, worst stretch)\n");
}

int runScoreCommand(QStringList args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2) {
        err << "vezi-cli: score needs MODEL and RECORDING\n" << scoreUsage();
        return 2;
    }
    SpeechFeatures model, recording;
    QString error;
    if (!PronunciationScorer::analyseFile(args[0], &model, &error)) {
        err << "vezi-cli: " << args[0] << ": " << error << '\n';
        return 1;
    }
    if (!PronunciationScorer::analyseFile(args[1], &recording, &error)) {
        err << "vezi-cli: " << args[1] << ": " << error << '\n';
        return 1;
    }
    const PronunciationScore s = PronunciationScorer::compare(model, recording);
    // One "name<TAB>values" line each; times in ms of each file.
    out << "score\t" << s.score << '\n';
    out << "verdict\t" << (s.scored() ? s.verdict() : QStringLiteral("-")) << '\n';
    out << "problem\t" << problemName(s.problem) << (s.problemInModel ? "\tmodel" : s.scored() ? "" : "\trecording");
    if (!s.scored())
        out << '\t' << s.problemText();
    out << '\n';
    out << "cost\t" << QString::number(s.cost, 'f', 3) << '\n';
    out << "model\t" << ms(s.modelStartMs) << '\t' << ms(s.modelEndMs) << '\t'
        << ms(s.modelEndMs - s.modelStartMs) << '\n';
    out << "recording\t" << ms(s.recordingStartMs) << '\t' << ms(s.recordingEndMs) << '\t'
        << ms(s.recordingEndMs - s.recordingStartMs) << '\n';
    if (s.scored()) {
        out << "worst\t" << ms(s.worstStartMs) << '\t' << ms(s.worstEndMs) << '\t'
            << ms(s.recordingMsAt(s.worstStartMs)) << '\t' << ms(s.recordingMsAt(s.worstEndMs)) << '\n';
        out << "slope\t" << (s.slopeConstrained ? "constrained" : "free") << '\n';
    }
    return 0;
}

} // namespace vezi::cli
