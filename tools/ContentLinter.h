#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vezi::tools {

// Checks the textbook sources (a folder holding books.tsv, the word and
// sentence books it lists and romanisation-exceptions.tsv) for what the data
// builder lets through but a learner should not see: damaged lines, text
// the stored code pages cannot hold, romanisations that disagree with the
// pronunciation, Traditional characters in Chinese glosses, repeated words
// and meanings, thin lessons, sentence lessons without their word lesson,
// sentences without an end mark, unknown parts of speech and hanja hints
// (학교(學校)) that are no reading of their word in the hanja dictionary.
class ContentLinter
{
public:
    struct Problem
    {
        QString file; // the path as the linter opened it
        int line = 0; // 1-based; 0 for the file as a whole
        QString message;
        // "FILE:LINE: message" (no line number when line is 0)
        QString text() const;
    };

    static constexpr int MinWordsPerLesson = 15;
    static constexpr const char *ExceptionsFile = "romanisation-exceptions.tsv";

    explicit ContentLinter(QString booksDir);
    ~ContentLinter();

    // The hanja dictionary hints are checked against (HanjaSource); the
    // system's libhangul one unless set.
    void setHanjaSource(const QString &path) { m_hanjaSource = path; }

    // Checks everything; the problems in file order, books in catalogue order.
    std::vector<Problem> run();

    // The romanisations accepted for a Korean text (hints removed): the
    // forms the exception list gives for the whole text, else, word by word,
    // the listed forms of a word or the computed one.  Valid after run(), or
    // after loadExceptions().
    bool acceptsRomanisation(const QString &korean, const QString &romanisation) const;
    // Reads the exception list (Korean, Romanisation, Why); problems in it
    // are added to *problems.  A missing file is an empty list.
    void loadExceptions(std::vector<Problem> *problems);

    // The Traditional characters of a Chinese text made Simplified (OpenCC
    // t2s); the text itself when it has none or OpenCC is not available.
    QString simplified(const QString &chinese);

private:
    struct Book;
    struct Table;

    bool readTable(const QString &path, const QStringList &columns, Table *table,
                   std::vector<Problem> *problems);
    void checkBook(Book &book, std::vector<Problem> *problems);
    void checkWordRows(Book &book, std::vector<Problem> *problems);
    void checkSentenceRows(Book &book, std::vector<Problem> *problems);
    void checkHanjaHints(std::vector<Problem> *problems);

    QString m_dir;
    QHash<QString, QStringList> m_exceptions; // Korean -> accepted forms
    QString m_hanjaSource;
    // The words with a hanja hint, gathered while the books are read.
    struct HintUse
    {
        QString path;
        int line = 0;
        QString word;
    };
    std::vector<HintUse> m_hints;
    struct OpenCc;
    std::unique_ptr<OpenCc> m_openCc;
};

} // namespace vezi::tools
