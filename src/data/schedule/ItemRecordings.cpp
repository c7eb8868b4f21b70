/*
 * Finds the stored Korean recording of one scheduled item. bookData picks the database holding the
 * item's book and caches it per kind and book. korean then finds the item's row in its lesson by
 * comparing deciphered text and reads that row's sound column. Any database error ends in an empty
 * result.
 */
#include "ItemRecordings.h"

#include "core/Paths.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Statement.h"

#include <QFileInfo>

namespace vezi {

ItemRecordings::ItemRecordings(const IniFile &settings, Database *menu, Database &user)
    : m_settings(settings)
    , m_menu(menu)
    , m_user(user)
{
}

// Defined here rather than in the header because m_books holds unique_ptr<Database>, and the
// header only forward-declares Database; destroying the map needs the complete type.
ItemRecordings::~ItemRecordings() = default;

Database *ItemRecordings::bookData(ItemKind kind, const QString &book)
{
    if (isUserBook(kind, book))
        return &m_user;
    // The cache key joins the kind code and the book, e.g. "W|" plus the book name, so a word book
    // and a sentence book with the same name stay apart.
    const QString id = ReviewStore::kindCode(kind) + u'|' + book;
    if (const auto found = m_books.find(id); found != m_books.end())
        return found->second.get();
    std::unique_ptr<Database> data;
    if (m_menu) {
        const QString fileName = LessonCatalog(*m_menu, m_user).fileNameOf(kind, book);
        const QString path = fileName.isEmpty() ? QString() : Paths::resolve(QStringLiteral("data/") + fileName);
        // No file name, an unresolvable path or a path that is not a regular file leaves data
        // null.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            data = std::make_unique<Database>(QStringLiteral("ReviewBook"));
            data->setFileName(path);
            data->setPassword(Secrets::databasePassword(m_settings));
        }
    }
    // A book without a file is remembered too, so it is looked up once.
    Database *out = data.get();
    m_books.emplace(id, std::move(data));
    return out;
}

QByteArray ItemRecordings::korean(const ItemKey &key)
{
    try {
        Database *data = bookData(key.kind, key.book);
        if (!data)
            return {};
        const bool words = key.kind == ItemKind::Word;
        const QString table = itemTable(key.kind);
        qint64 id = -1;
        {
            // Takes the first row of the lesson whose deciphered, trimmed text equals key.text, so
            // id stays -1 when none does. The block ends this statement before the sound query is
            // prepared.
            Statement items(data->handle(), QStringLiteral("SELECT ID, %1 FROM %2 WHERE Lesson = ?")
                                                .arg(words ? QStringLiteral("DanCi") : QStringLiteral("JuZi"), table));
            items.bind(1, key.lesson);
            while (items.step()) {
                if (decipherItemText(m_settings, key.kind, items.column(1).toString()).trimmed() == key.text) {
                    id = items.column(0).toLongLong();
                    break;
                }
            }
        }
        if (id < 0)
            return {};
        Statement sound(data->handle(), QStringLiteral("SELECT Sound_Qw FROM %1 WHERE ID = ?").arg(table));
        sound.bind(1, id);
        return sound.step() ? sound.column(0).toByteArray() : QByteArray();
    } catch (const DbError &) {
        return {};
    }
}

} // namespace vezi
