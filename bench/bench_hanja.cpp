// Times the hanja of words: the lookup built from libhangul's dictionary
// (done by the data build only when the dictionary changed), the readings
// of a 1,500-word book as the data build works them out, and one word as
// the learner's library stores it.
#include "HanjaSource.h"
#include "data/hanja/HanjaChoice.h"
#include "data/hanja/HanjaDictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace vezi;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString lookupPath = dir.filePath(QStringLiteral("Hanja.dat"));

    QElapsedTimer t;
    t.start();
    tools::HanjaSimplifier simplifier;
    HanjaTable table;
    QString error;
    if (!tools::HanjaSource::read(tools::HanjaSource::defaultPath(), simplifier, &table, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double readMs = t.nsecsElapsed() / 1e6;
    t.restart();
    if (!HanjaLookupFile::write(lookupPath, table, QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double writeMs = t.nsecsElapsed() / 1e6;
    std::printf("lookup from hanja.txt: read and made Simplified %.0f ms, written %.0f ms (%lld readings, %lld words, "
                "%lld bytes)\n",
                readMs, writeMs, qlonglong(table.readingCount()), qlonglong(table.entries().size()),
                qlonglong(QFile(lookupPath).size()));

    // The course's big book, as the data build reads it.
    QFile tsv(QStringLiteral(VEZI_SOURCE_DIR "/content/books/words/vivodu.tsv"));
    if (!tsv.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(tsv.fileName()));
        return 1;
    }
    QList<std::pair<QString, QString>> words;
    for (const QString &line : QString::fromUtf8(tsv.readAll()).split(u'\n').mid(1)) {
        const QStringList f = line.split(u'\t');
        if (f.size() >= 7)
            words.append({f[3], f[6]});
    }

    HanjaLookupFile lookup(lookupPath);
    double best = 1e18;
    int found = 0;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        found = 0;
        for (const auto &[word, meaning] : words)
            found += HanjaChoice::choose(lookup, word, meaning).isEmpty() ? 0 : 1;
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    std::printf("book of %lld words: %.1f ms for their hanja (%d with a reading), %.1f us a word\n",
                qlonglong(words.size()), best, found, best * 1000 / std::max<qsizetype>(1, words.size()));

    t.restart();
    HanjaLookupFile fresh(lookupPath);
    HanjaChoice::choose(fresh, QStringLiteral("학교"), QStringLiteral("学校"));
    std::printf("one word of the learner's library, lookup opened first: %.2f ms\n", t.nsecsElapsed() / 1e6);
    return 0;
}
