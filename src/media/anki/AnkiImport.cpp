/*
 * Turns the notes of one Anki note type into items of the user's own library. guessMapping
 * proposes which note fields hold the Korean, meaning, part of speech and sound. prepare checks
 * that mapping, filters the notes and converts them to ImportItems, fetching each recording once
 * through recording. write then inserts those items unit by unit in batched transactions and
 * replays any Anki review history through the local scheduler. Both prepare and write consult
 * m_progress when it is set and stop when it returns false.
 */
#include "AnkiImport.h"

#include "AnkiPackage.h"
#include "FieldText.h"
#include "media/AudioFileReader.h"
#include "media/Mp3Encoder.h"
#include "data/ItemCipher.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/schedule/Fsrs.h"
#include "data/schedule/ReviewStore.h"
#include "data/library/KoreanText.h"
#include "data/library/LibraryImport.h"
#include "data/library/UserLibrary.h"

#include <QHash>

#include <optional>

namespace vezi::anki {

namespace {

// True when any character lies in the basic CJK Unified Ideographs block. Used to spot a field
// written in Chinese.
bool hasHan(const QString &s)
{
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u >= 0x4E00 && u <= 0x9FFF)
            return true;
    }
    return false;
}

// Index of the first field, in field order, whose trimmed name equals any entry of names, ignoring
// case; field order wins over the order of names. Returns -1 when nothing matches.
int fieldNamed(const QStringList &fields, const QStringList &names)
{
    for (int i = 0; i < fields.size(); ++i)
        for (const QString &n : names)
            if (fields[i].trimmed().compare(n, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

// Raw HTML of a note field, or an empty string when index is -1 or past the note's fields.
QString field(const Note &note, int index)
{
    return index >= 0 && index < note.fields.size() ? note.fields[index] : QString();
}

} // namespace

// Recognises MP3 by a leading ID3 tag or by an MPEG frame sync: 0xFF followed by a byte whose top
// three bits are set.
bool looksLikeMp3(const QByteArray &data)
{
    if (data.startsWith("ID3"))
        return true;
    return data.size() >= 2 && quint8(data[0]) == 0xFF && (quint8(data[1]) & 0xE0) == 0xE0;
}

// Last level of a deck name, trimmed: "A::B::C" gives "C", and a name without "::" gives itself.
QString deckUnitName(const QString &deck)
{
    const QString last = deck.section(QStringLiteral("::"), -1).trimmed();
    return last;
}

// Fills the mapping first from field names, then from the content of up to 20 notes of this type,
// then from positions. Example: fields Front, Back, Audio give korean 0, meaning 1 and sound 2
// from their names alone.
FieldMapping guessMapping(const Collection &collection, const NoteType &type)
{
    FieldMapping m;
    const QStringList &f = type.fields;
    m.korean = fieldNamed(f, {QStringLiteral("韩语"), QStringLiteral("韩文"), QStringLiteral("单词"), QStringLiteral("Korean"),
                              QStringLiteral("한국어"), QStringLiteral("Word"), QStringLiteral("Front")});
    m.meaning = fieldNamed(f, {QStringLiteral("释义"), QStringLiteral("词意"), QStringLiteral("中文"), QStringLiteral("意思"),
                               QStringLiteral("Meaning"), QStringLiteral("Chinese"), QStringLiteral("Back")});
    m.partOfSpeech = fieldNamed(f, {QStringLiteral("词性"), QStringLiteral("POS"), QStringLiteral("Part of speech"),
                                    QStringLiteral("품사")});
    m.sound = fieldNamed(f, {QStringLiteral("发音"), QStringLiteral("韩语录音"), QStringLiteral("Sound"), QStringLiteral("Audio")});

    // Then by what the first notes hold.
    QVector<int> sound(f.size()), hangul(f.size()), han(f.size());
    int seen = 0;
    // Counts, for each field, how many sampled notes hold a sound reference, Hangul or Han
    // characters.
    for (const Note &note : collection.notes) {
        if (note.noteTypeId != type.id)
            continue;
        for (int i = 0; i < f.size(); ++i) {
            const QString html = field(note, i);
            if (!soundReferences(html).isEmpty())
                ++sound[i];
            const QString plain = fieldPlainText(html);
            if (containsHangul(plain))
                ++hangul[i];
            if (hasHan(plain))
                ++han[i];
        }
        if (++seen >= 20)
            break;
    }
    // Picks the field with the highest non-zero count among those not already taken. Ties go to
    // the lower index, since only a strictly higher count replaces the pick. A -1 in taken matches
    // no field.
    auto best = [&](const QVector<int> &score, std::initializer_list<int> taken) {
        int pick = -1;
        for (int i = 0; i < score.size(); ++i) {
            if (score[i] == 0 || std::find(taken.begin(), taken.end(), i) != taken.end())
                continue;
            if (pick < 0 || score[i] > score[pick])
                pick = i;
        }
        return pick;
    };
    // Sound is settled first, so a field holding recordings is not taken for text.
    if (m.sound < 0)
        m.sound = best(sound, {m.korean, m.meaning, m.partOfSpeech});
    if (m.korean < 0)
        m.korean = best(hangul, {m.sound, m.meaning, m.partOfSpeech});
    if (m.meaning < 0)
        m.meaning = best(han, {m.sound, m.korean, m.partOfSpeech});
    // Last resort: Korean in field 0, and meaning in field 1, or in field 0 when Korean is
    // elsewhere. A note type with one field gets no meaning field.
    if (m.korean < 0 && !f.isEmpty())
        m.korean = 0;
    if (m.meaning < 0 && f.size() > 1)
        m.meaning = m.korean == 0 ? 1 : 0;
    return m;
}

AnkiImporter::AnkiImporter(AnkiPackage &package, const Collection &collection)
    : m_package(package)
    , m_collection(collection)
{
}

// Returns the MP3 bytes for a media file, or empty when the file is missing or does not decode.
// Results, failures included, are cached by name, so a recording shared by several notes is read
// once and counted in the report only the first time.
QByteArray AnkiImporter::recording(const QString &name, AnkiImportReport *report)
{
    const auto cached = m_converted.constFind(name);
    if (cached != m_converted.constEnd())
        return cached.value();
    QByteArray data;
    QByteArray mp3;
    if (!m_package.readMedia(name, &data) || data.isEmpty()) {
        ++report->soundsMissing;
    } else {
        AudioFileReader reader;
        // Even an MP3 is opened by the reader first, so one that does not decode is counted as
        // unreadable rather than kept.
        if (!reader.openMemory(data) || reader.frames() <= 0) {
            ++report->soundsUnreadable;
        } else if (looksLikeMp3(data)) {
            mp3 = data; // kept as it came
        } else {
            const int rate = reader.sampleRate();
            const int channels = std::min(2, reader.channels());
            QVector<float> pcm = reader.readAllFloat();
            // Samples are interleaved, so each frame of c values keeps its first two. Example: 6
            // channels keep values 0 and 1, then 6 and 7, and so on.
            if (reader.channels() > 2) { // down to the first two channels
                QVector<float> two;
                const int c = reader.channels();
                two.reserve(pcm.size() / c * 2);
                for (qsizetype i = 0; i + c <= pcm.size(); i += c)
                    two << pcm[i] << pcm[i + 1];
                pcm = two;
            }
            // 64 kbit/s below a 32000 Hz sample rate, 128 kbit/s from there up.
            mp3 = encodeMp3(pcm, rate, channels, rate >= 32000 ? 128 : 64);
            if (mp3.isEmpty())
                ++report->soundsUnreadable;
            else
                ++report->soundsConverted;
        }
    }
    m_converted.insert(name, mp3);
    return mp3;
}

// Resets the report and validates the mapping: Korean and meaning are required, while part of
// speech and sound may be -1. Then turns each note of the chosen type into an item. Throws
// AnkiError when nothing is left to import, and returns empty with report->stopped set when
// progress asks to stop.
std::vector<ImportItem> AnkiImporter::prepare(const AnkiImportRequest &request, AnkiImportReport *report)
{
    *report = AnkiImportReport{};
    const NoteType *type = m_collection.noteType(request.noteType);
    if (!type)
        throw AnkiError(QStringLiteral("Anki卡组中没有这个笔记类型。"));
    const FieldMapping &m = request.fields;
    const int count = int(type->fields.size());
    auto valid = [count](int i) { return i >= -1 && i < count; };
    if (m.korean < 0 || m.korean >= count)
        throw AnkiError(QStringLiteral("请选择韩语所在的字段!"));
    if (m.meaning < 0 || m.meaning >= count)
        throw AnkiError(QStringLiteral("请选择释义所在的字段!"));
    if (!valid(m.partOfSpeech) || !valid(m.sound))
        throw AnkiError(QStringLiteral("字段选择有误。"));
    if (m_collection.notes.empty())
        throw AnkiError(QStringLiteral("Anki卡组中没有笔记，没有可导入的内容。"));

    std::vector<const Note *> notes;
    for (const Note &note : m_collection.notes)
        if (note.noteTypeId == type->id)
            notes.push_back(&note);
    report->notes = int(notes.size());
    // Cloze note types cannot become library entries: their notes count as skipped.
    for (const NoteType &other : m_collection.noteTypes)
        if (other.cloze && other.id != type->id)
            report->skippedCloze += other.noteCount;
    if (notes.empty())
        throw AnkiError(QStringLiteral("这个笔记类型没有笔记，没有可导入的内容。"));

    std::vector<ImportItem> items;
    items.reserve(notes.size());
    int done = 0;
    for (const Note *note : notes) {
        ++done;
        // The callback sees each note before it is handled. Returning false discards every item
        // built so far.
        if (m_progress && !m_progress(done, int(notes.size()))) {
            report->stopped = true;
            return {};
        }
        const QString koreanHtml = field(*note, m.korean);
        // Notes are skipped in this order: cloze, empty Korean text, Korean text without Hangul.
        // Each note counts under one reason only.
        if (type->cloze || hasCloze(koreanHtml) || hasCloze(field(*note, m.meaning))) {
            ++report->skippedCloze;
            continue;
        }
        ImportItem item;
        item.text = fieldPlainText(koreanHtml);
        if (item.text.isEmpty()) {
            ++report->skippedEmpty;
            continue;
        }
        // A note whose "Korean" holds no Hangul (a Chinese or English deck,
        // or the wrong field) would be a word the learner cannot learn.
        if (!containsHangul(item.text)) {
            ++report->skippedNoHangul;
            continue;
        }
        item.meaning = fieldPlainText(field(*note, m.meaning));
        if (m.partOfSpeech >= 0)
            item.partOfSpeech = fieldPlainText(field(*note, m.partOfSpeech));
        // A note counts once for images even if several mapped fields hold one.
        for (int i : {m.korean, m.meaning, m.partOfSpeech})
            if (i >= 0 && hasImage(field(*note, i))) {
                ++report->withImages;
                break;
            }
        // Only the first sound reference in the field is used.
        if (m.sound >= 0) {
            const QStringList refs = soundReferences(field(*note, m.sound));
            if (!refs.isEmpty()) {
                item.sound = recording(refs.first(), report);
                if (!item.sound.isEmpty())
                    ++report->withSound;
            }
        }
        // The unit is the requested one, else the last level of the note's deck, else "Anki".
        item.unit = request.unit.trimmed();
        if (item.unit.isEmpty())
            item.unit = deckUnitName(note->deck);
        if (item.unit.isEmpty())
            item.unit = QStringLiteral("Anki");
        item.guid = note->guid;
        // Only cards that have left the new state carry their schedule into the item.
        if (note->schedule && !note->schedule->isNew()) {
            item.schedule = note->schedule;
            ++report->scheduled;
        }
        items.push_back(std::move(item));
    }
    // The more specific message names the chosen field when at least one note was dropped for
    // lacking Hangul.
    if (items.empty() && report->skippedNoHangul > 0)
        throw AnkiError(QStringLiteral("所选的韩语字段『") + type->fields[m.korean]
                        + QStringLiteral("』中没有韩文，没有可导入的笔记。请选择韩语所在的字段。"));
    if (items.empty())
        throw AnkiError(QStringLiteral("Anki卡组中没有可导入的笔记（填空题和空白笔记不能导入）。"));
    return items;
}

// Inserts the items into the library table for kind. Items are grouped by unit, and each unit is
// split into groups by planImport. Missing units and groups are created, and rows are committed
// every batchSize rows. An early stop through the progress callback keeps what was committed.
void AnkiImporter::write(const IniFile &settings, Database &db, ItemKind kind, const std::vector<ImportItem> &items,
                         const AnkiImportRequest &request, AnkiImportReport *report)
{
    const LibraryConfig &config = LibraryConfig::of(kind);
    const bool words = kind == ItemKind::Word;
    // The field key is derived once for the whole import.
    const ItemCipher cipher(settings, kind);
    UserLibrary library(settings, db, kind);

    // Units in the order their first note comes.
    QStringList units;
    // Holds pointers into items, in their original order within each unit.
    QHash<QString, std::vector<const ImportItem *>> byUnit;
    for (const ImportItem &item : items) {
        auto &list = byUnit[item.unit];
        if (list.empty())
            units << item.unit;
        list.push_back(&item);
    }
    // A named target group can hold only one unit's items.
    if (!request.group.isEmpty() && units.size() > 1)
        throw AnkiError(QStringLiteral("卡组中的笔记来自多个单元，不能导入到同一个组。"));

    // An item Anki has reviewed starts in our schedule from its answers: they
    // are replayed through our scheduler, so its state and our review log agree.
    ReviewStore schedule(settings, db);
    const Fsrs scheduler;

    // The insert statement is built once. Book stays fixed, while Unit, Lesson and the row values
    // are set before each use. Word libraries also get Pos and HanZi columns.
    Query insert(&db);
    {
        QString columns = QStringLiteral("Book, Unit, Lesson, ") + config.textField + QStringLiteral(", ")
            + config.meaningField + QStringLiteral(", Sound_Qw");
        QString values = QStringLiteral(":Book, :Unit, :Lesson, :Text, :Meaning, :Sound");
        if (words) {
            columns += QStringLiteral(", ") + config.posField + QStringLiteral(", HanZi");
            values += QStringLiteral(", :Pos, :HanZi");
            library.addHanZiColumn();
        }
        insert.addLine(QStringLiteral("insert into ") + config.entryTable + QStringLiteral(" (") + columns
                       + QStringLiteral(") values (") + values + QStringLiteral(")"));
        insert.setParam(QStringLiteral("Book"), config.book);
    }

    // The transaction is opened lazily and reset after each batch commit, so every step that
    // writes first reopens one if needed.
    std::optional<Transaction> tx;
    int inBatch = 0;
    int done = 0;
    const int total = int(items.size());
    for (const QString &unit : units) {
        const auto &list = byUnit[unit];
        if (!tx)
            tx.emplace(db);
        if (!library.unitExists(unit)) {
            library.addUnit(unit); // with its first group, like a unit the learner adds
            ++report->unitsCreated;
        }
        ImportRequest plan;
        plan.unit = unit;
        plan.group = request.group;
        plan.groupSize = request.groupSize;
        insert.setParam(QStringLiteral("Unit"), unit);
        // Each planned group covers rows firstRow through firstRow+rowCount-1 of this unit's list.
        for (const PlannedGroup &group : planImport(plan, int(list.size()))) {
            if (!tx)
                tx.emplace(db);
            const QString owner = library.unitOfGroup(group.lesson);
            if (owner.isEmpty()) {
                library.addGroup(unit, group.lesson);
                ++report->groupsCreated;
            } else if (owner != unit) {
                throw DbError(QStringLiteral("组『") + group.lesson + QStringLiteral("』属于单元『") + owner
                              + QStringLiteral("』，不能导入到单元『") + unit + QStringLiteral("』。"));
            }
            insert.setParam(QStringLiteral("Lesson"), group.lesson);
            for (int row = group.firstRow; row < group.firstRow + group.rowCount; ++row) {
                if (!tx)
                    tx.emplace(db);
                const ImportItem &item = *list[size_t(row)];
                // Text and meaning are stored through the cipher, and an empty recording binds
                // NULL.
                insert.setParam(QStringLiteral("Text"), cipher.storedText(item.text));
                insert.setParam(QStringLiteral("Meaning"), cipher.storedMeaning(item.meaning));
                insert.setParam(QStringLiteral("Sound"), item.sound.isEmpty() ? QVariant() : QVariant(item.sound));
                if (words) {
                    insert.setParam(QStringLiteral("Pos"), item.partOfSpeech);
                    insert.setParam(QStringLiteral("HanZi"), library.hanZiFor(item.text, item.meaning));
                }
                insert.exec();
                if (item.schedule && !item.schedule->reviews.empty()) {
                    const ItemKey key{kind, config.book, group.lesson, item.text};
                    // Each answer is graded at its own millisecond time, oldest first, with Anki's
                    // button number 1 to 4 cast to Rating.
                    for (const auto &[whenMs, button] : item.schedule->reviews)
                        schedule.grade(key, item.meaning, Rating(button), whenMs, 0, scheduler);
                    ++report->historiesReplayed;
                }
                ++done;
                // Commits every batchSize rows; report->written then counts only committed rows.
                if (++inBatch >= batchSize) {
                    tx->commit();
                    tx.reset();
                    report->written = done;
                    inBatch = 0;
                }
                // Stopping commits the open batch, so every row counted in done is kept.
                if (m_progress && !m_progress(done, total)) {
                    if (tx)
                        tx->commit();
                    report->written = done;
                    report->stopped = true;
                    return;
                }
            }
        }
    }
    // Commits the final, partial batch.
    if (tx)
        tx->commit();
    report->written = done;
}

} // namespace vezi::anki
