/*
 * Drives the word and sentence import dialogs with Anki packages instead of workbooks. Choosing an
 * .apkg file lists its note types as sheets, guesses which field fills each column, and shows a
 * preview with the deck as last column. Importing writes into the library and reports counts in
 * one message through the fake dialogs. The checks reach into the dialog's boxes and buttons
 * directly, with an in-memory library fixture and a balloon hint as dependencies.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "LibraryFixture.h"
#include "userlib/LibraryImportDialog.h"
#include "shell/BalloonHint.h"
#include "data/library/UserLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vezi;

namespace {
QString fixture(const QString &name)
{
    return QStringLiteral(VEZI_TEST_FIXTURES "/anki/") + name;
}
} // namespace

class TestAnkiImportDialog : public QObject
{
    Q_OBJECT
private slots:
    void noteTypesFieldsAndPreview();
    void importsWithDeckUnits();
    void brokenPackageSaysWhy();
};

void TestAnkiImportDialog::noteTypesFieldsAndPreview()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    form.chooseFile(fixture(QStringLiteral("latest.apkg")));
    // No dialog at all means the package opened without error.
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(form.m_sheetBox->count(), 2);
    // Sheets are note types, labelled with their note count.
    QCOMPARE(form.m_sheetBox->currentText(), QStringLiteral("韩语词汇（6条笔记）"));
    QCOMPARE(form.m_textColumnBox->currentText(), QStringLiteral("Korean"));
    QCOMPARE(form.m_secondColumnBox->currentText(), QStringLiteral("POS"));
    QCOMPARE(form.m_wordMeaningColumnBox->currentText(), QStringLiteral("Meaning"));
    QCOMPARE(form.m_ankiSoundBox->currentText(), QStringLiteral("Audio"));
    QVERIFY(form.m_ankiPanel->isVisibleTo(&form));
    // The header-row option belongs to workbooks and is hidden for Anki packages.
    QVERIFY(!form.m_skipHeaderBox->isVisibleTo(&form));
    // Plain text, sounds by name, the deck last.
    QCOMPARE(form.preview().rows, 6);
    QCOMPARE(form.preview().cell(1, 0), QStringLiteral("학교; hakgyo"));
    // A sound field shows its file name in brackets, not the tag.
    QCOMPARE(form.preview().cell(0, 3), QStringLiteral("[apple.mp3]"));
    QCOMPARE(form.preview().cell(0, 4), QStringLiteral("韩语::TOPIK::第1课"));
    QCOMPARE(form.m_previewFooter->text(), QStringLiteral("笔记数:6（A5列为卡组）"));

    // The cloze type lists its own fields.
    form.sheetChosen(1);
    QCOMPARE(form.m_textColumnBox->count(), 3);
    QCOMPARE(form.preview().rows, 1);

    // Back to a workbook leaves the Anki side.
    form.chooseFile(fixture(QStringLiteral("broken-not-a-package.apkg")).replace(QStringLiteral(".apkg"), QStringLiteral(".csv")));
    QVERIFY(!form.m_ankiPanel->isVisibleTo(&form));
}

void TestAnkiImportDialog::importsWithDeckUnits()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    WordUnitImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的单词"));
    form.chooseFile(fixture(QStringLiteral("legacy2.apkg")));
    // With deck units, units come from the decks: the first deck's four words and the second
    // deck's one.
    form.m_ankiDeckUnitBox->setChecked(true);
    form.m_importButton->click();
    QVERIFY(form.imported());
    QCOMPARE(dialogs.shown.size(), 1);
    const QString summary = dialogs.shown.front().text;
    QVERIFY2(summary.startsWith(QStringLiteral("单词批量已导入完成!")), qPrintable(summary));
    // The same counts the importer reports: five written, three with sound, one converted, two
    // sounds lost, one cloze and one empty note skipped.
    QVERIFY2(summary.contains(QStringLiteral("导入5个单词，其中3个带录音（1个已转换为MP3）")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("2个录音无法读取或缺失")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("跳过：填空题1个，空白笔记1个")), qPrintable(summary));
    UserLibrary lib(test::settings(), *data.db, ItemKind::Word);
    QCOMPARE(lib.entries(QStringLiteral("第1课第1组")).size(), size_t(4));
    QCOMPARE(lib.entries(QStringLiteral("第2课第1组")).size(), size_t(1));
}

void TestAnkiImportDialog::brokenPackageSaysWhy()
{
    test::LibraryFixture data;
    test::FakeDialogs dialogs;
    BalloonHint hint;
    SentenceGroupImportDialog form(test::settings(), *data.db, dialogs, hint, QStringLiteral("我的句子"), QStringLiteral("我的句子第1组"));
    // A broken package is reported at once in one dialog naming zstd, and leaves no sheet to
    // import.
    form.chooseFile(fixture(QStringLiteral("broken-zstd.apkg")));
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(dialogs.shown.front().text.contains(QStringLiteral("zstd")));
    QCOMPARE(form.m_sheetBox->count(), 0);
    form.m_importButton->click();
    // With no sheet chosen, the import button writes nothing.
    QVERIFY(!form.imported());
}

QTEST_MAIN(TestAnkiImportDialog)
#include "tst_AnkiImportDialog.moc"
