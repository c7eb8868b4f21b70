#pragma once

#include "media/export/ExportRenderer.h"
#include "media/export/LyricBuffer.h"
#include "media/export/VoiceOutLogic.h"
#include "shell/LessonClient.h"
#include "shell/ModuleFrame.h"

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

class IniFile;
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
    LessonExportFrame(Services &services, QWidget *parent = nullptr);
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

    // The .apkg "导出Anki" proposes in its save dialog: named after the book
    // (and the unit or lesson; scope 0 lesson, 1 unit, 2 book), in the folder
    // the last deck was saved to while it exists, else in outFolder.
    static QString proposedAnkiFile(const IniFile &settings, const QString &outFolder, const LessonNames &chosen,
                                    int scope);

    QRadioButton *m_wordRadio = nullptr;
    QRadioButton *m_textRadio = nullptr;
    QLabel *m_lessonLabel = nullptr;
    QLabel *m_koreanLabel = nullptr;
    QLabel *m_romanLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QLabel *m_koreanCountLabel = nullptr;
    QSpinBox *m_koreanCountSpin = nullptr;
    QSpinBox *m_chineseCountSpin = nullptr;
    QSpinBox *m_intervalSpin = nullptr;
    QCheckBox *m_speakChineseCheck = nullptr;
    QCheckBox *m_randomOrderCheck = nullptr;
    QCheckBox *m_lyricsCheck = nullptr;
    QComboBox *m_orderCombo = nullptr;
    QComboBox *m_lyricEncodingCombo = nullptr;
    QComboBox *m_formatCombo = nullptr;
    QComboBox *m_audioParamsCombo = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_elapsedLabel = nullptr;
    QToolButton *m_startButton = nullptr;
    QToolButton *m_openFolderButton = nullptr;
    QToolButton *m_chooseFolderButton = nullptr;
    QToolButton *m_ankiExportButton = nullptr; // "导出Anki": lesson, unit or book as an .apkg
    QLineEdit *m_outFolderEdit = nullptr;
    QSlider *m_speedSlider = nullptr;
    QWidget *m_speakPanel = nullptr; // counts, order, lyrics
    QWidget *m_paramPanel = nullptr; // format, encoding, parameters
    SpeakSettingsPanel *m_speakSet = nullptr;   // counts and checks, in m_speakPanel
    SpeakSettingsPanel *m_speakSpeed = nullptr; // the speed slider

    QTimer *m_loadTimer = nullptr;
    QTimer *m_hintTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    QTimer *m_firstSpeakTimer = nullptr;
    QTimer *m_secondSpeakTimer = nullptr;
    QTimer *m_advanceTimer = nullptr;
    QTimer *m_renderTimer = nullptr;
    Query *m_itemQuery = nullptr;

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

    void startClicked();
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
    void kindClicked(int defLearn);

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
