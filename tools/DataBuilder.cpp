/*
 * Builds the program's output data folder from a content folder. buildAll creates <out>/data, then
 * runs each build step in a fixed order and stops at the first failure, whose message goes to
 * *error. The order matters: buildHanja writes the hanja lookup that buildBooks opens, and
 * buildBooks fills m_books, which buildCatalogue writes into m_Data.dat. One SpeechSynth, created
 * on first use, is shared by the book, pronunciation and sound steps. writeCatalogue and
 * readCatalogue use the password from Secrets, and readCatalogue leaves out the user books that
 * writeCatalogue always adds.
 */
#include "DataBuilder.h"

#include "DataFile.h"
#include "data/DatabaseFile.h"
#include "DocumentBuilder.h"
#include "HanjaSource.h"
#include "data/hanja/HanjaDictionary.h"
#include "ResourceBuilder.h"
#include "SoundBuilder.h"
#include "SpeechSynth.h"
#include "TsvTable.h"
#include "VoiceDbBuilder.h"
#include "data/Schema.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vezi::tools {

DataBuilder::DataBuilder(QString contentDir, QString outDir)
    : m_content(std::move(contentDir))
    , m_out(std::move(outDir))
    , m_hanjaSource(HanjaSource::defaultPath())
{
}

DataBuilder::~DataBuilder() = default;

void DataBuilder::log(const QString &line) const
{
    // With no log callback set, messages are dropped.
    if (m_log)
        m_log(line);
}

void DataBuilder::setSpeechCache(const QString &dir)
{
    // This creates the synthesiser if needed, so it can be called before any build step.
    synth().setCacheDir(dir);
}

void DataBuilder::setSpeechWorkers(const QString &program, int workers)
{
    synth().setWorkerProgram(program, workers);
}

SpeechSynth &DataBuilder::synth()
{
    // Created once and then kept, so every step uses the same instance with the settings given by
    // setSpeechCache and setSpeechWorkers.
    if (!m_synth)
        m_synth = std::make_unique<SpeechSynth>();
    return *m_synth;
}

bool DataBuilder::buildAll(QString *error)
{
    // Checked before anything is written, so a wrong content path creates no output folder.
    if (!QFileInfo(m_content).isDir()) {
        *error = QStringLiteral("no content folder: ") + m_content;
        return false;
    }
    if (!QDir().mkpath(m_out + QStringLiteral("/data"))) {
        *error = QStringLiteral("cannot create ") + m_out;
        return false;
    }
    // The && chain stops at the first failing step; files written by earlier steps stay in place.
    return buildHanja(error) && buildBooks(error) && buildCatalogue(m_books, error) && buildVoiceDb(error)
           && buildResources(error) && buildDocuments(error) && buildCuTable(error)
           && buildSounds(error) && copyHelp(error);
}

bool DataBuilder::buildHanja(QString *error)
{
    const QString target = m_out + u'/' + QString::fromLatin1(HanjaLookupFile::RelativePath);
    const QString stamp = HanjaSource::stamp(m_hanjaSource);
    // The lookup is rebuilt unless the source is a file and its stamp equals the one stored in the
    // existing lookup, so an unchanged dictionary is not read again.
    if (QFileInfo(m_hanjaSource).isFile() && HanjaLookupFile::sourceOf(target) == stamp) {
        log(QStringLiteral("hanja lookup data/Hanja.dat is up to date"));
        return true;
    }
    log(QStringLiteral("hanja %1 -> data/Hanja.dat").arg(m_hanjaSource));
    HanjaSimplifier simplifier;
    HanjaTable table;
    if (!HanjaSource::read(m_hanjaSource, simplifier, &table, error))
        return false;
    log(QStringLiteral("  %1 readings of %2 words").arg(table.readingCount()).arg(table.entries().size()));
    return HanjaLookupFile::write(target, table, stamp, error);
}

bool DataBuilder::buildBooks(QString *error)
{
    const QString listPath = m_content + QStringLiteral("/books/books.tsv");
    TsvTable list;
    if (!list.load(listPath, {QStringLiteral("Kind"), QStringLiteral("Book"),
                              QStringLiteral("DBFileName"), QStringLiteral("Source")},
                   error))
        return false;
    // Checked before any book is built, since building books needs speech.
    if (!synth().isReady()) {
        *error = synth().error();
        return false;
    }
    BookBuilder builder(synth(), [this](const QString &l) { log(l); });
    // The words' hanja from the lookup buildHanja made; without one they are
    // left to be worked out later.
    std::unique_ptr<HanjaLookupFile> hanja;
    const QString lookup = m_out + u'/' + QString::fromLatin1(HanjaLookupFile::RelativePath);
    // A missing lookup is allowed and leaves the builder without hanja. A lookup that exists but
    // cannot be opened stops the build.
    if (QFileInfo(lookup).isFile()) {
        try {
            hanja = std::make_unique<HanjaLookupFile>(lookup);
        } catch (const DbError &e) {
            *error = lookup + QStringLiteral(": ") + e.message();
            return false;
        }
    }
    builder.setHanja(hanja.get());
    // Cleared so that a second call does not add the same books twice.
    m_books.clear();
    for (const auto &row : list.rows()) {
        const QString kindText = list.value(row, QStringLiteral("Kind"));
        if (kindText != u"word" && kindText != u"sentence") {
            *error = list.errorAt(row, QStringLiteral("Kind must be word or sentence"));
            return false;
        }
        const ItemKind kind = kindText == u"word" ? ItemKind::Word : ItemKind::Sentence;
        const QString fileName = list.value(row, QStringLiteral("DBFileName"));
        // The name must keep the file directly inside data/: it may contain no folder separators
        // and may not start with ".".
        if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\')
            || fileName.startsWith(u'.')) {
            *error = list.errorAt(row, QStringLiteral("DBFileName must be a plain file name"));
            return false;
        }
        const QString source = m_content + QStringLiteral("/books/") + list.value(row, QStringLiteral("Source"));
        log(QStringLiteral("book %1 (%2) -> data/%3").arg(list.value(row, QStringLiteral("Book")), kindText, fileName));
        CatalogueBook book;
        if (!builder.build(kind, source, QString(), m_out + QStringLiteral("/data/") + fileName, &book, error))
            return false;
        // The Book name in books.tsv must equal the one the source gives. A row naming "A" whose
        // source names "B" fails with "the source names the book B".
        if (book.book != list.value(row, QStringLiteral("Book"))) {
            *error = list.errorAt(row, QStringLiteral("the source names the book ") + book.book);
            return false;
        }
        m_books.push_back(std::move(book));
    }
    return true;
}

bool DataBuilder::buildCatalogue(const std::vector<CatalogueBook> &books, QString *error)
{
    log(QStringLiteral("catalogue -> data/m_Data.dat"));
    return writeCatalogue(m_out + QStringLiteral("/data/m_Data.dat"), books, error);
}

bool DataBuilder::checkCatalogue(const std::vector<CatalogueBook> &books, QString *error)
{
    // Units are linked to lessons by name, so a unit name may appear in one
    // book only, and a lesson name once per book.
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        QHash<QString, QString> unitOwner;
        QSet<QString> names;
        for (const auto &b : books) {
            if (b.kind != kind)
                continue;
            if (b.book.isEmpty() || isUserBook(kind, b.book) || names.contains(b.book)) {
                *error = QStringLiteral("the book name \"%1\" is empty, taken by the user library or used twice")
                             .arg(b.book);
                return false;
            }
            names.insert(b.book);
            QSet<QString> lessons;
            for (const auto &l : b.lessons) {
                const auto owner = unitOwner.constFind(l.unit);
                // A unit already owned by another book of the same kind fails, e.g. unit "U1" in
                // word books A and B fails at B. The same unit again within one book is accepted.
                if (owner != unitOwner.constEnd() && *owner != b.book) {
                    *error = QStringLiteral("unit %1 appears in the books %2 and %3").arg(l.unit, *owner, b.book);
                    return false;
                }
                unitOwner.insert(l.unit, b.book);
                // The lesson set is reset for each book, so different books may use the same
                // lesson names.
                if (lessons.contains(l.lesson)) {
                    *error = QStringLiteral("lesson %1 appears twice in %2").arg(l.lesson, b.book);
                    return false;
                }
                lessons.insert(l.lesson);
            }
        }
    }
    return true;
}

bool DataBuilder::writeCatalogue(const QString &path, const std::vector<CatalogueBook> &books,
                                 QString *error)
{
    // Validation runs before the file is opened, so a catalogue that fails it is never written.
    if (!checkCatalogue(books, error))
        return false;

    return writeDatabaseFile(path, Secrets::databasePassword(DataFile::keySettings()), [&books](Database &db) {
        Schema::createCatalogue(db, true);
        // Word books are added before sentence books, each kind in the given order, with the
        // kind's user book last.
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
            for (const auto &b : books) {
                if (b.kind != kind)
                    continue;
                Schema::addBook(db, kind, b.book, b.fileName);
                QString lastUnit;
                for (const auto &l : b.lessons) {
                    // A unit row is added whenever the unit differs from the previous lesson's.
                    // Lessons in units "U1, U1, U2" add U1 and U2 once each.
                    if (l.unit != lastUnit)
                        Schema::addUnit(db, kind, b.book, l.unit);
                    lastUnit = l.unit;
                    Schema::addLesson(db, kind, b.book, l.unit, l.lesson);
                }
            }
            // Each kind always gets the user library's book, even when books is empty.
            Schema::addBook(db, kind,
                            QString::fromUtf8(kind == ItemKind::Word ? DataFiles::UserWordBook
                                                                    : DataFiles::UserSentenceBook),
                            QString::fromLatin1(DataFiles::UserFileName));
        }
    }, error);
}

bool DataBuilder::readCatalogue(const QString &path, std::vector<CatalogueBook> *books,
                                QString *error)
{
    // Cleared first. If a database error occurs midway, *books keeps the books read before it.
    books->clear();
    try {
        Database db(QStringLiteral("CatalogueIn"));
        db.setFileName(path);
        db.setPassword(Secrets::databasePassword(DataFile::keySettings()));
        db.connect();
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
            Query list(&db);
            list.addLine(QStringLiteral("select Book, DBFileName from ") + bookTable(kind));
            // Row id order returns the books in the order writeCatalogue added them.
            list.addLine(QStringLiteral("order by rowid"));
            list.open();
            for (list.first(); !list.eof(); list.next()) {
                CatalogueBook book;
                book.kind = kind;
                book.book = list.text(QStringLiteral("Book"));
                book.fileName = list.text(QStringLiteral("DBFileName"));
                // User books are skipped, so a catalogue that is read and written again gets them
                // only once, from writeCatalogue.
                if (isUserBook(kind, book.book))
                    continue;
                Query lessons(&db);
                lessons.addLine(QStringLiteral("select Unit, Lesson from ") + lessonTable(kind));
                // ID order returns a book's lessons in the order they were written.
                lessons.addLine(QStringLiteral("where Book = :Book order by ID"));
                lessons.setParam(QStringLiteral("Book"), book.book);
                lessons.open();
                for (lessons.first(); !lessons.eof(); lessons.next())
                    book.lessons.push_back({lessons.text(QStringLiteral("Unit")),
                                            lessons.text(QStringLiteral("Lesson"))});
                books->push_back(std::move(book));
            }
        }
        db.disconnect();
    } catch (const DbError &e) {
        *error = path + QStringLiteral(": ") + e.message();
        return false;
    }
    return true;
}

bool DataBuilder::buildVoiceDb(QString *error)
{
    log(QStringLiteral("pronunciation -> data/VoiceDB.dat"));
    if (!synth().isReady()) {
        *error = synth().error();
        return false;
    }
    VoiceDbBuilder builder(synth(), [this](const QString &l) { log(l); });
    return builder.build(m_content + QStringLiteral("/pronunciation"),
                         m_out + QStringLiteral("/data/VoiceDB.dat"), error);
}

bool DataBuilder::buildResources(QString *error)
{
    log(QStringLiteral("icons and pictures -> data/Resource.dat"));
    ResourceBuilder builder([this](const QString &l) { log(l); });
    return builder.build(m_content + QStringLiteral("/resources"),
                         m_out + QStringLiteral("/data/Resource.dat"), error);
}

bool DataBuilder::buildDocuments(QString *error)
{
    log(QStringLiteral("documents -> data/GData.dat"));
    DocumentBuilder builder([this](const QString &l) { log(l); });
    return builder.build(m_content, m_out + QStringLiteral("/data/GData.dat"), error);
}

bool DataBuilder::buildCuTable(QString *error)
{
    log(QStringLiteral("translation settings -> data/RuDiDuz.Dat"));
    const QString source = m_content + QStringLiteral("/resources/appid.txt");
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = source + QStringLiteral(": cannot read: ") + file.errorString();
        return false;
    }
    // The first line that is neither blank nor a "#" comment.
    QString appId;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(u'#')) {
            appId = t;
            break;
        }
    }
    // A file holding only blank and comment lines is an error.
    if (appId.isEmpty()) {
        *error = source + QStringLiteral(": no application id");
        return false;
    }
    return writeCuTable(m_out + QStringLiteral("/data/RuDiDuz.Dat"), appId, error);
}

bool DataBuilder::writeCuTable(const QString &path, const QString &appId, QString *error)
{
    return writeDatabaseFile(path, Secrets::cuTablePassword(DataFile::keySettings()), [&appId](Database &db) {
        Schema::createCuTable(db);
        Query q(&db);
        q.addLine(QStringLiteral("insert into CuTable (APPID) values (:AppId)"));
        q.setParam(QStringLiteral("AppId"), appId);
        q.exec();
    }, error);
}

bool DataBuilder::buildSounds(QString *error)
{
    log(QStringLiteral("feedback sounds, silences and previews"));
    SoundBuilder builder(synth(), [this](const QString &l) { log(l); });
    return builder.build(m_content + QStringLiteral("/sounds"), m_out, error);
}

bool DataBuilder::copyHelp(QString *error)
{
    const QString source = m_content + QStringLiteral("/help");
    // A content folder without help pages is not an error; the step is simply skipped.
    if (!QFileInfo(source).isDir())
        return true;
    log(QStringLiteral("help pages -> help/"));
    const QString target = m_out + QStringLiteral("/help");
    QDir().mkpath(target);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Paths relative to the help folder are kept, so its subfolders reappear under <out>/help.
        const QString dest = target + u'/' + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(dest).absolutePath());
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(dest);
        if (!QFile::copy(file, dest)) {
            *error = QStringLiteral("cannot copy ") + file;
            return false;
        }
    }
    return true;
}

} // namespace vezi::tools
