#pragma once

#include "data/library/LibraryImport.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;

namespace vezi {

namespace anki {
class AnkiPackage;
struct Collection;
}

class BalloonHint;
class Database;
class Dialogs;
class IniFile;
class SheetModel;

// The spreadsheet import dialog: one design for words and sentences, into a
// whole unit (split into numbered groups) or into one group.  Its questions
// and messages go through dialogs, its hints at the boxes through hint.
class LibraryImportDialog : public QDialog
{
    Q_OBJECT
public:
    // group empty: into the unit, split by the group size.
    // settings: where the field keys of the stored texts come from; user: the
    // learner's library (User_Data) the rows go into.
    LibraryImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, ItemKind kind,
                        const QString &unit, const QString &group, QWidget *parent = nullptr);
    ~LibraryImportDialog() override;

    ItemKind kind() const { return m_kind; }
    bool intoUnit() const { return m_group.isEmpty(); }
    // Whether rows were written (the library screen then reloads).
    bool imported() const { return m_written > 0; }
    bool importRunning() const { return m_running; }
    const SheetData &preview() const { return m_sheet; }

    // Reads a workbook file into the preview as if chosen in the dialog.
    void chooseFile(const QString &path);
    void loadSheet(int index);

    void chooseFileClicked();
    void importClicked();
    void sheetChosen(int index);

    QLineEdit *m_fileEdit = nullptr;
    QPushButton *m_chooseFileButton = nullptr;
    QComboBox *m_sheetBox = nullptr;
    QLabel *m_unitLabel = nullptr;
    QSpinBox *m_groupSizeBox = nullptr;
    QCheckBox *m_skipHeaderBox = nullptr;
    QComboBox *m_textColumnBox = nullptr;
    QComboBox *m_secondColumnBox = nullptr; // part of speech (words) or meaning (sentences)
    QComboBox *m_wordMeaningColumnBox = nullptr; // meaning (words only)
    QTableView *m_previewGrid = nullptr;
    QLabel *m_previewFooter = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_progressPanel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    // Anki packages: the sound field and whether each deck becomes a unit.
    QWidget *m_ankiPanel = nullptr;
    QComboBox *m_ankiSoundBox = nullptr;
    QCheckBox *m_ankiDeckUnitBox = nullptr;
    // Shown when most notes hold no Hangul in the field chosen as Korean.
    QLabel *m_ankiKoreanWarning = nullptr;
    bool ankiMode() const { return m_anki != nullptr; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void resetMapping();
    void clearPreview();
    QComboBox *meaningBox() const;
    void hintAt(QWidget *target, const QString &text);
    QString noun() const;
    // Import and cancel off and the progress shown while an import runs.
    void setRunning(bool running);
    // "单词导入失败：…", with how many were kept before the failure.
    QString failureText(const QString &failure, int written) const;
    // The Anki side of the dialog (LibraryImportDialogAnki.cpp).
    void buildAnkiPanel(QVBoxLayout *top);
    bool chooseAnkiFile(const QString &path); // false: not a package
    void loadAnkiNoteType(int index);
    void importAnki();
    void showKoreanWarning(); // of the note type and Korean field chosen
    void leaveAnkiMode();
    void showSheetPreview(); // the grid over m_sheet
    // Maps the columns a header row names and ticks "去掉首行"; without one, nothing is mapped.
    void proposeColumnsFromHeader();
    std::unique_ptr<anki::AnkiPackage> m_anki;
    std::unique_ptr<anki::Collection> m_ankiCollection;

    const IniFile &m_settings;
    Database &m_user;
    Dialogs &m_dialogs;
    BalloonHint &m_hint;
    ItemKind m_kind;
    QString m_unit;
    QString m_group;
    QString m_path;
    SheetData m_sheet;
    SheetModel *m_model = nullptr;
    int m_written = 0;
    bool m_running = false;
};

// The four dialogs by name.
class WordUnitImportDialog : public LibraryImportDialog
{
    Q_OBJECT
public:
    WordUnitImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, QWidget *parent = nullptr);
};
class WordGroupImportDialog : public LibraryImportDialog
{
    Q_OBJECT
public:
    WordGroupImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, const QString &group,
                           QWidget *parent = nullptr);
};
class SentenceUnitImportDialog : public LibraryImportDialog
{
    Q_OBJECT
public:
    SentenceUnitImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, QWidget *parent = nullptr);
};
class SentenceGroupImportDialog : public LibraryImportDialog
{
    Q_OBJECT
public:
    SentenceGroupImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, const QString &group,
                               QWidget *parent = nullptr);
};

} // namespace vezi
