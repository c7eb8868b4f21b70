#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <vector>

namespace vezi {

// The settings file in the classic ini layout ("[Section]" lines, then
// "Name=Value" lines).  Section and key names compare without regard to case.
// The whole file is held in memory; every write replaces the file at once
// through a temporary file and a rename, so a crash never leaves it truncated.
// Reads never fail: a missing file, section or key, or an integer that does
// not parse, yields the default the caller passes.
class IniFile
{
public:
    // The program makes one, on Config.ini of the user folder, in main() and
    // hands it to whatever reads or writes a setting.
    explicit IniFile(QString fileName);

    QString fileName() const { return m_fileName; }

    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // As above, but a stored number outside [minimum, maximum] also gives the
    // default: for counts, pauses and sizes, where a damaged file must not
    // turn into an endless loop or an overflow.
    int readInteger(const QString &section, const QString &key, int defaultValue,
                    int minimum, int maximum) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;

    // Each write returns false when the file could not be replaced; the value
    // is kept in memory either way so later reads see it.
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeString(const QString &section, const QString &key, const QString &value);

    // Parses an integer the way the readers do: decimal text, surrounding
    // blanks allowed.  Returns false for anything else.
    static bool parseInteger(const QString &text, int *value);

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; std::vector<Entry> entries; };

    void load();
    bool save() const;
    const Entry *find(const QString &section, const QString &key) const;

    QString m_fileName;
    std::vector<Section> m_sections;
    mutable QMutex m_mutex;
};

} // namespace vezi
