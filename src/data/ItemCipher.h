#pragma once

#include "LessonData.h"

#include <QByteArray>
#include <QString>

namespace vezi {

class IniFile;

// The enciphered columns of one kind of item: the text (DanCi / JuZi, on the
// Korean code page) and the meaning (CiYi / JuYi, on the Chinese code page),
// with the field key of the kind.  The key is derived from the settings when
// the object is made: make one for a read or a write of many rows, and let it
// go afterwards.
class ItemCipher
{
public:
    ItemCipher(const IniFile &settings, ItemKind kind);

    QString text(const QString &stored) const;
    QString meaning(const QString &stored) const;
    QString storedText(const QString &text) const;
    QString storedMeaning(const QString &meaning) const;

private:
    QByteArray m_key;
};

} // namespace vezi
