/*
 * Turns a lesson's words or texts into one MP3 file, and optionally an LRC lyric file, by running
 * the speak-and-play cycle under timers. start reads the saved choices and queues loadLesson,
 * which fills m_itemQuery with the lesson's items. startExport starts the chain: a speak timer
 * writes the current item's recording to a scratch file and signals playback done. playbackDone
 * then runs render, at once or after the render timer. render appends the sound and starts the
 * next timer, and advance moves to the next record until the last one, where stopExport closes the
 * files. m_exporting and the host's auto-play flag are checked at every step, so clearing either
 * halts the chain at its next step.
 */
#include "LessonExportFrame.h"

#include "data/MainDatabases.h"
#include "VoiceModuleParts.h"
#include "shell/LessonPickerLabel.h"
#include "media/export/LessonTextTable.h"
#include "core/MakerInfo.h"
#include "ExportFolderDialog.h"
#include "SentenceSettings.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "media/Channel.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/BalloonHint.h"
#include "shell/Fonts.h"
#include "shell/NamedWidgets.h"
#include "shell/SpeakSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

namespace {
namespace Rows = LessonExportSettings;

// Settings section under which the lesson names and the lesson slot are stored.
const QString kSection = QString::fromLatin1(VoiceOut::Section);
// The speaking controls; "输出歌词" is the third check box.
constexpr SpeakSettingsPanel::CountRows kCounts{Rows::KoreanCount, Rows::ChineseCount, Rows::Interval};
// The third check's row is the one the panel captions "输出歌词".
constexpr SpeakSettingsPanel::CheckRows kChecks{Rows::SpeakChinese, Rows::RandomOrder, Rows::WriteLyrics};

using widgets::named;
} // namespace

LessonExportFrame::LessonExportFrame(Services &services, QWidget *parent)
    : ModuleFrame(services, parent)
{
    setObjectName(QStringLiteral("VoiceOutFrame"));
    buildUi();
}

LessonExportFrame::~LessonExportFrame()
{
    // Closes the output file if the frame is destroyed in the middle of an export.
    if (m_renderer)
        m_renderer->finish();
}

void LessonExportFrame::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *lessonRow = new QHBoxLayout;
    m_wordRadio = named(new QRadioButton(QStringLiteral("单词"), this), "sRadioButton1");
    m_textRadio = named(new QRadioButton(QStringLiteral("课文"), this), "sRadioButton2");
    m_lessonLabel = named(new LessonPickerLabel(this), "SelLessonLabel");
    m_lessonLabel->setCursor(Qt::PointingHandCursor);
    // Clicks on the lesson label are handled in eventFilter.
    m_lessonLabel->installEventFilter(this);
    // One line high: the item labels below take the frame's spare height.
    m_lessonLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lessonRow->addWidget(m_wordRadio);
    lessonRow->addWidget(m_textRadio);
    lessonRow->addWidget(m_lessonLabel, 1);
    root->addLayout(lessonRow);

    m_koreanLabel = named(new QLabel(this), "DispLabel");
    m_romanLabel = named(new QLabel(this), "RomanLabel");
    m_meaningLabel = named(new QLabel(this), "ChineseLabel");
    for (QLabel *l : {m_koreanLabel, m_romanLabel, m_meaningLabel}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        root->addWidget(l);
    }

    m_speakPanel = named(new QWidget(this), "sPanel_Set");
    auto *set = new QFormLayout(m_speakPanel);
    set->setContentsMargins(0, 0, 0, 0);
    SpeakSettingsPanel::Options setOptions;
    setOptions.counts = kCounts;
    setOptions.checks = kChecks;
    setOptions.parts = SpeakSettingsPanel::Counts | SpeakSettingsPanel::Checks;
    setOptions.maxInterval = 5;
    setOptions.thirdCheckCaption = QStringLiteral("输出歌词");
    setOptions.loading = [this] { return m_loading; };
    setOptions.checksBesideCounts = true;
    m_speakSet = new SpeakSettingsPanel(services(), setOptions, m_speakPanel);
    set->addRow(m_speakSet);
    m_koreanCountLabel = m_speakSet->koreanCountLabel();
    m_koreanCountSpin = m_speakSet->koreanCount();
    m_chineseCountSpin = m_speakSet->chineseCount();
    m_intervalSpin = m_speakSet->interval();
    m_speakChineseCheck = m_speakSet->speakChinese();
    m_randomOrderCheck = m_speakSet->randomOrder();
    m_lyricsCheck = m_speakSet->thirdCheck();
    m_orderCombo = named(new QComboBox(m_speakPanel), "sComboBox1");
    set->addRow(QStringLiteral("发音顺序:"), m_orderCombo);

    // The speaking settings and the output parameters side by side.
    auto *settings = new QHBoxLayout;
    settings->setSpacing(24);
    settings->addWidget(m_speakPanel, 1);
    root->addLayout(settings);

    m_paramPanel = named(new QWidget(this), "sPanel_Param");
    auto *param = new QFormLayout(m_paramPanel);
    param->setContentsMargins(0, 0, 0, 0);
    m_formatCombo = named(new QComboBox(m_paramPanel), "sComboBox3");
    m_formatCombo->addItem(QStringLiteral("MP3"));
    param->addRow(QStringLiteral("输出格式:"), m_formatCombo);
    m_lyricEncodingCombo = named(new QComboBox(m_paramPanel), "sComboBox2");
    param->addRow(QStringLiteral("歌词编码:"), m_lyricEncodingCombo);
    m_audioParamsCombo = named(new QComboBox(m_paramPanel), "sComboBox4");
    param->addRow(QStringLiteral("音频参数:"), m_audioParamsCombo);
    settings->addWidget(m_paramPanel, 1, Qt::AlignTop);

    auto *progress = new QFormLayout;
    m_progressBar = named(new QProgressBar(this), "sGauge1");
    progress->addRow(QStringLiteral("转换进度:"), m_progressBar);
    m_elapsedLabel = named(new QLabel(QStringLiteral("00:00:00"), this), "sLabelFX2");
    progress->addRow(QString(), m_elapsedLabel);
    m_outFolderEdit = named(new QLineEdit(this), "Edit_OutFile");
    m_outFolderEdit->setReadOnly(true);
    progress->addRow(QStringLiteral("保存位置:"), m_outFolderEdit);
    root->addLayout(progress);
    SpeakSettingsPanel::Options speedOptions;
    speedOptions.parts = SpeakSettingsPanel::Speed;
    speedOptions.loading = [this] { return m_loading; };
    m_speakSpeed = new SpeakSettingsPanel(services(), speedOptions, this);
    m_speedSlider = m_speakSpeed->speed();
    root->addWidget(m_speakSpeed);

    auto *buttons = new QHBoxLayout;
    m_startButton = named(new QToolButton(this), "sSpeedButton1");
    m_startButton->setText(QStringLiteral("开 始"));
    m_openFolderButton = named(new QToolButton(this), "sSpeedButton2");
    m_openFolderButton->setText(QStringLiteral("打开文件夹"));
    m_chooseFolderButton = named(new QToolButton(this), "sSpeedButton3");
    m_chooseFolderButton->setText(QStringLiteral("设置"));
    buttons->addWidget(m_startButton);
    buildAnkiButton(buttons);
    buttons->addStretch();
    buttons->addWidget(m_openFolderButton);
    buttons->addWidget(m_chooseFolderButton);
    root->addLayout(buttons);

    // Loading goes through a 1 ms timer, so several requests in a row, such as a kind change and
    // an order change, end in one load.
    m_loadTimer = widgets::timer(this, "Timer1", 1);
    m_hintTimer = widgets::timer(this, "Timer_Hint", 2000);
    m_clockTimer = named(new QTimer(this), "Timer_JS");
    // Refreshes the elapsed-time label ten times a second while an export runs.
    m_clockTimer->setInterval(100);
    m_firstSpeakTimer = widgets::timer(this, "AutoSpeakTimer01", 100);
    m_secondSpeakTimer = widgets::timer(this, "AutoSpeakTimer02", 100);
    m_advanceTimer = widgets::timer(this, "AutoSpeakTimer03", 100);
    m_renderTimer = widgets::timer(this, "ConvertTimer", 50);
    m_itemQuery = new Query(services().databases().scratchDatabase, this);
    m_itemQuery->setObjectName(QStringLiteral("ABSQuery_Temp"));

    connect(m_loadTimer, &QTimer::timeout, this, &LessonExportFrame::loadLesson);
    connect(m_hintTimer, &QTimer::timeout, this, [this] {
        services().hint().showFor(m_lessonLabel, QStringLiteral("点击这里，选择学习课程！"));
    });
    connect(m_clockTimer, &QTimer::timeout, this,
            [this] { m_elapsedLabel->setText(VoiceOut::clockText(m_startTick.elapsed())); });
    connect(m_firstSpeakTimer, &QTimer::timeout, this, [this] { speakStep(VoiceOut::SpeakTimer1); });
    connect(m_secondSpeakTimer, &QTimer::timeout, this, [this] { speakStep(VoiceOut::SpeakTimer2); });
    connect(m_advanceTimer, &QTimer::timeout, this, &LessonExportFrame::advance);
    connect(m_renderTimer, &QTimer::timeout, this, &LessonExportFrame::render);
    // Every move of the record shows the item and moves the gauge to its record number, except
    // while loadLesson refills the query.
    connect(m_itemQuery, &Dataset::afterScroll, this, [this] {
        if (!m_loading && m_itemQuery->state() == Dataset::State::Browse) {
            showItem();
            m_progressBar->setValue(m_itemQuery->recNo());
        }
    });

    connect(m_wordRadio, &QRadioButton::clicked, this, [this] { kindClicked(0); });
    connect(m_textRadio, &QRadioButton::clicked, this, [this] { kindClicked(1); });
    connect(m_speakSet, &SpeakSettingsPanel::randomOrderChanged, this, [this] { m_loadTimer->start(); });
    // clear() during start fires this with index -1, and m_loading blocks writes while start fills
    // the box. Choosing Chinese first also ticks the speak-Chinese box.
    connect(m_orderCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        Rows::SpeakingOrder.write(services().settings(), index);
        if (index == VoiceOut::ChineseFirst)
            m_speakChineseCheck->setChecked(true);
    });
    connect(m_startButton, &QToolButton::clicked, this, &LessonExportFrame::startClicked);
    connect(m_openFolderButton, &QToolButton::clicked, this, [this] { VoiceParts::openFolder(services().dialogs(), m_outFolderEdit->text()); });
    connect(m_chooseFolderButton, &QToolButton::clicked, this, &LessonExportFrame::chooseOutFolder);
}

void LessonExportFrame::start()
{
    // Filling the controls below fires their signals. m_loading tells those handlers not to write
    // the settings or reload.
    m_loading = true;
    m_speakSet->showKoreanCaption();
    IniFile &ini = services().settings();
    m_wordLesson = readLessonNames(ini, kSection, QStringLiteral("c"));
    m_textLesson = readLessonNames(ini, kSection, QStringLiteral("j"));
    // Any stored value other than 1 means words.
    m_defLearn = Rows::ContentKind.read(ini) == 1 ? 1 : 0;
    (m_defLearn == 0 ? m_wordRadio : m_textRadio)->setChecked(true);
    showLessonName();

    m_speakSet->showCounts(kCounts);
    m_speakSet->showChecks(kChecks);
    m_orderCombo->clear();
    m_orderCombo->addItems({QStringLiteral("韩语→汉语"), QStringLiteral("汉语→韩语")});
    m_orderCombo->setCurrentIndex(Rows::SpeakingOrder.read(ini) == 1 ? 1 : 0);
    m_lyricEncodingCombo->clear();
    m_lyricEncodingCombo->addItems({QStringLiteral("Unicode格式编码"), QStringLiteral("ANSI格式编码")});
    m_lyricEncodingCombo->setCurrentIndex(Rows::LyricEncoding.read(ini) == 1 ? 1 : 0);
    m_audioParamsCombo->clear();
    m_audioParamsCombo->addItem(QString::fromLatin1(VoiceOut::DefaultAudioParameters));
    m_audioParamsCombo->setCurrentIndex(0);
    m_speakSpeed->showSpeed();

    const QString out = VoiceOut::outPath(services().settings());
    // Creates the output folder so that it exists before the first export or an open-folder
    // request.
    QDir().mkpath(out);
    m_outFolderEdit->setText(out);

    clearItem();
    m_koreanLabel->setFont(Fonts::koreanFont(20));
    m_romanLabel->setFont(Fonts::koreanFont(12));
    m_meaningLabel->setFont(Fonts::chineseFont(14));

    // The hub calls playbackDone when speakStep reports that playback is done.
    services().hub().registerPlaybackDone(ModuleCode::VoiceOutFrame, [this] { playbackDone(); });
    m_renderTimer->setInterval(Rows::RenderDelayMs.read(ini));

    m_loading = false;
    // The lesson itself is loaded from the event loop, after start returns.
    m_loadTimer->start();
    // The hint asking the user to pick a lesson appears only while the host's hint counter is
    // positive.
    if (services().host().hintCounter() > 0)
        m_hintTimer->start();
}

void LessonExportFrame::cleanUp()
{
    // Stops without the chime or the file message, because the module is closing.
    if (m_exporting)
        stopExport(false);
    for (QTimer *t : {m_loadTimer, m_hintTimer, m_clockTimer, m_firstSpeakTimer, m_secondSpeakTimer, m_advanceTimer, m_renderTimer})
        t->stop();
    services().hub().unregisterModule(ModuleCode::VoiceOutFrame);
    m_itemQuery->close();
}

std::optional<LessonClient::Slot> LessonExportFrame::lessonSlot(ItemKind k) const
{
    // The word lesson's slot is "c" and the text lesson's slot is "j", matching the keys read in
    // start.
    return Slot{kSection, k == ItemKind::Word ? QStringLiteral("c") : QStringLiteral("j")};
}

LessonNames LessonExportFrame::currentLesson(ItemKind k) const
{
    return k == ItemKind::Word ? m_wordLesson : m_textLesson;
}

void LessonExportFrame::showChosenLesson(ItemKind k, const LessonChoice &choice)
{
    names(k) = {choice.bookName, choice.unitName, choice.lessonName};
    showLessonName();
    m_progressBar->setValue(0);
}

void LessonExportFrame::stopForLessonChange(ItemKind)
{
    if (m_exporting)
        stopExport(false);
    SoundPlay &player = services().player();
    player.stopSound(LessonChannel);
    player.closeSound(LessonChannel);
}

void LessonExportFrame::loadChosenLesson(ItemKind)
{
    m_loadTimer->start();
}

void LessonExportFrame::showLessonName()
{
    m_lessonLabel->setText(names(kind()).lesson);
}

void LessonExportFrame::kindClicked(int defLearn)
{
    // Ignored during loading and while exporting, so the kind cannot change under a running
    // export.
    if (m_loading || m_exporting)
        return;
    m_defLearn = defLearn;
    IniFile &ini = services().settings();
    Rows::ContentKind.write(ini, defLearn);
    m_wordLesson = readLessonNames(ini, kSection, QStringLiteral("c"));
    m_textLesson = readLessonNames(ini, kSection, QStringLiteral("j"));
    showLessonName();
    if (defLearn == 0)
        stopForLessonChange(ItemKind::Word);
    m_loadTimer->start();
}

bool LessonExportFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The lesson menu opens only when no export runs. The release is consumed so the label does
    // not handle it too.
    if (watched == m_lessonLabel && event->type() == QEvent::MouseButtonRelease && !m_exporting) {
        VoiceParts::popUpLessonMenu(services(), kind(), static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return ModuleFrame::eventFilter(watched, event);
}

void LessonExportFrame::clearItem()
{
    m_koreanLabel->clear();
    m_romanLabel->clear();
    m_meaningLabel->clear();
}

void LessonExportFrame::loadLesson()
{
    // Stopping first makes several start() calls in a row produce a single load.
    m_loadTimer->stop();
    m_loading = true;
    clearItem();
    m_itemQuery->close();
    const ItemKind k = kind();
    const LessonNames lesson = names(k);
    try {
        VoiceParts::loadLesson(services(), *m_itemQuery, k, lesson, m_randomOrderCheck->isChecked());
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
    }
    // A query that failed to open counts as empty.
    const int count = m_itemQuery->isActive() ? m_itemQuery->recordCount() : 0;
    // The gauge counts items 1 … n and shows 0 until an export starts.
    m_progressBar->setRange(0, qMax(1, count));
    m_progressBar->setValue(0);
    m_elapsedLabel->setText(QStringLiteral("00:00:00"));
    if (count > 0)
        showItem();
    m_loading = false;
}

void LessonExportFrame::showItem()
{
    if (!m_itemQuery->isActive() || m_itemQuery->isEmpty())
        return;
    VoiceParts::showItem(*m_itemQuery, kind(), m_koreanLabel, m_romanLabel, m_meaningLabel);
}

bool LessonExportFrame::autoPlay() const
{
    return services().host().autoPlay();
}

void LessonExportFrame::setAutoPlay(bool on)
{
    services().host().setAutoPlay(on);
}

void LessonExportFrame::startClicked()
{
    if (m_exporting)
        stopExport();
    else
        startExport();
}

void LessonExportFrame::startExport()
{
    // Without a loaded, non-empty lesson the button does nothing.
    if (!m_itemQuery->isActive() || m_itemQuery->isEmpty())
        return; // no lesson loaded
    m_speakPanel->setEnabled(false);
    m_paramPanel->setEnabled(false);
    m_openFolderButton->setEnabled(false);
    m_chooseFolderButton->setEnabled(false);
    m_wordRadio->setEnabled(false);
    m_textRadio->setEnabled(false);

    // The counts are taken from the spin boxes for the first item. advance reads them again from
    // the settings for each later item.
    m_koreanCount = m_koreanCountSpin->value();
    m_chineseCount = m_chineseCountSpin->value();
    const LessonNames lesson = names(kind());
    const VoiceOut::Paths paths = VoiceOut::exportPaths(m_outFolderEdit->text(), kind(), lesson.book, lesson.lesson);
    QDir().mkpath(paths.subfolder);
    m_outputFile = paths.mp3;
    m_lyricFile = paths.lrc;
    // A single scratch file, rewritten at every speak step.
    m_tempSound = QDir(Paths::tempDir()).filePath(QStringLiteral("Temp_File.mp3"));
    QDir().mkpath(Paths::tempDir());

    // A new renderer for each export. The shared pointer lets render's own copy outlive the frame
    // if the frame is closed while events are processed.
    m_renderer = std::make_shared<ExportRenderer>();
    m_renderer->setFormat(VoiceOut::parseAudioParameters(m_audioParamsCombo->currentText()));
    // Any earlier output of the same lesson is removed. The renderer creates the file again on its
    // first append.
    QFile::remove(m_outputFile);
    m_lyricText.clear();
    if (m_lyricsCheck->isChecked())
        m_lyrics.start(lesson.lesson, lesson.book, MakerInfo::name(), MakerInfo::webSite(services().settings()));

    m_exporting = true;
    // Auto-play must be on for speakStep, playbackDone, render and advance to go on. Turning it
    // off stops the chain as surely as clearing m_exporting.
    setAutoPlay(true);
    m_startTick.start();
    m_clockTimer->start();
    m_progressBar->setValue(0);
    m_startButton->setText(QStringLiteral("停 止"));
    // Moving to the first record fires afterScroll, which shows the first item.
    m_itemQuery->first();
    m_progressBar->setValue(m_itemQuery->recNo());
    m_renderTimer->setInterval(Rows::RenderDelayMs.read(services().settings()));
    m_firstSpeakTimer->start();
}

void LessonExportFrame::speakStep(VoiceOut::Timer timer)
{
    if (!autoPlay() || !m_exporting)
        return;
    // Removed first, so a failed write leaves no stale sound. render then falls back to the
    // query's blob.
    QFile::remove(m_tempSound);
    const bool speakChinese = Rows::SpeakChinese.read(services().settings());
    const auto order = VoiceOut::effectiveOrder(VoiceOut::Order(m_orderCombo->currentIndex()), speakChinese);
    m_step = VoiceOut::stepOf(timer, order);
    const ItemKind k = kind();
    // Korean steps use the Sound_Qw recording, all others Sound_Chi.
    const QByteArray sound = m_itemQuery->blob(m_step.korean ? QStringLiteral("Sound_Qw") : QStringLiteral("Sound_Chi"));
    QFile temp(m_tempSound);
    if (temp.open(QIODevice::WriteOnly))
        temp.write(sound);
    temp.close();
    m_lyricText = m_itemQuery->text(m_step.korean ? LessonTextTable::textField(k) : LessonTextTable::meaningField(k));
    // Lyric lines are written only for Korean steps while lyrics are on. Each is stamped with the
    // renderer's running time before its sound is appended, so the line starts where the sound
    // does.
    if (m_step.korean && m_lyricsCheck->isChecked()) {
        // The output starts with its lead-in, so the first line is timed after it.
        if (!m_renderer->isOpen()) {
            // Opening here writes the lead-in first. If the lead-in lasts 1.5 s, the first line is
            // stamped 1500 ms.
            const auto r = m_renderer->begin(m_outputFile);
            if (r != ExportRenderer::Result::Ok) {
                failed(m_renderer->errorText());
                return;
            }
        }
        m_lyrics.addLine(m_renderer->runningMs(), m_lyricText);
    }
    // Goes through the hub, which calls the playbackDone registered in start.
    services().hub().playbackDone();
}

void LessonExportFrame::playbackDone()
{
    if (!autoPlay() || !m_exporting)
        return;
    // A step marked atOnce renders at once. Any other step waits for the render timer, whose delay
    // is read from RenderDelayMs.
    if (m_step.atOnce)
        render();
    else
        m_renderTimer->start();
}

void LessonExportFrame::render()
{
    m_renderTimer->stop();
    if (!m_exporting)
        return;
    // The continue check runs processEvents, during which the frame may be deleted. QPointer
    // detects that.
    QPointer<LessonExportFrame> self(this);
    std::shared_ptr<ExportRenderer> renderer = m_renderer; // outlives a frame closed meanwhile
    // Called after each block of audio. It pumps events so the window stays responsive, and it
    // returns false once the frame is gone, a Stop click has cleared m_exporting, or auto-play is
    // off.
    renderer->setContinueCheck([self] {
        QCoreApplication::processEvents();
        return self && self->m_exporting && self->autoPlay();
    });
    const int interval = m_intervalSpin->value();
    // An item without a recording (the learner's own words) is spoken instead.
    const auto missing = m_step.korean ? ExportRenderer::korean(m_lyricText) : ExportRenderer::chinese(m_lyricText);
    ExportRenderer::Result result;
    if (QFileInfo(m_tempSound).isFile())
        result = renderer->renderFile(m_outputFile, m_tempSound, interval, missing);
    else // the scratch file could not be written: from memory
        result = renderer->renderSound(
            m_outputFile, m_itemQuery->blob(m_step.korean ? QStringLiteral("Sound_Qw") : QStringLiteral("Sound_Chi")),
            interval, missing);
    // The frame was destroyed during rendering, so no member may be touched.
    if (!self)
        return;
    switch (result) {
    case ExportRenderer::Result::Ok:
        break;
    case ExportRenderer::Result::Stopped:
        // The continue check ended rendering and the renderer has already closed its file, so the
        // chain ends here.
        return;
    case ExportRenderer::Result::CreateFailed:
    case ExportRenderer::Result::ReadFailed:
        // A write or read failure ends the export with the renderer's message.
        failed(renderer->errorText());
        return;
    }
    // Checked again because events processed during rendering may have stopped the export.
    if (!autoPlay() || !m_exporting)
        return;
    const bool speakChinese = Rows::SpeakChinese.read(services().settings());
    // The step's kind and the two counts decide whether to speak again with one of the speak
    // timers or move on to the next item.
    switch (VoiceOut::nextTimer(m_step.kind, m_koreanCount, m_chineseCount, speakChinese)) {
    case VoiceOut::SpeakTimer1: m_firstSpeakTimer->start(); break;
    case VoiceOut::SpeakTimer2: m_secondSpeakTimer->start(); break;
    case VoiceOut::AdvanceTimer: m_advanceTimer->start(); break;
    }
}

void LessonExportFrame::advance()
{
    if (!autoPlay() || !m_exporting)
        return;
    // The record number is 1-based, matching the gauge's 1 … n, so reaching the record count means
    // the last item has been spoken.
    if (m_itemQuery->recNo() >= m_itemQuery->recordCount()) {
        stopExport();
        return;
    }
    m_itemQuery->next();
    IniFile &ini = services().settings();
    // Each later item reads its counts from the settings instead of the spin boxes.
    m_koreanCount = Rows::KoreanCount.read(ini);
    m_chineseCount = Rows::ChineseCount.read(ini);
    m_firstSpeakTimer->start(1);
}

void LessonExportFrame::failed(const QString &message)
{
    m_progressBar->setValue(0);
    showHint(message, Dialogs::Icon::Question);
    // Ends the export without the chime or the file message. The error hint is shown first.
    stopExport(false);
}

void LessonExportFrame::stopExport(bool playDone)
{
    // The timers are stopped first so that no step fires while the export is being torn down.
    for (QTimer *t : {m_firstSpeakTimer, m_secondSpeakTimer, m_advanceTimer, m_renderTimer})
        t->stop();
    m_speakPanel->setEnabled(true);
    m_paramPanel->setEnabled(true);
    m_openFolderButton->setEnabled(true);
    m_chooseFolderButton->setEnabled(true);
    m_wordRadio->setEnabled(true);
    m_textRadio->setEnabled(true);
    // Remembered before clearing, because the chime, the lyric file and the file message belong
    // only to an export that was really running.
    const bool wasExporting = m_exporting;
    m_exporting = false;
    setAutoPlay(false);
    QString error;
    // Closes the MP3 file. Its error is kept for the hint below.
    if (m_renderer && !m_renderer->finish())
        error = m_renderer->errorText();
    if (wasExporting && m_lyricsCheck->isChecked()) {
        // The lyrics end at the final running time. After a stop this is the length of the
        // shortened file.
        m_lyrics.finish(m_renderer ? m_renderer->runningMs() : 0);
        const auto encoding = m_lyricEncodingCombo->currentIndex() == 1 ? LyricBuffer::Encoding::Ansi
                                                               : LyricBuffer::Encoding::Utf8Bom;
        QString lrcError;
        // The first error wins: an MP3 error is reported rather than a lyric file error.
        if (!m_lyrics.save(m_lyricFile, encoding, &lrcError) && error.isEmpty())
            error = QDir::toNativeSeparators(m_lyricFile) + QStringLiteral(": ") + lrcError;
    }
    QFile::remove(m_tempSound);
    m_clockTimer->stop();
    m_startButton->setText(QStringLiteral("开 始"));
    if (!error.isEmpty())
        showHint(error, Dialogs::Icon::Error);
    // The chime needs a real export and playDone. The offer to open the folder additionally needs
    // an export without errors.
    if (playDone && wasExporting) {
        VoiceParts::playDoneChime(services().player());
        if (error.isEmpty())
            tellWhereTheFilesAre();
    }
}

void LessonExportFrame::tellWhereTheFilesAre()
{
    QStringList files{QFileInfo(m_outputFile).fileName()};
    // The lyric file is listed only when lyrics were on and the file exists.
    if (m_lyricsCheck->isChecked() && QFileInfo(m_lyricFile).isFile())
        files << QFileInfo(m_lyricFile).fileName();
    const QString folder = QFileInfo(m_outputFile).absolutePath();
    const QString text = QStringLiteral("MP3制作完成。\n\n文件：%1\n保存在：%2\n\n现在打开这个文件夹吗？")
                             .arg(files.join(QStringLiteral("、")), QDir::toNativeSeparators(folder));
    VoiceParts::offerToOpenFolder(services().dialogs(), text, folder);
}

void LessonExportFrame::chooseOutFolder()
{
    // The dialog is centred over the host's work area. An empty result (Cancel, or "确定" without a
    // change) keeps the current folder.
    const QString chosen = ExportFolderDialog::choose(services().settings(), services().dialogs(), this,
                                                      m_outFolderEdit->text(), services().workArea());
    if (!chosen.isEmpty())
        m_outFolderEdit->setText(chosen);
}


} // namespace vezi
