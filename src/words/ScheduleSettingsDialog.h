#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace vezi {

class Dialogs;
class IniFile;

// The review schedule's settings, opened from 系统设置: new cards and
// reviews a day, the desired retention (0.70 … 0.97) and whether intervals
// are spread a little.  Stored in Config.ini [Schedule] on "确 定".
class ScheduleSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    ScheduleSettingsDialog(IniFile &settings, Dialogs &dialogs, QWidget *parent = nullptr);

    void done(int result) override;

private:
    IniFile &m_settings;
    Dialogs &m_dialogs;
    QSpinBox *m_newPerDay = nullptr;
    QSpinBox *m_reviewsPerDay = nullptr;
    QDoubleSpinBox *m_retention = nullptr;
    QCheckBox *m_fuzz = nullptr;
};

} // namespace vezi
