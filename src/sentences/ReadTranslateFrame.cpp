/*
 * Runs the read-and-translate pane: a source and a target text box, two language lists, and
 * controls for online translation, offline word lookup, speech and MP3 export. A click on 翻译 arms
 * a 100 ms timer whose translateNow() hands the text to TranslatorClient; its translated or failed
 * signal then fills or clears the target pane. Reading aloud runs SpeechJob, plays the samples as
 * an in-memory WAV on LessonChannel and, with 转换MP3 checked, keeps that WAV in the scratch folder.
 * The playback hub's done notice then starts m_conversionTimer, and convertBlock() encodes one
 * block per turn of the event loop while autoPlay stays set. stopReading() tears down every stage,
 * and start() and cleanUp() pair the hub and player hooks.
 */
#include "ReadTranslateFrame.h"

#include "data/MainDatabases.h"
#include "VoiceModuleParts.h"
#include "media/SpeechSynth.h"
#include "ExportFolderDialog.h"
#include "media/export/VoiceOutLogic.h"
#include "WordLookup.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "media/Channel.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "media/WavImage.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/hanja/HanjaDictionary.h"
#include "shell/Fonts.h"
#include "shell/HangulInput.h"
#include "shell/NamedWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

namespace {
constexpr int kPaneFontSize = 12;
// Share of the text area's height given to the target pane on each resize; a 400 px area gives the
// target 180 px.
constexpr double kTargetShare = 0.45;

using widgets::named;

// An empty hint leaves the button without a tooltip.
QToolButton *makeButton(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QProgressBar *makeBusy(QWidget *parent, const char *name)
{
    auto *bar = named(new QProgressBar(parent), name);
    bar->setRange(0, 0); // no known end: the bar just keeps moving
    bar->setTextVisible(false);
    bar->setMaximumWidth(120);
    bar->hide();
    return bar;
}
} // namespace

ReadTranslateFrame::ReadTranslateFrame(Services &services, QWidget *parent)
    : ModuleFrame(services, parent)
{
    setObjectName(QStringLiteral("ReadTranFrame"));
    buildUi();
}

// Cancels any conversion still open before the members are destroyed.
ReadTranslateFrame::~ReadTranslateFrame()
{
    m_conversion.cancel();
}

void ReadTranslateFrame::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *languageRow = new QHBoxLayout;
    m_sourceLanguageCombo = named(new QComboBox(this), "sComboBox1");
    m_toLabel = named(new QLabel(QStringLiteral("到"), this), "sLabel1");
    m_targetLanguageCombo = named(new QComboBox(this), "sComboBox2");
    m_swapButton = makeButton(this, "sSpeedButton1", QStringLiteral("⇄"), QStringLiteral("交换语言"));
    m_translateButton = makeButton(this, "sSpeedButton4", QStringLiteral(" 翻  译"));
    m_translateBusy = makeBusy(this, "TranslateBusy");
    dictionaryButton = makeButton(this, "DictionaryButton", QStringLiteral("词典"),
                                  QStringLiteral("在词书和用户词库中查原文（或选中部分）的韩语单词，不需要联网"));
    m_loadButton = makeButton(this, "sSpeedButton5", QStringLiteral("载 入"), QStringLiteral("载入文本文件"));
    languageRow->addWidget(m_sourceLanguageCombo);
    languageRow->addWidget(m_toLabel);
    languageRow->addWidget(m_targetLanguageCombo);
    languageRow->addWidget(m_swapButton);
    languageRow->addWidget(m_translateButton);
    languageRow->addWidget(m_translateBusy);
    languageRow->addWidget(dictionaryButton);
    languageRow->addStretch();
    languageRow->addWidget(m_loadButton);
    root->addLayout(languageRow);

    m_textPanel = named(new QWidget(this), "sPanel_Text");
    auto *text = new QVBoxLayout(m_textPanel);
    text->setContentsMargins(0, 0, 0, 0);
    auto *source = named(new QWidget(m_textPanel), "sPanel_Source");
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    m_sourceRadio = named(new QRadioButton(QStringLiteral("原文内容"), source), "sRadioButton1");
    m_sourceEdit = named(new QPlainTextEdit(source), "sMemo1");
    // Korean typed on the Latin keys, with its 한/EN switch beside the box.
    m_sourceInput = new HangulInput(m_sourceEdit, services().settings(), HangulInputSettings::TranslateText);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->setContentsMargins(0, 0, 0, 0);
    sourceRow->addWidget(m_sourceEdit, 1);
    // The Hangul switch stays at the top, beside the box, while the box takes all the width it
    // can.
    sourceRow->addWidget(m_sourceInput->makeSwitch(source), 0, Qt::AlignTop);
    sourceLayout->addWidget(m_sourceRadio);
    sourceLayout->addLayout(sourceRow, 1);
    m_targetPanel = named(new QWidget(m_textPanel), "sPanel_Target");
    auto *targetLayout = new QVBoxLayout(m_targetPanel);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    m_targetRadio = named(new QRadioButton(QStringLiteral("目标内容"), m_targetPanel), "sRadioButton2");
    m_targetEdit = named(new QPlainTextEdit(m_targetPanel), "sMemo2");
    targetLayout->addWidget(m_targetRadio);
    targetLayout->addWidget(m_targetEdit, 1);
    // Only the source pane stretches; the target pane's height is fixed by eventFilter().
    text->addWidget(source, 1);
    text->addWidget(m_targetPanel);
    root->addWidget(m_textPanel, 1);
    // The panel's resizes drive the target pane's height, and the viewports' mouse events choose
    // the pane and record selections.
    m_textPanel->installEventFilter(this);
    m_paneChoice = new QButtonGroup(this);
    // Ids 1 and 2 match the pane numbers used by pane(), paneLanguage() and readClicked().
    m_paneChoice->addButton(m_sourceRadio, 1);
    m_paneChoice->addButton(m_targetRadio, 2);
    m_sourceRadio->setChecked(true);
    for (QPlainTextEdit *memo : {m_sourceEdit, m_targetEdit})
        memo->viewport()->installEventFilter(this);

    auto *readRow = new QHBoxLayout;
    m_readSelectionCheck = named(new QCheckBox(QStringLiteral("鼠标选读"), this), "sCheckBox1");
    m_convertMp3Check = named(new QCheckBox(QStringLiteral("转换MP3"), this), "sCheckBox2");
    m_speedSlider = named(new QSlider(Qt::Horizontal, this), "sTrackBar1");
    // The speed runs from -50 to 50 and goes to the host, to the settings and to
    // Speech::rateForSpeed().
    m_speedSlider->setRange(-50, 50);
    m_readButton = makeButton(this, "sSpeedButton6", QStringLiteral("开 始"), QStringLiteral("点击开始朗读"));
    m_stopButton = makeButton(this, "sSpeedButton7", QStringLiteral("停 止"), QStringLiteral("点击停止朗读"));
    m_speakBusy = makeBusy(this, "SpeakBusy");
    readRow->addWidget(m_readSelectionCheck);
    readRow->addWidget(new QLabel(QStringLiteral("朗读速度"), this));
    readRow->addWidget(m_speedSlider, 1);
    readRow->addWidget(m_readButton);
    readRow->addWidget(m_stopButton);
    readRow->addWidget(m_speakBusy);
    readRow->addWidget(m_convertMp3Check);
    root->addLayout(readRow);

    m_outFolderPanel = named(new QWidget(this), "sPanel11");
    auto *out = new QHBoxLayout(m_outFolderPanel);
    out->setContentsMargins(0, 0, 0, 0);
    m_outFolderEdit = named(new QLineEdit(m_outFolderPanel), "Edit_OutFile");
    m_outFolderEdit->setReadOnly(true);
    m_openFolderButton = makeButton(m_outFolderPanel, "sSpeedButton2", QStringLiteral("打开文件夹"));
    m_chooseFolderButton = makeButton(m_outFolderPanel, "sSpeedButton3", QStringLiteral("设置"));
    out->addWidget(new QLabel(QStringLiteral("保存位置:"), m_outFolderPanel));
    out->addWidget(m_outFolderEdit, 1);
    out->addWidget(m_openFolderButton);
    out->addWidget(m_chooseFolderButton);
    m_outFolderPanel->setVisible(false);
    root->addWidget(m_outFolderPanel);

    m_translateTimer = widgets::timer(this, "Timer2", 100);
    m_conversionTimer = widgets::timer(this, "ConvertTimer", 100);
    m_convertStep = new QTimer(this); // one block per turn of the event loop
    m_convertStep->setInterval(0);
    m_speech = new SpeechJob(this);

    connect(m_translateTimer, &QTimer::timeout, this, &ReadTranslateFrame::translateNow);
    connect(m_conversionTimer, &QTimer::timeout, this, &ReadTranslateFrame::startConversion);
    connect(m_convertStep, &QTimer::timeout, this, &ReadTranslateFrame::convertBlock);
    connect(m_speech, &SpeechJob::finished, this, &ReadTranslateFrame::speechReady);
    connect(m_speech, &SpeechJob::failed, this, &ReadTranslateFrame::speechFailed);

    connect(m_swapButton, &QToolButton::clicked, this, &ReadTranslateFrame::swapClicked);
    connect(m_translateButton, &QToolButton::clicked, this, &ReadTranslateFrame::translateClicked);
    connect(m_loadButton, &QToolButton::clicked, this, &ReadTranslateFrame::loadClicked);
    connect(dictionaryButton, &QToolButton::clicked, this, &ReadTranslateFrame::lookUpWords);
    connect(m_readButton, &QToolButton::clicked, this, &ReadTranslateFrame::readClicked);
    connect(m_stopButton, &QToolButton::clicked, this, &ReadTranslateFrame::stopClicked);
    connect(m_openFolderButton, &QToolButton::clicked, this, [this] { VoiceParts::openFolder(services().dialogs(), m_outFolderEdit->text()); });
    connect(m_chooseFolderButton, &QToolButton::clicked, this, &ReadTranslateFrame::chooseOutFolder);
    // The output folder row shows only while MP3 conversion is ticked.
    connect(m_convertMp3Check, &QCheckBox::toggled, m_outFolderPanel, &QWidget::setVisible);
    connect(m_sourceLanguageCombo, &QComboBox::currentIndexChanged, this, [this] { applyPaneFonts(); });
    connect(m_targetLanguageCombo, &QComboBox::currentIndexChanged, this, [this] { applyPaneFonts(); });
    connect(m_speedSlider, &QSlider::valueChanged, this, [this](int v) {
        // Ignores the value that start() sets from the host, so opening the pane neither writes
        // the setting nor sets the speed again.
        if (m_loading)
            return;
        services().host().setPlaybackSpeed(v);
        SystemSettings::SpeechSpeed.write(services().settings(), v);
    });
}

void ReadTranslateFrame::start()
{
    m_loading = true;
    m_speedSlider->setValue(services().host().playbackSpeed());
    m_sourceInput->readKeyboard(); // 系统设置 may have changed it

    const QString out = VoiceOut::outPath(services().settings());
    // Creates the output folder if needed, so choosing and opening it work before anything is
    // written.
    QDir().mkpath(out);
    m_outFolderEdit->setText(out);

    // No connection test: the pane works without a network, and a
    // translation that cannot reach its server says so itself.
    delete m_translator;
    // start() can run more than once; the old client is deleted first, and its connections go with
    // it.
    m_translator = new TranslatorClient(TranslatorSettings::read(services().settings()), this);
    connect(m_translator, &TranslatorClient::translated, this, &ReadTranslateFrame::translated);
    connect(m_translator, &TranslatorClient::failed, this, &ReadTranslateFrame::translationFailed);

    // The lists are refilled on each start, with index 0 chosen in both.
    m_sourceLanguageCombo->clear();
    m_sourceLanguageCombo->addItems(ReadTranslate::sourceCaptions());
    m_targetLanguageCombo->clear();
    m_targetLanguageCombo->addItems(ReadTranslate::targetCaptions());
    m_sourceLanguageCombo->setCurrentIndex(0);
    m_targetLanguageCombo->setCurrentIndex(0);
    applyPaneFonts();

    // The hub's done notice only arms the conversion timer; startConversion() decides whether
    // anything is left to convert.
    services().hub().registerPlaybackDone(ModuleCode::ReadTranFrame, [this] { m_conversionTimer->start(); });
    connect(&services().player(), &SoundPlay::playbackDone, this, [this](int channel) {
        // A done notice while the lesson channel still reports Playing leaves m_playing set.
        if (channel == LessonChannel && m_playing
            && services().player().playerStatus(LessonChannel) != SoundPlay::Playing) {
            m_playing = false;
            updateSpeakBusy();
        }
    });

    m_loading = false;
}

void ReadTranslateFrame::cleanUp()
{
    // Stops reading first, so the timers stopped next cannot be restarted by its teardown.
    stopReading();
    for (QTimer *t : {m_translateTimer, m_conversionTimer, m_convertStep})
        t->stop();
    if (m_translator)
        m_translator->cancel();
    services().hub().unregisterModule(ModuleCode::ReadTranFrame);
    // Drops every player connection made in start(), so a later start() does not connect twice.
    disconnect(&services().player(), nullptr, this, nullptr);
}

TranslateLanguage ReadTranslateFrame::sourceLanguage() const
{
    // A caption that is not in the known list falls back to Korean; the target falls back to
    // simplified Chinese.
    return ReadTranslate::languageOfCaption(m_sourceLanguageCombo->currentText()).value_or(TranslateLanguage::Korean);
}

TranslateLanguage ReadTranslateFrame::targetLanguage() const
{
    return ReadTranslate::languageOfCaption(m_targetLanguageCombo->currentText()).value_or(TranslateLanguage::ChineseSimplified);
}

TranslateLanguage ReadTranslateFrame::paneLanguage(int number) const
{
    return number == 2 ? targetLanguage() : sourceLanguage();
}

void ReadTranslateFrame::applyPaneFonts()
{
    auto fontFor = [](TranslateLanguage language) {
        return language == TranslateLanguage::Korean ? Fonts::koreanFont(kPaneFontSize)
                                                     : Fonts::chineseFont(kPaneFontSize);
    };
    m_sourceEdit->setFont(fontFor(sourceLanguage()));
    // The dictionary's lines lead with Korean words: the Korean font, like
    // every other Korean text of the program.
    m_targetEdit->setFont(m_targetShowsDictionary ? Fonts::koreanFont(kPaneFontSize) : fontFor(targetLanguage()));
}

bool ReadTranslateFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textPanel && event->type() == QEvent::Resize) {
        m_targetPanel->setFixedHeight(qRound(m_textPanel->height() * kTargetShare));
        // Returns false so the panel still handles its own resize.
        return false;
    }
    for (int number : {1, 2}) {
        QPlainTextEdit *memo = pane(number);
        if (watched != memo->viewport())
            continue;
        // A press makes the clicked pane the one the read button uses.
        if (event->type() == QEvent::MouseButtonPress) {
            (number == 1 ? m_sourceRadio : m_targetRadio)->setChecked(true);
        } else if (event->type() == QEvent::MouseButtonRelease && m_readSelectionCheck->isChecked()) {
            // Let the pane finish its own handling first, then read the selection.
            QTimer::singleShot(0, this, [this, number] {
                QPlainTextEdit *memo = pane(number);
                const QString selected = ReadTranslate::selectionText(memo->textCursor().selectedText());
                // An empty selection, or a pane with no text, keeps the selection remembered
                // before.
                if (!memo->toPlainText().trimmed().isEmpty() && !selected.isEmpty()) {
                    m_selectedText = selected;
                    m_selectionPane = number;
                }
            });
        }
    }
    // Every other event goes on to the base filter.
    return ModuleFrame::eventFilter(watched, event);
}

// --- languages and translation -------------------------------------------

void ReadTranslateFrame::swapClicked()
{
    const QString source = m_sourceLanguageCombo->currentText();
    const QString target = m_targetLanguageCombo->currentText();
    // findText() gives -1 when a caption is missing from the other list; that list then keeps its
    // current choice.
    const int newSource = m_sourceLanguageCombo->findText(target);
    const int newTarget = m_targetLanguageCombo->findText(source);
    if (newSource >= 0)
        m_sourceLanguageCombo->setCurrentIndex(newSource);
    if (newTarget >= 0)
        m_targetLanguageCombo->setCurrentIndex(newTarget);
    applyPaneFonts();
}

bool ReadTranslateFrame::isTranslating() const
{
    // A translation still waiting on its timer counts as running.
    return m_translateTimer->isActive() || (m_translator && m_translator->isBusy());
}

QString ReadTranslateFrame::sourceText()
{
    // Committing first includes the syllable still being composed in the text.
    m_sourceInput->commit();
    return m_sourceEdit->toPlainText();
}

void ReadTranslateFrame::translateClicked()
{
    if (sourceText().trimmed().isEmpty() || !m_translator)
        return;
    // The server may have been set in 系统设置 since the pane opened.
    m_translator->setSettings(TranslatorSettings::read(services().settings()));
    if (!m_translator->settings().isSet()) {
        // With no server set, any running request and pending timer are dropped before the hint is
        // shown.
        m_translator->cancel();
        m_translateTimer->stop();
        m_translateBusy->hide();
        showHint(LibreTranslate::notSetMessage(), Dialogs::Icon::Information);
        return;
    }
    // A second click before the timer fires restarts it, so quick repeated clicks send a single
    // request.
    m_translateTimer->start();
}

void ReadTranslateFrame::translateNow()
{
    m_translateTimer->stop();
    if (!m_translator)
        return;
    // The dictionary flag is cleared here, so the target pane takes the font of the target
    // language again.
    m_targetEdit->clear();
    m_targetShowsDictionary = false;
    applyPaneFonts();
    const QString text = sourceText();
    if (text.trimmed().isEmpty())
        return;
    m_translator->translate(text, sourceLanguage(), targetLanguage());
    // The busy bar stays until translated() or translationFailed() hides it.
    m_translateBusy->show();
}

void ReadTranslateFrame::translated(const QString &text)
{
    m_translateBusy->hide();
    m_targetShowsDictionary = false;
    applyPaneFonts();
    m_targetEdit->setPlainText(text);
}

void ReadTranslateFrame::translationFailed(const QString &message)
{
    m_translateBusy->hide();
    m_targetEdit->clear();
    showHint(message, Dialogs::Icon::Error);
}

// --- the offline dictionary ----------------------------------------------

void ReadTranslateFrame::lookUpWords()
{
    // The selected words of the source pane, else its whole text.
    const QString whole = sourceText();
    QString text = ReadTranslate::selectionText(m_sourceEdit->textCursor().selectedText());
    // A selection with no Korean words falls back to the whole source text.
    if (WordLookup::koreanWords(text).isEmpty())
        text = whole;
    if (WordLookup::koreanWords(text).isEmpty()) {
        showHint(QStringLiteral("原文中没有韩语单词。请在原文内容中输入或选中要查的韩语单词。"),
                 Dialogs::Icon::Information);
        return;
    }
    QStringList problems;
    const MainDatabases &dbs = services().databases();
    // The dictionary is loaded anew for each lookup; problems collects the reasons it could not
    // open.
    const WordDictionary dictionary =
        WordDictionary::load(services().settings(), *dbs.menuDatabase, *dbs.userDatabase, &problems);
    if (dictionary.isEmpty()) {
        // An empty dictionary is reported as a load error when there were problems, otherwise as
        // having no words yet.
        showHint(problems.isEmpty() ? QStringLiteral("词书和用户词库中还没有单词。")
                                    : QStringLiteral("词典无法打开：") + problems.join(u'\n'),
                 Dialogs::Icon::Error);
        return;
    }
    if (m_translator)
        m_translator->cancel(); // the meanings take the target pane
    m_translateTimer->stop();
    m_translateBusy->hide();
    m_targetShowsDictionary = true;
    applyPaneFonts();
    const bool showHanja = SystemSettings::ShowHanja.read(services().settings());
    QList<WordMatch> matches;
    try {
        matches = dictionary.lookUp(text, showHanja ? hanjaLookup() : nullptr);
    } catch (const DbError &) {
        // After the reset m_hanjaOpened stays true, so hanjaLookup() returns nullptr from then on
        // and never reopens the file.
        m_hanja.reset(); // a lookup that breaks off gives no hints; the meanings still count
        matches = dictionary.lookUp(text);
    }
    m_targetEdit->setPlainText(
        WordLookup::format(matches, showHanja ? WordLookup::Hanja::Shown : WordLookup::Hanja::Hidden));
}

HanjaLookupFile *ReadTranslateFrame::hanjaLookup()
{
    // The file is opened once; when openShipped() gives nothing, the flag still stops later
    // attempts.
    if (!m_hanjaOpened) {
        m_hanjaOpened = true;
        m_hanja = HanjaLookupFile::openShipped();
    }
    return m_hanja.get();
}

// --- loading a text file -------------------------------------------------

void ReadTranslateFrame::loadClicked()
{
    const QString path = services().dialogs().openFile(QStringLiteral("载入文本文件"), QString(),
                                                       QStringLiteral("文本文件(*.TXT *.txt)"));
    if (path.isEmpty())
        return; // a cancelled dialog keeps the text in the pane
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showHint(QDir::toNativeSeparators(path) + QStringLiteral(" 文件读取失败！"), Dialogs::Icon::Error);
        return;
    }
    // Text files are decoded with the code page of the source language.
    const auto page = sourceLanguage() == TranslateLanguage::Korean ? Cipher::CodePage::Korean
                                                                   : Cipher::CodePage::Chinese;
    QString text = ReadTranslate::decodeTextFile(file.readAll(), page);
    // CRLF and lone CR both become '\n'.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    m_sourceEdit->setPlainText(text);
}

// --- reading aloud -------------------------------------------------------

bool ReadTranslateFrame::autoPlay() const
{
    return services().host().autoPlay();
}

void ReadTranslateFrame::setAutoPlay(bool on)
{
    services().host().setAutoPlay(on);
}

bool ReadTranslateFrame::isReading() const
{
    // A sound saved for conversion counts as reading even after playback ends.
    return m_speech->isRunning() || m_playing || !m_soundFile.isEmpty() || m_conversion.isOpen();
}

void ReadTranslateFrame::updateSpeakBusy()
{
    // The busy bar covers synthesis and conversion, not playback.
    m_speakBusy->setVisible(m_speech->isRunning() || m_conversion.isOpen());
}

void ReadTranslateFrame::readClicked()
{
    stopReading();
    // Checked id 2 reads the target pane; anything else reads the source.
    int number = m_paneChoice->checkedId() == 2 ? 2 : 1;
    QString text;
    // With mouse reading ticked, the remembered selection and its pane override the radio choice.
    if (m_readSelectionCheck->isChecked() && !m_selectedText.isEmpty()) {
        text = m_selectedText;
        number = m_selectionPane;
    } else {
        // The source goes through sourceText(), so a syllable still being typed is read too.
        text = (number == 1 ? sourceText() : m_targetEdit->toPlainText()).trimmed();
    }
    if (text.isEmpty()) {
        showHint(QStringLiteral("没有可以朗读的内容！"), Dialogs::Icon::Warning);
        return;
    }
    QString error;
    // The synthesiser is checked before any work starts; its error text becomes the hint.
    if (!SpeechSynth::isAvailable(&error)) {
        showHint(error, Dialogs::Icon::Error);
        return;
    }
    m_speech->start(text, Speech::voiceFor(paneLanguage(number)), Speech::rateForSpeed(m_speedSlider->value()));
    updateSpeakBusy();
}

void ReadTranslateFrame::stopClicked()
{
    stopReading();
}

void ReadTranslateFrame::speechFailed(const QString &message)
{
    updateSpeakBusy();
    showHint(message, Dialogs::Icon::Error);
}

void ReadTranslateFrame::speechReady(const QVector<float> &samples, int sampleRate)
{
    updateSpeakBusy();
    if (samples.isEmpty()) {
        showHint(QStringLiteral("没有可以朗读的内容！"), Dialogs::Icon::Warning);
        return;
    }
    SoundPlay &sound = services().player();
    // The samples become a 16-bit mono WAV image, loaded from memory and also written to disk when
    // MP3 is wanted.
    const QByteArray image = encodeWav16(samples, sampleRate, 1);
    if (!sound.loadSoundFromMemory(LessonChannel, image)) {
        showHint(QStringLiteral("朗读的声音无法播放：") + sound.loadError(LessonChannel), Dialogs::Icon::Error);
        return;
    }
    if (m_convertMp3Check->isChecked()) {
        // The spoken sound waits in the scratch folder for the end of playback.
        QDir().mkpath(Paths::tempDir());
        const QString wav = QDir(Paths::tempDir()).filePath(QStringLiteral("ReadTran.wav"));
        QSaveFile file(wav);
        // QSaveFile writes the file in full or not at all; on failure the loaded sound is closed,
        // so nothing plays.
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
            sound.closeSound(LessonChannel);
            showHint(QDir::toNativeSeparators(wav) + QStringLiteral(" 文件写入失败：") + file.errorString(),
                     Dialogs::Icon::Error);
            return;
        }
        QDir().mkpath(m_outFolderEdit->text());
        m_soundFile = wav;
        // Choosing the MP3 name now fixes the target before playback starts.
        m_pendingMp3 = ReadTranslate::outputFile(m_outFolderEdit->text());
    }
    sound.setTempo(LessonChannel, 0); // the speed is already in the spoken sound
    sound.setVolume(LessonChannel, 100);
    // autoPlay carries the intent to convert when playback ends, and is set only when an MP3 is
    // pending.
    setAutoPlay(!m_pendingMp3.isEmpty());
    m_playing = true;
    sound.playSound(LessonChannel);
}

void ReadTranslateFrame::startConversion()
{
    m_conversionTimer->stop();
    // A late notice of an earlier sound finds the new one still playing.
    if (m_conversion.isOpen() || m_soundFile.isEmpty() || m_pendingMp3.isEmpty()
        || services().player().playerStatus(LessonChannel) == SoundPlay::Playing)
        return;
    // Taking both names out means a second done notice finds nothing to convert.
    const QString input = std::exchange(m_soundFile, QString());
    const QString output = std::exchange(m_pendingMp3, QString());
    // On a failed open the scratch WAV is deleted and autoPlay cleared, so nothing is retried.
    if (const auto failure = m_conversion.open(input, output)) {
        QFile::remove(input);
        setAutoPlay(false);
        showHint(failure->text, failure->icon);
        return;
    }
    updateSpeakBusy();
    // Each firing of the zero-interval timer encodes one block, keeping the interface responsive.
    m_convertStep->start();
}

void ReadTranslateFrame::convertBlock()
{
    if (!m_conversion.isOpen()) {
        m_convertStep->stop();
        return;
    }
    if (!autoPlay()) { // stopped meanwhile: no half-converted file
        m_convertStep->stop();
        m_conversion.cancel();
        updateSpeakBusy();
        return;
    }
    // step() returns true while blocks remain.
    if (m_conversion.step())
        return;
    m_convertStep->stop();
    // The output name is read before finish() closes the conversion.
    const QString output = m_conversion.output();
    const auto failure = m_conversion.finish();
    setAutoPlay(false);
    updateSpeakBusy();
    if (failure) {
        showHint(failure->text, failure->icon);
        return;
    }
    // Only a conversion that finished without failure is recorded and rings the chime.
    m_lastOutput = output;
    VoiceParts::playDoneChime(services().player());
}

void ReadTranslateFrame::stopReading()
{
    // Clear the flag first: the stop notice of the lesson player then starts no conversion.
    setAutoPlay(false);
    // Cancels synthesis, then the pending and running conversion, then playback, in that order.
    m_speech->cancel();
    m_conversionTimer->stop();
    m_convertStep->stop();
    if (m_conversion.isOpen())
        m_conversion.cancel();
    if (m_playing)
        services().player().stopSound(LessonChannel);
    // Deletes the scratch WAV that was waiting to be converted.
    if (!m_soundFile.isEmpty())
        QFile::remove(m_soundFile);
    m_soundFile.clear();
    m_pendingMp3.clear();
    updateSpeakBusy();
}

void ReadTranslateFrame::chooseOutFolder()
{
    const QString chosen = ExportFolderDialog::choose(services().settings(), services().dialogs(), this,
                                                      m_outFolderEdit->text(), services().workArea());
    // An empty result means the dialog was cancelled, and the folder stays as it was.
    if (!chosen.isEmpty())
        m_outFolderEdit->setText(chosen);
}


} // namespace vezi
