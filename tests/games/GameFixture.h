#pragma once

#include "../words/WordFixture.h"
#include "core/AnswerJudge.h"
#include "TestHome.h"
#include "ProgramShell.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "games/WordGames.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "shell/BalloonHint.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <QFile>
#include <QDir>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace vezi::test {

// One word of a generated lesson: the stored word and its meaning.
struct WordPair
{
    QString word;
    QString meaning;
};

// Fills TB_Word with the given words as one lesson (recordings "qw-i").
inline void addPairs(Database &db, const QString &lesson, const QList<WordPair> &pairs)
{
    if (!db.tableExists(QStringLiteral("TB_Word")))
        Schema::createItems(db, ItemKind::Word);
    Transaction tx(db);
    Statement insert(db.handle(), QStringLiteral(
        "INSERT INTO TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Qw, Sound_Chi, Lesson, Unit, Book) "
        "VALUES (?1, '', '', ?2, ?3, NULL, ?4, 'U', 'B')"));
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        insert.bind(1, encipherItemText(test::settings(), ItemKind::Word, pairs[i].word));
        insert.bind(2, encipherItemMeaning(test::settings(), ItemKind::Word, pairs[i].meaning));
        insert.bind(3, QByteArray("qw-") + QByteArray::number(i));
        insert.bind(4, lesson);
        insert.run();
        sqlite3_reset(insert.get());
    }
    tx.commit();
}

#ifdef VEZI_COURSE_WORDS
// Every word of the bundled course's word books (content/books/words/*.tsv,
// columns Book, Unit, Lesson, DanCi, YinBiao, CiXing, CiYi).
inline QList<WordPair> courseWords()
{
    QList<WordPair> out;
    const QDir dir(QStringLiteral(VEZI_COURSE_WORDS));
    for (const QString &name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cols = lines[i].split(u'\t');
            if (cols.size() >= 7)
                out.append({cols[3].trimmed(), cols[6].trimmed()});
        }
    }
    return out;
}

// The `count` longest words and, beside them, the `count` longest meanings
// of the course (longest first): the hardest captions a board can show.
inline QList<WordPair> longestCourseCaptions(int count)
{
    QList<WordPair> all = courseWords();
    QStringList words, meanings;
    for (const WordPair &p : all) {
        words << AnswerJudge::withoutHints(p.word);
        meanings << p.meaning;
    }
    auto longestFirst = [](QStringList list) {
        list.removeDuplicates();
        std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return list;
    };
    words = longestFirst(words);
    meanings = longestFirst(meanings);
    QList<WordPair> out;
    for (int i = 0; i < count && i < words.size() && i < meanings.size(); ++i)
        out.append({words[i], meanings[i]});
    return out;
}
#endif

// The shell of a word game test: a fresh home, virtual audio, the main
// window with the game open, and the word database pointed at a generated
// book.  The game's own Shell derives from it, fills the book and calls
// begin() to load and deal the first board.
template<typename Frame>
struct GameShell : ProgramShell
{
    Frame *frame = nullptr;
    std::unique_ptr<QSignalSpy> sounds;

    // Writes the game's lesson (and `settings`) to the section, builds the
    // shell and opens the game; `prepareForm` runs on the main window before
    // the game opens.
    void open(const QString &section, int code, const QString &lesson,
              const std::function<void(IniFile &)> &settings,
              const std::function<void(MainWindow &)> &prepareForm = {})
    {
        start(QString(), [&](IniFile &ini) {
            ini.writeString(section, QStringLiteral("LessonName"), lesson);
            if (settings)
                settings(ini);
        });
        QVERIFY(form);
        if (prepareForm)
            prepareForm(*form);
        frame = qobject_cast<Frame *>(form->host().openModule(code));
        QVERIFY(frame);
    }

    // Records the feedback sounds, seeds the deals and loads and deals the
    // first board.
    void begin()
    {
        sounds = std::make_unique<QSignalSpy>(frame, &Frame::feedbackPlayed);
        frame->setRandomSeed(42);
        frame->loadLesson();
        frame->dealBoard();
    }

    ~GameShell()
    {
        // The window goes before the balloon hint is hidden.
        form.reset();
    }

    // The word database as the generated book (opening a module points it
    // at the shipped book again).
    Database *pointAtTestBook() const
    {
        Database *db = databases().wordDatabase;
        if (!db)
            return nullptr;
        db->disconnect();
        db->setFileName(home.path() + QStringLiteral("/words.dat"));
        db->setPassword({});
        db->setCreateIfMissing(true);
        return db;
    }

    template<typename T = QWidget>
    T *w(const QString &name) const
    {
        auto *c = frame->template findChild<T *>(name);
        if (!c)
            qWarning("no child %s", qPrintable(name));
        return c;
    }
    // Caption of tile k ("LabText_07").
    QLabel *caption(int k) const { return w<QLabel>(QStringLiteral("LabText_%1").arg(k, 2, 10, QLatin1Char('0'))); }
    // The tile among 1 … tiles whose caption reads `text`, else 0.
    int tileOf(const QString &text, int tiles) const
    {
        for (int k = 1; k <= tiles; ++k)
            if (caption(k)->text() == text)
                return k;
        return 0;
    }
    void click(int k) const { QTest::mouseClick(caption(k), Qt::LeftButton); }
    QStringList soundNames() const
    {
        QStringList out;
        for (const auto &args : *sounds)
            out << args.at(0).toString();
        return out;
    }
};

} // namespace vezi::test
