/*
 * Writes word packages with writeApkg from fixed sample lessons and checks them through an
 * external reader script that prints the package as JSON. The first test checks counts, the note
 * type, recordings stored under content-derived names, escaped fields, cards per recording and the
 * deck names built from book, unit and lesson. The second shows that two writes of the same
 * lessons give the same note guids, and that noteGuid differs by book and by item kind. The third
 * expects AnkiError on an unwritable target, with no new file and an existing file left unchanged.
 */
#include "media/anki/AnkiExport.h"
#include "media/anki/AnkiPackage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;
using namespace vezi::anki;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray toneMp3(int hz)
{
    return fileBytes(QStringLiteral(VEZI_TEST_FIXTURES "/anki/src/tone%1.mp3").arg(hz));
}

// Builds a lesson item; an empty byte array means there is no recording in that language.
LessonItem word(const QString &text, const QString &roman, const QString &pos, const QString &meaning,
                const QByteArray &ko = {}, const QByteArray &zh = {})
{
    LessonItem i;
    i.text = text;
    i.romanisation = roman;
    i.partOfSpeech = pos;
    i.meaning = meaning;
    i.soundKorean = ko;
    i.soundChinese = zh;
    return i;
}

// The package as the independent reader sees it.
QJsonObject readBack(const QString &apkg)
{
    QProcess p;
    p.start(QStringLiteral(VEZI_PYTHON3), {QStringLiteral(VEZI_READ_APKG), apkg});
    // Any reader failure returns an empty object, which callers check before using it.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

std::vector<ExportLesson> sampleLessons()
{
    // Two recordings whose bytes are reused across items, so the export can store each one once.
    const QByteArray ko = toneMp3(440);
    const QByteArray zh = toneMp3(660);
    // Each entry is unit, lesson and items. The first lesson holds the same Korean word twice with
    // different meanings, and the second lesson's unit name contains "::".
    return {
        {QStringLiteral("生活"), QStringLiteral("生活第1组"),
         {word(QStringLiteral("사과"), QStringLiteral("sagwa"), QStringLiteral("名"), QStringLiteral("苹果 & <梨>"), ko, zh),
          word(QStringLiteral("물"), QStringLiteral("mul"), QStringLiteral("名"), QStringLiteral("水")),
          word(QStringLiteral("사과"), QStringLiteral("sagwa"), QStringLiteral("名"), QStringLiteral("道歉"), ko)}},
        {QStringLiteral("学校::生活"), QStringLiteral("第2课"),
         {word(QStringLiteral("학교"), QStringLiteral("hakgyo"), QString(), QStringLiteral("学校"), zh, ko)}},
    };
}

} // namespace

class TestAnkiExport : public QObject
{
    Q_OBJECT
private slots:
    void independentReaderSeesWhatWasWritten();
    void guidsStable();
    void unwritableTargetLeavesNothing();
};

void TestAnkiExport::independentReaderSeesWhatWasWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("单词.apkg"));
    const AnkiExportResult r = writeApkg(path, ItemKind::Word, QStringLiteral("用户词库"), sampleLessons());
    // Four items give four notes, and the two distinct recordings give two media files.
    QCOMPARE(r.notes, 4);
    QCOMPARE(r.cards, 7); // the item without a Korean recording has no listening card
    QCOMPARE(r.mediaFiles, 2);

    const QJsonObject pkg = readBack(path);
    QVERIFY(!pkg.isEmpty());
    QCOMPARE(pkg.value("errors").toArray(), QJsonArray());
    // The members are the collection, the media map, then one numbered file per stored recording.
    QCOMPARE(pkg.value("members").toArray(), QJsonArray({"collection.anki2", "media", "0", "1"}));

    const QJsonArray types = pkg.value("notetypes").toArray();
    QCOMPARE(types.size(), 1);
    QCOMPARE(types[0]["name"].toString(), QStringLiteral("vezi 韩语单词"));
    QCOMPARE(types[0]["fields"].toArray().toVariantList(),
             QVariantList({"韩语", "罗马音", "词性", "释义", "韩语录音", "中文录音"}));
    QCOMPARE(types[0]["templates"].toArray().size(), 2);

    // Recordings named by content, stored unchanged.
    const QJsonObject media = pkg.value("media").toObject();
    QCOMPARE(media.size(), 2);
    QStringList shas;
    // media maps each stored name to the SHA-1 of its bytes. Matching the sorted hashes against
    // the source bytes shows the files were stored unchanged.
    for (const QString &name : media.keys()) {
        QVERIFY2(name.startsWith(QStringLiteral("vezi_")) && name.endsWith(QStringLiteral(".mp3")), qPrintable(name));
        shas << media[name]["sha1"].toString();
    }
    shas.sort();
    QStringList expected{QString::fromLatin1(QCryptographicHash::hash(toneMp3(440), QCryptographicHash::Sha1).toHex()),
                         QString::fromLatin1(QCryptographicHash::hash(toneMp3(660), QCryptographicHash::Sha1).toHex())};
    expected.sort();
    QCOMPARE(shas, expected);

    const QJsonArray notes = pkg.value("notes").toArray();
    QCOMPARE(notes.size(), 4);
    const QJsonArray apple = notes[0]["fields"].toArray();
    QCOMPARE(apple[0].toString(), QStringLiteral("사과"));
    QCOMPARE(apple[1].toString(), QStringLiteral("sagwa"));
    QCOMPARE(apple[2].toString(), QStringLiteral("名"));
    // The meaning is HTML-escaped: &, < and > become entities.
    QCOMPARE(apple[3].toString(), QStringLiteral("苹果 &amp; &lt;梨&gt;"));
    QVERIFY(apple[4].toString().startsWith(QStringLiteral("[sound:vezi_")));
    QVERIFY(apple[5].toString().startsWith(QStringLiteral("[sound:vezi_")));
    // The Korean and Chinese recordings are different files.
    QVERIFY(apple[4] != apple[5]);
    QCOMPARE(notes[2]["fields"].toArray().at(4), apple[4]); // same recording, one file
    // The item with no recordings has an empty sound field and a single card.
    QCOMPARE(notes[1]["fields"].toArray().at(4).toString(), QString());
    QCOMPARE(notes[1]["cards"].toArray().size(), 1);
    const QJsonArray cards = notes[0]["cards"].toArray();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards[0]["deck"].toString(), QStringLiteral("用户词库::生活::生活第1组"));
    // A note's second card has ord 1.
    QCOMPARE(cards[1]["ord"].toInt(), 1);
    // A "::" inside a name does not open another level.
    QCOMPARE(notes[3]["cards"].toArray().at(0)["deck"].toString(), QStringLiteral("用户词库::学校:生活::第2课"));
    // Collects every deck name: Default plus each prefix of book::unit::lesson.
    const QStringList decks = [&] {
        QStringList d;
        for (const QJsonValue &v : pkg.value("decks").toObject())
            d << v.toString();
        d.sort();
        return d;
    }();
    QCOMPARE(decks, QStringList({"Default", "用户词库", "用户词库::学校:生活", "用户词库::学校:生活::第2课",
                                 "用户词库::生活", "用户词库::生活::生活第1组"}));
}

void TestAnkiExport::guidsStable()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.apkg"));
    const QString b = dir.filePath(QStringLiteral("b.apkg"));
    writeApkg(a, ItemKind::Word, QStringLiteral("用户词库"), sampleLessons());
    QTest::qWait(5); // other note ids and times
    writeApkg(b, ItemKind::Word, QStringLiteral("用户词库"), sampleLessons());
    auto guids = [](const QJsonObject &pkg) {
        QStringList g;
        for (const QJsonValue &n : pkg.value("notes").toArray())
            g << n["guid"].toString();
        return g;
    };
    const QStringList first = guids(readBack(a));
    QCOMPARE(first.size(), 4);
    // Writing the same lessons again at a different time yields the same guids in the same order.
    QCOMPARE(guids(readBack(b)), first);
    QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), 4); // the repeated word has its own

    // Another book, or sentences, give other notes.
    QVERIFY(noteGuid(ItemKind::Word, QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("사과"), 1)
            != noteGuid(ItemKind::Word, QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("사과"), 1));
    // For the same word and position, changing the book or the item kind changes the guid.
    QVERIFY(noteGuid(ItemKind::Word, QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("사과"), 1)
            != noteGuid(ItemKind::Sentence, QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("사과"), 1));
}

void TestAnkiExport::unwritableTargetLeavesNothing()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so writing must throw and create nothing.
    const QString path = dir.filePath(QStringLiteral("missing-folder/x.apkg"));
    QVERIFY_THROWS_EXCEPTION(AnkiError, writeApkg(path, ItemKind::Sentence, QStringLiteral("书"), sampleLessons()));
    QVERIFY(!QFile::exists(path));
    // An existing package stays as it was when a new one cannot be written.
    const QString existing = dir.filePath(QStringLiteral("old.apkg"));
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The existing file and its folder are made read-only, so the new package cannot replace the
    // file.
    QFile(existing).setPermissions(QFile::ReadOwner);
    QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    bool threw = false;
    try {
        writeApkg(existing, ItemKind::Sentence, QStringLiteral("书"), sampleLessons());
    } catch (const AnkiError &) {
        threw = true;
    }
    // Write permission is restored so QTemporaryDir can remove the folder afterwards.
    QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (threw) // root may write anyway
        QCOMPARE(fileBytes(existing), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestAnkiExport)
#include "tst_AnkiExport.moc"
