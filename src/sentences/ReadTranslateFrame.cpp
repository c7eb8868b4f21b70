#include "ReadTranslateFrame.h"

#include "SpeechSynth.h"
#include "ExportFolderDialog.h"
#include "VoiceOutLogic.h"
#include "WordLookup.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "audio/WavImage.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/db/Database.h"
#include "ui/Fonts.h"
#include "ui/UrlOpener.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
constexpr int kEffectsChannel = 2;
constexpr int kLessonChannel = 3;
constexpr int kPaneFontSize = 12;
constexpr double kTargetShare = 0.45;

IniFile &ini() { return IniFile::shared(); }

SoundPlay *player()
{
    AboutWindow *about = AboutWindow::instance();
    return about ? about->soundPlay() : nullptr;
}

template<typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QTimer *makeTimer(QObject *owner, const char *name, int ms)
{
    auto *t = named(new QTimer(owner), name);
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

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

ReadTranslateFrame::ReadTranslateFrame(QWidget *parent)
    : ModuleFrame(parent)
{
    setObjectName(QStringLiteral("ReadTranFrame"));
    buildUi();
}

ReadTranslateFrame::~ReadTranslateFrame()
{
    m_conversion.cancel();
}

void ReadTranslateFrame::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *languageRow = new QHBoxLayout;
    sComboBox1 = named(new QComboBox(this), "sComboBox1");
    sLabel1 = named(new QLabel(QStringLiteral("到"), this), "sLabel1");
    sComboBox2 = named(new QComboBox(this), "sComboBox2");
    sSpeedButton1 = makeButton(this, "sSpeedButton1", QStringLiteral("⇄"), QStringLiteral("交换语言"));
    sSpeedButton4 = makeButton(this, "sSpeedButton4", QStringLiteral(" 翻  译"));
    TranslateBusy = makeBusy(this, "TranslateBusy");
    dictionaryButton = makeButton(this, "DictionaryButton", QStringLiteral("词典"),
                                  QStringLiteral("在词书和用户词库中查原文（或选中部分）的韩语单词，不需要联网"));
    sSpeedButton5 = makeButton(this, "sSpeedButton5", QStringLiteral("载 入"), QStringLiteral("载入文本文件"));
    languageRow->addWidget(sComboBox1);
    languageRow->addWidget(sLabel1);
    languageRow->addWidget(sComboBox2);
    languageRow->addWidget(sSpeedButton1);
    languageRow->addWidget(sSpeedButton4);
    languageRow->addWidget(TranslateBusy);
    languageRow->addWidget(dictionaryButton);
    languageRow->addStretch();
    languageRow->addWidget(sSpeedButton5);
    root->addLayout(languageRow);

    sPanel_Text = named(new QWidget(this), "sPanel_Text");
    auto *text = new QVBoxLayout(sPanel_Text);
    text->setContentsMargins(0, 0, 0, 0);
    auto *source = named(new QWidget(sPanel_Text), "sPanel_Source");
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sRadioButton1 = named(new QRadioButton(QStringLiteral("原文内容"), source), "sRadioButton1");
    sMemo1 = named(new QPlainTextEdit(source), "sMemo1");
    sourceLayout->addWidget(sRadioButton1);
    sourceLayout->addWidget(sMemo1, 1);
    sPanel_Target = named(new QWidget(sPanel_Text), "sPanel_Target");
    auto *targetLayout = new QVBoxLayout(sPanel_Target);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    sRadioButton2 = named(new QRadioButton(QStringLiteral("目标内容"), sPanel_Target), "sRadioButton2");
    sMemo2 = named(new QPlainTextEdit(sPanel_Target), "sMemo2");
    targetLayout->addWidget(sRadioButton2);
    targetLayout->addWidget(sMemo2, 1);
    text->addWidget(source, 1);
    text->addWidget(sPanel_Target);
    root->addWidget(sPanel_Text, 1);
    sPanel_Text->installEventFilter(this);
    m_paneChoice = new QButtonGroup(this);
    m_paneChoice->addButton(sRadioButton1, 1);
    m_paneChoice->addButton(sRadioButton2, 2);
    sRadioButton1->setChecked(true);
    for (QPlainTextEdit *memo : {sMemo1, sMemo2})
        memo->viewport()->installEventFilter(this);

    auto *readRow = new QHBoxLayout;
    sCheckBox1 = named(new QCheckBox(QStringLiteral("鼠标选读"), this), "sCheckBox1");
    sCheckBox2 = named(new QCheckBox(QStringLiteral("转换MP3"), this), "sCheckBox2");
    sTrackBar1 = named(new QSlider(Qt::Horizontal, this), "sTrackBar1");
    sTrackBar1->setRange(-50, 50);
    sSpeedButton6 = makeButton(this, "sSpeedButton6", QStringLiteral("开 始"), QStringLiteral("点击开始朗读"));
    sSpeedButton7 = makeButton(this, "sSpeedButton7", QStringLiteral("停 止"), QStringLiteral("点击停止朗读"));
    SpeakBusy = makeBusy(this, "SpeakBusy");
    readRow->addWidget(sCheckBox1);
    readRow->addWidget(new QLabel(QStringLiteral("朗读速度"), this));
    readRow->addWidget(sTrackBar1, 1);
    readRow->addWidget(sSpeedButton6);
    readRow->addWidget(sSpeedButton7);
    readRow->addWidget(SpeakBusy);
    readRow->addWidget(sCheckBox2);
    root->addLayout(readRow);

    sPanel11 = named(new QWidget(this), "sPanel11");
    auto *out = new QHBoxLayout(sPanel11);
    out->setContentsMargins(0, 0, 0, 0);
    Edit_OutFile = named(new QLineEdit(sPanel11), "Edit_OutFile");
    Edit_OutFile->setReadOnly(true);
    sSpeedButton2 = makeButton(sPanel11, "sSpeedButton2", QStringLiteral("打开文件夹"));
    sSpeedButton3 = makeButton(sPanel11, "sSpeedButton3", QStringLiteral("设置"));
    out->addWidget(new QLabel(QStringLiteral("保存位置:"), sPanel11));
    out->addWidget(Edit_OutFile, 1);
    out->addWidget(sSpeedButton2);
    out->addWidget(sSpeedButton3);
    sPanel11->setVisible(false);
    root->addWidget(sPanel11);

    Timer2 = makeTimer(this, "Timer2", 100);
    ConvertTimer = makeTimer(this, "ConvertTimer", 100);
    m_convertStep = new QTimer(this); // one block per turn of the event loop
    m_convertStep->setInterval(0);
    m_speech = new SpeechJob(this);

    connect(Timer2, &QTimer::timeout, this, &ReadTranslateFrame::translateNow);
    connect(ConvertTimer, &QTimer::timeout, this, &ReadTranslateFrame::startConversion);
    connect(m_convertStep, &QTimer::timeout, this, &ReadTranslateFrame::convertBlock);
    connect(m_speech, &SpeechJob::finished, this, &ReadTranslateFrame::speechReady);
    connect(m_speech, &SpeechJob::failed, this, &ReadTranslateFrame::speechFailed);

    connect(sSpeedButton1, &QToolButton::clicked, this, &ReadTranslateFrame::sSpeedButton1Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &ReadTranslateFrame::sSpeedButton4Click);
    connect(sSpeedButton5, &QToolButton::clicked, this, &ReadTranslateFrame::sSpeedButton5Click);
    connect(dictionaryButton, &QToolButton::clicked, this, &ReadTranslateFrame::lookUpWords);
    connect(sSpeedButton6, &QToolButton::clicked, this, &ReadTranslateFrame::sSpeedButton6Click);
    connect(sSpeedButton7, &QToolButton::clicked, this, &ReadTranslateFrame::sSpeedButton7Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, [this] {
        QDir().mkpath(Edit_OutFile->text());
        UrlOpener::open(QUrl::fromLocalFile(Edit_OutFile->text()));
    });
    connect(sSpeedButton3, &QToolButton::clicked, this, &ReadTranslateFrame::chooseOutFolder);
    connect(sCheckBox2, &QCheckBox::toggled, sPanel11, &QWidget::setVisible);
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this] { applyPaneFonts(); });
    connect(sComboBox2, &QComboBox::currentIndexChanged, this, [this] { applyPaneFonts(); });
    connect(sTrackBar1, &QSlider::valueChanged, this, [this](int v) {
        if (m_loading)
            return;
        if (ModuleHost *host = ModuleHost::instance())
            host->setPlaybackSpeed(v);
        ini().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("QwTTSSpeed_A"), v);
    });
}

void ReadTranslateFrame::start()
{
    m_loading = true;
    if (ModuleHost *host = ModuleHost::instance())
        sTrackBar1->setValue(host->playbackSpeed());

    const QString out = VoiceOut::outPath();
    QDir().mkpath(out);
    Edit_OutFile->setText(out);

    // No connection test: the pane works without a network, and a
    // translation that cannot reach its server says so itself.
    delete m_translator;
    m_translator = new TranslatorClient(TranslatorSettings::read(ini()), this);
    connect(m_translator, &TranslatorClient::translated, this, &ReadTranslateFrame::translated);
    connect(m_translator, &TranslatorClient::failed, this, &ReadTranslateFrame::translationFailed);

    sComboBox1->clear();
    sComboBox1->addItems(ReadTran::sourceCaptions());
    sComboBox2->clear();
    sComboBox2->addItems(ReadTran::targetCaptions());
    sComboBox1->setCurrentIndex(0);
    sComboBox2->setCurrentIndex(0);
    applyPaneFonts();

    if (AboutWindow *about = AboutWindow::instance()) {
        about->playbackHub()->registerPlaybackDone(ModuleCode::ReadTranFrame, [this] { ConvertTimer->start(); });
        connect(about->soundPlay(), &SoundPlay::playbackDone, this, [this](int channel) {
            SoundPlay *sound = player();
            if (channel == kLessonChannel && m_playing && sound
                && sound->playerStatus(kLessonChannel) != SoundPlay::Playing) {
                m_playing = false;
                updateSpeakBusy();
            }
        });
    }

    m_loading = false;
}

void ReadTranslateFrame::cleanUp()
{
    stopReading();
    for (QTimer *t : {Timer2, ConvertTimer, m_convertStep})
        t->stop();
    if (m_translator)
        m_translator->cancel();
    if (AboutWindow *about = AboutWindow::instance()) {
        about->playbackHub()->unregisterModule(ModuleCode::ReadTranFrame);
        disconnect(about->soundPlay(), nullptr, this, nullptr);
    }
}

TranslateLanguage ReadTranslateFrame::sourceLanguage() const
{
    return ReadTran::languageOfCaption(sComboBox1->currentText()).value_or(TranslateLanguage::Korean);
}

TranslateLanguage ReadTranslateFrame::targetLanguage() const
{
    return ReadTran::languageOfCaption(sComboBox2->currentText()).value_or(TranslateLanguage::ChineseSimplified);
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
    sMemo1->setFont(fontFor(sourceLanguage()));
    sMemo2->setFont(fontFor(targetLanguage()));
}

bool ReadTranslateFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sPanel_Text && event->type() == QEvent::Resize) {
        sPanel_Target->setFixedHeight(qRound(sPanel_Text->height() * kTargetShare));
        return false;
    }
    for (int number : {1, 2}) {
        QPlainTextEdit *memo = pane(number);
        if (watched != memo->viewport())
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            (number == 1 ? sRadioButton1 : sRadioButton2)->setChecked(true);
        } else if (event->type() == QEvent::MouseButtonRelease && sCheckBox1->isChecked()) {
            // Let the pane finish its own handling first, then read the selection.
            QTimer::singleShot(0, this, [this, number] {
                QPlainTextEdit *memo = pane(number);
                const QString selected = ReadTran::selectionText(memo->textCursor().selectedText());
                if (!memo->toPlainText().trimmed().isEmpty() && !selected.isEmpty()) {
                    m_selectedText = selected;
                    m_selectionPane = number;
                }
            });
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

// --- languages and translation -------------------------------------------

void ReadTranslateFrame::sSpeedButton1Click()
{
    const QString source = sComboBox1->currentText();
    const QString target = sComboBox2->currentText();
    const int newSource = sComboBox1->findText(target);
    const int newTarget = sComboBox2->findText(source);
    if (newSource >= 0)
        sComboBox1->setCurrentIndex(newSource);
    if (newTarget >= 0)
        sComboBox2->setCurrentIndex(newTarget);
    applyPaneFonts();
}

bool ReadTranslateFrame::isTranslating() const
{
    return Timer2->isActive() || (m_translator && m_translator->isBusy());
}

void ReadTranslateFrame::sSpeedButton4Click()
{
    if (sMemo1->toPlainText().trimmed().isEmpty() || !m_translator)
        return;
    // The server may have been set in 系统设置 since the pane opened.
    m_translator->setSettings(TranslatorSettings::read(ini()));
    if (!m_translator->settings().isSet()) {
        m_translator->cancel();
        Timer2->stop();
        TranslateBusy->hide();
        showHint(LibreTranslate::notSetMessage(), Dialogs::Icon::Information);
        return;
    }
    Timer2->start();
}

void ReadTranslateFrame::translateNow()
{
    Timer2->stop();
    if (!m_translator)
        return;
    sMemo2->clear();
    const QString text = sMemo1->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    m_translator->translate(text, sourceLanguage(), targetLanguage());
    TranslateBusy->show();
}

void ReadTranslateFrame::translated(const QString &text)
{
    TranslateBusy->hide();
    sMemo2->setPlainText(text);
}

void ReadTranslateFrame::translationFailed(const QString &message)
{
    TranslateBusy->hide();
    sMemo2->clear();
    showHint(message, Dialogs::Icon::Error);
}

// --- the offline dictionary ----------------------------------------------

void ReadTranslateFrame::lookUpWords()
{
    // The selected words of the source pane, else its whole text.
    QString text = ReadTran::selectionText(sMemo1->textCursor().selectedText());
    if (WordLookup::koreanWords(text).isEmpty())
        text = sMemo1->toPlainText();
    if (WordLookup::koreanWords(text).isEmpty()) {
        showHint(QStringLiteral("原文中没有韩语单词。请在原文内容中输入或选中要查的韩语单词。"),
                 Dialogs::Icon::Information);
        return;
    }
    Database *menu = Database::byName(QString::fromLatin1(DataFiles::MenuData));
    Database *user = Database::byName(QString::fromLatin1(DataFiles::UserData));
    if (!menu || !user) {
        showHint(QStringLiteral("词典无法打开：词书没有载入。"), Dialogs::Icon::Error);
        return;
    }
    QStringList problems;
    const WordDictionary dictionary = WordDictionary::load(*menu, *user, &problems);
    if (dictionary.isEmpty()) {
        showHint(problems.isEmpty() ? QStringLiteral("词书和用户词库中还没有单词。")
                                    : QStringLiteral("词典无法打开：") + problems.join(u'\n'),
                 Dialogs::Icon::Error);
        return;
    }
    if (m_translator)
        m_translator->cancel(); // the meanings take the target pane
    Timer2->stop();
    TranslateBusy->hide();
    sMemo2->setPlainText(WordLookup::format(dictionary.lookUp(text)));
}

// --- loading a text file -------------------------------------------------

void ReadTranslateFrame::sSpeedButton5Click()
{
    const QString path = Dialogs::instance().openFile(QStringLiteral("载入文本文件"), QString(),
                                                      QStringLiteral("文本文件(*.TXT *.txt)"));
    if (path.isEmpty())
        return; // a cancelled dialog keeps the text in the pane
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showHint(QDir::toNativeSeparators(path) + QStringLiteral(" 文件读取失败！"), Dialogs::Icon::Error);
        return;
    }
    const auto page = sourceLanguage() == TranslateLanguage::Korean ? Cipher::CodePage::Korean
                                                                   : Cipher::CodePage::Chinese;
    QString text = ReadTran::decodeTextFile(file.readAll(), page);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    sMemo1->setPlainText(text);
}

// --- reading aloud -------------------------------------------------------

bool ReadTranslateFrame::autoPlay() const
{
    ModuleHost *host = ModuleHost::instance();
    return host && host->autoPlay();
}

void ReadTranslateFrame::setAutoPlay(bool on)
{
    if (ModuleHost *host = ModuleHost::instance())
        host->setAutoPlay(on);
}

bool ReadTranslateFrame::isReading() const
{
    return m_speech->isRunning() || m_playing || !m_soundFile.isEmpty() || m_conversion.isOpen();
}

void ReadTranslateFrame::updateSpeakBusy()
{
    SpeakBusy->setVisible(m_speech->isRunning() || m_conversion.isOpen());
}

void ReadTranslateFrame::sSpeedButton6Click()
{
    stopReading();
    int number = m_paneChoice->checkedId() == 2 ? 2 : 1;
    QString text;
    if (sCheckBox1->isChecked() && !m_selectedText.isEmpty()) {
        text = m_selectedText;
        number = m_selectionPane;
    } else {
        text = pane(number)->toPlainText().trimmed();
    }
    if (text.isEmpty()) {
        showHint(QStringLiteral("没有可以朗读的内容！"), Dialogs::Icon::Warning);
        return;
    }
    QString error;
    if (!SpeechSynth::isAvailable(&error)) {
        showHint(error, Dialogs::Icon::Error);
        return;
    }
    m_speech->start(text, Speech::voiceFor(paneLanguage(number)), Speech::rateForSpeed(sTrackBar1->value()));
    updateSpeakBusy();
}

void ReadTranslateFrame::sSpeedButton7Click()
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
    SoundPlay *sound = player();
    if (!sound)
        return;
    if (samples.isEmpty()) {
        showHint(QStringLiteral("没有可以朗读的内容！"), Dialogs::Icon::Warning);
        return;
    }
    const QByteArray image = encodeWav16(samples, sampleRate, 1);
    if (!sound->loadSoundFromMemory(kLessonChannel, image)) {
        showHint(QStringLiteral("朗读的声音无法播放：") + sound->loadError(kLessonChannel), Dialogs::Icon::Error);
        return;
    }
    if (sCheckBox2->isChecked()) {
        // The spoken sound waits in the scratch folder for the end of playback.
        QDir().mkpath(Paths::tempDir());
        const QString wav = QDir(Paths::tempDir()).filePath(QStringLiteral("ReadTran.wav"));
        QSaveFile file(wav);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
            sound->closeSound(kLessonChannel);
            showHint(QDir::toNativeSeparators(wav) + QStringLiteral(" 文件写入失败：") + file.errorString(),
                     Dialogs::Icon::Error);
            return;
        }
        QDir().mkpath(Edit_OutFile->text());
        m_soundFile = wav;
        m_pendingMp3 = ReadTran::outputFile(Edit_OutFile->text());
    }
    sound->setTempo(kLessonChannel, 0); // the speed is already in the spoken sound
    sound->setVolume(kLessonChannel, 100);
    setAutoPlay(!m_pendingMp3.isEmpty());
    m_playing = true;
    sound->playSound(kLessonChannel);
}

void ReadTranslateFrame::startConversion()
{
    ConvertTimer->stop();
    SoundPlay *sound = player();
    // A late notice of an earlier sound finds the new one still playing.
    if (m_conversion.isOpen() || m_soundFile.isEmpty() || m_pendingMp3.isEmpty()
        || (sound && sound->playerStatus(kLessonChannel) == SoundPlay::Playing))
        return;
    const QString input = std::exchange(m_soundFile, QString());
    const QString output = std::exchange(m_pendingMp3, QString());
    if (const auto failure = m_conversion.open(input, output)) {
        QFile::remove(input);
        setAutoPlay(false);
        showHint(failure->text, failure->icon);
        return;
    }
    updateSpeakBusy();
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
    if (m_conversion.step())
        return;
    m_convertStep->stop();
    const QString output = m_conversion.output();
    const auto failure = m_conversion.finish();
    setAutoPlay(false);
    updateSpeakBusy();
    if (failure) {
        showHint(failure->text, failure->icon);
        return;
    }
    m_lastOutput = output;
    const QString ok = Paths::resolve(QStringLiteral("ok.wav"));
    SoundPlay *sound = player();
    if (sound && QFileInfo(ok).isFile()) {
        sound->stopSound(kEffectsChannel);
        sound->loadSound(kEffectsChannel, ok);
        sound->playSound(kEffectsChannel);
    }
}

void ReadTranslateFrame::stopReading()
{
    // Clear the flag first: the stop notice of the lesson player then starts no conversion.
    setAutoPlay(false);
    m_speech->cancel();
    ConvertTimer->stop();
    m_convertStep->stop();
    if (m_conversion.isOpen())
        m_conversion.cancel();
    if (SoundPlay *sound = player(); sound && m_playing)
        sound->stopSound(kLessonChannel);
    if (!m_soundFile.isEmpty())
        QFile::remove(m_soundFile);
    m_soundFile.clear();
    m_pendingMp3.clear();
    updateSpeakBusy();
}

void ReadTranslateFrame::chooseOutFolder()
{
    const QString chosen = ExportFolderDialog::choose(this, Edit_OutFile->text());
    if (!chosen.isEmpty())
        Edit_OutFile->setText(chosen);
}


} // namespace vezi
