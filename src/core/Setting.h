#pragma once

#include "IniFile.h"

#include <QString>
#include <climits>

namespace vezi {

// One entry of the settings file, written down once: its section, its key,
// what it holds when it is missing or damaged and, for numbers, the range a
// stored value must keep.  Every layer keeps the entries it reads in one
// table (SystemSettings.h for the program-wide ones, a <Module>Settings.h per
// module), so a key is spelled in one place and its default cannot drift
// between two readers.  The same key may have a row per module: the speaking
// counts of word memorisation and sentence reading share a key name but not
// a default.
struct IntSetting
{
    const char *section;
    const char *key;
    int fallback;
    int minimum = INT_MIN;
    int maximum = INT_MAX;

    int read(const IniFile &settings) const
    {
        return settings.readInteger(sectionName(), keyName(), fallback, minimum, maximum);
    }
    bool write(IniFile &settings, int value) const
    {
        return settings.writeInteger(sectionName(), keyName(), value);
    }
    QString sectionName() const { return QString::fromLatin1(section); }
    QString keyName() const { return QString::fromLatin1(key); }
};

struct BoolSetting
{
    const char *section;
    const char *key;
    bool fallback;

    bool read(const IniFile &settings) const
    {
        return settings.readBool(sectionName(), keyName(), fallback);
    }
    bool write(IniFile &settings, bool value) const
    {
        return settings.writeBool(sectionName(), keyName(), value);
    }
    QString sectionName() const { return QString::fromLatin1(section); }
    QString keyName() const { return QString::fromLatin1(key); }
};

struct StringSetting
{
    const char *section;
    const char *key;
    const char *fallback = ""; // UTF-8

    QString read(const IniFile &settings) const
    {
        return settings.readString(sectionName(), keyName(), QString::fromUtf8(fallback));
    }
    bool write(IniFile &settings, const QString &value) const
    {
        return settings.writeString(sectionName(), keyName(), value);
    }
    QString sectionName() const { return QString::fromLatin1(section); }
    QString keyName() const { return QString::fromLatin1(key); }
};

} // namespace vezi
