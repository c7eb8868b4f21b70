/*
 * Opens an Anki package zip, either from a file or from bytes in memory, and loads what it needs
 * into memory. load makes one pass over the zip to record every member's position by name. It then
 * picks the layout from the "meta" version, or from which collection file is present, and reads
 * the collection, decompressing it with zstd in the Latest layout. It also parses the media map
 * into entries and a name index. open and fromData both call load before returning, so any package
 * they return already holds its collection. readMedia later uses that index to fetch single files
 * on demand. Every member read goes through readMember, which enforces a byte cap and turns read,
 * inflate and CRC failures into AnkiError.
 */
#include "AnkiPackage.h"

#include "ProtoWire.h"
#include "Zstd.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <quazip/quazip.h>
#include <quazip/unzip.h>

#include <map>

namespace vezi::anki {

namespace {

// Prefix for the learner-facing error; each use appends the part of the package that failed.
const QString kBroken = QStringLiteral("Anki卡组文件已损坏，无法导入：");

QString brokenPackage() { return QStringLiteral("无法打开Anki卡组文件：文件已损坏，或者不是Anki卡组（.apkg / .colpkg）。"); }

} // namespace

AnkiError::AnkiError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

std::vector<MediaEntry> parseMediaEntries(const QByteArray &message)
{
    std::vector<MediaEntry> out;
    // Only top-level field 1 matters, and it must be length-delimited (wire type 2); each one
    // becomes one entry, and the list is capped at AnkiLimits::maxMediaEntries.
    const bool ok = walkMessage(message, [&](quint64 field, int wire, quint64, const QByteArray &bytes) {
        if (field != 1)
            return true; // unknown fields are skipped, as protobuf readers do
        if (wire != 2 || out.size() >= size_t(AnkiLimits::maxMediaEntries))
            return false;
        MediaEntry entry;
        bool hasLegacyName = false;
        quint64 legacyName = 0;
        // Field 1 is the name and field 255 the legacy zip name; size, sha1 and anything else are
        // ignored.
        const bool inner = walkMessage(bytes, [&](quint64 f, int w, quint64 value, const QByteArray &b) {
            if (f == 1) {
                if (w != 2)
                    return false;
                entry.name = QString::fromUtf8(b);
            } else if (f == 255) {
                if (w != 0)
                    return false;
                hasLegacyName = true;
                legacyName = value;
            }
            return true;
        });
        // A single entry without a name rejects the whole map rather than dropping the entry.
        if (!inner || entry.name.isEmpty())
            return false;
        // For example, the third entry without field 255 gets zip name "2", and one carrying 255 =
        // 17 gets "17".
        entry.zipName = QString::number(hasLegacyName ? legacyName : quint64(out.size()));
        out.push_back(entry);
        return true;
    });
    if (!ok)
        throw AnkiError(kBroken + QStringLiteral("媒体文件清单无法读取。"));
    return out;
}

std::vector<MediaEntry> parseLegacyMediaMap(const QByteArray &json)
{
    std::vector<MediaEntry> out;
    // An empty or whitespace-only map means no media, not a broken package.
    if (json.trimmed().isEmpty())
        return out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AnkiError(kBroken + QStringLiteral("媒体文件清单无法读取。"));
    const QJsonObject map = doc.object();
    // In the order of the zip members, so that reading follows the archive.
    std::map<qint64, MediaEntry> ordered;
    for (auto it = map.begin(); it != map.end(); ++it) {
        bool number = false;
        const qint64 index = it.key().toLongLong(&number);
        // Any non-numeric key, or any value that is not a non-empty string, rejects the whole map.
        if (!number || !it.value().isString() || it.value().toString().isEmpty())
            throw AnkiError(kBroken + QStringLiteral("媒体文件清单无法读取。"));
        // The zip name keeps the key exactly as written, since that is the member's name in the
        // archive; ordering by the parsed number puts "10" after "9".
        ordered[index] = MediaEntry{it.value().toString(), it.key()};
    }
    out.reserve(ordered.size());
    for (auto &[index, entry] : ordered)
        out.push_back(std::move(entry));
    return out;
}

// Member order matters: data and buffer are declared before zip, so the in-memory constructor
// builds the buffer over data before QuaZip is handed the buffer.
struct AnkiPackage::Zip
{
    QByteArray data; // when opened from memory
    QBuffer buffer;
    QuaZip zip;
    QHash<QString, unz64_file_pos> members;

    explicit Zip(const QString &path) : zip(path) {}
    explicit Zip(const QByteArray &bytes) : data(bytes), buffer(&data), zip(&buffer) {}
};

AnkiPackage::AnkiPackage() = default;
AnkiPackage::~AnkiPackage() = default;

std::unique_ptr<AnkiPackage> AnkiPackage::open(const QString &path)
{
    // Checked first so that a wrong path gets its own message instead of the generic
    // broken-package one.
    if (!QFile::exists(path))
        throw AnkiError(QStringLiteral("找不到文件：") + path);
    std::unique_ptr<AnkiPackage> package(new AnkiPackage);
    package->m_zip = std::make_unique<Zip>(path);
    package->load();
    return package;
}

std::unique_ptr<AnkiPackage> AnkiPackage::fromData(const QByteArray &data)
{
    std::unique_ptr<AnkiPackage> package(new AnkiPackage);
    package->m_zip = std::make_unique<Zip>(data);
    package->load();
    return package;
}

QString AnkiPackage::collectionName() const
{
    // Each enumerator returns; the empty string after the switch is reached only for a value
    // outside the enum.
    switch (m_generation) {
    case PackageGeneration::Legacy1:
        return QStringLiteral("collection.anki2");
    case PackageGeneration::Legacy2:
        return QStringLiteral("collection.anki21");
    case PackageGeneration::Latest:
        return QStringLiteral("collection.anki21b");
    }
    return {};
}

void AnkiPackage::load()
{
    QuaZip &zip = m_zip->zip;
    if (!zip.open(QuaZip::mdUnzip))
        throw AnkiError(brokenPackage());
    // One pass over the central directory: every member's position by name,
    // so that thousands of media files are found without searching.
    unzFile unz = zip.getUnzFile();
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        unz64_file_pos pos;
        // A member whose position cannot be taken fails the whole package.
        if (unzGetFilePos64(unz, &pos) != UNZ_OK)
            throw AnkiError(brokenPackage());
        m_zip->members.insert(zip.getCurrentFileName(), pos);
    }
    // UNZ_END_OF_LIST_OF_FILE is the normal end of the loop; any other error means the directory
    // walk broke.
    if (zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE)
        throw AnkiError(brokenPackage());

    const auto &members = m_zip->members;
    if (members.contains(QStringLiteral("meta"))) {
        // PackageMetadata {1: version}; 3 is the zstd layout, 1 and 2 the old ones.
        const QByteArray meta = readMember(QStringLiteral("meta"), 1 << 16);
        quint64 version = 0;
        const bool ok = walkMessage(meta, [&](quint64 field, int wire, quint64 value, const QByteArray &) {
            if (field == 1) {
                if (wire != 0)
                    return false;
                version = value;
            }
            return true;
        });
        if (!ok)
            throw AnkiError(kBroken + QStringLiteral("版本信息（meta）无法读取。"));
        // Versions 1 to 3 map to the three layouts; any other version is rejected with a message
        // asking the learner to export in the older, compatible format.
        if (version == 1)
            m_generation = PackageGeneration::Legacy1;
        else if (version == 2)
            m_generation = PackageGeneration::Legacy2;
        else if (version == 3)
            m_generation = PackageGeneration::Latest;
        else
            throw AnkiError(QStringLiteral("这个Anki卡组是新版本Anki导出的格式，本程序无法读取。"
                                           "请在Anki导出时勾选“支持旧版本Anki”后再试。"));
    } else if (members.contains(QStringLiteral("collection.anki21b"))) {
        // Without meta, the newest collection name is tested first, because a Latest package also
        // carries collection.anki2.
        m_generation = PackageGeneration::Latest;
    } else if (members.contains(QStringLiteral("collection.anki21"))) {
        m_generation = PackageGeneration::Legacy2;
    } else {
        m_generation = PackageGeneration::Legacy1;
    }

    const QString collection = collectionName();
    if (!members.contains(collection))
        throw AnkiError(QStringLiteral("Anki卡组文件中没有卡片集合（") + collection
                        + QStringLiteral("），无法导入。"));
    const bool zstd = m_generation == PackageGeneration::Latest;
    if (zstd) {
        // Both the compressed member and the decompressed collection are capped at
        // maxCollectionBytes (2 GiB).
        const QByteArray packed = readMember(collection, AnkiLimits::maxCollectionBytes);
        if (!zstdDecompress(packed, AnkiLimits::maxCollectionBytes, &m_collection))
            throw AnkiError(kBroken + QStringLiteral("卡片集合解压失败（zstd 数据损坏）。"));
    } else {
        m_collection = readMember(collection, AnkiLimits::maxCollectionBytes);
    }

    // The media map is optional; without it m_media stays empty and readMedia finds nothing.
    if (members.contains(QStringLiteral("media"))) {
        const QByteArray raw = readMember(QStringLiteral("media"), AnkiLimits::maxMediaMapBytes);
        if (zstd) {
            QByteArray message;
            // An empty member skips decompression and is parsed as an empty message.
            if (!raw.isEmpty() && !zstdDecompress(raw, AnkiLimits::maxMediaMapBytes, &message))
                throw AnkiError(kBroken + QStringLiteral("媒体文件清单解压失败（zstd 数据损坏）。"));
            m_media = parseMediaEntries(message);
        } else {
            m_media = parseLegacyMediaMap(raw);
        }
    }
    // QHash::insert replaces an existing key, so if two entries share a name, the later one wins.
    for (int i = 0; i < int(m_media.size()); ++i)
        m_mediaByName.insert(m_media[size_t(i)].name, i);
}

QByteArray AnkiPackage::readMember(const QString &zipName, qint64 limit)
{
    const auto it = m_zip->members.constFind(zipName);
    if (it == m_zip->members.constEnd())
        throw AnkiError(kBroken + QStringLiteral("缺少 ") + zipName + QStringLiteral("。"));
    unzFile unz = m_zip->zip.getUnzFile();
    unz64_file_pos pos = it.value();
    // The member is reached through the position recorded in load rather than by searching the
    // directory again.
    if (unzGoToFilePos64(unz, &pos) != UNZ_OK || unzOpenCurrentFile(unz) != UNZ_OK)
        throw AnkiError(kBroken + QStringLiteral("无法解压 ") + zipName + QStringLiteral("。"));
    unz_file_info64 info;
    QByteArray bytes;
    // The declared size is only a hint for reserving memory, and only when it is within the cap;
    // the bytes actually read are counted below.
    if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && info.uncompressed_size <= quint64(limit))
        bytes.reserve(qsizetype(info.uncompressed_size));
    char chunk[1 << 16];
    for (;;) {
        const int n = unzReadCurrentFile(unz, chunk, sizeof chunk);
        // A negative count is a read or inflate error; the member is closed before throwing so the
        // zip stays usable.
        if (n < 0) {
            unzCloseCurrentFile(unz);
            throw AnkiError(kBroken + QStringLiteral("无法解压 ") + zipName + QStringLiteral("。"));
        }
        if (n == 0)
            break;
        // The cap is checked before appending, so a member whose header understates its size still
        // stops at the limit.
        if (bytes.size() + n > limit) {
            unzCloseCurrentFile(unz);
            throw AnkiError(QStringLiteral("Anki卡组中的文件 ") + zipName + QStringLiteral(" 太大，无法导入。"));
        }
        bytes.append(chunk, n);
    }
    // A CRC mismatch shows up on close.
    if (unzCloseCurrentFile(unz) != UNZ_OK)
        throw AnkiError(kBroken + QStringLiteral("无法解压 ") + zipName + QStringLiteral("。"));
    return bytes;
}

// Returns false when the name is not in the map or its member is absent; throws when a listed
// member cannot be read or decompressed.
bool AnkiPackage::readMedia(const QString &name, QByteArray *data)
{
    const auto it = m_mediaByName.constFind(name);
    if (it == m_mediaByName.constEnd())
        return false;
    const MediaEntry &entry = m_media[size_t(it.value())];
    if (!m_zip->members.contains(entry.zipName))
        return false; // listed but not packed: Anki exports do this for missing files
    const QByteArray raw = readMember(entry.zipName, AnkiLimits::maxMediaFileBytes);
    // Older layouts store media as is; the Latest layout zstd-compresses each file, and the output
    // is capped at maxMediaFileBytes (256 MiB).
    if (m_generation != PackageGeneration::Latest) {
        *data = raw;
        return true;
    }
    if (!zstdDecompress(raw, AnkiLimits::maxMediaFileBytes, data))
        throw AnkiError(kBroken + QStringLiteral("媒体文件“") + name + QStringLiteral("”解压失败（zstd 数据损坏）。"));
    return true;
}

} // namespace vezi::anki
