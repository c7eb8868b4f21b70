/*
 * Tests the Anki import chain one layer at a time. Field HTML is turned into plain text, and each
 * package generation is read into a Collection of note types and notes. Notes are prepared into
 * items and written into the user library and review schedule. Along the way it checks
 * field-mapping guesses, failures that must leave the database untouched, media-map parsing, zstd
 * limits and stopping mid-prepare. An import always goes AnkiPackage::open, then readCollection,
 * then AnkiImporter::prepare, then write; the report filled by the last two carries the counts the
 * tests compare.
 */
#include "LibraryFixture.h"
#include "TestHome.h"
#include "media/anki/AnkiCollection.h"
#include "media/anki/AnkiImport.h"
#include "media/anki/AnkiPackage.h"
#include "media/anki/FieldText.h"
#include "media/anki/Zstd.h"
#include "media/AudioFileReader.h"
#include "data/db/Query.h"
#include "data/schedule/ReviewStore.h"
#include "data/library/UserLibrary.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

using namespace vezi;
using namespace vezi::anki;

namespace {

const QString kStubText = QStringLiteral("Please update to the latest Anki version");

QString fixture(const QString &name)
{
    // VEZI_TEST_FIXTURES is a build definition; the Anki fixtures sit in its anki subfolder.
    return QStringLiteral(VEZI_TEST_FIXTURES "/anki/") + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so a comparison against it fails rather
    // than throws.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const NoteType *typeNamed(const Collection &c, const QString &name)
{
    // Returns the first type with that exact name, or nullptr; callers dereference without
    // checking, so a missing type crashes the test.
    for (const NoteType &t : c.noteTypes)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Everything the library holds, as one text: compared before and after a failed import.
QString libraryDump(Database &db)
{
    QString out;
    // Five tables, each ordered by ID so two dumps of the same data are equal text. Sound_Qw is
    // taken by length to keep blobs out of the text.
    for (const char *sql : {"select ID, Unit from TB_cUnit order by ID", "select ID, Unit, Lesson from TB_cLesson order by ID",
                            "select ID, Lesson, DanCi, CiYi, CiXing, length(Sound_Qw) from TB_Word order by ID",
                            "select ID, Unit from TB_jUnit order by ID", "select ID, Lesson, JuZi from TB_Sentence order by ID"}) {
        Query q(&db);
        q.addLine(QString::fromLatin1(sql));
        q.open();
        // Every value of a row, in field order, ends with a bar, and every row ends with a
        // newline.
        for (q.first(); !q.eof(); q.next()) {
            for (const QString &name : q.fieldNames())
                out += q.value(name).toString() + u'|';
            out += u'\n';
        }
        q.close();
    }
    return out;
}

} // namespace

class TestAnkiImport : public QObject
{
    Q_OBJECT
private slots:
    void fieldText_data();
    void fieldText();
    void readsEveryGeneration_data();
    void readsEveryGeneration();
    void importsIntoLibrary_data();
    void importsIntoLibrary();
    void intoOneUnitAndGroup();
    void mappingGuess();
    void brokenPackagesLeaveLibrary_data();
    void brokenPackagesLeaveLibrary();
    void mediaMaps();
    void zstdLimits();
    void stopWhilePreparingWritesNothing();
};

void TestAnkiImport::fieldText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("div") << "<div>사과</div>" << "사과";
    QTest::newRow("entities") << "苹果&nbsp;&amp;&nbsp;苹果树" << "苹果 & 苹果树";
    QTest::newRow("numeric") << "&#44032;&#xAC01;&lt;b&gt;" << "가각<b>";
    // A line break becomes the "; " separator; below, empty blocks and a block holding only a
    // break add nothing.
    QTest::newRow("br to separator") << "<b>학교</b><br>hakgyo" << "학교; hakgyo";
    QTest::newRow("blocks") << "学校<div>school</div><div></div><div><br></div>" << "学校; school";
    QTest::newRow("sound removed") << "물 [sound:water.mp3]" << "물";
    // The cloze keeps its answer and drops the hint after the second double colon.
    QTest::newRow("cloze shown") << "{{c1::사랑::love}}해요" << "사랑해요";
    QTest::newRow("style and script") << "<style>.a{}</style>가<script>x<y</script>" << "가";
    QTest::newRow("comment") << "가<!-- <br> -->나" << "가나";
    QTest::newRow("lone angle") << "a < b" << "a < b";
    // Entities that are unknown, zero or a lone surrogate stay exactly as written.
    QTest::newRow("unknown entity kept") << "&foo; &#0; &#xD800;" << "&foo; &#0; &#xD800;";
    QTest::newRow("spaces collapse") << "  가 \n\t 나  " << "가 나";
}

void TestAnkiImport::fieldText()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(fieldPlainText(html), plain);
}

void TestAnkiImport::readsEveryGeneration_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("generation");
    QTest::newRow("collection.anki2") << "legacy1.apkg" << int(PackageGeneration::Legacy1);
    // Legacy2 and Latest packages carry a stub note for older readers; the checks below prove it
    // is filtered out.
    QTest::newRow("collection.anki21 + stub") << "legacy2.apkg" << int(PackageGeneration::Legacy2);
    QTest::newRow("collection.anki21b + stub") << "latest.apkg" << int(PackageGeneration::Latest);
    QTest::newRow("colpkg") << "latest.colpkg" << int(PackageGeneration::Latest);
}

void TestAnkiImport::readsEveryGeneration()
{
    QFETCH(QString, file);
    QFETCH(int, generation);
    auto package = AnkiPackage::open(fixture(file));
    QCOMPARE(int(package->generation()), generation);
    const Collection col = readCollection(package->collection());

    // The stub's note type and note never show.
    QCOMPARE(col.noteTypes.size(), size_t(2));
    QVERIFY(!typeNamed(col, QStringLiteral("Basic")));
    for (const Note &n : col.notes)
        QVERIFY(!n.fields.join(u' ').contains(kStubText));

    const NoteType *vocab = typeNamed(col, QStringLiteral("韩语词汇"));
    const NoteType *cloze = typeNamed(col, QStringLiteral("Cloze"));
    QVERIFY(vocab && cloze);
    QCOMPARE(vocab->fields, QStringList({"Korean", "Meaning", "POS", "Audio"}));
    // Six notes in the vocabulary type plus one cloze note.
    QCOMPARE(vocab->noteCount, 6);
    QVERIFY(!vocab->cloze);
    QVERIFY(cloze->cloze);
    QCOMPARE(cloze->noteCount, 1);
    QCOMPARE(col.createdSecs, qint64(1700000000));

    const Note &apple = col.notes.front();
    QCOMPARE(apple.guid, QStringLiteral("gApple"));
    QCOMPARE(apple.deck, QStringLiteral("韩语::TOPIK::第1课"));
    QVERIFY(apple.schedule);
    QCOMPARE(apple.schedule->type, 2);
    QCOMPARE(apple.schedule->intervalDays, 12);
    QCOMPARE(apple.schedule->easePermille, 2500);
    QCOMPARE(apple.schedule->lapses, 1);
    // Anki stores seconds: twenty days of 86400 s after the collection's creation.
    QCOMPARE(apple.schedule->lastReview, qint64(1700000000 + 86400 * 20));
    QVERIFY(apple.schedule->stability && qFuzzyCompare(*apple.schedule->stability, 15.2));
    QVERIFY(apple.schedule->difficulty && qFuzzyCompare(*apple.schedule->difficulty, 4.8));
    QCOMPARE(col.notes[5].deck, QStringLiteral("韩语::第2课"));
    // Note 5 has a schedule but no memory state, so stability stays empty.
    QVERIFY(!col.notes[5].schedule->stability);

    // Media by name, decompressed where the layout compresses it.
    QByteArray mp3;
    QVERIFY(package->readMedia(QStringLiteral("apple.mp3"), &mp3));
    QCOMPARE(mp3, fileBytes(fixture(QStringLiteral("src/tone440.mp3"))));
    QByteArray ogg;
    QVERIFY(package->readMedia(QStringLiteral("school.ogg"), &ogg));
    QCOMPARE(ogg, fileBytes(fixture(QStringLiteral("src/tone.ogg"))));
    // A name not in the media map returns false rather than throwing.
    QVERIFY(!package->readMedia(QStringLiteral("missing.mp3"), &mp3));
}

void TestAnkiImport::importsIntoLibrary_data()
{
    // Each import runs against all four package generations.
    readsEveryGeneration_data();
}

void TestAnkiImport::importsIntoLibrary()
{
    QFETCH(QString, file);
    test::LibraryFixture f;
    auto package = AnkiPackage::open(fixture(file));
    const Collection col = readCollection(package->collection());
    const NoteType *vocab = typeNamed(col, QStringLiteral("韩语词汇"));
    AnkiImportRequest request;
    request.noteType = vocab->id;
    // Field indexes in the order Korean, meaning, part of speech, sound; the same order
    // FieldMapping uses below.
    request.fields = {0, 1, 2, 3};
    // Groups of three: the five written words of the first deck fill 第1组 with three and 第2组 with
    // the rest.
    request.groupSize = 3;
    AnkiImporter importer(*package, col);
    AnkiImportReport report;
    const auto items = importer.prepare(request, &report);
    importer.write(test::settings(), *f.db, ItemKind::Word, items, request, &report);

    QCOMPARE(report.notes, 6);
    // Six notes less one empty note gives five; the cloze note is counted apart because it belongs
    // to the other type.
    QCOMPARE(report.written, 5);
    QCOMPARE(report.skippedEmpty, 1);
    QCOMPARE(report.skippedCloze, 1);   // the note of the cloze note type
    QCOMPARE(report.withImages, 1);
    QCOMPARE(report.withSound, 3);      // apple twice, school converted
    QCOMPARE(report.soundsConverted, 1);
    QCOMPARE(report.soundsMissing, 1);
    QCOMPARE(report.soundsUnreadable, 1);
    QCOMPARE(report.scheduled, 2);
    QCOMPARE(report.historiesReplayed, 2);
    QCOMPARE(report.unitsCreated, 2);

    // The two reviewed notes start in our schedule from their Anki answers
    // (one "good" each, twenty days after the collection was made); the
    // others are not in it.  State and log agree.
    {
        ReviewStore store(test::settings(), *f.db);
        // The store keeps milliseconds, so the Anki seconds are scaled by 1000.
        const qint64 reviewed = (1700000000LL + 86400 * 20) * 1000;
        const auto apple = store.find(ItemKey{ItemKind::Word, QStringLiteral("用户词库"), QStringLiteral("第1课第1组"),
                                              QStringLiteral("사과")});
        QVERIFY(apple);
        QCOMPARE(apple->card.reps, 1);
        QCOMPARE(apple->card.lastReview, reviewed + 1);
        QVERIFY(apple->card.state != CardState::New);
        const auto friendCard = store.find(ItemKey{ItemKind::Word, QStringLiteral("用户词库"),
                                                   QStringLiteral("第2课第1组"), QStringLiteral("친구 <chingu>")});
        QVERIFY(friendCard);
        QCOMPARE(friendCard->card.lastReview, reviewed + 6);
        // A never-reviewed note gets no row in the store.
        QVERIFY(!store.find(ItemKey{ItemKind::Word, QStringLiteral("用户词库"), QStringLiteral("第1课第2组"),
                                    QStringLiteral("책")}));
        // An empty string means the stored card state and the replayed log agree.
        QCOMPARE(store.consistencyFault(), QString());
    }

    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    QVERIFY(lib.units().contains(QStringLiteral("第1课")));
    QVERIFY(lib.units().contains(QStringLiteral("第2课")));
    QCOMPARE(lib.groups(QStringLiteral("第1课")), QStringList({"第1课第1组", "第1课第2组"}));
    const auto first = lib.entries(QStringLiteral("第1课第1组"));
    QCOMPARE(first.size(), size_t(3));
    QCOMPARE(first[0].text, QStringLiteral("사과"));
    QCOMPARE(first[0].meaning, QStringLiteral("苹果 & 苹果树"));
    QCOMPARE(first[0].partOfSpeech, QStringLiteral("名词"));
    QCOMPARE(first[1].text, QStringLiteral("학교; hakgyo"));
    QCOMPARE(first[1].meaning, QStringLiteral("学校; school"));
    QCOMPARE(first[2].text, QStringLiteral("물"));
    QCOMPARE(lib.entries(QStringLiteral("第1课第2组")).front().text, QStringLiteral("책"));
    QCOMPARE(lib.entries(QStringLiteral("第2课第1组")).front().text, QStringLiteral("친구 <chingu>"));

    // Recordings: the MP3 as it came, the OGG as MP3, none where the sound is
    // missing or unreadable (the speech engine reads those).
    Query q(f.db.get());
    q.addLine(QStringLiteral("select DanCi, Sound_Qw from TB_Word where Book = :b order by ID"));
    q.setParam(QStringLiteral("b"), QStringLiteral("用户词库"));
    q.open();
    QList<QByteArray> sounds;
    for (q.first(); !q.eof(); q.next())
        sounds << q.blob(QStringLiteral("Sound_Qw"));
    q.close();
    // Five rows in ID order. Row 0 is apple's MP3 byte for byte, row 1 the OGG re-encoded, rows 2
    // and 3 empty for the missing and unreadable sounds, and row 4 reuses apple's sound.
    QCOMPARE(sounds.size(), 5);
    QCOMPARE(sounds[0], fileBytes(fixture(QStringLiteral("src/tone440.mp3"))));
    QVERIFY(looksLikeMp3(sounds[1]));
    AudioFileReader reader;
    QVERIFY(reader.openMemory(sounds[1]));
    // The source tone lasts about 300 ms; 80 ms of slack covers encoder padding.
    QVERIFY(qAbs(reader.durationMs() - 300) < 80);
    QVERIFY(sounds[2].isEmpty());
    QVERIFY(sounds[3].isEmpty());
    QCOMPARE(sounds[4], sounds[0]);
}

void TestAnkiImport::intoOneUnitAndGroup()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Sentence);
    // The unit exists beforehand, so the import must reuse it.
    lib.addUnit(QStringLiteral("会话"));
    auto package = AnkiPackage::open(fixture(QStringLiteral("latest.apkg")));
    const Collection col = readCollection(package->collection());
    AnkiImportRequest request;
    request.noteType = typeNamed(col, QStringLiteral("韩语词汇"))->id;
    // Minus one leaves part of speech and sound unmapped, hence no recordings below.
    request.fields = {0, 1, -1, -1};
    request.unit = QStringLiteral("会话");
    request.group = QStringLiteral("会话第1组");
    AnkiImporter importer(*package, col);
    AnkiImportReport report;
    const auto items = importer.prepare(request, &report);
    importer.write(test::settings(), *f.db, ItemKind::Sentence, items, request, &report);
    QCOMPARE(report.written, 5);
    QCOMPARE(report.withSound, 0);
    QCOMPARE(report.groupsCreated, 0);
    // With unit and group named, every written note goes into that one group instead of units
    // taken from decks.
    QCOMPARE(lib.entries(QStringLiteral("会话第1组")).size(), size_t(5));
    QCOMPARE(lib.entries(QStringLiteral("会话第1组")).back().text, QStringLiteral("친구 <chingu>"));
}

void TestAnkiImport::mappingGuess()
{
    auto package = AnkiPackage::open(fixture(QStringLiteral("legacy1.apkg")));
    const Collection col = readCollection(package->collection());
    // The legacy fixture's field names alone are enough for each role.
    const FieldMapping m = guessMapping(col, *typeNamed(col, QStringLiteral("韩语词汇")));
    QCOMPARE(m.korean, 0);
    QCOMPARE(m.meaning, 1);
    QCOMPARE(m.partOfSpeech, 2);
    QCOMPARE(m.sound, 3);

    // By content alone: fields named so that no name helps.
    Collection c;
    NoteType t;
    t.id = 7;
    t.fields = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    c.noteTypes.push_back(t);
    // The fields hold a sound tag, Han characters and Hangul, in that order.
    c.notes.push_back(Note{1, QStringLiteral("g"), 7, {QStringLiteral("[sound:x.mp3]"), QStringLiteral("水"), QStringLiteral("물")}, {}, {}});
    const FieldMapping g = guessMapping(c, c.noteTypes.front());
    // The sound tag, the Hangul field and the Han field are each recognised by content.
    QCOMPARE(g.sound, 0);
    QCOMPARE(g.korean, 2);
    QCOMPARE(g.meaning, 1);
}

void TestAnkiImport::brokenPackagesLeaveLibrary_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated zip") << "broken-truncated.apkg" << "文件已损坏";
    QTest::newRow("not a package") << "broken-not-a-package.apkg" << "不是Anki卡组";
    QTest::newRow("missing collection") << "broken-no-collection.apkg" << "没有卡片集合";
    QTest::newRow("corrupt zstd") << "broken-zstd.apkg" << "zstd";
    QTest::newRow("no notes") << "broken-no-notes.apkg" << "没有笔记";
    QTest::newRow("missing file") << "no-such-file.apkg" << "找不到文件";
}

void TestAnkiImport::brokenPackagesLeaveLibrary()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    test::LibraryFixture f;
    // A unit added beforehand proves the failed import touches nothing already there.
    UserLibrary(test::settings(), *f.db, ItemKind::Word).addUnit(QStringLiteral("旧单元"));
    const QString before = libraryDump(*f.db);
    QString error;
    try {
        // Each fixture fails at a different stage: opening, reading the collection, or preparing.
        // The first AnkiError ends the attempt, and its message must contain the row's text.
        auto package = AnkiPackage::open(fixture(file));
        const Collection col = readCollection(package->collection());
        AnkiImportRequest request;
        // Zero when there is no note type at all, so the request can still be built.
        request.noteType = col.noteTypes.empty() ? 0 : col.noteTypes.front().id;
        request.fields = {0, 1, -1, 3};
        AnkiImporter importer(*package, col);
        AnkiImportReport report;
        const auto items = importer.prepare(request, &report);
        importer.write(test::settings(), *f.db, ItemKind::Word, items, request, &report);
    } catch (const AnkiError &e) {
        error = e.message();
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(libraryDump(*f.db), before);
}

void TestAnkiImport::mediaMaps()
{
    // Two entries; the second names its zip member itself (field 255).
    auto entry = [](const QByteArray &name, int legacy) {
        QByteArray e;
        e += char(0x0a);
        e += char(name.size());
        e += name;
        e += QByteArray::fromHex("1004"); // size = 4
        if (legacy >= 0) {
            e += QByteArray::fromHex("f80f"); // field 255, varint
            e += char(legacy);
        }
        QByteArray outer;
        outer += char(0x0a);
        outer += char(e.size());
        return outer + e;
    };
    // Without field 255 the zip member name is the entry's index, "0"; with it, the given number.
    const auto entries = parseMediaEntries(entry("a.mp3", -1) + entry("b.ogg", 7));
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].name, QStringLiteral("a.mp3"));
    QCOMPARE(entries[0].zipName, QStringLiteral("0"));
    QCOMPARE(entries[1].zipName, QStringLiteral("7"));
    // Cutting the entry inside its name must throw instead of reading past the end.
    QVERIFY_THROWS_EXCEPTION(AnkiError, parseMediaEntries(entry("a.mp3", -1).left(5)));

    // The legacy map is JSON keyed by zip member number. Entries come back sorted numerically, so
    // "2" precedes "10".
    const auto legacy = parseLegacyMediaMap(R"({"10": "x.mp3", "2": "y.mp3"})");
    QCOMPARE(legacy.size(), size_t(2));
    QCOMPARE(legacy[0].zipName, QStringLiteral("2"));
    QCOMPARE(legacy[1].name, QStringLiteral("x.mp3"));
    // A key that is not a number, or JSON that is not an object, throws AnkiError.
    QVERIFY_THROWS_EXCEPTION(AnkiError, parseLegacyMediaMap(R"({"a": "x.mp3"})"));
    QVERIFY_THROWS_EXCEPTION(AnkiError, parseLegacyMediaMap("[1,2]"));
}

void TestAnkiImport::zstdLimits()
{
    const QByteArray text = QByteArray("사과 苹果 ").repeated(5000);
    const QByteArray packed = zstdCompress(text);
    QByteArray out;
    // The second argument caps the decompressed size, here exactly the original.
    QVERIFY(zstdDecompress(packed, text.size(), &out));
    QCOMPARE(out, text);
    // One byte under the real size must fail, not truncate.
    QVERIFY(!zstdDecompress(packed, text.size() - 1, &out)); // over the limit
    QVERIFY(!zstdDecompress(packed.left(packed.size() - 3), text.size(), &out)); // cut short
    QVERIFY(!zstdDecompress(QByteArray("not zstd at all"), 1000, &out));
    // Two concatenated frames are decoded as one stream; the limit is raised by the extra byte.
    QVERIFY(zstdDecompress(packed + zstdCompress("!"), text.size() + 1, &out)); // two frames
    QCOMPARE(out.size(), text.size() + 1);
}

void TestAnkiImport::stopWhilePreparingWritesNothing()
{
    test::LibraryFixture f;
    const QString before = libraryDump(*f.db);
    auto package = AnkiPackage::open(fixture(QStringLiteral("legacy1.apkg")));
    const Collection col = readCollection(package->collection());
    AnkiImportRequest request;
    request.noteType = typeNamed(col, QStringLiteral("韩语词汇"))->id;
    request.fields = {0, 1, 2, 3};
    AnkiImporter importer(*package, col);
    // The callback returns false once three notes are done, which asks prepare to stop.
    importer.setProgress([](int done, int) { return done < 3; });
    AnkiImportReport report;
    // A stopped prepare returns no items, and nothing reaches the database since write is never
    // called.
    QVERIFY(importer.prepare(request, &report).empty());
    QVERIFY(report.stopped);
    QCOMPARE(libraryDump(*f.db), before);
}

QTEST_GUILESS_MAIN(TestAnkiImport)
#include "tst_AnkiImport.moc"
