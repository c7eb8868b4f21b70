#pragma once

#include <QDialog>
#include <QPointer>

#include "media/Channel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace vezi {

class Dialogs;
class IniFile;
class SoundPlay;

// The settings dialog about the two speaking voices (Korean and Chinese):
// how the voice is called, its name, a speed slider and a preview button that
// plays a sample recording at that speed on the preview channel.  The voice
// settings are not stored: every showing starts again from the stored
// playback speed.  Below them the "翻译服务" group holds the translation
// server's address and key, "答错后自动继续" whether typed-answer drills
// move on by themselves after a wrong answer, and "显示汉字词" whether the
// word pages show the hanja of Sino-Korean words, and "韩文键盘" the keys the
// answer boxes turn into Hangul (2-set or romaja); "确 定" stores them.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 444;
    static constexpr int ClientHeight = 590;
    static constexpr int PreviewChannel = SettingsPreviewChannel;
    // The sample recordings, relative to the program folder.
    static constexpr const char *KoreanSample = "Data\\RiDoz.mp3";
    static constexpr const char *ChineseSample = "Data\\ZaZiz.mp3";

    // settings: where the playback speed and the translation server are
    // read and stored; dialogs: the messages of the review schedule's
    // settings; player: where the previews play (nullptr: no previews).
    SettingsDialog(IniFile &settings, Dialogs &dialogs, SoundPlay *player = nullptr, QWidget *parent = nullptr);
    ~SettingsDialog() override;


    // Where a window of the given size goes to be centred over workArea:
    // the work area's screen origin plus half the difference of the sizes,
    // rounded.
    static QPoint centredOver(const QWidget &workArea, const QSize &size);

    // Centres the dialog over workArea (when given) and shows it modally.
    int showOver(QWidget *workArea);

    // Every way of closing stops and empties the preview channel.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    SoundPlay *player() const;
    void buildGroup(int group);
    void preview(const QSlider *slider, const char *sample);
    void previewKorean();
    void previewChinese();

    IniFile &m_settings;
    Dialogs &m_dialogs;
    QPointer<SoundPlay> m_player;

    QCheckBox *m_continueAfterWrongBox = nullptr;
    QCheckBox *m_showHanjaBox = nullptr;
    QComboBox *m_hangulKeyboardCombo = nullptr; // "韩文键盘"

    QGroupBox *m_koreanGroup = nullptr;
    QRadioButton *m_koreanRecordedRadio = nullptr;
    QRadioButton *m_koreanEspeakRadio = nullptr;
    QComboBox *m_koreanVoiceCombo = nullptr;
    QSlider *m_koreanSpeedSlider = nullptr;
    QToolButton *m_koreanPreviewButton = nullptr;

    QGroupBox *m_chineseGroup = nullptr;
    QRadioButton *m_chineseRecordedRadio = nullptr;
    QRadioButton *m_chineseEspeakRadio = nullptr;
    QComboBox *m_chineseVoiceCombo = nullptr;
    QSlider *m_chineseSpeedSlider = nullptr;
    QToolButton *m_chinesePreviewButton = nullptr;

    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;

    // "翻译服务": the translation server's address and its key (masked);
    // shown from the settings file, stored by "确 定".
    void buildTranslateGroup();
    QGroupBox *m_translateGroup = nullptr;
    QLineEdit *m_serviceUrlEdit = nullptr;
    QLineEdit *m_apiKeyEdit = nullptr;
};

} // namespace vezi
