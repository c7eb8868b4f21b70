#pragma once

#include "core/Setting.h"

#include <QFlags>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vezi {

class Services;

// The speaking settings of the drill and export modules, in one settings
// section: the speed slider "朗读速度" (sTrackBar1, −50 … +50, the shared
// playback speed), the counts "韩语发音次数:" (sSpinEdit1, QwSpeakCiShu),
// "汉语发音次数:" (sSpinEdit2, ChiSpeakCiShu) and "朗读间隔时间:"
// (sSpinEdit3, JGTime), and the check boxes "汉语发音" (sCheckBox1,
// SpeakChinese), "随机顺序" (sCheckBox2, RandomOrder) and a third one
// (sCheckBox3, "关闭声音"/Mute unless told otherwise).
//
// Every control writes its key at once when it changes, except while the
// owner says it is loading; the slider also sets the shared playback speed
// and writes SystemSet/QwTTSSpeed_A.  The owner fills the controls (inside
// its loading flag) with the show… calls and reacts to randomOrderChanged,
// which follows the key's write, by reloading its lesson.
class SpeakSettingsPanel : public QWidget
{
    Q_OBJECT
public:
    enum Part {
        Speed = 0x1,  // label and slider
        Counts = 0x2, // the three spin boxes with their labels
        Checks = 0x4, // the three check boxes
        AllParts = Speed | Counts | Checks,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    // The entries the counts and the check boxes show and write: a module
    // names its own rows (the same key has other defaults in another module,
    // or in another page of the same module).
    struct CountRows
    {
        IntSetting korean;   // QwSpeakCiShu
        IntSetting chinese;  // ChiSpeakCiShu
        IntSetting interval; // JGTime
    };
    struct CheckRows
    {
        BoolSetting speakChinese; // SpeakChinese
        BoolSetting randomOrder;  // RandomOrder
        BoolSetting third;        // Mute, OutLrc, …
    };

    struct Options
    {
        CountRows counts{};
        CheckRows checks{};
        Parts parts = AllParts;
        int maxInterval = 9;              // upper bound of the interval box
        QString thirdCheckCaption = QStringLiteral("关闭声音");
        std::function<bool()> loading;    // true: the controls write nothing
        // The check boxes in a column to the right of the counts instead of
        // below them (for pages that are short of height).
        bool checksBesideCounts = false;
    };

    // services: the settings file the controls write and the host whose
    // shared playback speed the slider sets.
    SpeakSettingsPanel(Services &services, Options options, QWidget *parent = nullptr);

    // The controls (nullptr for a part the panel does not show).
    QSlider *speed() const { return m_speedSlider; }
    QLabel *koreanCountLabel() const { return m_koreanCountLabel; }
    QSpinBox *koreanCount() const { return m_koreanCount; }
    QSpinBox *chineseCount() const { return m_chineseCount; }
    QSpinBox *interval() const { return m_interval; }
    QCheckBox *speakChinese() const { return m_speakChinese; }
    QCheckBox *randomOrder() const { return m_randomOrder; }
    QCheckBox *thirdCheck() const { return m_thirdCheck; }

    // "韩语发音次数:" on the Korean count's label (the modules set it as they
    // open; until then it reads "外语发音次数:").
    void showKoreanCaption();
    // Reads the counts into the spin boxes (values outside a box's range are
    // clamped); from now on the boxes write these rows.
    void showCounts(const CountRows &rows);
    // Reads the three check boxes; from now on they write these rows.
    void showChecks(const CheckRows &rows);
    // Puts the slider at the shared playback speed.
    void showSpeed();
    void setCountsEnabled(bool on);

signals:
    // RandomOrder was written after a change by the learner.
    void randomOrderChanged(bool on);

private:
    bool loading() const { return m_options.loading && m_options.loading(); }
    void write(const IntSetting &row, int value);
    void write(const BoolSetting &row, bool value);

    Services &m_services;
    Options m_options;
    QSlider *m_speedSlider = nullptr;
    QLabel *m_koreanCountLabel = nullptr;
    QSpinBox *m_koreanCount = nullptr;
    QSpinBox *m_chineseCount = nullptr;
    QSpinBox *m_interval = nullptr;
    QCheckBox *m_speakChinese = nullptr;
    QCheckBox *m_randomOrder = nullptr;
    QCheckBox *m_thirdCheck = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SpeakSettingsPanel::Parts)

} // namespace vezi
