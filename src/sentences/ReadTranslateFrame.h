#pragma once

#include "ReadTranLogic.h"
#include "TranslatorClient.h"
#include "app/ModuleFrame.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;

namespace vezi {

class SpeechJob;

// "阅读翻译": a source and a target pane; the source text is translated by
// the learner's translation server (LibreTranslate, set in 系统设置) into the
// target pane (asynchronously, with a busy indicator and a time limit), or,
// without a server, "词典" looks its Korean words up in the word books and the
// learner's word library and lists their meanings there.  Either pane, or the text last
// selected with the mouse, is read aloud by the speech synthesiser on the
// lesson player.  With "转换MP3" the spoken sound is then converted into an
// MP3 in the shared output folder: the end of playback reaches the module
// through the playback hub (module code 10), which starts ConvertTimer.
class ReadTranslateFrame : public ModuleFrame
{
    Q_OBJECT
public:
    explicit ReadTranslateFrame(QWidget *parent = nullptr);
    ~ReadTranslateFrame() override;

    void start() override;
    void cleanUp() override;

    TranslatorClient *translator() const { return m_translator; }
    bool isTranslating() const;
    // Speech being synthesised, played or converted.
    bool isReading() const;
    bool isConverting() const { return m_conversion.isOpen(); }
    // The remembered mouse selection and its pane (1 source, 2 target; 0 none).
    QString selectedText() const { return m_selectedText; }
    int selectionPane() const { return m_selectionPane; }
    // The MP3 the last finished conversion wrote.
    QString lastOutputFile() const { return m_lastOutput; }
    // The languages the two lists select.
    TranslateLanguage sourceLanguage() const;
    TranslateLanguage targetLanguage() const;

    QPlainTextEdit *sMemo1 = nullptr;
    QPlainTextEdit *sMemo2 = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QToolButton *sSpeedButton1 = nullptr; // swap the languages
    QToolButton *sSpeedButton2 = nullptr; // open the output folder
    QToolButton *sSpeedButton3 = nullptr; // choose the output folder
    QToolButton *sSpeedButton4 = nullptr; // translate
    QToolButton *sSpeedButton5 = nullptr; // load a text file
    QToolButton *sSpeedButton6 = nullptr; // start reading
    QToolButton *sSpeedButton7 = nullptr; // stop reading
    QSlider *sTrackBar1 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QComboBox *sComboBox2 = nullptr;
    QLabel *sLabel1 = nullptr;
    QLineEdit *Edit_OutFile = nullptr;
    QWidget *sPanel11 = nullptr;       // output folder
    QWidget *sPanel_Text = nullptr;    // both panes
    QWidget *sPanel_Target = nullptr;  // target pane, 0.45 of the text area
    QProgressBar *TranslateBusy = nullptr;
    QProgressBar *SpeakBusy = nullptr;
    QToolButton *dictionaryButton = nullptr; // "词典": look the Korean words up offline

    QTimer *Timer2 = nullptr;      // translation
    QTimer *ConvertTimer = nullptr;

    void sSpeedButton1Click(); // swap
    void sSpeedButton4Click(); // translate
    void sSpeedButton5Click(); // load
    void sSpeedButton6Click(); // start reading
    void sSpeedButton7Click(); // stop reading
    void lookUpWords();        // "词典"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void applyPaneFonts();
    QPlainTextEdit *pane(int number) const { return number == 2 ? sMemo2 : sMemo1; }
    TranslateLanguage paneLanguage(int number) const;

    void translateNow();
    void translated(const QString &text);
    void translationFailed(const QString &message);

    void speechReady(const QVector<float> &samples, int sampleRate);
    void speechFailed(const QString &message);
    void startConversion();
    void convertBlock();
    void stopReading();
    void setAutoPlay(bool on);
    bool autoPlay() const;
    void updateSpeakBusy();
    void chooseOutFolder();

    bool m_loading = false;
    QButtonGroup *m_paneChoice = nullptr;
    TranslatorClient *m_translator = nullptr;
    SpeechJob *m_speech = nullptr;
    QTimer *m_convertStep = nullptr;
    QString m_selectedText;
    int m_selectionPane = 0;
    QString m_soundFile;   // the spoken sound waiting for conversion
    QString m_pendingMp3;  // its MP3, empty when no conversion is wanted
    bool m_playing = false;
    Mp3Conversion m_conversion;
    QString m_lastOutput;
};

} // namespace vezi
