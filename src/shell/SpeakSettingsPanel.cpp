/*
 * Builds the speaking-settings panel from the parts named in its options and ties each control to
 * a settings row. The constructor creates only the requested controls. It connects each one to a
 * lambda that writes through the private write overloads, which write nothing while the owner's
 * loading callback returns true or while the row has no key. The owner then fills the controls
 * with showCounts, showChecks and showSpeed; showCounts and showChecks also replace the rows the
 * controls write from then on. Controls of a part that is not shown stay null, so the later calls
 * check the part flag or the pointer before touching them.
 */
#include "SpeakSettingsPanel.h"

#include "ModuleHost.h"
#include "Services.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"

#include "shell/NamedWidgets.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vezi {

namespace {

using namespace widgets;

// Every box starts at 1. A stored 0 is therefore shown as 1, because QSpinBox clamps setValue into
// its range.
QSpinBox *spin(QWidget *parent, const char *name, int max)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(1, max);
    return s;
}
} // namespace

SpeakSettingsPanel::SpeakSettingsPanel(Services &services, Options options, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("SpeakSettingsPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const Parts parts = m_options.parts;
    // Counts and checks go below each other, or side by side in one row.
    QBoxLayout *body = layout;
    // The side-by-side row is used only when both counts and checks are shown. Otherwise body
    // stays the outer column. When body is a new row, it is added to the outer layout in the
    // Checks branch, which always runs in that case.
    if (m_options.checksBesideCounts && (parts & Counts) && (parts & Checks)) {
        body = new QHBoxLayout;
    }

    if (parts & Speed) {
        layout->addWidget(new QLabel(QStringLiteral("朗读速度"), this));
        m_speedSlider = named(new QSlider(Qt::Horizontal, this), "sTrackBar1");
        m_speedSlider->setRange(-50, 50);
        layout->addWidget(m_speedSlider);
        // This lambda tests loading itself because it calls the host directly rather than going
        // through write(). Without the test, showSpeed during loading would set the speed again
        // and rewrite SpeechSpeed.
        connect(m_speedSlider, &QSlider::valueChanged, this, [this](int v) {
            if (loading())
                return;
            m_services.host().setPlaybackSpeed(v);
            SystemSettings::SpeechSpeed.write(m_services.settings(), v);
        });
    }

    if (parts & Counts) {
        auto *grid = new QGridLayout;
        m_koreanCountLabel = named(new QLabel(QStringLiteral("外语发音次数:"), this), "KoreanCountLabel");
        m_koreanCount = spin(this, "sSpinEdit1", 99);
        m_chineseCount = spin(this, "sSpinEdit2", 99);
        // The interval box's upper bound comes from the options (9 by default), while both counts
        // stop at 99.
        m_interval = spin(this, "sSpinEdit3", m_options.maxInterval);
        grid->addWidget(m_koreanCountLabel, 0, 0);
        grid->addWidget(m_koreanCount, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("汉语发音次数:"), this), 1, 0);
        grid->addWidget(m_chineseCount, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("朗读间隔时间:"), this), 2, 0);
        grid->addWidget(m_interval, 2, 1);
        body->addLayout(grid);
        // The lambdas read m_options.counts when the value changes, not when they are connected.
        // After showCounts replaces the rows, the same connections write the new rows.
        connect(m_koreanCount, &QSpinBox::valueChanged, this, [this](int v) { write(m_options.counts.korean, v); });
        connect(m_chineseCount, &QSpinBox::valueChanged, this, [this](int v) { write(m_options.counts.chinese, v); });
        connect(m_interval, &QSpinBox::valueChanged, this, [this](int v) { write(m_options.counts.interval, v); });
    }

    if (parts & Checks) {
        m_speakChinese = named(new QCheckBox(QStringLiteral("汉语发音"), this), "sCheckBox1");
        m_randomOrder = named(new QCheckBox(QStringLiteral("随机顺序"), this), "sCheckBox2");
        m_thirdCheck = named(new QCheckBox(m_options.thirdCheckCaption, this), "sCheckBox3");
        // When stacked, the check boxes go straight into the outer column; when side by side, they
        // get a column of their own.
        auto *checks = body == layout ? layout : new QVBoxLayout;
        for (QCheckBox *c : {m_speakChinese, m_randomOrder, m_thirdCheck})
            checks->addWidget(c);
        if (checks != layout) {
            // Both columns at the top; the free width goes to the right.  No
            // part of the row grows in height, and a taller panel keeps it at
            // its top.
            layout->setAlignment(Qt::AlignTop);
            // Item 0 of the row is the counts grid added above, since Counts is always set when
            // body is a separate row.
            body->itemAt(0)->setAlignment(Qt::AlignTop);
            checks->setAlignment(Qt::AlignTop);
            body->addSpacing(24);
            body->addLayout(checks);
            body->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
            layout->addLayout(body);
        }
        connect(m_speakChinese, &QCheckBox::toggled, this, [this](bool on) { write(m_options.checks.speakChinese, on); });
        connect(m_thirdCheck, &QCheckBox::toggled, this, [this](bool on) { write(m_options.checks.third, on); });
        // This lambda tests loading itself so that no randomOrderChanged is emitted while the
        // owner fills the panel. The signal follows the write, so an owner that reloads on it
        // reads the new value.
        connect(m_randomOrder, &QCheckBox::toggled, this, [this](bool on) {
            if (loading())
                return;
            write(m_options.checks.randomOrder, on);
            emit randomOrderChanged(on);
        });
    }
}

// A row not given yet (the panel shown before its module named its rows)
// writes nothing.
void SpeakSettingsPanel::write(const IntSetting &row, int value)
{
    if (!loading() && row.key)
        row.write(m_services.settings(), value);
}

void SpeakSettingsPanel::write(const BoolSetting &row, bool value)
{
    if (!loading() && row.key)
        row.write(m_services.settings(), value);
}

void SpeakSettingsPanel::showKoreanCaption()
{
    if (m_koreanCountLabel)
        m_koreanCountLabel->setText(QStringLiteral("韩语发音次数:"));
}

void SpeakSettingsPanel::showCounts(const CountRows &rows)
{
    // The rows are stored before the part check, so they are kept even on a panel without counts.
    m_options.counts = rows;
    if (!(m_options.parts & Counts))
        return;
    const IniFile &ini = m_services.settings();
    // Each setValue fires valueChanged. Outside the owner's loading flag, that writes the value
    // back into the row, including a value the box has clamped.
    m_koreanCount->setValue(rows.korean.read(ini));
    m_chineseCount->setValue(rows.chinese.read(ini));
    m_interval->setValue(rows.interval.read(ini));
}

void SpeakSettingsPanel::showChecks(const CheckRows &rows)
{
    m_options.checks = rows;
    if (!(m_options.parts & Checks))
        return;
    const IniFile &ini = m_services.settings();
    // setChecked fires toggled. Outside loading, this writes the rows back, and a change of the
    // random-order box also emits randomOrderChanged.
    m_speakChinese->setChecked(rows.speakChinese.read(ini));
    m_randomOrder->setChecked(rows.randomOrder.read(ini));
    m_thirdCheck->setChecked(rows.third.read(ini));
}

void SpeakSettingsPanel::showSpeed()
{
    // setValue clamps the host's speed to −50…50 and fires valueChanged. Unless the owner is
    // loading, that sets the host speed and writes SpeechSpeed.
    if (m_speedSlider)
        m_speedSlider->setValue(m_services.host().playbackSpeed());
}

void SpeakSettingsPanel::setCountsEnabled(bool on)
{
    for (QSpinBox *s : {m_koreanCount, m_chineseCount, m_interval})
        if (s)
            s->setEnabled(on);
}

} // namespace vezi
