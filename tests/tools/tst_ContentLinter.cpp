// The textbook linter: the pronunciation romaniser, every kind of problem on
// a small content folder written here, the exception list and the
// lint-content command.
#include "ContentLinter.h"
#include "Romaniser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vezi::tools;

namespace {

// Makes the parent folders first, so a relative path such as words/ceshi.tsv can be written into
// an empty temporary folder. Truncate lets a later call replace a file already written, as
// badExceptionLinesAreReported does with the exception list. A failing QVERIFY here returns from
// this helper only, though the test is still marked failed.
void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// One word book and one sentence book, both named 测试. Their Source paths are the same relative
// paths that Folder::words() and Folder::sentences() write to, so the two places must change
// together.
const QString kCatalogue = QStringLiteral("Kind\tBook\tDBFileName\tSource\n"
                                          "word\t测试\tceshi_c.dat\twords/ceshi.tsv\n"
                                          "sentence\t测试\tceshi_j.dat\tsentences/ceshi.tsv\n");

// 16 words of one lesson (lines 2 … 17), every one clean.
QStringList cleanWordLines()
{
    const QString prefix = QStringLiteral("测试\t测试(一)\t测试(一) 第1课\t");
    QStringList lines{QStringLiteral("Book\tUnit\tLesson\tDanCi\tYinBiao\tCiXing\tCiYi")};
    // Columns DanCi, YinBiao, CiXing, CiYi. 감사합니다 has an empty part of speech, which the clean run
    // accepts. All the meanings differ, so no repeated-meaning report comes from the base data.
    // Sixteen words is one more than the 15 the small-lesson row asks for.
    const char *rows[] = {
        "학교(學校)\thakgyo\t名\t学校",   "한국어\thangugeo\t名\t韩语",   "감사합니다\tgamsahamnida\t\t谢谢",
        "좋다\tjota\t形\t好",             "먹다\tmeokda\t动\t吃",         "책\tchaek\t名\t书",
        "물\tmul\t名\t水",                "친구\tchingu\t名\t朋友",       "가다\tgada\t动\t去",
        "오다\toda\t动\t来",              "크다\tkeuda\t形\t大",          "숙제(를) 하다\tsukje hada\t动\t做作业",
        "여기\tyeogi\t代\t这里",          "많이\tmani\t副\t多",           "하나\thana\t数\t一",
        "한여름\thannyeoreum\t名\t盛夏",
    };
    for (const char *r : rows)
        lines << prefix + QString::fromUtf8(r);
    return lines;
}

QStringList cleanSentenceLines()
{
    return {QStringLiteral("Book\tUnit\tLesson\tJuZi\tJuYi"),
            QStringLiteral("测试\t测试(一)\t测试(一) 第1课\t안녕하세요.\t你好。"),
            QStringLiteral("测试\t测试(一)\t测试(一) 第1课\t학교에 가요?\t你去学校吗？")};
}

// 맛있다 is listed twice, so both of its romanisations are accepted. 한여름's listed form replaces the
// form the rules compute, which is why its clean word row passes.
const QString kExceptions = QStringLiteral("Korean\tRomanisation\tWhy\n"
                                           "한여름\thannyeoreum\tㄴ is added\n"
                                           "맛있다\tmasitda\t[마싣따]\n"
                                           "맛있다\tmaditda\t[마딛따]\n");

// A content folder: the clean books with one line changed (line > 0) or
// added (line 0) in the word or sentence file.
struct Folder
{
    // Each Folder gets its own temporary directory, removed when the Folder goes away, so data
    // rows never see each other's files.
    QTemporaryDir dir;
    QString words() const { return dir.filePath(QStringLiteral("words/ceshi.tsv")); }
    QString sentences() const { return dir.filePath(QStringLiteral("sentences/ceshi.tsv")); }

    // Every file is written newline-terminated. The catalogue can be replaced per row, while the
    // exception list is always kExceptions.
    void write(QStringList wordLines, QStringList sentenceLines, const QString &catalogue = kCatalogue)
    {
        writeText(dir.filePath(QStringLiteral("books.tsv")), catalogue);
        writeText(dir.filePath(QString::fromLatin1(ContentLinter::ExceptionsFile)), kExceptions);
        writeText(words(), wordLines.join(u'\n') + u'\n');
        writeText(sentences(), sentenceLines.join(u'\n') + u'\n');
    }
};

void change(QStringList &lines, int line, const QString &text)
{
    if (line == 0)
        lines << text;
    else
        lines[line - 1] = text;
}

// Only each problem's rendered text is compared, never its other parts.
QStringList problemTexts(const std::vector<ContentLinter::Problem> &problems)
{
    QStringList texts;
    for (const auto &p : problems)
        texts << p.text();
    return texts;
}

} // namespace

class TestContentLinter : public QObject
{
    Q_OBJECT

private slots:
    // Each row's name is the pronunciation rule it covers. The Korean is read as UTF-8, while the
    // expected romanisations are plain ASCII, so Latin-1 suffices.
    void romanisationFollowsThePronunciation_data()
    {
        QTest::addColumn<QString>("korean");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *rule, const char *korean, const char *expected) {
            QTest::newRow(rule) << QString::fromUtf8(korean) << QString::fromLatin1(expected);
        };
        row("plain letters", "사랑", "sarang");
        row("g d b before a vowel, k t p at the end", "감자 밥", "gamja bap");
        row("liaison", "한국어", "hangugeo");
        row("liaison of a double final", "읽어요", "ilgeoyo");
        row("final ㅇ stays", "고양이", "goyangi");
        row("nasalisation ㅂ+ㄴ", "합니다", "hamnida");
        row("nasalisation ㄱ+ㄴ", "작년", "jangnyeon");
        row("nasalisation ㅂ+ㅁ", "십만", "simman");
        row("nasalisation ㅆ+ㄴ", "있는", "inneun");
        row("ㄹ after ㅇ", "종로", "jongno");
        row("ㄹ after ㅁ", "심리", "simni");
        row("ㄹ after ㅂ, then nasal", "협력", "hyeomnyeok");
        row("liquidisation ㄴ+ㄹ", "신라", "silla");
        row("liquidisation ㄹ+ㄴ", "설날", "seollal");
        row("ㄹㄹ is ll", "빨리", "ppalli");
        row("ㄹ r before a vowel, l at the end", "노래 서울", "norae seoul");
        row("aspiration ㅎ+ㄷ", "좋다", "jota");
        row("aspiration ㄱ+ㅎ", "축하", "chuka");
        row("aspiration in a word", "백화점", "baekwajeom");
        row("aspiration ㄶ+ㄷ", "않다", "anta");
        row("aspiration ㅅ+ㅎ", "못하다", "motada");
        row("aspiration ㄺ+ㅎ", "밝히다", "balkida");
        row("ㅎ dropped before a vowel", "좋아요", "joayo");
        row("ㄶ before a vowel", "많이", "mani");
        row("ㅀ before a vowel", "싫어", "sireo");
        row("ㅎ kept after ㄴ", "전화", "jeonhwa");
        row("palatalisation ㅌ+이", "같이", "gachi");
        row("palatalisation ㄷ+이", "굳이", "guji");
        row("palatalisation ㄷ+히", "굳히다", "guchida");
        row("double final ㄺ at the end", "닭", "dak");
        row("double final ㄺ before ㄷ, no tensing", "읽다", "ikda");
        row("double final ㄺ before ㄱ", "읽고", "ilgo");
        row("double final ㄼ", "여덟", "yeodeol");
        row("double final ㅄ", "값", "gap");
        row("double final ㄻ", "삶", "sam");
        row("representative finals", "부엌 옷 낮 꽃 밭 앞", "bueok ot nat kkot bat ap");
        row("no tensing", "학교 식당", "hakgyo sikdang");
        row("ㅢ is ui", "의사 희망", "uisa huimang");
        row("rules stop at a space", "밥 먹어요", "bap meogeoyo");
        row("hints removed", "학교(學校)", "hakgyo");
        row("particle hint removed", "숙제(를) 하다", "sukje hada");
        row("marks left out, ASCII kept", "TV 봐요?", "tv bwayo");
    }
    // Compares the whole string, so extra spaces or capitals fail the row.
    void romanisationFollowsThePronunciation()
    {
        QFETCH(QString, korean);
        QFETCH(QString, expected);
        QCOMPARE(Romaniser::romanise(korean), expected);
    }

    // The base that every failure row alters by a single line. On failure the message lists every
    // problem found.
    void cleanContentPasses()
    {
        Folder f;
        f.write(cleanWordLines(), cleanSentenceLines());
        ContentLinter linter(f.dir.path());
        const QStringList problems = problemTexts(linter.run());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void everyKindOfProblemIsCaught_data()
    {
        QTest::addColumn<bool>("inWords");  // which file is changed
        QTest::addColumn<int>("line");      // 0: added at the end
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "file:line: fragment" with file words or sentences
        QTest::addColumn<QString>("catalogue");

        // p and sp hold the same text. p is used for word rows and sp for sentence rows.
        const QString p = QStringLiteral("测试\t测试(一)\t测试(一) 第1课\t");
        const QString sp = QStringLiteral("测试\t测试(一)\t测试(一) 第1课\t");
        auto row = [&](const char *name, bool inWords, int line, const QString &text, const char *expected,
                       const QString &catalogue = kCatalogue) {
            QTest::newRow(name) << inWords << line << text << QString::fromUtf8(expected) << catalogue;
        };
        // Three prefix columns plus three more make 6 fields against the header's 7.
        row("field count", true, 3, p + QStringLiteral("한국어\thangugeo\t名"),
            "words:3: 6 fields, the header has 7");
        row("spaces at the ends", true, 4, p + QStringLiteral("감사합니다 \tgamsahamnida\t\t谢谢"),
            "words:4: the column DanCi has spaces at its ends");
        row("empty meaning", true, 5, p + QStringLiteral("좋다\tjota\t形\t"),
            "words:5: the column CiYi is empty");
        row("empty romanisation", true, 5, p + QStringLiteral("좋다\t\t形\t好"),
            "words:5: the column YinBiao is empty");
        row("code page 949", true, 6, p + QStringLiteral("먹다学\tmeokda\t动\t吃"),
            "words:6: the column DanCi has characters code page 949 cannot hold: 学");
        row("code page 936", true, 6, p + QStringLiteral("먹다\tmeokda\t动\t吃😀"),
            "words:6: the column CiYi has characters code page 936 cannot hold: 😀");
        row("romanisation as written", true, 6, p + QStringLiteral("백화점\tbaekhwajeom\t名\t百货商店"),
            "words:6: the romanisation \"baekhwajeom\" of 백화점 should be \"baekwajeom\"");
        row("romanisation with a hyphen", true, 6, p + QStringLiteral("먹다\tmeok-da\t动\t吃"),
            "words:6: the romanisation \"meok-da\" of 먹다 should be \"meokda\"");
        row("exception list overrides the rules", true, 17, p + QStringLiteral("한여름\thanyeoreum\t名\t盛夏"),
            "words:17: the romanisation \"hanyeoreum\" of 한여름 should be \"hannyeoreum\"");
        row("traditional gloss", true, 7, p + QStringLiteral("책\tchaek\t名\t書"),
            "words:7: the column CiYi has Traditional characters: \"書\" is \"书\"");
        row("repeated word, first line", true, 0, p + QStringLiteral("학교\thakgyo\t名\t学堂"),
            "words:2: the word 학교 is also on line 18");
        row("repeated word, second line", true, 0, p + QStringLiteral("학교\thakgyo\t名\t学堂"),
            "words:18: the word 학교 is also on line 2");
        row("repeated meaning", true, 8, p + QStringLiteral("물\tmul\t名\t书"),
            "words:7: the meaning \"书\" is also on line 8");
        row("hanja hint that is no reading of its word", true, 2, p + QStringLiteral("학교(學高)\thakgyo\t名\t学校"),
            "words:2: the hanja hint 學高 of 학교 is not a reading of 학교 in the hanja dictionary (it has 學校 學敎)");
        row("part of speech", true, 9, p + QStringLiteral("친구\tchingu\t名词\t朋友"),
            "words:9: the part of speech \"名词\" is not one of 名 动 形 副 代 数 量 感 助");
        // One word in a new lesson 第2课. The next row feeds the same line to check the second
        // problem it causes.
        row("small lesson", true, 0, QStringLiteral("测试\t测试(一)\t测试(一) 第2课\t사람\tsaram\t名\t人"),
            "words:18: the lesson \"测试(一) 第2课\" has too few words (1, at least 15)");
        row("word lesson without sentences", true, 0,
            QStringLiteral("测试\t测试(一)\t测试(一) 第2课\t사람\tsaram\t名\t人"),
            "words:18: the lesson \"测试(一) 第2课\" has no sentences in the sentence book \"测试\"");
        row("sentence lesson without words", false, 0,
            QStringLiteral("测试\t测试(二)\t测试(二) 第1课\t네.\t是。"),
            "sentences:4: the lesson \"测试(二) 第1课\" has no word lesson in the word book \"测试\"");
        // The catalogue names the sentence book 别的 while the rows still say 测试, so the sentence
        // lesson finds no word book to match.
        row("sentence book without word book", false, 0, sp + QStringLiteral("네.\t是。"),
            "sentences:2: the lesson \"测试(一) 第1课\" has no word lesson: there is no word book \"别的\"",
            QStringLiteral("Kind\tBook\tDBFileName\tSource\n"
                           "word\t测试\tceshi_c.dat\twords/ceshi.tsv\n"
                           "sentence\t别的\tceshi_j.dat\tsentences/ceshi.tsv\n"));
        row("sentence end", false, 3, sp + QStringLiteral("학교에 가요\t我去学校。"),
            "sentences:3: the sentence does not end in . ? or !");
        row("traditional translation", false, 3, sp + QStringLiteral("학교에 가요.\t我去學校。"),
            "sentences:3: the column JuYi has Traditional characters");
        row("book name differs", false, 3, QStringLiteral("别的\t测试(一)\t测试(一) 第1课\t네.\t是。"),
            "sentences:3: the book \"别的\" is listed as \"测试\" in books.tsv");
    }
    // The short "words:" or "sentences:" prefix becomes the absolute file path; the anchored
    // patterns replace only the leading token. Matching is by startsWith on any problem, so other
    // problems may appear and only the start of a message has to match.
    void everyKindOfProblemIsCaught()
    {
        QFETCH(bool, inWords);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, catalogue);
        QStringList words = cleanWordLines();
        QStringList sentences = cleanSentenceLines();
        change(inWords ? words : sentences, line, text);
        Folder f;
        f.write(words, sentences, catalogue);
        ContentLinter linter(f.dir.path());
        const QStringList problems = problemTexts(linter.run());
        QString wanted = expected;
        wanted.replace(QRegularExpression(QStringLiteral("^words:")), f.words() + u':');
        wanted.replace(QRegularExpression(QStringLiteral("^sentences:")), f.sentences() + u':');
        bool found = false;
        for (const QString &p : problems)
            found = found || p.startsWith(wanted);
        QVERIFY2(found, qPrintable(QStringLiteral("wanted: %1\ngot:\n%2").arg(wanted, problems.join(u'\n'))));
    }

    // The hanja source points at a file that is never written. Exactly one problem is expected,
    // reported against the words file, so clean content yields nothing else once the dictionary is
    // missing.
    void hanjaHintsNeedTheDictionary()
    {
        Folder f;
        f.write(cleanWordLines(), cleanSentenceLines());
        ContentLinter linter(f.dir.path());
        linter.setHanjaSource(f.dir.filePath(QStringLiteral("no-hanja.txt")));
        const QStringList problems = problemTexts(linter.run());
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].startsWith(f.words() + QStringLiteral(": cannot read the hanja dictionary")),
                 qPrintable(problems[0]));
        QVERIFY(problems[0].endsWith(QStringLiteral("hanja hints were not checked")));
    }

    // Each row asks whether a romanisation is accepted for a Korean text, on the exceptions in
    // kExceptions. The rows cover variants, phrases, case, sentence marks, hints and spacing.
    void exceptionListIsHonoured_data()
    {
        QTest::addColumn<QString>("korean");
        QTest::addColumn<QString>("romanisation");
        QTest::addColumn<bool>("accepted");
        auto row = [](const char *name, const char *korean, const char *roman, bool accepted) {
            QTest::newRow(name) << QString::fromUtf8(korean) << QString::fromUtf8(roman) << accepted;
        };
        row("listed form", "한여름", "hannyeoreum", true);
        row("computed form replaced", "한여름", "hanyeoreum", false);
        row("first of two variants", "맛있다", "masitda", true);
        row("second of two variants", "맛있다", "maditda", true);
        row("neither variant", "맛있다", "madittda", false);
        row("listed word inside a phrase", "한여름 밤", "hannyeoreum bam", true);
        row("computed word inside a phrase", "한여름 밤", "hannyeoreum pam", false);
        row("case is ignored", "학교", "Hakgyo", true);
        row("sentence marks are ignored", "안녕하세요?", "annyeonghaseyo?", true);
        row("hints on both sides", "숙제(를) 하다", "sukje(reul) hada", true);
        row("words keep their spaces", "안녕히 가세요", "annyeonghigaseyo", false);
    }
    // Loads the exceptions on their own rather than through run(). An empty problem list confirms
    // kExceptions is well formed before acceptsRomanisation is asked.
    void exceptionListIsHonoured()
    {
        QFETCH(QString, korean);
        QFETCH(QString, romanisation);
        QFETCH(bool, accepted);
        Folder f;
        f.write(cleanWordLines(), cleanSentenceLines());
        ContentLinter linter(f.dir.path());
        std::vector<ContentLinter::Problem> problems;
        linter.loadExceptions(&problems);
        QVERIFY(problems.empty());
        QCOMPARE(linter.acceptsRomanisation(korean, romanisation), accepted);
    }

    void badExceptionLinesAreReported()
    {
        Folder f;
        f.write(cleanWordLines(), cleanSentenceLines());
        writeText(f.dir.filePath(QString::fromLatin1(ContentLinter::ExceptionsFile)),
              QStringLiteral("Korean\tRomanisation\tWhy\n한여름\thannyeoreum\t\n맛있다\tmasitda\n"));
        ContentLinter linter(f.dir.path());
        const QStringList problems = problemTexts(linter.run());
        const QString file = f.dir.filePath(QString::fromLatin1(ContentLinter::ExceptionsFile));
        QVERIFY2(problems.contains(file + QStringLiteral(":2: the column Why is empty")), qPrintable(problems.join(u'\n')));
        QVERIFY2(problems.contains(file + QStringLiteral(":3: 2 fields, the header has 3")), qPrintable(problems.join(u'\n')));
    }

    // Exit codes of the command: 0 when clean, 1 when problems are found, 2 when the folder holds
    // no books.tsv.
    void commandReportsAndExits_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("clean") << true << true << 0;
        QTest::newRow("problems") << false << true << 1;
        QTest::newRow("no books.tsv") << true << false << 2;
    }
    void commandReportsAndExits()
    {
        QFETCH(bool, clean);
        QFETCH(bool, folderExists);
        QFETCH(int, exitCode);
        Folder f;
        QStringList words = cleanWordLines();
        if (!clean)
            change(words, 6, QStringLiteral("测试\t测试(一)\t测试(一) 第1课\t먹다\tmeokta\t动\t吃"));
        f.write(words, cleanSentenceLines());
        QProcess cli;
        // VEZI_CLI is the command's path, supplied by the build, not defined in this file.
        cli.start(QStringLiteral(VEZI_CLI),
                  {QStringLiteral("lint-content"), folderExists ? f.dir.path() : f.dir.filePath(QStringLiteral("none"))});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), exitCode);
        // Standard output carries one line per problem, and the problem count goes to standard
        // error. The clean and missing-folder runs must print nothing to standard output.
        const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (exitCode == 1) {
            QCOMPARE(out.size(), 1);
            QVERIFY(out[0].startsWith(f.words() + QStringLiteral(":6: the romanisation \"meokta\"")));
            QVERIFY(cli.readAllStandardError().contains("1 problem(s)"));
        } else {
            QVERIFY(out.isEmpty());
        }
    }
};

// A test main without a GUI application. The moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestContentLinter)
#include "tst_ContentLinter.moc"
