#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace vezi {

class Dialogs;
class IniFile;

// "输出位置": chooses the folder exports are written to.  A tree of the file
// system's folders; "新建..." makes a new folder inside the selected one and
// starts editing its name.  "确定" stores the chosen folder in
// VoiceOut/OutPath of the settings file it was given.
class ExportFolderDialog : public QDialog
{
    Q_OBJECT
public:
    // dialogs: where the dialog's own messages go.
    ExportFolderDialog(IniFile &settings, Dialogs &dialogs, QWidget *parent = nullptr);

    // Selects the folder the calling module shows.
    void setFolder(const QString &path);
    // The selected folder (with a trailing "/"); empty when none.
    QString selectedFolder() const;
    // The folder "确定" accepted.
    QString chosenFolder() const { return m_chosen; }
    bool selectionChanged() const { return m_changed; }

    // Creates "新建文件夹N" inside the selected folder; returns its path or
    // empty (after the message) when it could not be made.
    QString newFolder();
    void okClicked();

    QTreeView *m_folderTree = nullptr;
    QPushButton *m_newFolderButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;

    // Shows the dialog, centred over centreOver when given, with the current
    // folder selected; the folder "确定" stored, or empty.
    static QString choose(IniFile &settings, Dialogs &dialogs, QWidget *parent, const QString &current,
                          QWidget *centreOver = nullptr);

    // The first free "新建文件夹N" inside a folder.
    static QString freeFolderName(const QString &parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    IniFile &m_settings;
    Dialogs &m_dialogs;
    QFileSystemModel *m_model = nullptr;
    QString m_initial;
    QString m_chosen;
    bool m_changed = false;
};

} // namespace vezi
