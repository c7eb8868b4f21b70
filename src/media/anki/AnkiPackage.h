#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace vezi::anki {

// A package that cannot be read or imported: the text says why, in the
// learner's words.
class AnkiError : public std::runtime_error
{
public:
    explicit AnkiError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Limits that keep a hostile or broken package from eating the machine.
namespace AnkiLimits {
inline constexpr qint64 maxCollectionBytes = qint64(2) << 30;
inline constexpr qint64 maxMediaMapBytes = 64 << 20;
inline constexpr qint64 maxMediaFileBytes = 256 << 20;
inline constexpr int maxMediaEntries = 1000000;
} // namespace AnkiLimits

// The three package layouts.  Legacy1: "collection.anki2" (schema 11) and a
// JSON "media" map; Legacy2: "collection.anki21" (schema 11, newer content)
// and the JSON map; Latest: "collection.anki21b", a zstd-compressed SQLite
// file (schema 18), a "meta" file, and a zstd-compressed protobuf media map,
// with every media file zstd-compressed.  A Latest package also carries a
// "collection.anki2" whose only note asks old versions to upgrade; it is never
// read.
enum class PackageGeneration { Legacy1, Legacy2, Latest };

// One media file: its name as the notes refer to it and its member in the zip.
struct MediaEntry
{
    QString name;
    QString zipName;
};

// Parses the protobuf media map of a Latest package (the message holds
// repeated entries {1: name, 2: size, 3: sha1, 255: legacy zip name}); a
// file's member in the zip is its legacy zip name when given, else its
// position in the list.  Throws AnkiError for a broken map.
std::vector<MediaEntry> parseMediaEntries(const QByteArray &message);
// Parses the JSON media map of the older packages ({"0": "name.mp3", ...}).
std::vector<MediaEntry> parseLegacyMediaMap(const QByteArray &json);

// An opened .apkg or .colpkg: the collection unpacked into memory and the
// media map; media files are read on request.
class AnkiPackage
{
public:
    // Throws AnkiError with a clear message.
    static std::unique_ptr<AnkiPackage> open(const QString &path);
    // The same over bytes in memory (what the fuzz target drives).
    static std::unique_ptr<AnkiPackage> fromData(const QByteArray &data);
    ~AnkiPackage();

    PackageGeneration generation() const { return m_generation; }
    QString collectionName() const;
    // The SQLite file of the collection, uncompressed.
    const QByteArray &collection() const { return m_collection; }
    const std::vector<MediaEntry> &media() const { return m_media; }
    bool hasMedia(const QString &name) const { return m_mediaByName.contains(name); }
    // A media file's bytes (uncompressed); throws AnkiError when the package
    // lists the file but it cannot be read, returns false when it is not listed.
    bool readMedia(const QString &name, QByteArray *data);

private:
    struct Zip;
    AnkiPackage();
    void load();
    QByteArray readMember(const QString &zipName, qint64 limit);

    std::unique_ptr<Zip> m_zip;
    PackageGeneration m_generation = PackageGeneration::Legacy1;
    QByteArray m_collection;
    std::vector<MediaEntry> m_media;
    QHash<QString, int> m_mediaByName;
};

} // namespace vezi::anki
