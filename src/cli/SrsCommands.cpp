/*
 * Provides the scheduling commands. srs replay feeds a text file of review histories through an
 * Fsrs scheduler with fuzz off and prints each item's final card. srs due and stats open the
 * learner's library and read the schedule settings. They then build the day's queue or statistics
 * for the study day chosen by --date. Times print as UTC, and fields taken from the library have
 * tabs and line breaks turned into spaces, so each record stays one tab-separated line.
 */
#include "SrsCommands.h"

#include "LearnerData.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/schedule/DailyQueue.h"
#include "data/schedule/Fsrs.h"
#include "data/schedule/ReviewStore.h"
#include "data/schedule/ScheduleStats.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace vezi::cli {

namespace {

QString formatTime(qint64 ms)
{
    // Milliseconds since the epoch as UTC with a Z suffix, the form parseTime accepts; e.g. 0
    // prints 1970-01-01T00:00:00Z.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

std::optional<qint64> parseTime(const QString &text)
{
    // The pattern demands a literal Z and at most three fraction digits, so offsets such as +09:00
    // and local times are refused before Qt parses them; the expression is built once.
    static const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?Z$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The pattern alone passes impossible dates such as month 13; the validity check refuses
    // those.
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t.toMSecsSinceEpoch();
}

QString sanitize(QString field)
{
    // Tabs and line breaks would split a record, so each becomes a space.
    field.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return field;
}

int replay(const CommandLine &line, QTextStream &out)
{
    double retention = 0.9;
    if (const auto r = line.value(QStringLiteral("retention"))) {
        bool ok = false;
        retention = r->toDouble(&ok);
        // The negated test also refuses NaN, which fails every comparison; e.g. 0 and 1.5 are
        // refused, 1 is accepted.
        if (!ok || !(retention > 0 && retention <= 1))
            throw UsageError{QStringLiteral("--retention must be a number above 0 and at most 1")};
    }
    // Retention is checked before the argument count, so a bad --retention is reported first.
    line.expectArguments(1, QStringLiteral("srs replay needs exactly one FILE"));
    const QString &fileName = line.argument(0);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw CommandFailed{QStringLiteral("cannot read ") + fileName + QStringLiteral(": ") + file.errorString()};
    QString error;
    // The whole file is read and decoded as UTF-8 before the replay, and any replay error gets the
    // file name in front.
    if (!replayHistories(QString::fromUtf8(file.readAll()), retention, out, &error))
        throw CommandFailed{fileName + QStringLiteral(": ") + error};
    return 0;
}

QString kindName(ItemKind kind)
{
    return kind == ItemKind::Sentence ? QStringLiteral("sentence") : QStringLiteral("word");
}

StudyDay dayOf(const CommandLine &line)
{
    const auto date = line.value(QStringLiteral("date"));
    if (!date)
        return StudyDay::current();
    const QDate d = QDate::fromString(*date, Qt::ISODate);
    if (!d.isValid())
        throw UsageError{QStringLiteral("--date must be a date such as 2026-01-02")};
    // Noon of that local date lies inside its study day.
    const QDateTime noon(d, QTime(12, 0));
    // The study day is built from the noon instant and the local offset at noon, so a date with a
    // daylight-saving change uses the noon offset.
    return StudyDay(noon.toMSecsSinceEpoch(), noon.offsetFromUtc());
}

int due(const CommandLine &line, QTextStream &out)
{
    const StudyDay day = dayOf(line);
    // dayOf runs first, so a bad --date is reported ahead of stray arguments.
    line.expectArguments(0, QStringLiteral("srs due takes no argument but --date"));
    UserData user;
    ReviewStore store(user.settings, user.db);
    const ScheduleSettings settings = ScheduleSettings::read(user.settings);
    const DailySession session = DailyQueue::session(store, day, settings);
    // Reviews print before new cards; new cards have no due time or state, so "-" and "new" fill
    // those two columns.
    for (const StoredCard &c : session.reviews)
        out << "review\t" << kindName(c.key.kind) << '\t' << sanitize(c.key.book) << '\t'
            << sanitize(c.key.lesson) << '\t' << sanitize(c.key.text) << '\t' << formatTime(c.card.due)
            << '\t' << stateName(c.card.state) << '\n';
    for (const StoredCard &c : session.fresh)
        out << "new\t" << kindName(c.key.kind) << '\t' << sanitize(c.key.book) << '\t'
            << sanitize(c.key.lesson) << '\t' << sanitize(c.key.text) << "\t-\tnew\n";
    return 0;
}

int stats(const CommandLine &line, QTextStream &out)
{
    const StudyDay day = dayOf(line);
    line.expectArguments(0, QStringLiteral("stats takes no argument but --date"));
    UserData user;
    ReviewStore store(user.settings, user.db);
    const ScheduleSettings settings = ScheduleSettings::read(user.settings);
    // The offset is the local one at the day's start, taken from the system time zone.
    const int offset = QDateTime::fromMSecsSinceEpoch(day.start()).offsetFromUtc();
    const ScheduleStats s = ScheduleStats::gather(store, day, offset);
    const DailySession counts = DailyQueue::counts(store, day, settings);
    out << "cards\t" << s.cards() << '\n';
    // The four states are numbered 0 to 3 and printed in that order from byState.
    for (int i = 0; i < 4; ++i)
        out << "state-" << stateName(CardState(i)) << '\t' << s.byState[size_t(i)] << '\n';
    out << "reviews\t" << s.totalReviews << '\n';
    out << "minutes\t" << QString::number(s.totalTimeMs / 60000.0, 'f', 1) << '\n';
    // Each span prints the reviews and minutes of the last 1, 30, 90 and 365 days counted back
    // from day.
    for (int span : {1, 30, 90, 365}) {
        const auto d = s.lastDays(day, span);
        out << "reviews-" << span << "d\t" << d.reviews << '\t' << QString::number(d.timeMs / 60000.0, 'f', 1)
            << '\n';
    }
    // What remains today is the smaller of what is due and what the daily limit still allows; e.g.
    // 40 due with 25 reviews left prints 25.
    out << "due-today\t" << qMin(counts.dueTotal, counts.reviewsLeft) << '\n';
    out << "new-today\t" << qMin(counts.newLeft, counts.newAvailable) << '\n';
    // Months without reviews are skipped.
    for (auto it = s.months.cbegin(); it != s.months.cend(); ++it)
        if (it->reviews > 0)
            out << "retention-" << it.key().toString(QStringLiteral("yyyy-MM")) << '\t'
                << QString::number(it->retention(), 'f', 4) << '\t' << it->reviews << '\n';
    QStringList forecast;
    for (int n : s.forecast)
        forecast << QString::number(n);
    out << "forecast\t" << forecast.join(u' ') << '\n';
    return 0;
}

} // namespace

bool replayHistories(const QString &text, double retention, QTextStream &out, QString *error)
{
    FsrsParameters params;
    // Fuzz is off, so the same history gives the same output on every run.
    params.fuzz = false;
    params.desiredRetention = retention;
    const Fsrs fsrs(params);
    // One card per item name, kept in a vector so the output follows first appearance; the hash
    // maps a name to its index.
    struct Item
    {
        QString name;
        Card card;
    };
    std::vector<Item> items;
    QHash<QString, size_t> index;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // A trailing CR is dropped, so files with CRLF line ends read the same as LF ones.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Line numbers count from 1 and include blank lines, so they match the file.
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        const QStringList fields = line.split(u'\t');
        // Exactly three fields are allowed; an extra tab, even a trailing one, is refused.
        if (fields.size() != 3) {
            *error = where + QStringLiteral("expected ITEM<TAB>TIME<TAB>RATING");
            return false;
        }
        const auto time = parseTime(fields[1]);
        if (!time) {
            *error = where + QStringLiteral("not a UTC time such as 2026-01-02T03:04:05Z: ") + fields[1];
            return false;
        }
        bool ok = false;
        // The rating may have spaces around it; only 1 to 4 pass.
        const int rating = fields[2].trimmed().toInt(&ok);
        if (!ok || rating < 1 || rating > 4) {
            *error = where + QStringLiteral("rating must be 1, 2, 3 or 4: ") + fields[2];
            return false;
        }
        auto it = index.find(fields[0]);
        if (it == index.end()) {
            // The new name is indexed at the vector's current size before the push, so the index
            // points at the item pushed next.
            it = index.insert(fields[0], items.size());
            items.push_back({fields[0], Card{}});
        }
        Item &item = items[*it];
        // A lastReview of 0 marks a card not yet reviewed, which skips the order check. A later
        // line with an earlier time stops the replay, while equal times pass.
        if (item.card.lastReview != 0 && *time < item.card.lastReview) {
            *error = where + QStringLiteral("reviews of ") + fields[0] + QStringLiteral(" are not in time order");
            return false;
        }
        // Each review replaces the card with the scheduler's result, so the final card reflects
        // the whole history.
        item.card = fsrs.next(item.card, *time, Rating(rating)).card;
    }
    // Nothing is printed until every line has passed, so a failing file writes no partial output.
    for (const Item &item : items)
        out << item.name << '\t' << formatTime(item.card.due) << '\t'
            << QString::number(item.card.stability, 'f', 4) << '\t'
            << QString::number(item.card.difficulty, 'f', 4) << '\t' << stateName(item.card.state) << '\n';
    return true;
}

QList<Command> srsCommands()
{
    // One option object shared by srs due and stats.
    const QCommandLineOption date = valueOption(QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"),
                                                QStringLiteral("the study day of this local date (default today)"));
    return {
        {.name = QStringLiteral("srs replay"),
         .synopsis = QStringLiteral("srs replay FILE [--retention R]   (FILE: ITEM<TAB>TIME<TAB>RATING lines)"),
         .summary = QStringLiteral("Replays review histories with interval fuzz off and prints, for every item in order "
                                   "of first appearance, ITEM <TAB> DUE <TAB> STABILITY <TAB> DIFFICULTY <TAB> STATE "
                                   "after its last review.  TIME like 2026-01-02T03:04:05Z, RATING 1 to 4."),
         .options = {valueOption(QStringLiteral("retention"), QStringLiteral("R"),
                                 QStringLiteral("the desired retention, above 0 and at most 1 (default 0.9)"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return replay(line, out); }},
        {.name = QStringLiteral("srs due"),
         .synopsis = QStringLiteral("srs due [--date YYYY-MM-DD]"),
         .summary = QStringLiteral("Prints the day's review queue: review|new <TAB> word|sentence <TAB> book <TAB> "
                                   "lesson <TAB> Korean <TAB> due <TAB> state."),
         .options = {date},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return due(line, out); }},
        {.name = QStringLiteral("stats"),
         .synopsis = QStringLiteral("stats [--date YYYY-MM-DD]"),
         .summary = QStringLiteral("Prints the review statistics: items by state, reviews and time, retention per "
                                   "month, the due forecast."),
         .options = {date},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return stats(line, out); }},
    };
}

} // namespace vezi::cli
