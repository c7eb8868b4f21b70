#include "SpeakSettingsPanel.h"

#include "ModuleHost.h"
#include "Services.h"
#include "core/IniFile.h"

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
    if (m_options.checksBesideCounts && (parts & Counts) && (parts & Checks)) {
        body = new QHBoxLayout;
    }

    if (parts & Speed) {
        layout->addWidget(new QLabel(QStringLiteral("朗读速度"), this));
        m_speedSlider = named(new QSlider(Qt::Horizontal, this), "sTrackBar1");
        m_speedSlider->setRange(-50, 50);
        layout->addWidget(m_speedSlider);
        connect(m_speedSlider, &QSlider::valueChanged, this, [this](int v) {
            if (loading())
                return;
            m_services.host().setPlaybackSpeed(v);
            m_services.settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("QwTTSSpeed_A"), v);
        });
    }

    if (parts & Counts) {
        auto *grid = new QGridLayout;
        KoreanCountLabel = named(new QLabel(QStringLiteral("外语发音次数:"), this), "KoreanCountLabel");
        m_koreanCount = spin(this, "sSpinEdit1", 99);
        m_chineseCount = spin(this, "sSpinEdit2", 99);
        m_interval = spin(this, "sSpinEdit3", m_options.maxInterval);
        grid->addWidget(KoreanCountLabel, 0, 0);
        grid->addWidget(m_koreanCount, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("汉语发音次数:"), this), 1, 0);
        grid->addWidget(m_chineseCount, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("朗读间隔时间:"), this), 2, 0);
        grid->addWidget(m_interval, 2, 1);
        body->addLayout(grid);
        connect(m_koreanCount, &QSpinBox::valueChanged, this, [this](int v) { writeInteger(QStringLiteral("QwSpeakCiShu"), v); });
        connect(m_chineseCount, &QSpinBox::valueChanged, this, [this](int v) { writeInteger(QStringLiteral("ChiSpeakCiShu"), v); });
        connect(m_interval, &QSpinBox::valueChanged, this, [this](int v) { writeInteger(QStringLiteral("JGTime"), v); });
    }

    if (parts & Checks) {
        m_speakChinese = named(new QCheckBox(QStringLiteral("汉语发音"), this), "sCheckBox1");
        m_randomOrder = named(new QCheckBox(QStringLiteral("随机顺序"), this), "sCheckBox2");
        m_thirdCheck = named(new QCheckBox(m_options.thirdCheckCaption, this), "sCheckBox3");
        auto *checks = body == layout ? layout : new QVBoxLayout;
        for (QCheckBox *c : {m_speakChinese, m_randomOrder, m_thirdCheck})
            checks->addWidget(c);
        if (checks != layout) {
            // Both columns at the top; the free width goes to the right.  No
            // part of the row grows in height, and a taller panel keeps it at
            // its top.
            layout->setAlignment(Qt::AlignTop);
            body->itemAt(0)->setAlignment(Qt::AlignTop);
            checks->setAlignment(Qt::AlignTop);
            body->addSpacing(24);
            body->addLayout(checks);
            body->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
            layout->addLayout(body);
        }
        connect(m_speakChinese, &QCheckBox::toggled, this, [this](bool on) { writeBool(QStringLiteral("SpeakChinese"), on); });
        connect(m_thirdCheck, &QCheckBox::toggled, this, [this](bool on) { writeBool(m_options.thirdCheckKey, on); });
        connect(m_randomOrder, &QCheckBox::toggled, this, [this](bool on) {
            if (loading())
                return;
            writeBool(QStringLiteral("RandomOrder"), on);
            emit randomOrderChanged(on);
        });
    }
}

void SpeakSettingsPanel::writeInteger(const QString &key, int value)
{
    if (!loading())
        m_services.settings().writeInteger(m_options.section, key, value);
}

void SpeakSettingsPanel::writeBool(const QString &key, bool value)
{
    if (!loading())
        m_services.settings().writeBool(m_options.section, key, value);
}

void SpeakSettingsPanel::showKoreanCaption()
{
    if (KoreanCountLabel)
        KoreanCountLabel->setText(QStringLiteral("韩语发音次数:"));
}

void SpeakSettingsPanel::showCounts(int koreanDefault, int chineseDefault, int intervalDefault)
{
    if (!(m_options.parts & Counts))
        return;
    const IniFile &ini = m_services.settings();
    const QString &s = m_options.section;
    m_koreanCount->setValue(ini.readInteger(s, QStringLiteral("QwSpeakCiShu"), koreanDefault));
    m_chineseCount->setValue(ini.readInteger(s, QStringLiteral("ChiSpeakCiShu"), chineseDefault));
    m_interval->setValue(ini.readInteger(s, QStringLiteral("JGTime"), intervalDefault));
}

void SpeakSettingsPanel::showChecks(bool speakChineseDefault, bool randomOrderDefault, bool thirdDefault)
{
    if (!(m_options.parts & Checks))
        return;
    const IniFile &ini = m_services.settings();
    const QString &s = m_options.section;
    m_speakChinese->setChecked(ini.readBool(s, QStringLiteral("SpeakChinese"), speakChineseDefault));
    m_randomOrder->setChecked(ini.readBool(s, QStringLiteral("RandomOrder"), randomOrderDefault));
    m_thirdCheck->setChecked(ini.readBool(s, m_options.thirdCheckKey, thirdDefault));
}

void SpeakSettingsPanel::showSpeed()
{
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
