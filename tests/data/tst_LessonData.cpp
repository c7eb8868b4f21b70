/*
 * Runs the lesson data code against the shipped data folder and a throwaway learner home.
 * UserFolder::prepare seeds the learner's folder and library, LessonCatalog lists books, units and
 * lessons from the menu and user databases, readLessonItems reads one lesson's items from a book
 * file, and selectBook points MainDatabases at a book's file. initTestCase sets VEZI_SHARE once
 * for the whole case. Each test then makes its own TestHome and runs prepare before opening any
 * database, since prepare is what puts u_Data.dat in the home.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/MainDatabases.h"
#include "data/Secrets.h"
#include "data/SelectBook.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vezi;

// Works on the shipped folder this build produced.
class TestLessonData : public QObject
{
    Q_OBJECT

private:
    // Opens the menu, user, words and sentences connections under their named handles. Member
    // initializers run before the constructor body, so the body can give the menu and user
    // databases their resolved files and the shared database password. The words and sentences
    // connections get neither here.
    struct Opened
    {
        Database menu{QString::fromLatin1(DataFiles::MenuData)};
        Database user{QString::fromLatin1(DataFiles::UserData)};
        Database words{QString::fromLatin1(DataFiles::WordData)};
        Database sentences{QString::fromLatin1(DataFiles::SentenceData)};
        Opened()
        {
            for (auto [db, file] : {std::pair{&menu, DataFiles::MenuFile}, std::pair{&user, DataFiles::UserFile}}) {
                db->setFileName(Paths::resolve(QString::fromLatin1(file)));
                db->setPassword(Secrets::databasePassword(test::settings()));
            }
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // This runs once before every test below, so the setting holds for all of them. The check
        // then stops the whole case when the shipped folder is absent.
        qputenv("VEZI_SHARE", test::shippedDir().toUtf8());
        QVERIFY2(QFile::exists(test::shippedDir() + "/data/m_Data.dat"),
                 "the shipped folder has not been built");
    }

    void userFolderIsSeededOnce()
    {
        test::TestHome home;
        QString error;
        // Prepare must succeed on an empty home and create the three subfolders and the learner's
        // library. On failure it fills error, which the check prints.
        QVERIFY2(UserFolder::prepare(test::settings(), &error), qPrintable(error));
        for (const char *sub : {"data", "Temp", "Backup"})
            QVERIFY(QFileInfo(home.file(sub)).isDir());
        const QString lib = home.file("data/u_Data.dat");
        QVERIFY(QFile::exists(lib));

        Opened data;
        LessonCatalog catalog(data.menu, data.user);
        // A fresh library holds exactly one seeded word unit. For sentences it holds one lesson,
        // named after the seeded unit plus a fixed suffix.
        QCOMPARE(catalog.units(ItemKind::Word, QString::fromUtf8(DataFiles::UserWordBook)),
                 QStringList{UserFolder::seedWordUnit()});
        QCOMPARE(catalog.lessons(ItemKind::Sentence, QString::fromUtf8(DataFiles::UserSentenceBook),
                                 UserFolder::seedSentenceUnit()),
                 QStringList{UserFolder::seedSentenceUnit() + QString::fromUtf8("第1组")});
        // The user connection is closed before the second prepare, so no open handle sits between
        // the two file checks.
        data.user.disconnect();

        // A second start keeps what the learner has.
        const QDateTime before = QFileInfo(lib).lastModified();
        QFile marker(lib);
        const qint64 size = QFileInfo(lib).size();
        // Same size and same modification time show that the second prepare left the existing
        // library as it was rather than seeding it again.
        QVERIFY(UserFolder::prepare(test::settings(), &error));
        QCOMPARE(QFileInfo(lib).size(), size);
        QCOMPARE(QFileInfo(lib).lastModified(), before);
    }

    void catalogueListsBooksUnitsAndLessons()
    {
        test::TestHome home;
        QVERIFY(UserFolder::prepare(test::settings()));
        Opened data;
        LessonCatalog catalog(data.menu, data.user);
        const auto books = catalog.books(ItemKind::Word);
        // At least the default book and the user library are listed. The default book comes first,
        // and the user library comes last with its fixed file name.
        QVERIFY(books.size() >= 2);
        QCOMPARE(books.front().book, DataFiles::defaultBook());
        QCOMPARE(books.back().book, QString::fromUtf8(DataFiles::UserWordBook));
        QCOMPARE(books.back().fileName, QString::fromLatin1(DataFiles::UserFileName));
        const QStringList units = catalog.units(ItemKind::Word, DataFiles::defaultBook());
        QVERIFY(units.contains(DataFiles::defaultUnit()));
        QVERIFY(catalog.lessons(ItemKind::Word, DataFiles::defaultBook(), DataFiles::defaultUnit())
                    .contains(DataFiles::defaultLesson()));
        // An unknown book yields an empty file name rather than a failure.
        QVERIFY(catalog.fileNameOf(ItemKind::Word, "no such book").isEmpty());
    }

    void lessonItemsDecipher()
    {
        test::TestHome home;
        QVERIFY(UserFolder::prepare(test::settings()));
        Opened data;
        LessonCatalog catalog(data.menu, data.user);
        Database book("TestBook");
        // The book's file is found through the catalogue and resolved under data/. It is then
        // opened with the same password as the catalogue.
        book.setFileName(Paths::resolve("data/" + catalog.fileNameOf(ItemKind::Word, DataFiles::defaultBook())));
        book.setPassword(Secrets::databasePassword(test::settings()));
        const auto items = readLessonItems(test::settings(), book, ItemKind::Word, DataFiles::defaultLesson());
        // The default lesson must hold at least fifteen items, each with text, a meaning and two
        // sound clips.
        QVERIFY(items.size() >= 15);
        for (const auto &item : items) {
            QVERIFY(!item.text.isEmpty());
            QVERIFY(!item.meaning.isEmpty());
            // Hangul and Chinese, not hex or mojibake.
            QVERIFY2(item.text.contains(QRegularExpression("[\\x{AC00}-\\x{D7A3}]")), qPrintable(item.text));
            // Both ranges are Unicode blocks: Hangul syllables for the text and CJK unified
            // ideographs for the meaning. One such character in each field is enough.
            QVERIFY2(item.meaning.contains(QRegularExpression("[\\x{4E00}-\\x{9FFF}]")), qPrintable(item.meaning));
            // MP3 data: an ID3 tag or a frame sync.
            for (const QByteArray &sound : {item.soundKorean, item.soundChinese}) {
                QVERIFY(sound.size() > 200);
                // A frame sync is eleven set bits: 0xFF, then a byte whose top three bits are set,
                // as in 0xFB.
                QVERIFY(sound.startsWith("ID3") || (uchar(sound[0]) == 0xFF && (uchar(sound[1]) & 0xE0) == 0xE0));
            }
        }
        // A lesson name with no rows gives an empty list.
        const auto sentences = readLessonItems(test::settings(), book, ItemKind::Word, "no such lesson");
        QVERIFY(sentences.empty());
    }

    void selectBook()
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        QVERIFY(UserFolder::prepare(test::settings()));
        MainDatabases data(test::settings());

        // Both kinds accept the default book without showing any message.
        QVERIFY(vezi::selectBook(test::settings(), data, dialogs, ItemKind::Word, DataFiles::defaultBook()));
        QVERIFY(data.wordDatabase->isConnected()); // words connect at once
        QVERIFY(vezi::selectBook(test::settings(), data, dialogs, ItemKind::Sentence, DataFiles::defaultBook()));
        QVERIFY(!data.sentenceDatabase->isConnected()); // sentences on first use
        const QString sentenceFile = data.sentenceDatabase->fileName();
        QVERIFY(dialogs.shown.isEmpty());

        // A book not in the catalogue: the message, and the database keeps its file.
        QVERIFY(!vezi::selectBook(test::settings(), data, dialogs, ItemKind::Sentence, "missing"));
        // selectBook returns false for a book the catalogue lacks and shows exactly one message,
        // naming the book.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].title, QString::fromUtf8("提示"));
        QCOMPARE(dialogs.shown[0].text, QString::fromUtf8("missing 数据库文件不存在，请重新安装『vezi』软件"));
        QCOMPARE(data.sentenceDatabase->fileName(), sentenceFile);

        // The user library's book opens the learner's own file.
        QVERIFY(vezi::selectBook(test::settings(), data, dialogs, ItemKind::Word, QString::fromUtf8(DataFiles::UserWordBook)));
        // The user library's book resolves into the learner's home, not the shipped folder.
        QCOMPARE(data.wordDatabase->fileName(), home.file("data/u_Data.dat"));
    }
};

QTEST_GUILESS_MAIN(TestLessonData)
#include "tst_LessonData.moc"
