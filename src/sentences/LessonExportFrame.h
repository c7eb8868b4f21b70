#pragma once

#include "ExportRenderer.h"
#include "LyricBuffer.h"
#include "VoiceOutLogic.h"
#include "app/LessonClient.h"
#include "app/ModuleFrame.h"

#include <QElapsedTimer>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;

namespace vezi {

class Query;
class SpeakSettingsPanel;

// "MP3制作": renders a word or sentence lesson into one MP3 file (each
// recording followed by a silence, behind a lead-in) and a timed lyric file.
// The steps are chained by the three speaking timers and the playback hub
// (module code 9) exactly like a spoken cycle, but nothing is played.
class LessonExportFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    explicit LessonExportFrame(QWidget *parent = nullptr);
    ~LessonExportFrame() override;

    void start() override;
    void cleanUp() override;

    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    bool isExporting() const { return m_exporting; }
    QString outputFile() const { return m_outputFile; }
    QString lyricFile() const { return m_lyricFile; }
    qint64 runningMs() const { return m_renderer ? m_renderer->runningMs() : 0; }

    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QLabel *DispLabel = nullptr;
    QLabel *RomanLabel = nullptr;
    QLabel *ChineseLabel = nullptr;
    QLabel *KoreanCountLabel = nullptr;
    QSpinBox *sSpinEdit1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QComboBox *sComboBox2 = nullptr;
    QComboBox *sComboBox3 = nullptr;
    QComboBox *sComboBox4 = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QLabel *sLabelFX2 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QToolButton *AnkiExportButton = nullptr; // "导出Anki": lesson, unit or book as an .apkg
    QLineEdit *Edit_OutFile = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QWidget *sPanel_Set = nullptr;   // counts, order, lyrics
    QWidget *sPanel_Param = nullptr; // format, encoding, parameters
    SpeakSettingsPanel *m_speakSet = nullptr;   // counts and checks, in sPanel_Set
    SpeakSettingsPanel *m_speakSpeed = nullptr; // the speed slider

    QTimer *Timer1 = nullptr;
    QTimer *Timer_Hint = nullptr;
    QTimer *Timer_JS = nullptr;
    QTimer *AutoSpeakTimer01 = nullptr;
    QTimer *AutoSpeakTimer02 = nullptr;
    QTimer *AutoSpeakTimer03 = nullptr;
    QTimer *ConvertTimer = nullptr;
    Query *ABSQuery_Temp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    ItemKind kind() const { return m_defLearn == 1 ? ItemKind::Sentence : ItemKind::Word; }
    LessonNames &names(ItemKind k) { return k == ItemKind::Word ? m_wordLesson : m_textLesson; }
    void showLessonName();
    void loadLesson();
    void showItem();
    void clearItem();
    void setAutoPlay(bool on);
    bool autoPlay() const;

    void sSpeedButton1Click();
    void startExport();
    void stopExport(bool playDone = true);
    // After a finished export: where the files are, and an offer to open the folder.
    void tellWhereTheFilesAre();
    void speakStep(VoiceOut::Timer timer);
    void playbackDone();
    void render();
    void advance();
    void failed(const QString &message);
    void chooseOutFolder();
    // Anki export (LessonExportFrameAnki.cpp).  scope: 0 lesson, 1 unit, 2 book.
    void buildAnkiButton(QHBoxLayout *buttons);
    void exportAnki(int scope);
    void sRadioButtonClick(int defLearn);

    bool m_loading = false;
    int m_defLearn = 0;
    LessonNames m_wordLesson;
    LessonNames m_textLesson;
    bool m_exporting = false;
    int m_koreanCount = 1;
    int m_chineseCount = 1;
    VoiceOut::Step m_step;
    QString m_outputFile;
    QString m_lyricFile;
    QString m_tempSound;
    QString m_lyricText;
    QElapsedTimer m_startTick;
    std::shared_ptr<ExportRenderer> m_renderer;
    LyricBuffer m_lyrics;
};

} // namespace vezi
