/*
 * Holds the ini file in memory as a list of sections, each a list of key/value entries. The
 * constructor loads it once, and every write replaces the whole file through save(). Readers and
 * writers lock one mutex and look entries up through find(), which compares names without regard
 * to case. Integers and booleans are stored as decimal text. writeString updates memory before
 * saving, so a value survives in memory even when the file cannot be replaced.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>


namespace vezi {

namespace {
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
    load();
}

void IniFile::load()
{
    QFile file(m_fileName);
    // A file that cannot be opened leaves no sections, so every later read returns the caller's
    // default.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    Section *current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        // A repeated header, in any letter case, continues the section already read, so its keys
        // merge into it.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            current = nullptr;
            for (auto &s : m_sections)
                if (sameName(s.name, name))
                    current = &s;
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        // The split is at the first '=' of the untrimmed line, so the value keeps its blanks and
        // any later '='. For example, "Name = a=b" gives key "Name" and value " a=b". Lines before
        // any header, lines without '=' and lines starting with '=' are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        // A key repeated within a section keeps its last value, in the position where it first
        // appeared.
        bool replaced = false;
        for (auto &e : current->entries)
            if (sameName(e.key, key)) {
                e.value = value;
                replaced = true;
            }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

bool IniFile::save() const
{
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray out;
    // Each section is written as its header, then its entries, then a blank line. Comment lines
    // read at load are not written back.
    for (const auto &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\n";
        for (const auto &e : s.entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
        out += '\n';
    }
    file.write(out);
    // The settings hold the translation service's key: only the learner reads them.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

// Does not lock, so callers must already hold m_mutex. Returns the entry from the first section
// that has the key, or null.
const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    for (const auto &s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const auto &e : s.entries)
            if (sameName(e.key, key))
                return &e;
    }
    return nullptr;
}

// Example: " 12 " parses, while "0x10", "1.5" and "" fail. On failure *value is left as it was.
bool IniFile::parseInteger(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    const Entry *e = find(section, key);
    int v = defaultValue;
    if (e && parseInteger(e->value, &v))
        return v;
    return defaultValue;
}

// Does not lock itself, because the overload it calls takes the mutex. Example: a stored 0 with
// range 1…10 and default 5 gives 5.
int IniFile::readInteger(const QString &section, const QString &key, int defaultValue,
                         int minimum, int maximum) const
{
    const int v = readInteger(section, key, defaultValue);
    return v < minimum || v > maximum ? defaultValue : v;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any integer other than 0 reads as true. Text that is not a number, such as "yes", gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    const Entry *e = find(section, key);
    return e ? e->value : defaultValue;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return find(section, key) != nullptr;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // The lock is held through save(), which does not lock, so the file is written from the same
    // state this call produced.
    QMutexLocker lock(&m_mutex);
    // A value never spans lines in this format.
    QString clean = value;
    // Example: "a\nb" is stored as "a b", so load() reads it back as a single line.
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    Section *target = nullptr;
    for (auto &s : m_sections)
        if (sameName(s.name, section))
            target = &s;
    if (!target) {
        m_sections.push_back({section, {}});
        target = &m_sections.back();
    }
    bool found = false;
    for (auto &e : target->entries)
        if (sameName(e.key, key)) {
            e.value = clean;
            found = true;
        }
    if (!found)
        target->entries.push_back({key, clean});
    // The entry is already changed in memory, so a failed save still leaves later reads seeing the
    // new value.
    return save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace vezi
