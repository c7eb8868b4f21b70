// How vezi-cli reads command lines: options anywhere, "--help" on every
// command, and each kind of mistake answered with its exit code and message.
#include "CliCommands.h"
#include "CliRun.h"
#include "TestHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace vezi;

namespace {

using Result = test::CliResult;
using test::runCli;

// Joins name to the VEZI_TEST_FIXTURES path, a string literal fixed when the test is built.
QString fixture(const QString &name)
{
    return QStringLiteral(VEZI_TEST_FIXTURES "/") + name;
}

} // namespace

class TestCliCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void everyOptionInTheUsageIsAccepted();
    void textAfterDoubleDashIsNoOption();
    void picturesNeedTheGuiApplication_data();
    void picturesNeedTheGuiApplication();
};

// In the rows, 0 follows help and answered commands, 2 a mistake in the command line and 1 an
// error met while running.
void TestCliCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("args"); // "%junk": a file that is no backup
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("outHas"); // empty: nothing on standard output
    QTest::addColumn<QString>("errHas"); // empty: nothing on standard error

    const QString all = QStringLiteral("usage: vezi-cli COMMAND ...\n");
    const QString version = QStringLiteral("vezi-cli " VEZI_VERSION "\n");
    // The general usage starts with this line, so finding it tells it apart from one command's
    // usage.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << all << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << all << "";
    QTest::newRow("help") << QStringList{"help"} << 0 << all << "";
    QTest::newRow("help COMMAND") << QStringList{"help", "export"} << 0 << "  --lrc-encoding utf8|ansi" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("-V") << QStringList{"-V"} << 0 << version << "";
    // An empty command line is a mistake, so the usage goes to standard error with code 2.
    QTest::newRow("nothing") << QStringList{} << 2 << "" << all;
    QTest::newRow("unknown command") << QStringList{"bogus", "--words"} << 2 << "" << "vezi-cli: unknown command: bogus\n" + all;
    QTest::newRow("unknown option before the command") << QStringList{"--bogus", "books"} << 2 << ""
                                                        << "vezi-cli: unknown option: --bogus\n" + all;

    // Each command's help: what it does and its options.
    QTest::newRow("COMMAND --help") << QStringList{"export", "--words", "--help"} << 0
                                    << "  --order korean-first|chinese-first  which language comes first" << "";
    // A help option anywhere wins, even after an unknown option and before an option still missing
    // its value.
    QTest::newRow("help wins over mistakes") << QStringList{"export", "--bogus", "-h", "--out"} << 0
                                             << "usage:\n  export --words|--sentences" << "";
    QTest::newRow("group --help") << QStringList{"srs", "--help"} << 0 << "  srs due [--date YYYY-MM-DD]\n" << "";
    QTest::newRow("group member --help") << QStringList{"srs", "replay", "--help"} << 0 << "  --retention R" << "";
    QTest::newRow("shared name --help") << QStringList{"import", "--help"} << 0 << "  --note-type NAME|N" << "";

    // Mistakes: the reason, then the usage of that command alone.
    QTest::newRow("group without member") << QStringList{"srs"} << 2 << "" << "vezi-cli: srs needs replay or due\nusage:\n  srs replay";
    QTest::newRow("unknown group member") << QStringList{"srs", "bogus"} << 2 << "" << "vezi-cli: unknown srs command: bogus\n";
    QTest::newRow("unknown option") << QStringList{"books", "--words", "--bogus"} << 2 << ""
                                    << "vezi-cli: unknown option: --bogus\nusage:\n  books --words|--sentences\n";
    QTest::newRow("unknown one-dash option") << QStringList{"stats", "-x"} << 2 << "" << "unknown option: -x\n";
    // Only the quoted option name is matched, not the wording around it.
    QTest::newRow("option without its value") << QStringList{"build-data", "--content", "c", "--out"} << 2 << ""
                                              << "'--out'";
    QTest::newRow("value for a switch") << QStringList{"books", "--words=yes"} << 2 << "" << "'--words'";
    // A second value for the same option is refused rather than replacing the first.
    QTest::newRow("value option twice") << QStringList{"export", "--words", "B", "L", "--out", "a", "--out", "b"} << 2
                                        << "" << "vezi-cli: --out is given more than once\n";
    QTest::newRow("both kinds") << QStringList{"books", "--words", "--sentences"} << 2 << ""
                                << "give exactly one of --words and --sentences";
    // --korean takes 1 to 99, so 100 is one past the top.
    QTest::newRow("number out of range") << QStringList{"export", "--words", "B", "L", "--out", "d", "--korean", "100"}
                                         << 2 << "" << "--korean must be a number from 1 to 99";
    // --jobs has only a lower bound, so 0 is the first value refused.
    QTest::newRow("number without upper bound") << QStringList{"build-data", "--content", "c", "--out", "o", "--jobs", "0"}
                                                << 2 << "" << "--jobs must be a whole number of at least 1";
    // lessons takes a single BOOK, so a second one is refused.
    QTest::newRow("too many arguments") << QStringList{"lessons", "--words", "a", "b"} << 2 << "" << "lessons needs BOOK";
    // A value written after = is checked like one given separately; a month out of range fails the
    // date check.
    QTest::newRow("= form of a value") << QStringList{"stats", "--date=2026-13-01"} << 2 << ""
                                       << "--date must be a date such as 2026-01-02";
    // "import" of a package and of a workbook take different options.
    QTest::newRow("package import: no --sheet")
        << QStringList{"import", "--words", "deck.apkg", "--sheet", "2"} << 2 << ""
        << "unknown option: --sheet\nusage:\n  import --words|--sentences FILE.apkg|FILE.colpkg";
    // As a package refuses --sheet, a workbook refuses --note-type and shows only the workbook
    // usage, so the options import accepts follow from the file it names.
    QTest::newRow("workbook import: no --note-type")
        << QStringList{"import", "--words", "list.xlsx", "--note-type", "Basic", "--unit", "u", "--korean", "1", "--meaning", "2"}
        << 2 << "" << "unknown option: --note-type\nusage:\n  import --words|--sentences FILE --unit UNIT";

    // A typed answer judged by the drills' rule: the verdict first, then the notes.
    QTest::newRow("judge: hint not required") << QStringList{"judge", "--word", "학교(學校)", "학교"} << 0 << "right\n" << "";
    QTest::newRow("judge: punctuation noted") << QStringList{"judge", "--sentence", "안녕하세요?", "안녕하세요"} << 0
                                              << "right\n标点符号不同" << "";
    QTest::newRow("judge: wrong, with where") << QStringList{"judge", "--word", "사과", "사고"} << 0
                                              << "wrong\n第2个字“고”应为“과”" << "";
    QTest::newRow("judge: empty") << QStringList{"judge", "--sentence", "안녕하세요?", "  "} << 0 << "empty\n" << "";
    // Only the missing --word or --sentence is a usage mistake.
    QTest::newRow("judge: kind missing") << QStringList{"judge", "사과", "사과"} << 2 << ""
                                         << "give exactly one of --word and --sentence";

    // compose turns keystrokes into Hangul, by the 2-set layout unless --keyboard ro asks for
    // romanised input.
    QTest::newRow("compose: 2-set") << QStringList{"compose", "dkssudgktpdy"} << 0 << "안녕하세요\n" << "";
    QTest::newRow("compose: romaja") << QStringList{"compose", "--keyboard", "ro", "han"} << 0 << "한\n" << "";
    QTest::newRow("compose: unknown keyboard") << QStringList{"compose", "--keyboard=3", "han"} << 2 << ""
                                               << "--keyboard must be 2 or ro";

    // Failures: the reason alone and exit code 1, whichever library raised it.
    QTest::newRow("no such book") << QStringList{"lessons", "--words", "nope"} << 1 << "" << "vezi-cli: no such book: nope\n";
    // Where the rest of the message comes from the system or a library, only its start is matched.
    QTest::newRow("unreadable recording") << QStringList{"score", "/nonexistent/m.wav", "/nonexistent/r.wav"} << 1 << ""
                                          << "vezi-cli: /nonexistent/m.wav: ";
    // %junk is swapped in answers() for a file of a few bytes that is no backup.
    QTest::newRow("database error") << QStringList{"restore", "%junk"} << 1 << "" << "不是vezi的用户资料文件";
    QTest::newRow("spreadsheet error") << QStringList{"import", "--words", "/nonexistent/f.xlsx", "--unit", "u", "--korean",
                                                      "1", "--meaning", "2"}
                                       << 1 << "" << "vezi-cli: ";
    QTest::newRow("package error") << QStringList{"anki-fields", fixture("anki/broken-truncated.apkg")} << 1 << ""
                                   << "文件已损坏";
}

// Each row runs in its own TestHome, and the %junk file is created inside it before the command
// runs.
void TestCliCommandLine::answers()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, outHas);
    QFETCH(QString, errHas);
    test::TestHome home;
    // By reference, so the placeholder is replaced in args itself.
    for (QString &a : args) {
        if (a == u"%junk") {
            a = home.file(QStringLiteral("junk.dat"));
            QFile junk(a);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("junk");
        }
    }
    const Result r = runCli(args);
    // On a wrong code the message prints the code and both streams.
    QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + u'\n' + r.out + r.err));
    if (outHas.isEmpty())
        QCOMPARE(r.out, QString());
    else
        QVERIFY2(r.out.contains(outHas), qPrintable(r.out));
    if (errHas.isEmpty())
        QCOMPARE(r.err, QString());
    else
        QVERIFY2(r.err.contains(errHas), qPrintable(r.err));
    // A usage mistake shows the usage; a failure only says what failed.
    QCOMPARE(r.err.contains(QStringLiteral("usage:")), code == 2);
}

// Every "--option" a synopsis names is one its command reads: its help lists
// it among the options.
void TestCliCommandLine::everyOptionInTheUsageIsAccepted()
{
    // Lines indented by two spaces begin a command's synopsis and deeper ones continue it;
    // unindented lines and the heading naming vezi-cli are skipped.
    const QStringList lines = cli::usage().split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression optionName(QStringLiteral("--[a-z][a-z-]*"));
    QStringList command;
    int checked = 0;
    for (const QString &line : lines) {
        if (!line.startsWith(QStringLiteral("  ")) || line.contains(QStringLiteral("vezi-cli")))
            continue; // the heading
        // Only a line with exactly two leading spaces resets the command; continuation lines keep
        // the one found before.
        if (!line.startsWith(QStringLiteral("   "))) {
            // A command's first line: its words come before the first
            // argument or option.
            command.clear();
            // Words are taken up to the first that does not start lower-case or holds a bar: 'srs
            // due [--date YYYY-MM-DD]' gives 'srs due', and 'export --words|--sentences' gives
            // 'export'.
            for (const QString &word : line.trimmed().split(u' ')) {
                if (word.isEmpty() || !word.at(0).isLower() || word.contains(u'|'))
                    break;
                command << word;
            }
        }
        QVERIFY2(!command.isEmpty(), qPrintable(line));
        const Result help = runCli(command + QStringList{QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        // Options must be listed after the command's own options heading, so a mention in the
        // synopsis alone does not count.
        const qsizetype optionsStart = help.out.indexOf(QStringLiteral("\noptions:\n"));
        QVERIFY2(optionsStart > 0, qPrintable(help.out));
        const QString options = help.out.mid(optionsStart);
        for (auto it = optionName.globalMatch(line); it.hasNext();) {
            const QString option = it.next().captured();
            // Two spaces before and one after match a whole entry, so --out is not satisfied by a
            // longer name such as --output.
            QVERIFY2(options.contains(QStringLiteral("\n  ") + option + u' '),
                     qPrintable(command.join(u' ') + QStringLiteral(": ") + option + u'\n' + help.out));
            ++checked;
        }
    }
    // Fails if the loop found no option at all, as it would if the usage layout stopped matching
    // the rules above.
    QVERIFY(checked > 0);
}

// After "--" a dash starts text, not an option; values also come as --name=value.
void TestCliCommandLine::textAfterDoubleDashIsNoOption()
{
    test::TestHome home;
    const QString text = QStringLiteral("-시작 --끝");
    // After -- the text is taken whole even though its words start with - and --; --code-page=949
    // also tries the = form.
    const Result enc = runCli({"cipher", "encode", "--code-page=949", "--key", "word", "--", text});
    QVERIFY2(enc.code == 0, qPrintable(enc.err));
    const QString stored = enc.out.trimmed();
    // The encoded form is upper-case hex digits only, which the decode below takes as a plain
    // argument.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(stored).hasMatch());
    // Options come before and after the subcommand and in both forms; decoding must return the
    // text exactly, followed by a newline.
    const Result dec = runCli({"cipher", "--key=word", "decode", stored, "--code-page", "949"});
    QVERIFY2(dec.code == 0, qPrintable(dec.err));
    QCOMPARE(dec.out, text + u'\n');
    // Without --, the same text is read as options and refused with code 2.
    QCOMPARE(runCli({"cipher", "encode", "--code-page", "949", "--key", "word", text}).code, 2);
}

// Only commands that build pictures need the GUI application; help does not, even when it names
// build-data.
void TestCliCommandLine::picturesNeedTheGuiApplication_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("gui");
    QTest::newRow("build-data") << QStringList{"build-data", "--content", "c", "--out", "o"} << true;
    QTest::newRow("build-book") << QStringList{"build-book", "--words", "x.tsv"} << true;
    QTest::newRow("books") << QStringList{"books", "--words"} << false;
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("help") << QStringList{"--help", "build-data"} << false;
}

void TestCliCommandLine::picturesNeedTheGuiApplication()
{
    QFETCH(QStringList, args);
    QFETCH(bool, gui);
    // needsGui is decided from the argument list alone.
    QCOMPARE(cli::needsGui(args), gui);
}

QTEST_GUILESS_MAIN(TestCliCommandLine)
#include "tst_CliCommandLine.moc"
