#pragma once

#include "HanjaReading.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace vezi {

class Database;
class Statement;

// The readings a hanja dictionary gives for a Hangul word ("학교" → 學校
// 学校, 學敎 学教), in the dictionary's order.  Words and single syllables
// alike; hanja are in their unified forms (no compatibility ideographs).
class HanjaDictionary
{
public:
    virtual ~HanjaDictionary() = default;
    virtual std::vector<HanjaReading> readings(const QString &hangul) = 0;
};

// A dictionary held in memory: the data build reads libhangul's into one,
// tests make small ones.
class HanjaTable final : public HanjaDictionary
{
public:
    // Appends a reading of the word (a reading it already has is kept once).
    void add(const QString &hangul, const HanjaReading &reading);
    std::vector<HanjaReading> readings(const QString &hangul) override;

    const QHash<QString, std::vector<HanjaReading>> &entries() const { return m_entries; }
    qsizetype readingCount() const { return m_readings; }

private:
    QHash<QString, std::vector<HanjaReading>> m_entries;
    qsizetype m_readings = 0;
};

// The lookup file the data build writes into the shipped folder
// (data/Hanja.dat): one SQLite row per Hangul word with its readings, so the
// program looks a word up without reading the dictionary.  Also records
// which source it was built from, so an unchanged dictionary is not
// converted again.  Failures throw DbError.
class HanjaLookupFile final : public HanjaDictionary
{
public:
    // Relative to the program folder.
    static constexpr const char *RelativePath = "data/Hanja.dat";

    explicit HanjaLookupFile(const QString &path);
    ~HanjaLookupFile() override;

    // The lookup of the program folder (the user folder first, then the
    // shipped one); nullptr when there is none or it cannot be read.
    static std::unique_ptr<HanjaLookupFile> openShipped();

    // Writes the table to path (through a temporary file) with `source` as
    // the stamp of what it was made from.
    static bool write(const QString &path, const HanjaTable &table, const QString &source, QString *error);
    // The stamp a file was written with; empty when there is no such file or
    // it cannot be read.
    static QString sourceOf(const QString &path);

    std::vector<HanjaReading> readings(const QString &hangul) override;

private:
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Statement> m_find;
};

} // namespace vezi
