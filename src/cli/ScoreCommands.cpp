/*
 * Provides three check commands. score analyses two audio files with PronunciationScorer and
 * prints their comparison as tab-separated name and value lines. judge runs AnswerJudge on a typed
 * answer, and compose turns Latin keystrokes into Hangul with HangulComposer. Each reads its
 * arguments from the CommandLine, writes only to the output stream and returns 0, while bad input
 * leaves through UsageError or CommandFailed.
 */
#include "ScoreCommands.h"

#include "core/AnswerJudge.h"
#include "core/HangulComposer.h"
#include "media/scoring/PronunciationScorer.h"

namespace vezi::cli {

using namespace vezi::scoring;

namespace {

const char *problemName(SignalProblem p)
{
    // Names printed on the problem line; the return after the switch covers a value outside the
    // listed cases.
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
    // Milliseconds rounded to whole numbers, e.g. 1234.6 prints as 1235.
    return QString::number(value, 'f', 0);
}

int score(const CommandLine &line, QTextStream &out)
{
    line.expectArguments(2, QStringLiteral("score needs MODEL and RECORDING"));
    const QString &modelFile = line.argument(0);
    const QString &recordingFile = line.argument(1);
    SpeechFeatures model, recording;
    QString error;
    // The model is analysed first, so when both files are bad only the model's error is reported.
    if (!PronunciationScorer::analyseFile(modelFile, &model, &error))
        throw CommandFailed{modelFile + QStringLiteral(": ") + error};
    if (!PronunciationScorer::analyseFile(recordingFile, &recording, &error))
        throw CommandFailed{recordingFile + QStringLiteral(": ") + error};
    const PronunciationScore s = PronunciationScorer::compare(model, recording);
    // One "name<TAB>values" line each; times in ms of each file.
    out << "score\t" << s.score << '\n';
    // An unscored result prints "-" as its verdict, since verdict is only asked for when scored()
    // holds.
    out << "verdict\t" << (s.scored() ? s.verdict() : QStringLiteral("-")) << '\n';
    // The problem line adds "model" when the fault lies in the model, "recording" when the result
    // is otherwise unscored, and nothing for a scored result; an unscored one also gets the
    // problem text.
    out << "problem\t" << problemName(s.problem) << (s.problemInModel ? "\tmodel" : s.scored() ? "" : "\trecording");
    if (!s.scored())
        out << '\t' << s.problemText();
    out << '\n';
    out << "cost\t" << QString::number(s.cost, 'f', 3) << '\n';
    // Each span prints start, end and length; e.g. 250 to 1480 prints 250, 1480 and 1230.
    out << "model\t" << ms(s.modelStartMs) << '\t' << ms(s.modelEndMs) << '\t'
        << ms(s.modelEndMs - s.modelStartMs) << '\n';
    out << "recording\t" << ms(s.recordingStartMs) << '\t' << ms(s.recordingEndMs) << '\t'
        << ms(s.recordingEndMs - s.recordingStartMs) << '\n';
    if (s.scored()) {
        // The worst stretch prints its two times, then the same two times passed through
        // recordingMsAt, all on one line.
        out << "worst\t" << ms(s.worstStartMs) << '\t' << ms(s.worstEndMs) << '\t'
            << ms(s.recordingMsAt(s.worstStartMs)) << '\t' << ms(s.recordingMsAt(s.worstEndMs)) << '\n';
        out << "slope\t" << (s.slopeConstrained ? "constrained" : "free") << '\n';
    }
    return 0;
}

// The verdict on one typed answer, by the rule of the drills: "right",
// "wrong" or "empty" on the first line, then one note a line.
int judge(const CommandLine &line, QTextStream &out)
{
    const bool word = line.flag(QStringLiteral("word"));
    // Both flags set or neither set compare equal, so this one test demands exactly one of them.
    if (word == line.flag(QStringLiteral("sentence")))
        throw UsageError{QStringLiteral("give exactly one of --word and --sentence")};
    line.expectArguments(2, QStringLiteral("judge needs EXPECTED and ANSWER"));
    // The first argument is the expected item and the second the typed answer.
    const AnswerJudge::Result r = AnswerJudge::judge(word ? AnswerJudge::Kind::Word : AnswerJudge::Kind::Sentence,
                                                     line.argument(0), line.argument(1));
    out << AnswerJudge::verdictName(r.verdict) << '\n';
    for (const QString &note : r.notes)
        out << note << '\n';
    return 0;
}

// The Hangul that KEYS type on a Latin keyboard.
int compose(const CommandLine &line, QTextStream &out)
{
    line.expectArguments(1, QStringLiteral("compose needs KEYS"));
    HangulComposer::Keyboard keyboard = HangulComposer::Keyboard::TwoSet;
    // Without --keyboard the name "2" is used; keyboardFromName decides whether a name is known,
    // and TwoSet is only the value before that call.
    const QString name = line.value(QStringLiteral("keyboard")).value_or(QStringLiteral("2"));
    if (!HangulComposer::keyboardFromName(name, &keyboard))
        throw UsageError{QStringLiteral("--keyboard must be 2 or ro")};
    out << HangulComposer::compose(keyboard, line.argument(0)) << '\n';
    return 0;
}

} // namespace

QList<Command> scoreCommands()
{
    return {
        {.name = QStringLiteral("score"),
         .synopsis = QStringLiteral("score MODEL RECORDING   (WAV or MP3; prints score, cost, speech spans, worst stretch)"),
         .summary = QStringLiteral("Scores how close RECORDING comes to the model recording MODEL, 0 to 100; one "
                                   "name <TAB> values line each, times in ms of each file."),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return score(line, out); }},
        {.name = QStringLiteral("judge"),
         .synopsis = QStringLiteral("judge (--word | --sentence) EXPECTED ANSWER   (prints right, wrong or empty, then the notes)"),
         .summary = QStringLiteral("Judges a typed ANSWER against the item EXPECTED as the drills do: the verdict on the "
                                   "first line, then what differs (or what did not count), one note a line."),
         .options = {QCommandLineOption(QStringLiteral("word"), QStringLiteral("EXPECTED is a word")),
                     QCommandLineOption(QStringLiteral("sentence"), QStringLiteral("EXPECTED is a sentence"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return judge(line, out); }},
        {.name = QStringLiteral("compose"),
         .synopsis = QStringLiteral("compose [--keyboard 2|ro] KEYS   (prints the Hangul the keys type)"),
         .summary = QStringLiteral("Prints the Hangul that KEYS type on a Latin keyboard, as the answer boxes compose "
                                   "it: the 2-set layout (2, the default) or romaja (ro)."),
         .options = {valueOption(QStringLiteral("keyboard"), QStringLiteral("2|ro"),
                                 QStringLiteral("the keyboard: 2 (2-set) or ro (romaja)"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return compose(line, out); }},
    };
}

} // namespace vezi::cli
