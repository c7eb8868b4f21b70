/*
 * Edits the review schedule's settings. The constructor reads the stored ScheduleSettings once and
 * seeds both spin boxes, the retention box and the fuzz check from it. done() builds a fresh
 * ScheduleSettings from the widgets and writes it back only when the dialog is accepted. A failed
 * write keeps the dialog open with a warning, so the learner can try again or cancel, and
 * cancelling writes nothing.
 */
#include "ScheduleSettingsDialog.h"

#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/schedule/DailyQueue.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vezi {

ScheduleSettingsDialog::ScheduleSettingsDialog(IniFile &settings, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ScheduleSettingsForm"));
    setWindowTitle(QStringLiteral("复习设置"));
    setModal(true);
    // Read before any widget is made so that each starts at the stored value.
    const ScheduleSettings s = ScheduleSettings::read(m_settings);
    m_newPerDay = new QSpinBox(this);
    m_newPerDay->setObjectName(QStringLiteral("NewPerDaySpin"));
    // The range is set before setValue because QSpinBox clamps to its current range, which
    // defaults to 0 … 99. Without this, a stored 150 would show, and later be saved, as 99.
    m_newPerDay->setRange(0, 9999);
    m_newPerDay->setValue(s.newPerDay);
    m_reviewsPerDay = new QSpinBox(this);
    m_reviewsPerDay->setObjectName(QStringLiteral("ReviewsPerDaySpin"));
    m_reviewsPerDay->setRange(0, 99999);
    m_reviewsPerDay->setValue(s.reviewsPerDay);
    m_retention = new QDoubleSpinBox(this);
    m_retention->setObjectName(QStringLiteral("RetentionSpin"));
    m_retention->setDecimals(2);
    m_retention->setSingleStep(0.01);
    // The limits come from ScheduleSettings itself. A stored retention outside them is shown
    // clamped, and is saved clamped on 确 定.
    m_retention->setRange(ScheduleSettings::MinRetention, ScheduleSettings::MaxRetention);
    m_retention->setValue(s.desiredRetention);
    m_fuzz = new QCheckBox(QStringLiteral("间隔随机浮动"), this);
    m_fuzz->setObjectName(QStringLiteral("FuzzCheck"));
    m_fuzz->setChecked(s.fuzz);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("每天新内容数："), m_newPerDay);
    form->addRow(QStringLiteral("每天复习数："), m_reviewsPerDay);
    form->addRow(QStringLiteral("期望记忆保持率："), m_retention);
    // Empty label because the check box carries its own caption.
    form->addRow(QString(), m_fuzz);
    layout->addLayout(form);
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ScheduleOkButton"));
    auto *cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("ScheduleCancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void ScheduleSettingsDialog::done(int result)
{
    // Only an accepted dialog is saved. A rejection (取 消, Escape or closing) goes straight on to
    // QDialog::done.
    if (result == QDialog::Accepted) {
        ScheduleSettings s;
        s.newPerDay = m_newPerDay->value();
        s.reviewsPerDay = m_reviewsPerDay->value();
        s.desiredRetention = m_retention->value();
        s.fuzz = m_fuzz->isChecked();
        if (!s.write(m_settings)) {
            m_dialogs.message(QStringLiteral("提示"), QStringLiteral("复习设置无法保存。"), Dialogs::Icon::Warning);
            // Returning without QDialog::done leaves the dialog open with the entered values, so a
            // failed save is never taken for a saved one.
            return;
        }
    }
    QDialog::done(result);
}

} // namespace vezi
