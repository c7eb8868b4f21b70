/*
 * Adds or replaces one book in an output folder's data directory. It checks the request, then
 * settles the book file name, either derived from the TSV name or given and validated. It reads
 * the TSV's book and lessons to plan the catalogue entry and merges that entry into the existing
 * m_Data.dat, all before anything is spoken. Only then does BookBuilder write the book. The book
 * and the catalogue both go to ".new" temporaries, which replace the real files book first, and a
 * failing step removes the other pending temporary.
 */
#include "BookInstaller.h"

#include "BookBuilder.h"
#include "DataBuilder.h"
#include "DataFile.h"
#include "data/DatabaseFile.h"
#include "data/db/DbError.h"
#include "data/hanja/HanjaDictionary.h"
#include "TsvTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace vezi::tools {

BookInstaller::BookInstaller(SpeechSynth &synth, Log log)
    : m_synth(synth)
    , m_log(std::move(log))
{
}

// Every character outside letters, digits, '_' and '-' becomes '_': "My Book 1.tsv" gives
// "My_Book_1_c.dat" for words or "My_Book_1_j.dat" for sentences.
QString BookInstaller::defaultFileName(ItemKind kind, const QString &tsvPath)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]"));
    QString base = QFileInfo(tsvPath).completeBaseName();
    base.replace(other, QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("book");
    return base + (kind == ItemKind::Word ? QStringLiteral("_c.dat") : QStringLiteral("_j.dat"));
}

bool BookInstaller::isValidFileName(const QString &name)
{
    // The name cannot start with a dot and cannot contain a slash, so it can be neither hidden nor
    // outside the data folder. It is also limited to 200 characters.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    if (!form.match(name).hasMatch() || name.size() > 200)
        return false;
    static const QStringList reserved{
        QStringLiteral("m_Data.dat"), QStringLiteral("u_Data.dat"), QStringLiteral("VoiceDB.dat"),
        QStringLiteral("GData.dat"), QStringLiteral("Resource.dat"), QStringLiteral("TempDB.dat"),
        QStringLiteral("RuDiDuz.Dat"), QStringLiteral("VoiceName.Dat"), QStringLiteral("WZStrList.dat"),
        QStringLiteral("RiDoz.mp3"), QStringLiteral("ZaZiz.mp3")};
    // Reserved names are compared case-insensitively, but the suffix checks are case-sensitive.
    // Refusing ".new" keeps a book name from clashing with the temporaries install writes.
    return !reserved.contains(name, Qt::CaseInsensitive) && !name.endsWith(QStringLiteral(".part"))
           && !name.endsWith(QStringLiteral(".new"));
}

bool BookInstaller::install(const Request &request, QString *error)
{
    const bool words = request.kind == ItemKind::Word;
    if (!QFileInfo(request.tsvPath).isFile()) {
        *error = request.tsvPath + QStringLiteral(": no such file");
        return false;
    }
    // The audio folder is optional; an empty one means every recording is synthesized.
    if (!request.audioDir.isEmpty() && !QFileInfo(request.audioDir).isDir()) {
        *error = request.audioDir + QStringLiteral(": no such folder");
        return false;
    }
    if (request.outDir.isEmpty()) {
        *error = QStringLiteral("no output folder");
        return false;
    }
    const QString fileName = request.fileName.isEmpty() ? defaultFileName(request.kind, request.tsvPath)
                                                         : request.fileName;
    if (!isValidFileName(fileName)) {
        *error = QStringLiteral("\"%1\" is no fit name for a book file").arg(fileName);
        return false;
    }
    const QString dataDir = request.outDir + QStringLiteral("/data");
    const QString catalogue = dataDir + QStringLiteral("/m_Data.dat");

    // The book as the catalogue will list it, read from the TSV first so
    // that a clash shows before anything is spoken.
    TsvTable tsv;
    // Only the three catalogue columns are needed here; BookBuilder checks the rest later.
    if (!tsv.load(request.tsvPath,
                  {QStringLiteral("Book"), QStringLiteral("Unit"), QStringLiteral("Lesson")}, error))
        return false;
    if (tsv.rows().empty()) {
        *error = request.tsvPath + QStringLiteral(": no items");
        return false;
    }
    CatalogueBook planned;
    planned.kind = request.kind;
    planned.book = tsv.value(tsv.rows().front(), QStringLiteral("Book"));
    planned.fileName = fileName;
    QSet<QString> seen;
    // Planning mirrors BookBuilder's rule: the first unit seen for each lesson name wins.
    for (const auto &row : tsv.rows()) {
        const QString lesson = tsv.value(row, QStringLiteral("Lesson"));
        if (!seen.contains(lesson)) {
            seen.insert(lesson);
            planned.lessons.push_back({tsv.value(row, QStringLiteral("Unit")), lesson});
        }
    }

    std::vector<CatalogueBook> books;
    if (QFileInfo::exists(catalogue) && !DataBuilder::readCatalogue(catalogue, &books, error))
        return false;
    bool replaced = false;
    // An entry with the same kind and book name is replaced by the plan, even if its file name
    // differs, and that old file stays on disk. A different book already using this file name,
    // compared case-insensitively, is refused.
    for (auto &b : books) {
        if (b.kind == planned.kind && b.book == planned.book) {
            if (b.fileName.compare(fileName, Qt::CaseInsensitive) != 0)
                m_log(QStringLiteral("note: %1 replaces %2 in the catalogue; the old file stays")
                          .arg(fileName, b.fileName));
            b = planned;
            replaced = true;
        } else if (b.fileName.compare(fileName, Qt::CaseInsensitive) == 0) {
            *error = QStringLiteral("the file %1 already holds the %2 book %3")
                         .arg(fileName, b.kind == ItemKind::Word ? QStringLiteral("word")
                                                                 : QStringLiteral("sentence"),
                              b.book);
            return false;
        }
    }
    // A new book goes to the end of the catalogue.
    if (!replaced)
        books.push_back(planned);
    // Rows with an empty book name fail in the book builder with their line.
    if (!planned.book.isEmpty() && !DataBuilder::checkCatalogue(books, error))
        return false;

    if (!QDir().mkpath(dataDir)) {
        *error = QStringLiteral("cannot create ") + dataDir;
        return false;
    }
    const QString bookFile = dataDir + u'/' + fileName;
    const QString bookTemp = bookFile + QStringLiteral(".new");
    const QString catalogueTemp = catalogue + QStringLiteral(".new");
    m_log(QStringLiteral("%1 book %2 -> data/%3")
              .arg(words ? QStringLiteral("word") : QStringLiteral("sentence"), planned.book, fileName));
    BookBuilder builder(m_synth, m_log);
    // The words' hanja from the data folder's own lookup, else the program's.
    std::unique_ptr<HanjaLookupFile> hanja;
    // The data folder's own Hanja.dat is used when it is a file. If opening it throws DbError, the
    // shipped lookup is opened instead.
    try {
        const QString own = dataDir + QStringLiteral("/Hanja.dat");
        hanja = QFileInfo(own).isFile() ? std::make_unique<HanjaLookupFile>(own) : HanjaLookupFile::openShipped();
    } catch (const DbError &) {
        hanja = HanjaLookupFile::openShipped();
    }
    builder.setHanja(hanja.get());
    CatalogueBook built;
    // A failed build returns before either temporary reaches the catalogue step.
    if (!builder.build(request.kind, request.tsvPath, request.audioDir, bookTemp, &built, error))
        return false;
    // The catalogue temporary is written only after the book built, and if it fails the book
    // temporary is removed.
    if (!DataBuilder::writeCatalogue(catalogueTemp, books, error)) {
        QFile::remove(bookTemp);
        return false;
    }
    // If moving the book into place fails, the catalogue temporary is removed and the previous
    // catalogue is untouched.
    if (!replaceFile(bookTemp, bookFile, error)) {
        QFile::remove(catalogueTemp);
        return false;
    }
    // By now the new book file is in place, so a failure here leaves it beside the previous
    // catalogue.
    if (!replaceFile(catalogueTemp, catalogue, error))
        return false;
    // The count covers every catalogue entry, the new or replaced book included.
    m_log(QStringLiteral("catalogue -> data/m_Data.dat (%1 books)").arg(books.size()));
    return true;
}

} // namespace vezi::tools
