#pragma once

#include "app/ModuleFrame.h"
#include "userlib/UserLibrary.h"

#include <QPointer>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;

namespace vezi {

class Query;
class EntryGridModel;

// The learner's own library screen: units, the groups of the chosen unit and
// the entries of the chosen group, with the editor below.  One component for
// both libraries; UserWordLibraryFrame and UserSentenceLibraryFrame configure it.
class UserLibraryFrame : public ModuleFrame
{
    Q_OBJECT
public:
    enum class Mode { Browse = 0, Adding = 1, Editing = 2 };

    UserLibraryFrame(ItemKind kind, QWidget *owner);
    ~UserLibraryFrame() override;

    void start() override;
    void cleanUp() override;

    const LibraryConfig &config() const { return LibraryConfig::of(m_kind); }
    Mode mode() const { return m_mode; }
    QString currentUnit() const;
    QString currentGroup() const;

    // Handlers (the buttons call them).
    void sSpeedButton1Click();  // add unit
    void sSpeedButton2Click();  // rename unit
    void sSpeedButton3Click();  // delete unit
    void sSpeedButton4Click();  // add group
    void sSpeedButton5Click();  // rename group
    void sSpeedButton6Click();  // delete group
    void sSpeedButton12Click(); // import into the unit
    void sSpeedButton13Click(); // import into the group
    void sBitBtn1Click();       // add entry
    void sBitBtn2Click();       // edit entry
    void sBitBtn3Click();       // delete entry
    void sBitBtn4Click();       // save
    void sBitBtn5Click();       // cancel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct EditorField
    {
        QWidget *widget = nullptr;
        QString field;
    };

    void buildUi();
    Database &database();
    UserLibrary &library();
    void timer1Fired();
    void timer2Fired();
    void timer3Fired();
    void showCurrentEntry();
    void setEditing(bool editing);
    void clearEditor();
    QString fieldText(int index) const;
    void setFieldText(int index, const QString &text);
    QWidget *textBox() const { return m_fields.front().widget; }
    QWidget *meaningBox() const { return m_fields.back().widget; }
    void focusAfterCancel();
    void reloadEntries(qint64 selectId);
    void resizeGridColumns();
    void openImport(bool intoGroup);
    // Shows a failure of the library and keeps the screen as it was.
    void showFailure(const QString &text);

    ItemKind m_kind;
    std::unique_ptr<UserLibrary> m_library;
    Mode m_mode = Mode::Browse;
    QString m_startText;
    qint64 m_editId = 0;
    bool m_filling = false;

public:
    // Components, named as the screens name them.
    QListWidget *sListBox1 = nullptr;
    QListWidget *sListBox2 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QToolButton *sSpeedButton12 = nullptr;
    QToolButton *sSpeedButton4 = nullptr;
    QToolButton *sSpeedButton5 = nullptr;
    QToolButton *sSpeedButton6 = nullptr;
    QToolButton *sSpeedButton13 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    Query *ABSQuery1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QPushButton *sBitBtn4 = nullptr;
    QPushButton *sBitBtn5 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;

private:
    QWidget *m_listPanel = nullptr;
    EntryGridModel *m_model = nullptr;
    std::vector<EditorField> m_fields;
};

class UserWordLibraryFrame : public UserLibraryFrame
{
    Q_OBJECT
public:
    explicit UserWordLibraryFrame(QWidget *owner);
};

class UserSentenceLibraryFrame : public UserLibraryFrame
{
    Q_OBJECT
public:
    explicit UserSentenceLibraryFrame(QWidget *owner);
};

} // namespace vezi
