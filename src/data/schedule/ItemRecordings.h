#pragma once

#include "ReviewStore.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace vezi {

class Database;
class IniFile;

// The Korean recording of a scheduled item, as the drills play it: a bundled
// item's comes from its book's data file (the catalogue names the file), an
// item of the learner's own library from the library itself (an imported deck
// may bring recordings).  A book file is opened once and kept while the object
// lives.  Without a recording the caller lets the speech engine speak.
class ItemRecordings
{
public:
    // menu: the catalogue (Menu_Data); nullptr leaves bundled items without
    // recordings.  settings: where the data keys come from.
    ItemRecordings(const IniFile &settings, Database *menu, Database &user);
    ~ItemRecordings();

    // Empty when the item has no recording, or its book or lesson cannot be
    // read (a missing or damaged book file is told where the book is opened
    // for study; here the item is spoken instead).
    QByteArray korean(const ItemKey &key);

private:
    Database *bookData(ItemKind kind, const QString &book);

    const IniFile &m_settings;
    Database *m_menu;
    Database &m_user;
    std::map<QString, std::unique_ptr<Database>> m_books; // by kind and book
};

} // namespace vezi
