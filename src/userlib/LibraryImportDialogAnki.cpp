// The import dialog's Anki side: a package's note types in the sheet box, its
// fields in the mapping boxes (with one more for the sound), a preview of the
// notes as plain text, and the import through the Anki importer.
#include "LibraryImportDialog.h"

#include "KoreanFieldCheck.h"
#include "media/anki/AnkiCollection.h"
#include "media/anki/AnkiImport.h"
#include "media/anki/AnkiPackage.h"
#include "media/anki/FieldText.h"
#include "core/Dialogs.h"
#include "data/db/Database.h"
#include "shell/BalloonHint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace vezi {

namespace {

// At most 200 notes of the chosen type are shown. The footer still gives the type's full
// noteCount.
constexpr int kPreviewNotes = 200;

// A package is recognised by its suffix only, ignoring case. The contents are not checked here.
bool isAnkiPackage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"apkg" || suffix == u"colpkg";
}

QString withCount(const QString &label, int count)
{
    // Returns an empty string for zero, so importAnki leaves that kind out of the skipped list.
    // For example, 3 gives "填空题3个".
    return count > 0 ? label + QString::number(count) + QStringLiteral("个") : QString();
}

} // namespace

// Called from buildUi after the mapping boxes exist. The panel and the warning stay hidden until a
// package is loaded.
void LibraryImportDialog::buildAnkiPanel(QVBoxLayout *top)
{
    m_ankiPanel = new QWidget(this);
    m_ankiPanel->setObjectName(QStringLiteral("AnkiPanel"));
    auto *row = new QHBoxLayout(m_ankiPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("发音:"), m_ankiPanel));
    m_ankiSoundBox = new QComboBox(m_ankiPanel);
    m_ankiSoundBox->setObjectName(QStringLiteral("AnkiSoundBox"));
    m_ankiSoundBox->setMinimumWidth(90);
    row->addWidget(m_ankiSoundBox);
    m_ankiDeckUnitBox = new QCheckBox(QStringLiteral("按卡组建立单元（卡组名称的最后一级）"), m_ankiPanel);
    m_ankiDeckUnitBox->setObjectName(QStringLiteral("AnkiDeckUnitBox"));
    m_ankiDeckUnitBox->setChecked(false);
    // The deck-as-unit box appears only for unit imports. In group imports it stays hidden and
    // unticked, so request.unit is m_unit.
    m_ankiDeckUnitBox->setVisible(intoUnit());
    row->addWidget(m_ankiDeckUnitBox);
    row->addStretch(1);
    top->addWidget(m_ankiPanel);
    m_ankiPanel->hide();

    m_ankiKoreanWarning = new QLabel(this);
    m_ankiKoreanWarning->setObjectName(QStringLiteral("AnkiKoreanWarning"));
    m_ankiKoreanWarning->setWordWrap(true);
    QPalette red = m_ankiKoreanWarning->palette();
    // Dark red text for the warning.
    red.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    m_ankiKoreanWarning->setPalette(red);
    top->addWidget(m_ankiKoreanWarning);
    m_ankiKoreanWarning->hide();
    // currentIndexChanged also fires when the box is cleared or refilled in code, so the warning
    // follows every change. Without a collection (workbook mode) it is simply cleared.
    connect(m_textColumnBox, &QComboBox::currentIndexChanged, this, &LibraryImportDialog::showKoreanWarning);
}

void LibraryImportDialog::showKoreanWarning()
{
    // Sheet box entries match note types one to one and in order, because chooseAnkiFile adds one
    // entry per type.
    const int typeIndex = m_sheetBox->currentIndex();
    QString warning;
    // The empty entry gives field -1, which the check treats as out of range: an empty check with
    // no warning.
    if (m_ankiCollection && typeIndex >= 0 && typeIndex < int(m_ankiCollection->noteTypes.size()))
        warning = checkKoreanField(*m_ankiCollection, m_ankiCollection->noteTypes[size_t(typeIndex)],
                                   m_textColumnBox->currentIndex() - 1)
                      .warning();
    m_ankiKoreanWarning->setText(warning);
    m_ankiKoreanWarning->setVisible(!warning.isEmpty());
}

void LibraryImportDialog::leaveAnkiMode()
{
    // Releasing the package makes ankiMode() false.
    m_anki.reset();
    m_ankiCollection.reset();
    m_ankiPanel->hide();
    m_ankiKoreanWarning->hide();
    // The skip-header box matters only for sheets. It is hidden in Anki mode.
    m_skipHeaderBox->show();
}

// Any package path returns true. When opening fails, the message has been shown and m_anki stays
// null, so the dialog is back in workbook mode with an empty sheet, and importing then reports
// that nothing is available.
bool LibraryImportDialog::chooseAnkiFile(const QString &path)
{
    if (!isAnkiPackage(path))
        return false;
    m_path = path;
    m_fileEdit->setText(path);
    // Any earlier package is dropped before opening, so a failed open cannot leave an old package
    // behind the new path.
    leaveAnkiMode();
    resetMapping();
    clearPreview();
    m_sheetBox->clear();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto package = anki::AnkiPackage::open(path);
        auto collection = std::make_unique<anki::Collection>(anki::readCollection(package->collection()));
        QApplication::restoreOverrideCursor();
        // An empty collection is raised as an AnkiError so it reaches the same message as a file
        // that cannot be read.
        if (collection->notes.empty())
            throw anki::AnkiError(QStringLiteral("Anki卡组中没有笔记，没有可导入的内容。"));
        // Package and collection are stored together and only on success, so ankiMode() implies
        // m_ankiCollection is set.
        m_anki = std::move(package);
        m_ankiCollection = std::move(collection);
    } catch (const anki::AnkiError &e) {
        QApplication::restoreOverrideCursor();
        m_dialogs.message(QStringLiteral("提示"), e.message(), Dialogs::Icon::Warning);
        return true;
    }
    m_skipHeaderBox->hide();
    m_ankiPanel->show();
    // A non-cloze type beats a cloze type; between types of the same kind, more notes wins; ties
    // keep the earlier one. For example, [cloze 500, basic 20, basic 80] moves best to 1, then to
    // 2.
    int best = 0;
    const auto &types = m_ankiCollection->noteTypes;
    for (int i = 0; i < int(types.size()); ++i) {
        m_sheetBox->addItem(types[size_t(i)].name + QStringLiteral("（") + QString::number(types[size_t(i)].noteCount)
                            + QStringLiteral("条笔记") + (types[size_t(i)].cloze ? QStringLiteral("，填空题") : QString())
                            + QStringLiteral("）"));
        const auto &b = types[size_t(best)];
        if ((b.cloze && !types[size_t(i)].cloze) || (b.cloze == types[size_t(i)].cloze && types[size_t(i)].noteCount > b.noteCount))
            best = i;
    }
    m_sheetBox->setCurrentIndex(best);
    // setCurrentIndex does not emit activated, so the type is loaded explicitly.
    loadAnkiNoteType(best);
    return true;
}

void LibraryImportDialog::loadAnkiNoteType(int index)
{
    resetMapping();
    clearPreview();
    m_ankiSoundBox->clear();
    // The sound box is not in resetMapping's list, so its empty entry is added here.
    m_ankiSoundBox->addItem(QString());
    if (!m_ankiCollection || index < 0 || index >= int(m_ankiCollection->noteTypes.size()))
        return;
    const anki::NoteType &type = m_ankiCollection->noteTypes[size_t(index)];
    // All four boxes list the type's field names after the empty entry, so a box index minus one
    // is the 0-based field index.
    for (QComboBox *box : {m_textColumnBox, m_secondColumnBox, m_wordMeaningColumnBox, m_ankiSoundBox})
        if (box)
            box->addItems(type.fields);
    // Each guessed field is shifted by 1. A guess of -1 selects the empty entry.
    const anki::FieldMapping guess = anki::guessMapping(*m_ankiCollection, type);
    m_textColumnBox->setCurrentIndex(guess.korean + 1);
    meaningBox()->setCurrentIndex(guess.meaning + 1);
    if (m_kind == ItemKind::Word)
        m_secondColumnBox->setCurrentIndex(guess.partOfSpeech + 1);
    m_ankiSoundBox->setCurrentIndex(guess.sound + 1);

    // The preview: the fields as plain text (sounds by name), then the deck.
    SheetData preview;
    preview.name = type.name;
    // One column per field plus a last column for the deck. Three fields give 4 columns, with A4
    // as the deck.
    preview.columns = int(type.fields.size()) + 1;
    for (const anki::Note &note : m_ankiCollection->notes) {
        if (note.noteTypeId != type.id)
            continue;
        // Only notes of the chosen type count, and reading stops after kPreviewNotes of them.
        if (preview.rows >= kPreviewNotes)
            break;
        for (int f = 0; f < int(type.fields.size()); ++f) {
            // A note with fewer fields than its type gets blanks, so every row has exactly
            // `columns` cells in row-major order.
            const QString html = f < note.fields.size() ? note.fields[f] : QString();
            QString text = anki::fieldPlainText(html);
            const QStringList sounds = anki::soundReferences(html);
            // Sound references follow the text in brackets, comma-separated. For example, "안녕"
            // with a.mp3 and b.mp3 becomes "안녕 [a.mp3,b.mp3]".
            if (!sounds.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("[") + sounds.join(u',')
                    + QStringLiteral("]");
            preview.cells << text;
        }
        preview.cells << note.deck;
        ++preview.rows;
    }
    m_sheet = preview;
    showSheetPreview();
    // The footer gives the type's total note count and names the last column as the deck, e.g.
    // "笔记数:350（A4列为卡组）".
    m_previewFooter->setText(QStringLiteral("笔记数:") + QString::number(type.noteCount)
                            + QStringLiteral("（A") + QString::number(preview.columns) + QStringLiteral("列为卡组）"));
    if (m_sheet.rows > 0)
        m_previewGrid->selectRow(0);
}

// The same text and meaning checks as importClicked, but no row-count check. The note type comes
// from the sheet box.
void LibraryImportDialog::importAnki()
{
    const bool words = m_kind == ItemKind::Word;
    if (m_textColumnBox->currentIndex() <= 0) {
        hintAt(m_textColumnBox, words ? QStringLiteral("请选择要导入单词的字段!") : QStringLiteral("请选择要导入句子的字段!"));
        return;
    }
    if (meaningBox()->currentIndex() <= 0) {
        hintAt(meaningBox(), words ? QStringLiteral("请选择要导入词意的字段!") : QStringLiteral("请选择要导入句意的字段!"));
        return;
    }
    const int typeIndex = m_sheetBox->currentIndex();
    if (typeIndex < 0 || typeIndex >= int(m_ankiCollection->noteTypes.size()))
        return;

    anki::AnkiImportRequest request;
    request.noteType = m_ankiCollection->noteTypes[size_t(typeIndex)].id;
    request.fields.korean = m_textColumnBox->currentIndex() - 1;
    request.fields.meaning = meaningBox()->currentIndex() - 1;
    // Sentences have no part-of-speech field, so -1 is sent. The sound field may also be -1 when
    // none is chosen.
    request.fields.partOfSpeech = words ? m_secondColumnBox->currentIndex() - 1 : -1;
    request.fields.sound = m_ankiSoundBox->currentIndex() - 1;
    // When the deck-as-unit box is ticked, the unit is left empty; otherwise the dialog's unit is
    // sent.
    request.unit = intoUnit() && m_ankiDeckUnitBox->isChecked() ? QString() : m_unit;
    request.group = m_group;
    request.groupSize = m_groupSizeBox->value();

    // Notes without Hangul are skipped; when they are most of the deck the
    // learner says whether the rest should still go in.  A deck with none at
    // all is refused by the importer below.
    const KoreanFieldCheck check =
        checkKoreanField(*m_ankiCollection, m_ankiCollection->noteTypes[size_t(typeIndex)], request.fields.korean);
    // The learner is asked only when more than half the notes lack Hangul but not all of them.
    // With 10 notes, 6 without asks; 5 without does not (10 > 10 is false); 10 without does not
    // ask either.
    if (check.mostWithout() && !check.noneWith() && !m_dialogs.question(QStringLiteral("提示"), check.question()))
        return;

    m_progressBar->setValue(0);
    setRunning(true);
    anki::AnkiImporter importer(*m_anki, *m_ankiCollection);
    // Reading and converting the recordings is the first half of the bar, writing the second.
    int phase = 0;
    // The range is 2 × total, and the value is phase × total + done. With total 40, prepare at 20
    // shows 20/80 and write at 20 shows 60/80. max(1, total) keeps the range above zero when total
    // is 0.
    importer.setProgress([this, &phase](int done, int total) {
        if (done % 25 == 0 || done == total) {
            m_progressBar->setRange(0, 2 * std::max(1, total));
            m_progressBar->setValue(phase * total + done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    });
    anki::AnkiImportReport report;
    QString failure;
    try {
        const auto items = importer.prepare(request, &report);
        phase = 1;
        importer.write(m_settings, m_user, m_kind, items, request, &report);
    } catch (const anki::AnkiError &e) {
        // Only AnkiError and DbError are turned into a message.
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Notes written before a failure still count, so imported() tells the library screen to
    // reload.
    m_written += report.written;
    setRunning(false);
    if (!failure.isEmpty()) {
        m_dialogs.message(QStringLiteral("提示"), failureText(failure, report.written), Dialogs::Icon::Warning);
        return;
    }
    QStringList notes;
    // The first line reports items written, how many have a recording, and how many recordings
    // were converted, when any were.
    notes << QStringLiteral("导入%1个").arg(report.written) + noun() + QStringLiteral("，其中%1个带录音").arg(report.withSound)
            + (report.soundsConverted ? QStringLiteral("（%1个已转换为MP3）").arg(report.soundsConverted) : QString());
    const int unread = report.soundsUnreadable + report.soundsMissing;
    // Recordings that could not be read and those that were missing are counted together in one
    // line.
    if (unread > 0)
        notes << QStringLiteral("%1个录音无法读取或缺失，这些").arg(unread) + noun() + QStringLiteral("将由语音朗读");
    QStringList skipped;
    // Each skip reason appears only when its count is above zero, joined into one "跳过：" line.
    for (const QString &s : {withCount(QStringLiteral("填空题"), report.skippedCloze),
                             withCount(QStringLiteral("空白笔记"), report.skippedEmpty),
                             withCount(QStringLiteral("没有韩文的笔记"), report.skippedNoHangul)})
        if (!s.isEmpty())
            skipped << s;
    if (!skipped.isEmpty())
        notes << QStringLiteral("跳过：") + skipped.join(QStringLiteral("，"));
    // Images are not imported, and the number of notes that had them is reported.
    if (report.withImages > 0)
        notes << QStringLiteral("%1条笔记中的图片未导入").arg(report.withImages);
    m_dialogs.message(QStringLiteral("提示"),
                                noun() + QStringLiteral("批量已导入完成!\n\n") + notes.join(u'\n'),
                                unread > 0 ? Dialogs::Icon::Warning : Dialogs::Icon::Information);
    accept();
}

} // namespace vezi
