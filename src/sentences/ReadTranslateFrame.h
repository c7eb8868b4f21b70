#pragma once

#include "ReadTranslateLogic.h"
#include "media/TranslatorClient.h"
#include "shell/ModuleFrame.h"

#include <memory>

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

class HangulInput;
class HanjaLookupFile;
class SpeechJob;

// "阅读翻译": a source and a target pane; the source text is translated by
// the learner's translation server (LibreTranslate, set in 系统设置) into the
// target pane (asynchronously, with a busy indicator and a time limit), or,
// without a server, "词典" looks its Korean words up in the word books and the
// learner's word library and lists their meanings there, with the hanja of
// Sino-Korean words (a word in no book gets its readings as a marked hint).
// The source pane composes Hangul from Latin keys.  Either pane, or the text last
// selected with the mouse, is read aloud by the speech synthesiser on the
// lesson player.  With "转换MP3" the spoken sound is then converted into an
// MP3 in the shared output folder: the end of playback reaches the module
// through the playback hub (module code 10), which starts m_conversionTimer.
class ReadTranslateFrame : public ModuleFrame
{
    Q_OBJECT
public:
    ReadTranslateFrame(Services &services, QWidget *parent = nullptr);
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

    QPlainTextEdit *m_sourceEdit = nullptr;
    QPlainTextEdit *m_targetEdit = nullptr;
    QRadioButton *m_sourceRadio = nullptr;
    QRadioButton *m_targetRadio = nullptr;
    QCheckBox *m_readSelectionCheck = nullptr;
    QCheckBox *m_convertMp3Check = nullptr;
    QToolButton *m_swapButton = nullptr;
    QToolButton *m_openFolderButton = nullptr;
    QToolButton *m_chooseFolderButton = nullptr;
    QToolButton *m_translateButton = nullptr;
    QToolButton *m_loadButton = nullptr; // loads a text file into the source pane
    QToolButton *m_readButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QSlider *m_speedSlider = nullptr;
    QComboBox *m_sourceLanguageCombo = nullptr;
    QComboBox *m_targetLanguageCombo = nullptr;
    QLabel *m_toLabel = nullptr;
    QLineEdit *m_outFolderEdit = nullptr;
    QWidget *m_outFolderPanel = nullptr;
    QWidget *m_textPanel = nullptr;   // both panes
    QWidget *m_targetPanel = nullptr; // target pane, 0.45 of the text area
    QProgressBar *m_translateBusy = nullptr;
    QProgressBar *m_speakBusy = nullptr;
    QToolButton *dictionaryButton = nullptr; // "词典": look the Korean words up offline
    HangulInput *m_sourceInput = nullptr;     // Hangul typed on Latin keys in the source pane

    QTimer *m_translateTimer = nullptr;
    QTimer *m_conversionTimer = nullptr;

    void swapClicked();
    void translateClicked();
    void loadClicked();
    void readClicked();
    void stopClicked();
    void lookUpWords(); // "词典"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    // The panes in the fonts of their languages; the target pane in the
    // Korean font while it holds the dictionary's words.
    void applyPaneFonts();
    QPlainTextEdit *pane(int number) const { return number == 2 ? m_targetEdit : m_sourceEdit; }
    TranslateLanguage paneLanguage(int number) const;
    // The source pane's text with the syllable still being typed in it.
    QString sourceText();
    // The hanja lookup, opened on first use; nullptr when there is none.
    HanjaLookupFile *hanjaLookup();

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
    bool m_targetShowsDictionary = false; // "词典" filled the target pane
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
    std::unique_ptr<HanjaLookupFile> m_hanja;
    bool m_hanjaOpened = false; // tells a missing lookup from one not opened yet
};

} // namespace vezi
