// Times the lesson fill of the word drill (decipher included) against a
// plain select of the same rows, at 1,000 and 10,000 words.
#include "core/Paths.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/Schema.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/db/Statement.h"
#include "data/WordDrillStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace vezi;

namespace {
void addWords(const IniFile &settings, Database &db, const QString &lesson, int count)
{
    Transaction tx(db);
    Statement insert(db.handle(), QStringLiteral(
        "INSERT INTO TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Qw, Sound_Chi, Lesson, Unit, Book) "
        "VALUES (?1, 'ro', 'n.', ?2, ?3, ?3, ?4, 'U', 'B')"));
    const QByteArray sound(4000, 'x');
    for (int i = 0; i < count; ++i) {
        insert.bind(1, encipherItemText(settings, ItemKind::Word, QStringLiteral("단어%1").arg(i)));
        insert.bind(2, encipherItemMeaning(settings, ItemKind::Word, QStringLiteral("词%1").arg(i)));
        insert.bind(3, sound);
        insert.bind(4, lesson);
        insert.run();
        sqlite3_reset(insert.get());
    }
    tx.commit();
}

double bestOf(int runs, const std::function<void()> &f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const IniFile settings(Paths::configFile());
    Database source(QStringLiteral("BenchSource"));
    source.setFileName(dir.filePath(QStringLiteral("words.dat")));
    source.setCreateIfMissing(true);
    Schema::createItems(source, ItemKind::Word);
    addWords(settings, source, QStringLiteral("L1000"), 1000);
    addWords(settings, source, QStringLiteral("L10000"), 10000);

    Database scratch{Database::InMemory{}}; // where the drill table goes
    double fills[2] = {};
    int k = 0;
    for (const int n : {1000, 10000}) {
        const QString lesson = QStringLiteral("L%1").arg(n);
        Query drill(&scratch);
        const double fill = bestOf(3, [&] { WordDrill::fill(settings, drill, source, lesson, true); });
        const double select = bestOf(3, [&] {
            Query q(&source);
            q.addLine(QStringLiteral("select * From TB_Word Where Lesson=:dept1"));
            q.setParam(QStringLiteral("dept1"), lesson);
            q.open();
        });
        fills[k++] = fill;
        std::printf("%6d words: fill %8.2f ms, plain select %8.2f ms, ratio %.1f\n", n, fill, select,
                    fill / select);
    }
    std::printf("10x words -> %.1fx fill time (linear: <= 12x)\n", fills[1] / fills[0]);
    return fills[1] / fills[0] <= 12.0 ? 0 : 1;
}
