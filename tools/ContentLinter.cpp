/*
 * Lints the textbook sources without building them. run() loads the romanisation exceptions, reads
 * books.tsv, and reads and checks each listed book. It then checks all gathered hanja hints
 * against the dictionary in one batch and compares each sentence book's lessons with its word
 * book's. Every finding is a Problem; run() sorts them by file (catalogue, exceptions, then books
 * in catalogue order) and then by line. State is shared across the linter: m_exceptions from
 * loadExceptions feeds acceptsRomanisation, checkWordRows fills m_hints for checkHanjaHints, and
 * the OpenCC handle is opened on first use and kept until destruction.
 */
#include "ContentLinter.h"

#include "HanjaSource.h"
#include "Romaniser.h"
#include "data/Cipher.h"
#include "data/hanja/HanjaChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>

#include <opencc/opencc.h>

namespace vezi::tools {

namespace {

// The labels a CiXing value must match. checkWordRows accepts an empty CiXing but reports any
// other text not in this list.
const QStringList &partsOfSpeech()
{
    static const QStringList parts{QStringLiteral("名"), QStringLiteral("动"), QStringLiteral("形"),
                                   QStringLiteral("副"), QStringLiteral("代"), QStringLiteral("数"),
                                   QStringLiteral("量"), QStringLiteral("感"), QStringLiteral("助")};
    return parts;
}

// Columns stored in the Korean code page (949) and in the Chinese one (936).
const QStringList &koreanColumns()
{
    static const QStringList columns{QStringLiteral("DanCi"), QStringLiteral("YinBiao"),
                                     QStringLiteral("JuZi")};
    return columns;
}

// Values of these columns are also run through simplified() in checkBook to find Traditional
// characters.
const QStringList &chineseColumns()
{
    static const QStringList columns{QStringLiteral("Book"), QStringLiteral("Unit"), QStringLiteral("Lesson"),
                                     QStringLiteral("CiXing"), QStringLiteral("CiYi"), QStringLiteral("JuYi")};
    return columns;
}

// The characters of text that the code page cannot hold, each once.
QString unrepresentable(const QString &text, Cipher::CodePage page)
{
    // If a round trip through the code page returns the same text, every character fits. The
    // slower scan below runs only when something is lost.
    if (Cipher::fromCodePage(Cipher::toCodePage(text, page), page) == text)
        return {};
    QString bad;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is tested as one character, since testing its halves alone would report
        // broken halves instead of the real character.
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, len);
        i += len - 1;
        // Each failing character is added once, so text holding the same unfit character three
        // times yields it a single time.
        if (!bad.contains(c) && Cipher::fromCodePage(Cipher::toCodePage(c, page), page) != c)
            bad += c;
    }
    return bad;
}

// The bracketed hints of a text, in order ("사과(沙果)" -> "(沙果)").
QString hintsOf(const QString &text)
{
    // Either bracket style may open or close a hint, so a hint mixing ASCII and full-width
    // brackets still matches. All matches are concatenated, so two hints come back as one string,
    // in order.
    static const QRegularExpression hints(QStringLiteral("[(（][^)）]*[)）]"));
    QString all;
    for (auto it = hints.globalMatch(text); it.hasNext();)
        all += it.next().captured();
    return all;
}

// Joins line numbers for messages; {9, 12} gives "9, 12".
QString lineList(const std::vector<int> &lines)
{
    QStringList parts;
    for (int l : lines)
        parts << QString::number(l);
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString ContentLinter::Problem::text() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(file, message);
}

struct ContentLinter::OpenCc
{
    // opencc_open reports failure as (opencc_t)-1, so that value means "no handle". It is the one
    // value the destructor does not close.
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    // Set once an open has been attempted, so a missing OpenCC setup is tried only once per
    // linter, not once per value.
    bool tried = false;
    ~OpenCc()
    {
        if (handle != reinterpret_cast<opencc_t>(-1))
            opencc_close(handle);
    }
    bool ready() const { return handle != reinterpret_cast<opencc_t>(-1); }
};

struct ContentLinter::Table
{
    struct Row
    {
        // Physical line in the file, counted from 1 over all lines, blank and comment lines
        // included, so messages point at the real line.
        int line = 0;
        QStringList fields;
    };
    QString path;
    QStringList header;
    std::vector<Row> rows;

    // Looks the column up by name in the header. A column the header lacks gives an empty string
    // instead of failing.
    QString value(const Row &row, const QString &column) const
    {
        const qsizetype i = header.indexOf(column);
        return i < 0 ? QString() : row.fields.value(i);
    }
};

struct ContentLinter::Book
{
    int catalogueLine = 0;
    bool words = true;
    QString name;
    QString path;
    // True only when readTable succeeded; the lesson comparisons in run() skip books that are not
    // loaded.
    bool loaded = false;
    Table table;
    // Lessons in order of their first line, with that line and their unit.
    std::vector<QString> lessons;
    // lessonLine doubles as the set of known lessons. lessonUnit keeps the unit of each lesson's
    // first row only.
    QHash<QString, int> lessonLine;
    QHash<QString, QString> lessonUnit;
};

// OpenCC is not opened here; simplified() opens it on its first call.
ContentLinter::ContentLinter(QString booksDir)
    : m_dir(std::move(booksDir))
    , m_hanjaSource(HanjaSource::defaultPath())
    , m_openCc(std::make_unique<OpenCc>())
{
}

ContentLinter::~ContentLinter() = default;

QString ContentLinter::simplified(const QString &chinese)
{
    // Tries the bare configuration name first, then the system folder. Either way tried stays set,
    // so a failed open is never retried.
    if (!m_openCc->tried) {
        m_openCc->tried = true;
        m_openCc->handle = opencc_open("t2s.json");
        if (!m_openCc->ready())
            m_openCc->handle = opencc_open("/usr/share/opencc/t2s.json");
    }
    // Without OpenCC every text comes back unchanged, so checkBook finds no Traditional characters
    // and instead adds its own problem saying they were not checked.
    if (!m_openCc->ready() || chinese.isEmpty())
        return chinese;
    const QByteArray utf8 = chinese.toUtf8();
    char *converted = opencc_convert_utf8(m_openCc->handle, utf8.constData(), size_t(utf8.size()));
    // A null conversion result also falls back to the original text, so a failed conversion is
    // never reported as a difference.
    if (!converted)
        return chinese;
    const QString result = QString::fromUtf8(converted);
    // The buffer belongs to OpenCC and is released with OpenCC's own free function once it has
    // been copied into the QString.
    opencc_convert_utf8_free(converted);
    return result;
}

bool ContentLinter::readTable(const QString &path, const QStringList &columns, Table *table,
                              std::vector<Problem> *problems)
{
    // The table is reset first, so a reused Table never keeps the header or rows of an earlier
    // file.
    table->path = path;
    table->header.clear();
    table->rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems->push_back({path, 0, QStringLiteral("cannot read: ") + file.errorString()});
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The mark is reported, then removed along with every other U+FEFF, so the file is still read
    // normally.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        problems->push_back({path, 1, QStringLiteral("the file starts with a byte-order mark")});
    const QStringList lines = QString::fromUtf8(bytes).remove(QChar(0xFEFF)).split(u'\n');
    int lineNo = 0;
    bool reportedCr = false;
    for (QString line : lines) {
        ++lineNo;
        // Every line loses its "\r", but only the first such line is reported, to avoid one
        // problem per line in a file saved with Windows line ends.
        if (line.endsWith(u'\r')) {
            line.chop(1);
            if (!reportedCr)
                problems->push_back({path, lineNo, QStringLiteral("Windows line ends (use Unix line ends)")});
            reportedCr = true;
        }
        // Blank lines and lines starting with "#" are skipped but still counted, so the first
        // remaining line becomes the header.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (table->header.isEmpty()) {
            table->header = fields;
            for (const QString &c : columns) {
                // Reading stops at the first missing required column, because every later check
                // looks these columns up by name.
                if (!fields.contains(c)) {
                    problems->push_back({path, lineNo, QStringLiteral("the header lacks the column ") + c});
                    return false;
                }
            }
            continue;
        }
        // A row with the wrong number of fields is reported and dropped, so later checks only see
        // rows whose fields line up with the header.
        if (fields.size() != table->header.size()) {
            problems->push_back({path, lineNo, QStringLiteral("%1 fields, the header has %2")
                                                   .arg(fields.size()).arg(table->header.size())});
            continue;
        }
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Spaces at a field's ends are reported, but the row is kept; the checks trim values
            // themselves.
            if (fields[i] != fields[i].trimmed())
                problems->push_back({path, lineNo, QStringLiteral("the column %1 has spaces at its ends")
                                                       .arg(table->header[i])});
        }
        table->rows.push_back({lineNo, fields});
    }
    // A file with no header line at all (only blank or comment lines) counts as empty and fails.
    if (table->header.isEmpty()) {
        problems->push_back({path, 0, QStringLiteral("the file is empty")});
        return false;
    }
    return true;
}

void ContentLinter::loadExceptions(std::vector<Problem> *problems)
{
    // Cleared first, so calling this again, as run() does, never mixes in forms from an earlier
    // read.
    m_exceptions.clear();
    const QString path = QDir(m_dir).filePath(QString::fromLatin1(ExceptionsFile));
    // A missing exceptions file is not a problem: the list stays empty and every word is judged by
    // Romaniser alone.
    if (!QFileInfo::exists(path))
        return;
    Table table;
    const QString korean = QStringLiteral("Korean");
    const QString roman = QStringLiteral("Romanisation");
    const QString why = QStringLiteral("Why");
    if (!readTable(path, {korean, roman, why}, &table, problems))
        return;
    for (const auto &row : table.rows) {
        bool complete = true;
        for (const QString &c : {korean, roman, why}) {
            if (table.value(row, c).trimmed().isEmpty()) {
                problems->push_back({path, row.line, QStringLiteral("the column %1 is empty").arg(c)});
                complete = false;
            }
        }
        // Rows with an empty column are reported and skipped, so an incomplete row never becomes
        // an accepted form.
        if (!complete)
            continue;
        // The key has its hints removed and the form is normalised, matching how
        // acceptsRomanisation prepares its inputs. Each repeat of a form already listed for the
        // word is reported.
        const QString word = Romaniser::withoutHints(table.value(row, korean));
        const QString form = Romaniser::normalised(table.value(row, roman));
        QStringList &forms = m_exceptions[word];
        if (forms.contains(form))
            problems->push_back({path, row.line, QStringLiteral("%1 is listed twice for %2").arg(form, word)});
        else
            forms << form;
    }
}

bool ContentLinter::acceptsRomanisation(const QString &korean, const QString &romanisation) const
{
    const QString text = Romaniser::withoutHints(korean);
    // A hint in the romanisation ("sukje(reul) hada") mirrors one in the
    // Korean and is left out like it.
    const QString given = Romaniser::normalised(Romaniser::withoutHints(romanisation));
    // An entry for the whole text decides alone: only its listed forms are accepted, even when a
    // word-by-word reading would also fit.
    const auto whole = m_exceptions.constFind(text);
    if (whole != m_exceptions.constEnd())
        return whole->contains(given);
    QStringList words;
    // A word with no exception entry and an empty computed romanisation is dropped, so it needs no
    // counterpart in the romanisation.
    for (const QString &w : text.split(u' ', Qt::SkipEmptyParts))
        if (m_exceptions.contains(w) || !Romaniser::romaniseWord(w).isEmpty())
            words << w;
    const QStringList givenWords = given.split(u' ', Qt::SkipEmptyParts);
    // The romanisation must have exactly one word per kept Korean word. Two kept Korean words
    // against a three-word romanisation fail here, before any word is compared.
    if (givenWords.size() != words.size())
        return false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto listed = m_exceptions.constFind(words[i]);
        // A word with an exception entry accepts only its listed forms; any other word must equal
        // its computed romanisation exactly.
        if (listed != m_exceptions.constEnd() ? !listed->contains(givenWords[i])
                                              : Romaniser::romaniseWord(words[i]) != givenWords[i])
            return false;
    }
    return true;
}

std::vector<ContentLinter::Problem> ContentLinter::run()
{
    std::vector<Problem> problems;
    // The Source column of books.tsv is taken relative to this same folder.
    const QString cataloguePath = QDir(m_dir).filePath(QStringLiteral("books.tsv"));
    // Exceptions are loaded first because checkWordRows tests every romanisation against them.
    loadExceptions(&problems);

    Table catalogue;
    std::vector<Book> books;
    const QStringList catalogueColumns{QStringLiteral("Kind"), QStringLiteral("Book"),
                                       QStringLiteral("DBFileName"), QStringLiteral("Source")};
    if (readTable(cataloguePath, catalogueColumns, &catalogue, &problems)) {
        for (const auto &row : catalogue.rows) {
            bool complete = true;
            for (const QString &c : catalogueColumns) {
                if (catalogue.value(row, c).trimmed().isEmpty()) {
                    problems.push_back({cataloguePath, row.line, QStringLiteral("the column %1 is empty").arg(c)});
                    complete = false;
                }
            }
            const QString kind = catalogue.value(row, QStringLiteral("Kind")).trimmed();
            // The Kind check runs only on complete rows, so an empty Kind is reported once, as
            // empty.
            if (complete && kind != u"word" && kind != u"sentence") {
                problems.push_back({cataloguePath, row.line, QStringLiteral("Kind must be word or sentence")});
                complete = false;
            }
            if (!complete)
                continue;
            Book book;
            book.catalogueLine = row.line;
            book.words = kind == u"word";
            book.name = catalogue.value(row, QStringLiteral("Book")).trimmed();
            book.path = QDir(m_dir).filePath(catalogue.value(row, QStringLiteral("Source")).trimmed());
            // A listed book whose file does not exist is reported at its catalogue line and left
            // out of every later check.
            if (!QFileInfo(book.path).isFile()) {
                problems.push_back({cataloguePath, row.line, QStringLiteral("no such file: ") + book.path});
                continue;
            }
            books.push_back(std::move(book));
        }
    }

    // checkWordRows refills m_hints during this run. checkHanjaHints runs only after all books, so
    // the dictionary is read once for all of them.
    m_hints.clear();
    for (Book &book : books)
        checkBook(book, &problems);
    checkHanjaHints(&problems);

    // Sentence lessons follow the lessons of the word book of the same name.
    for (const Book &sentences : books) {
        if (sentences.words || !sentences.loaded)
            continue;
        const Book *words = nullptr;
        // If several loaded word books share the name, the last one in catalogue order is the one
        // compared.
        for (const Book &b : books)
            if (b.words && b.name == sentences.name && b.loaded)
                words = &b;
        // Each sentence lesson is reported at its first line, for the first case that applies: no
        // word book, lesson missing from the word book, or a different unit.
        for (const QString &lesson : sentences.lessons) {
            const int line = sentences.lessonLine.value(lesson);
            if (!words) {
                problems.push_back({sentences.path, line,
                                    QStringLiteral("the lesson \"%1\" has no word lesson: there is no word book \"%2\"")
                                        .arg(lesson, sentences.name)});
            } else if (!words->lessonLine.contains(lesson)) {
                problems.push_back({sentences.path, line,
                                    QStringLiteral("the lesson \"%1\" has no word lesson in the word book \"%2\"")
                                        .arg(lesson, sentences.name)});
            } else if (words->lessonUnit.value(lesson) != sentences.lessonUnit.value(lesson)) {
                problems.push_back({sentences.path, line,
                                    QStringLiteral("the lesson \"%1\" is in the unit \"%2\" here but in \"%3\" in the word book")
                                        .arg(lesson, sentences.lessonUnit.value(lesson), words->lessonUnit.value(lesson))});
            }
        }
        if (!words)
            continue;
        // The reverse check: every lesson of the matched word book needs sentences, and a missing
        // one is reported at the word lesson's first line.
        for (const QString &lesson : words->lessons) {
            if (!sentences.lessonLine.contains(lesson))
                problems.push_back({words->path, words->lessonLine.value(lesson),
                                    QStringLiteral("the lesson \"%1\" has no sentences in the sentence book \"%2\" (%3)")
                                        .arg(lesson, sentences.name, QFileInfo(sentences.path).fileName())});
        }
    }

    // Files in the order they were first read, lines in order within each.
    QStringList order{cataloguePath, QDir(m_dir).filePath(QString::fromLatin1(ExceptionsFile))};
    for (const Book &b : books)
        if (!order.contains(b.path))
            order << b.path;
    // The sort is stable, so problems on the same line keep the order they were found in. Line-0
    // problems come first within their file.
    std::stable_sort(problems.begin(), problems.end(), [&order](const Problem &a, const Problem &b) {
        const qsizetype ia = order.indexOf(a.file);
        const qsizetype ib = order.indexOf(b.file);
        return ia != ib ? ia < ib : a.line < b.line;
    });
    return problems;
}

void ContentLinter::checkBook(Book &book, std::vector<Problem> *problems)
{
    // Book, Unit and Lesson are required in both kinds; the other columns depend on whether the
    // book holds words or sentences.
    QStringList columns{QStringLiteral("Book"), QStringLiteral("Unit"), QStringLiteral("Lesson")};
    if (book.words)
        columns << QStringLiteral("DanCi") << QStringLiteral("YinBiao") << QStringLiteral("CiXing")
                << QStringLiteral("CiYi");
    else
        columns << QStringLiteral("JuZi") << QStringLiteral("JuYi");
    // A book that cannot be read stays not loaded, which keeps it out of the lesson comparisons in
    // run().
    if (!readTable(book.path, columns, &book.table, problems))
        return;
    book.loaded = true;
    const Table &t = book.table;

    for (const auto &row : t.rows) {
        for (const QString &c : columns) {
            const QString value = t.value(row, c);
            if (value.trimmed().isEmpty()) {
                // CiXing may be empty; every other required column must hold text.
                if (c != u"CiXing")
                    problems->push_back({t.path, row.line, QStringLiteral("the column %1 is empty").arg(c)});
                continue;
            }
            if (koreanColumns().contains(c)) {
                const QString bad = unrepresentable(value, Cipher::CodePage::Korean);
                if (!bad.isEmpty())
                    problems->push_back({t.path, row.line, QStringLiteral("the column %1 has characters code page 949 cannot hold: %2")
                                                               .arg(c, bad)});
            }
            if (chineseColumns().contains(c)) {
                const QString bad = unrepresentable(value, Cipher::CodePage::Chinese);
                if (!bad.isEmpty())
                    problems->push_back({t.path, row.line, QStringLiteral("the column %1 has characters code page 936 cannot hold: %2")
                                                               .arg(c, bad)});
                // simplified() returns the value unchanged when OpenCC is missing, so nothing is
                // reported here in that case.
                const QString simple = simplified(value);
                if (simple != value)
                    problems->push_back({t.path, row.line, QStringLiteral("the column %1 has Traditional characters: \"%2\" is \"%3\" in Simplified")
                                                               .arg(c, value, simple)});
            }
        }
        const QString name = t.value(row, QStringLiteral("Book")).trimmed();
        // Rows must name the book the catalogue gives. An empty Book was already reported as empty
        // and is not compared.
        if (!name.isEmpty() && name != book.name)
            problems->push_back({t.path, row.line, QStringLiteral("the book \"%1\" is listed as \"%2\" in books.tsv")
                                                       .arg(name, book.name)});
        const QString lesson = t.value(row, QStringLiteral("Lesson")).trimmed();
        // Only a lesson's first row records it, so lessons keeps the order of first appearance and
        // lessonUnit keeps that row's unit.
        if (!lesson.isEmpty() && !book.lessonLine.contains(lesson)) {
            book.lessons.push_back(lesson);
            book.lessonLine.insert(lesson, row.line);
            book.lessonUnit.insert(lesson, t.value(row, QStringLiteral("Unit")).trimmed());
        }
    }
    if (!m_openCc->ready())
        problems->push_back({t.path, 0, QStringLiteral("OpenCC (t2s.json) could not be opened: Traditional characters were not checked")});

    if (book.words)
        checkWordRows(book, problems);
    else
        checkSentenceRows(book, problems);
}

void ContentLinter::checkWordRows(Book &book, std::vector<Problem> *problems)
{
    const Table &t = book.table;
    // Repeated words in the book (after the hints are removed): a word may
    // come back in another sense only with a different hint of its own.
    std::map<QString, std::vector<const Table::Row *>> byWord;
    // lessonSize counts every row of a lesson, including rows whose word is empty.
    QHash<QString, int> lessonSize;
    QHash<QString, std::map<QString, std::vector<int>>> meaningsByLesson;
    for (const auto &row : t.rows) {
        const QString word = t.value(row, QStringLiteral("DanCi")).trimmed();
        const QString lesson = t.value(row, QStringLiteral("Lesson")).trimmed();
        const QString meaning = t.value(row, QStringLiteral("CiYi")).trimmed();
        const QString yinBiao = t.value(row, QStringLiteral("YinBiao")).trimmed();
        const QString pos = t.value(row, QStringLiteral("CiXing")).trimmed();
        ++lessonSize[lesson];
        if (!word.isEmpty())
            byWord[Romaniser::withoutHints(word)].push_back(&row);
        // Words with a hint are queued for checkHanjaHints, which runs after every book has been
        // read.
        if (!HanjaChoice::wordForm(word).hint.isEmpty())
            m_hints.push_back({t.path, row.line, word});
        if (!meaning.isEmpty())
            meaningsByLesson[lesson][meaning].push_back(row.line);
        if (!pos.isEmpty() && !partsOfSpeech().contains(pos))
            problems->push_back({t.path, row.line, QStringLiteral("the part of speech \"%1\" is not one of %2")
                                                       .arg(pos, partsOfSpeech().join(u' '))});
        // An empty word or romanisation was already reported as empty, so only filled pairs are
        // compared.
        if (!word.isEmpty() && !yinBiao.isEmpty() && !acceptsRomanisation(word, yinBiao)) {
            const QString text = Romaniser::withoutHints(word);
            QString expected;
            // The expected text follows acceptsRomanisation. Whole-text forms are shown as
            // alternatives, e.g. "a" or "b". Otherwise each word shows its listed forms joined by
            // "/" or its computed romanisation.
            if (m_exceptions.contains(text)) {
                expected = m_exceptions.value(text).join(QStringLiteral("\" or \""));
            } else {
                QStringList parts;
                for (const QString &w : text.split(u' ', Qt::SkipEmptyParts)) {
                    const QString r = m_exceptions.contains(w) ? m_exceptions.value(w).join(u'/')
                                                               : Romaniser::romaniseWord(w);
                    if (!r.isEmpty())
                        parts << r;
                }
                expected = parts.join(u' ');
            }
            problems->push_back({t.path, row.line, QStringLiteral("the romanisation \"%1\" of %2 should be \"%3\" as pronounced")
                                                       .arg(yinBiao, word, expected)});
        }
    }
    for (const auto &[word, rows] : byWord) {
        if (rows.size() < 2)
            continue;
        for (const Table::Row *row : rows) {
            const QString hints = hintsOf(t.value(*row, QStringLiteral("DanCi")));
            std::vector<int> others;
            for (const Table::Row *other : rows) {
                const QString otherHints = hintsOf(t.value(*other, QStringLiteral("DanCi")));
                const bool otherSense = !hints.isEmpty() && !otherHints.isEmpty() && hints != otherHints;
                if (other != row && !otherSense)
                    others.push_back(other->line);
            }
            if (!others.empty())
                problems->push_back({t.path, row->line, QStringLiteral("the word %1 is also on line %2 of this book")
                                                            .arg(word, lineList(others))});
        }
    }
    for (const QString &lesson : book.lessons) {
        const int size = lessonSize.value(lesson);
        // A lesson with fewer than MinWordsPerLesson rows is reported at its first line; 12 rows
        // gives "(12, at least 15)".
        if (size < MinWordsPerLesson)
            problems->push_back({t.path, book.lessonLine.value(lesson),
                                 QStringLiteral("the lesson \"%1\" has too few words (%2, at least %3)")
                                     .arg(lesson).arg(size).arg(MinWordsPerLesson)});
        for (const auto &[meaning, lines] : meaningsByLesson.value(lesson)) {
            if (lines.size() < 2)
                continue;
            for (int line : lines) {
                std::vector<int> others;
                std::copy_if(lines.begin(), lines.end(), std::back_inserter(others),
                             [line](int l) { return l != line; });
                problems->push_back({t.path, line, QStringLiteral("the meaning \"%1\" is also on line %2 of this lesson")
                                                       .arg(meaning, lineList(others))});
            }
        }
    }
}

void ContentLinter::checkHanjaHints(std::vector<Problem> *problems)
{
    // Without any hinted word the dictionary is never opened.
    if (m_hints.empty())
        return;
    // The keys of all hinted words are collected first, so the dictionary is searched in a single
    // readingsOf call.
    QSet<QString> keys;
    for (const HintUse &use : m_hints)
        for (const QString &key : HanjaChoice::lookupKeys(HanjaChoice::wordForm(use.word).hangul))
            keys.insert(key);
    QHash<QString, QStringList> readings;
    QString error;
    if (!HanjaSource::readingsOf(m_hanjaSource, keys, &readings, &error)) {
        problems->push_back({m_hints.front().path, 0, error + QStringLiteral(": hanja hints were not checked")});
        return;
    }
    for (const HintUse &use : m_hints) {
        const HanjaChoice::WordForm form = HanjaChoice::wordForm(use.word);
        // The hint is put in NFC before comparing it with the readings, so differently composed
        // forms of the same characters still match.
        const QString hint = form.hint.normalized(QString::NormalizationForm_C);
        QStringList known;
        for (const QString &key : HanjaChoice::lookupKeys(form.hangul))
            known += readings.value(key);
        if (known.contains(hint))
            continue;
        QString message = QStringLiteral("the hanja hint %1 of %2 is not a reading of %2 in the hanja dictionary")
                              .arg(form.hint, form.hangul);
        // Only the first eight known readings are listed, to keep the message short.
        if (!known.isEmpty())
            message += QStringLiteral(" (it has %1)").arg(known.mid(0, 8).join(u' '));
        problems->push_back({use.path, use.line, message});
    }
}

void ContentLinter::checkSentenceRows(Book &book, std::vector<Problem> *problems)
{
    const Table &t = book.table;
    for (const auto &row : t.rows) {
        const QString sentence = t.value(row, QStringLiteral("JuZi")).trimmed();
        if (sentence.isEmpty())
            continue;
        // The sentence is trimmed first, so trailing spaces do not hide the mark. Only the ASCII
        // marks . ? ! are accepted.
        const QChar end = sentence.back();
        if (end != u'.' && end != u'?' && end != u'!')
            problems->push_back({t.path, row.line, QStringLiteral("the sentence does not end in . ? or !")});
    }
}

} // namespace vezi::tools
