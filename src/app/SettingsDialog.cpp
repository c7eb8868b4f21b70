/*
 * Builds and runs the modal settings dialog, which shows two identical voice groups, a
 * translation-server group, a practice group and the OK/cancel/schedule buttons. The constructor
 * lays the widgets out once through buildGroup and buildTranslateGroup. showEvent refills every
 * widget from the settings file each time the dialog appears, so nothing typed earlier survives a
 * cancel. done writes back only the translation server and practice options, and on every close it
 * silences the preview channel that the two preview buttons play on through the optional
 * SoundPlay.
 */
#include "SettingsDialog.h"

#include "shell/ModuleRegistry.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SystemSettings.h"
#include "shell/HangulInput.h"
#include "media/TranslatorClient.h"
#include "words/ScheduleSettingsDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vezi {

namespace {

// Tempo range of both speed sliders: 101 positions, with 0 in the middle and a tick every 10.
constexpr int kMinTempo = -50;
constexpr int kMaxTempo = 50;


// Object names and captions for one voice group. The object names are plain Latin-1 and the
// captions are UTF-8, which is how buildGroup converts each of them.
struct GroupText
{
    const char *box;
    const char *title;
    const char *callLabel;
    const char *activeRadio;
    const char *sapiRadio;
    const char *combo;
    const char *slider;
    const char *button;
};

// Entry 0 builds the Korean group and entry 1 the Chinese one. buildGroup relies on this order
// when it decides which members to fill.
const GroupText kGroups[2] = {
    {"sGroupBox1", "韩语—语音", "调用方式：", "sRadioButton1", "sRadioButton2", "sComboBox1",
     "sTrackBar1", "sSpeedButton1"},
    {"sGroupBox2", "汉语—语音", "调用模式：", "sRadioButton3", "sRadioButton4", "sComboBox2",
     "sTrackBar2", "sSpeedButton2"},
};
} // namespace

SettingsDialog::SettingsDialog(IniFile &settings, Dialogs &dialogs, SoundPlay *player, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_player(player)
{
    setObjectName(QStringLiteral("SystemSetForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);
    // The size is fixed, so the layout below has to fit within ClientWidth by ClientHeight.
    setFixedSize(ClientWidth, ClientHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->setSpacing(6);
    // Both groups must be built here before the connects at the end of the constructor, because
    // they create the preview buttons those connects use.
    buildGroup(0);
    buildGroup(1);
    layout->addWidget(m_koreanGroup, 1);
    layout->addWidget(m_chineseGroup, 1);
    buildTranslateGroup();
    layout->addWidget(m_translateGroup);
    // Practice: typed answers, the hanja line, the keys that type Hangul.
    auto *practice = new QGroupBox(QStringLiteral("练习"), this);
    practice->setObjectName(QStringLiteral("PracticeGroup"));
    // After a wrong answer the drills wait for Enter or "下一个" unless this
    // is ticked.
    m_continueAfterWrongBox = new QCheckBox(QStringLiteral("答错后自动继续"), practice);
    m_continueAfterWrongBox->setObjectName(QStringLiteral("ContinueAfterWrongBox"));
    m_continueAfterWrongBox->setToolTip(QStringLiteral("拼写、听写和句子输入答错后，显示更正片刻即自动进入下一个"));
    // The word pages show "汉字词：学校（學校）" under a Sino-Korean word's meaning.
    m_showHanjaBox = new QCheckBox(QStringLiteral("显示汉字词"), practice);
    m_showHanjaBox->setObjectName(QStringLiteral("ShowHanZiBox"));
    m_showHanjaBox->setToolTip(QStringLiteral("在单词的词意下显示汉字词的汉字，如“汉字词：学校（學校）”"));
    m_hangulKeyboardCombo = new QComboBox(practice);
    m_hangulKeyboardCombo->setObjectName(QStringLiteral("HangulKeyboardCombo"));
    m_hangulKeyboardCombo->addItem(QStringLiteral("两套式（韩国键盘）"), QStringLiteral("2"));
    m_hangulKeyboardCombo->addItem(QStringLiteral("罗马字（han → 한）"), QStringLiteral("ro"));
    auto *practiceGrid = new QGridLayout(practice);
    practiceGrid->setContentsMargins(16, 8, 16, 8);
    practiceGrid->setVerticalSpacing(6);
    practiceGrid->addWidget(m_continueAfterWrongBox, 0, 0);
    practiceGrid->addWidget(m_showHanjaBox, 0, 1);
    practiceGrid->addWidget(new QLabel(QStringLiteral("韩文键盘："), practice), 1, 0);
    practiceGrid->addWidget(m_hangulKeyboardCombo, 1, 1);
    layout->addWidget(practice);

    m_okButton = new QPushButton(QStringLiteral("确 定"), this);
    m_okButton->setObjectName(QStringLiteral("sBitBtn1"));
    m_cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    m_cancelButton->setObjectName(QStringLiteral("sBitBtn2"));
    for (QPushButton *b : {m_okButton, m_cancelButton})
        b->setMinimumSize(96, 30);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The review schedule's own settings open from here.
    auto *schedule = new QPushButton(QStringLiteral("复习设置…"), this);
    schedule->setObjectName(QStringLiteral("ScheduleSettingsButton"));
    // The schedule dialog is created on the stack and run to completion on each click. It shares
    // this dialog's settings file and message boxes.
    connect(schedule, &QPushButton::clicked, this, [this] { ScheduleSettingsDialog(m_settings, m_dialogs, this).exec(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(schedule);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addSpacing(24);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The preview buttons exist only after buildGroup has run, so these connects come last.
    connect(m_koreanPreviewButton, &QToolButton::clicked, this, &SettingsDialog::previewKorean);
    connect(m_chinesePreviewButton, &QToolButton::clicked, this, &SettingsDialog::previewChinese);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::buildGroup(int group)
{
    // group must be 0 or 1, because it indexes the two-entry kGroups table directly.
    const GroupText &text = kGroups[group];
    auto *box = new QGroupBox(QString::fromUtf8(text.title), this);
    box->setObjectName(QString::fromLatin1(text.box));

    // The speech engine really used is espeak-ng; recorded voices of other
    // engines are not offered on this system.
    auto *active = new QRadioButton(QStringLiteral("预录语音"), box);
    active->setObjectName(QString::fromLatin1(text.activeRadio));
    // The recorded-voice choice stays visible but can't be picked. showEvent ticks the espeak-ng
    // radio, and the two radios exclude each other because they share the same group box.
    active->setEnabled(false);
    auto *sapi = new QRadioButton(QStringLiteral("espeak-ng"), box);
    sapi->setObjectName(QString::fromLatin1(text.sapiRadio));

    auto *combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(text.combo));
    combo->setEditable(false);

    auto *slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(QString::fromLatin1(text.slider));
    slider->setRange(kMinTempo, kMaxTempo);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    slider->setPageStep(10);

    auto *button = new QToolButton(box);
    button->setObjectName(QString::fromLatin1(text.button));
    button->setText(QStringLiteral("  发  音  试  听"));
    button->setMinimumSize(160, 30);

    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(text.callLabel), box), 0, 0);
    auto *radios = new QHBoxLayout;
    radios->addWidget(active);
    radios->addSpacing(24);
    radios->addWidget(sapi);
    radios->addStretch(1);
    grid->addLayout(radios, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("语音名称："), box), 1, 0);
    grid->addWidget(combo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("语音速度："), box), 2, 0);
    grid->addWidget(slider, 2, 1);
    grid->addWidget(button, 3, 0, 1, 2, Qt::AlignHCenter);

    // Any value other than 0 fills the Chinese members.
    if (group == 0) {
        m_koreanGroup = box;
        m_koreanRecordedRadio = active;
        m_koreanEspeakRadio = sapi;
        m_koreanVoiceCombo = combo;
        m_koreanSpeedSlider = slider;
        m_koreanPreviewButton = button;
    } else {
        m_chineseGroup = box;
        m_chineseRecordedRadio = active;
        m_chineseEspeakRadio = sapi;
        m_chineseVoiceCombo = combo;
        m_chineseSpeedSlider = slider;
        m_chinesePreviewButton = button;
    }
}

void SettingsDialog::buildTranslateGroup()
{
    m_translateGroup = new QGroupBox(QStringLiteral("翻译服务"), this);
    m_translateGroup->setObjectName(QStringLiteral("TranslateGroup"));
    m_serviceUrlEdit = new QLineEdit(m_translateGroup);
    m_serviceUrlEdit->setObjectName(QStringLiteral("TranslateServiceUrl"));
    m_serviceUrlEdit->setPlaceholderText(QStringLiteral("LibreTranslate 服务器，例如 http://localhost:5000"));
    m_apiKeyEdit = new QLineEdit(m_translateGroup);
    m_apiKeyEdit->setObjectName(QStringLiteral("TranslateApiKey"));
    // Only the display is masked. The text itself is read back unchanged in done.
    m_apiKeyEdit->setEchoMode(QLineEdit::Password); // a secret: never shown in clear
    m_apiKeyEdit->setPlaceholderText(QStringLiteral("服务器不要求时留空"));
    auto *form = new QFormLayout(m_translateGroup);
    form->setContentsMargins(16, 8, 16, 8);
    form->setVerticalSpacing(6);
    form->addRow(QStringLiteral("服务器地址："), m_serviceUrlEdit);
    form->addRow(QStringLiteral("密钥："), m_apiKeyEdit);
}

// Example: a work area at screen origin (0,0), 1024×768, with the 444×590 dialog gives (290, 89).
// Half-pixel ties go through std::nearbyint, which rounds them to even under the default rounding
// mode.
QPoint SettingsDialog::centredOver(const QWidget &workArea, const QSize &size)
{
    const QPoint origin = workArea.mapToGlobal(QPoint(0, 0));
    return {origin.x() + int(std::nearbyint((workArea.width() - size.width()) / 2.0)),
            origin.y() + int(std::nearbyint((workArea.height() - size.height()) / 2.0))};
}

int SettingsDialog::showOver(QWidget *workArea)
{
    // Without a work area the dialog keeps whatever position it already has.
    if (workArea)
        move(centredOver(*workArea, size()));
    return exec();
}

// Runs on every showing, so the widgets always reflect the stored settings and never the last
// edits.
void SettingsDialog::showEvent(QShowEvent *event)
{
    // 1. The speech engine in both groups.
    m_koreanEspeakRadio->setChecked(true);
    m_chineseEspeakRadio->setChecked(true);
    // 2. Both sliders start from the stored playback speed.
    const int tempo = SystemSettings::PlaybackTempo.read(m_settings);
    for (QSlider *slider : {m_koreanSpeedSlider, m_chineseSpeedSlider}) {
        // The range is set again before the value. A stored tempo outside -50..50 is clamped by
        // QSlider, so 80 shows as 50.
        slider->setRange(kMinTempo, kMaxTempo);
        slider->setValue(tempo);
    }
    // 3. One voice each, selected.
    m_koreanVoiceCombo->clear();
    m_koreanVoiceCombo->addItem(QStringLiteral("espeak-ng 韩语 (ko)"));
    m_koreanVoiceCombo->setCurrentIndex(0);
    m_chineseVoiceCombo->clear();
    m_chineseVoiceCombo->addItem(QStringLiteral("espeak-ng 普通话 (cmn)"));
    m_chineseVoiceCombo->setCurrentIndex(0);
    // The translation server as stored.
    const TranslatorSettings translate = TranslatorSettings::read(m_settings);
    m_serviceUrlEdit->setText(translate.serviceUrl);
    m_apiKeyEdit->setText(translate.apiKey);
    m_continueAfterWrongBox->setChecked(SystemSettings::ContinueAfterWrong.read(m_settings));
    m_showHanjaBox->setChecked(SystemSettings::ShowHanja.read(m_settings));
    // findData returns -1 when the stored keyboard matches neither "2" nor "ro". std::max then
    // selects the first entry, two-set.
    m_hangulKeyboardCombo->setCurrentIndex(
        std::max(0, m_hangulKeyboardCombo->findData(HangulInputSettings::Keyboard.read(m_settings))));
    // 4. Focus on "取 消".
    m_cancelButton->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

SoundPlay *SettingsDialog::player() const
{
    // Because m_player is a QPointer, this returns nullptr once the SoundPlay object has been
    // destroyed. Every preview and the cleanup in done check for that.
    return m_player.data();
}

void SettingsDialog::preview(const QSlider *slider, const char *sample)
{
    SoundPlay *sound = player();
    if (!sound)
        return;
    // Any earlier preview is stopped and unloaded before the tempo changes. This happens even when
    // the sample file turns out to be missing below, so a click always silences the channel.
    sound->stopSound(PreviewChannel);
    sound->closeSound(PreviewChannel);
    sound->setTempo(PreviewChannel, slider->value());
    const QString path = Paths::resolve(QString::fromLatin1(sample));
    // The sample path is resolved against the program folder. A missing file leaves the channel
    // empty and plays nothing.
    if (!QFileInfo(path).isFile())
        return;
    sound->loadSound(PreviewChannel, path);
    sound->playSound(PreviewChannel);
}

void SettingsDialog::previewKorean()
{
    preview(m_koreanSpeedSlider, KoreanSample);
}

void SettingsDialog::previewChinese()
{
    preview(m_chineseSpeedSlider, ChineseSample);
}

void SettingsDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // The translation server and key are stored on every OK, unlike the options below them.
        TranslatorSettings::store(m_settings, m_serviceUrlEdit->text(), m_apiKeyEdit->text());
        // Written only when changed: OK on an unchanged dialog stores nothing.
        if (m_continueAfterWrongBox->isChecked() != SystemSettings::ContinueAfterWrong.read(m_settings))
            SystemSettings::ContinueAfterWrong.write(m_settings, m_continueAfterWrongBox->isChecked());
        if (m_showHanjaBox->isChecked() != SystemSettings::ShowHanja.read(m_settings))
            SystemSettings::ShowHanja.write(m_settings, m_showHanjaBox->isChecked());
        const QString keyboard = m_hangulKeyboardCombo->currentData().toString();
        if (keyboard != HangulInputSettings::Keyboard.read(m_settings))
            HangulInputSettings::Keyboard.write(m_settings, keyboard);
    }
    // This runs for accept and reject alike, and for closing by Escape or the title bar, since all
    // of them pass through done.
    if (SoundPlay *sound = player()) {
        sound->stopSound(PreviewChannel);
        sound->closeSound(PreviewChannel);
    }
    QDialog::done(result);
}

} // namespace vezi
