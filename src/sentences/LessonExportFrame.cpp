#include "LessonExportFrame.h"

#include "ui/LessonPickerLabel.h"
#include "LessonTextTable.h"
#include "MakerInfo.h"
#include "ExportFolderDialog.h"
#include "app/LessonMenus.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"
#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "ui/LessonPopupMenu.h"
#include "ui/SpeakSettingsPanel.h"
#include "ui/UrlOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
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
const QString kSection = QString::fromLatin1(VoiceOut::Section);
constexpr int kEffectsChannel = 2;
constexpr int kLessonChannel = 3;

IniFile &ini() { return IniFile::shared(); }

QTimer *makeTimer(QObject *owner, const char *name, int ms)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

template<typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

LessonExportFrame::LessonExportFrame(QWidget *parent)
    : ModuleFrame(parent)
{
    setObjectName(QStringLiteral("VoiceOutFrame"));
    buildUi();
}

LessonExportFrame::~LessonExportFrame()
{
    if (m_renderer)
        m_renderer->finish();
}

void LessonExportFrame::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *lessonRow = new QHBoxLayout;
    sRadioButton1 = named(new QRadioButton(QStringLiteral("单词"), this), "sRadioButton1");
    sRadioButton2 = named(new QRadioButton(QStringLiteral("课文"), this), "sRadioButton2");
    SelLessonLabel = named(new LessonPickerLabel(this), "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->installEventFilter(this);
    lessonRow->addWidget(sRadioButton1);
    lessonRow->addWidget(sRadioButton2);
    lessonRow->addWidget(SelLessonLabel, 1);
    root->addLayout(lessonRow);

    DispLabel = named(new QLabel(this), "DispLabel");
    RomanLabel = named(new QLabel(this), "RomanLabel");
    ChineseLabel = named(new QLabel(this), "ChineseLabel");
    for (QLabel *l : {DispLabel, RomanLabel, ChineseLabel}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        root->addWidget(l);
    }

    sPanel_Set = named(new QWidget(this), "sPanel_Set");
    auto *set = new QFormLayout(sPanel_Set);
    set->setContentsMargins(0, 0, 0, 0);
    SpeakSettingsPanel::Options setOptions;
    setOptions.section = kSection;
    setOptions.parts = SpeakSettingsPanel::Counts | SpeakSettingsPanel::Checks;
    setOptions.maxInterval = 5;
    setOptions.thirdCheckCaption = QStringLiteral("输出歌词");
    setOptions.thirdCheckKey = QStringLiteral("OutLrc");
    setOptions.loading = [this] { return m_loading; };
    setOptions.checksBesideCounts = true;
    m_speakSet = new SpeakSettingsPanel(setOptions, sPanel_Set);
    set->addRow(m_speakSet);
    KoreanCountLabel = m_speakSet->koreanCountLabel();
    sSpinEdit1 = m_speakSet->koreanCount();
    sSpinEdit2 = m_speakSet->chineseCount();
    sSpinEdit3 = m_speakSet->interval();
    sCheckBox1 = m_speakSet->speakChinese();
    sCheckBox2 = m_speakSet->randomOrder();
    sCheckBox3 = m_speakSet->thirdCheck();
    sComboBox1 = named(new QComboBox(sPanel_Set), "sComboBox1");
    set->addRow(QStringLiteral("发音顺序:"), sComboBox1);

    // The speaking settings and the output parameters side by side.
    auto *settings = new QHBoxLayout;
    settings->setSpacing(24);
    settings->addWidget(sPanel_Set, 1);
    root->addLayout(settings);

    sPanel_Param = named(new QWidget(this), "sPanel_Param");
    auto *param = new QFormLayout(sPanel_Param);
    param->setContentsMargins(0, 0, 0, 0);
    sComboBox3 = named(new QComboBox(sPanel_Param), "sComboBox3");
    sComboBox3->addItem(QStringLiteral("MP3"));
    param->addRow(QStringLiteral("输出格式:"), sComboBox3);
    sComboBox2 = named(new QComboBox(sPanel_Param), "sComboBox2");
    param->addRow(QStringLiteral("歌词编码:"), sComboBox2);
    sComboBox4 = named(new QComboBox(sPanel_Param), "sComboBox4");
    param->addRow(QStringLiteral("音频参数:"), sComboBox4);
    settings->addWidget(sPanel_Param, 1, Qt::AlignTop);

    auto *progress = new QFormLayout;
    sGauge1 = named(new QProgressBar(this), "sGauge1");
    progress->addRow(QStringLiteral("转换进度:"), sGauge1);
    sLabelFX2 = named(new QLabel(QStringLiteral("00:00:00"), this), "sLabelFX2");
    progress->addRow(QString(), sLabelFX2);
    Edit_OutFile = named(new QLineEdit(this), "Edit_OutFile");
    Edit_OutFile->setReadOnly(true);
    progress->addRow(QStringLiteral("保存位置:"), Edit_OutFile);
    root->addLayout(progress);
    SpeakSettingsPanel::Options speedOptions;
    speedOptions.section = kSection;
    speedOptions.parts = SpeakSettingsPanel::Speed;
    speedOptions.loading = [this] { return m_loading; };
    m_speakSpeed = new SpeakSettingsPanel(speedOptions, this);
    sTrackBar1 = m_speakSpeed->speed();
    root->addWidget(m_speakSpeed);

    auto *buttons = new QHBoxLayout;
    sSpeedButton1 = named(new QToolButton(this), "sSpeedButton1");
    sSpeedButton1->setText(QStringLiteral("开 始"));
    sSpeedButton2 = named(new QToolButton(this), "sSpeedButton2");
    sSpeedButton2->setText(QStringLiteral("打开文件夹"));
    sSpeedButton3 = named(new QToolButton(this), "sSpeedButton3");
    sSpeedButton3->setText(QStringLiteral("设置"));
    buttons->addWidget(sSpeedButton1);
    buildAnkiButton(buttons);
    buttons->addStretch();
    buttons->addWidget(sSpeedButton2);
    buttons->addWidget(sSpeedButton3);
    root->addLayout(buttons);

    Timer1 = makeTimer(this, "Timer1", 1);
    Timer_Hint = makeTimer(this, "Timer_Hint", 2000);
    Timer_JS = named(new QTimer(this), "Timer_JS");
    Timer_JS->setInterval(100);
    AutoSpeakTimer01 = makeTimer(this, "AutoSpeakTimer01", 100);
    AutoSpeakTimer02 = makeTimer(this, "AutoSpeakTimer02", 100);
    AutoSpeakTimer03 = makeTimer(this, "AutoSpeakTimer03", 100);
    ConvertTimer = makeTimer(this, "ConvertTimer", 50);
    ABSQuery_Temp = new Query(Database::memory(), this);
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));

    connect(Timer1, &QTimer::timeout, this, &LessonExportFrame::loadLesson);
    connect(Timer_Hint, &QTimer::timeout, this, [this] {
        BalloonHint::shared()->showFor(SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
    });
    connect(Timer_JS, &QTimer::timeout, this,
            [this] { sLabelFX2->setText(VoiceOut::clockText(m_startTick.elapsed())); });
    connect(AutoSpeakTimer01, &QTimer::timeout, this, [this] { speakStep(VoiceOut::SpeakTimer1); });
    connect(AutoSpeakTimer02, &QTimer::timeout, this, [this] { speakStep(VoiceOut::SpeakTimer2); });
    connect(AutoSpeakTimer03, &QTimer::timeout, this, &LessonExportFrame::advance);
    connect(ConvertTimer, &QTimer::timeout, this, &LessonExportFrame::render);
    connect(ABSQuery_Temp, &Dataset::afterScroll, this, [this] {
        if (!m_loading && ABSQuery_Temp->state() == Dataset::State::Browse) {
            showItem();
            sGauge1->setValue(ABSQuery_Temp->recNo());
        }
    });

    connect(sRadioButton1, &QRadioButton::clicked, this, [this] { sRadioButtonClick(0); });
    connect(sRadioButton2, &QRadioButton::clicked, this, [this] { sRadioButtonClick(1); });
    connect(m_speakSet, &SpeakSettingsPanel::randomOrderChanged, this, [this] { Timer1->start(); });
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        ini().writeInteger(kSection, QStringLiteral("FirstSpeak"), index);
        if (index == VoiceOut::ChineseFirst)
            sCheckBox1->setChecked(true);
    });
    connect(sSpeedButton1, &QToolButton::clicked, this, &LessonExportFrame::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, [this] {
        QDir().mkpath(Edit_OutFile->text());
        UrlOpener::open(QUrl::fromLocalFile(Edit_OutFile->text()));
    });
    connect(sSpeedButton3, &QToolButton::clicked, this, &LessonExportFrame::chooseOutFolder);
}

void LessonExportFrame::start()
{
    m_loading = true;
    m_speakSet->showKoreanCaption();
    m_wordLesson = readLessonNames(ini(), kSection, QStringLiteral("c"));
    m_textLesson = readLessonNames(ini(), kSection, QStringLiteral("j"));
    m_defLearn = ini().readInteger(kSection, QStringLiteral("DefLearn"), 0) == 1 ? 1 : 0;
    (m_defLearn == 0 ? sRadioButton1 : sRadioButton2)->setChecked(true);
    showLessonName();

    m_speakSet->showCounts(1, 1, 2);
    m_speakSet->showChecks(true, true, true);
    sComboBox1->clear();
    sComboBox1->addItems({QStringLiteral("韩语→汉语"), QStringLiteral("汉语→韩语")});
    sComboBox1->setCurrentIndex(ini().readInteger(kSection, QStringLiteral("FirstSpeak"), 0) == 1 ? 1 : 0);
    sComboBox2->clear();
    sComboBox2->addItems({QStringLiteral("Unicode格式编码"), QStringLiteral("ANSI格式编码")});
    sComboBox2->setCurrentIndex(ini().readInteger(kSection, QStringLiteral("LrcOutputFormat"), 0) == 1 ? 1 : 0);
    sComboBox4->clear();
    sComboBox4->addItem(QString::fromLatin1(VoiceOut::DefaultAudioParameters));
    sComboBox4->setCurrentIndex(0);
    m_speakSpeed->showSpeed();

    const QString out = VoiceOut::outPath();
    QDir().mkpath(out);
    Edit_OutFile->setText(out);

    clearItem();
    DispLabel->setFont(Fonts::koreanFont(20));
    RomanLabel->setFont(Fonts::koreanFont(12));
    ChineseLabel->setFont(Fonts::chineseFont(14));

    if (AboutWindow *about = AboutWindow::instance())
        about->playbackHub()->registerPlaybackDone(ModuleCode::VoiceOutFrame, [this] { playbackDone(); });
    ConvertTimer->setInterval(ini().readInteger(kSection, QStringLiteral("ActTTS_YS_Convert"), 50));

    m_loading = false;
    Timer1->start();
    if (ModuleHost *host = ModuleHost::instance(); host && host->hintCounter() > 0)
        Timer_Hint->start();
}

void LessonExportFrame::cleanUp()
{
    if (m_exporting)
        stopExport(false);
    for (QTimer *t : {Timer1, Timer_Hint, Timer_JS, AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03, ConvertTimer})
        t->stop();
    if (AboutWindow *about = AboutWindow::instance())
        about->playbackHub()->unregisterModule(ModuleCode::VoiceOutFrame);
    ABSQuery_Temp->close();
}

std::optional<LessonClient::Slot> LessonExportFrame::lessonSlot(ItemKind k) const
{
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
    sGauge1->setValue(0);
}

void LessonExportFrame::stopForLessonChange(ItemKind)
{
    if (m_exporting)
        stopExport(false);
    if (AboutWindow *about = AboutWindow::instance()) {
        about->soundPlay()->stopSound(kLessonChannel);
        about->soundPlay()->closeSound(kLessonChannel);
    }
}

void LessonExportFrame::loadChosenLesson(ItemKind)
{
    Timer1->start();
}

void LessonExportFrame::showLessonName()
{
    SelLessonLabel->setText(names(kind()).lesson);
}

void LessonExportFrame::sRadioButtonClick(int defLearn)
{
    if (m_loading || m_exporting)
        return;
    m_defLearn = defLearn;
    ini().writeInteger(kSection, QStringLiteral("DefLearn"), defLearn);
    m_wordLesson = readLessonNames(ini(), kSection, QStringLiteral("c"));
    m_textLesson = readLessonNames(ini(), kSection, QStringLiteral("j"));
    showLessonName();
    if (defLearn == 0)
        stopForLessonChange(ItemKind::Word);
    Timer1->start();
}

bool LessonExportFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease && !m_exporting) {
        BalloonHint::shared()->hideHint();
        MainWindow *main = MainWindow::instance();
        if (main && main->lessonMenus())
            if (LessonPopupMenu *menu = main->lessonMenus()->menu(kind()))
                menu->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return ModuleFrame::eventFilter(watched, event);
}

void LessonExportFrame::clearItem()
{
    DispLabel->clear();
    RomanLabel->clear();
    ChineseLabel->clear();
}

void LessonExportFrame::loadLesson()
{
    Timer1->stop();
    m_loading = true;
    clearItem();
    ABSQuery_Temp->close();
    const ItemKind k = kind();
    const LessonNames lesson = names(k);
    try {
        Database *book = Database::byName(itemDatabaseName(k));
        if (book && selectBook(k, lesson.book)) {
            LessonTextTable::load(*book, k, lesson.lesson, sCheckBox2->isChecked());
            ABSQuery_Temp->clearSql();
            ABSQuery_Temp->addLine(QStringLiteral("select * from WordTextTemp"));
            ABSQuery_Temp->open();
            ABSQuery_Temp->first();
        }
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
    }
    const int count = ABSQuery_Temp->isActive() ? ABSQuery_Temp->recordCount() : 0;
    // The gauge counts items 1 … n and shows 0 until an export starts.
    sGauge1->setRange(0, qMax(1, count));
    sGauge1->setValue(0);
    sLabelFX2->setText(QStringLiteral("00:00:00"));
    if (count > 0)
        showItem();
    m_loading = false;
}

void LessonExportFrame::showItem()
{
    if (!ABSQuery_Temp->isActive() || ABSQuery_Temp->isEmpty())
        return;
    if (kind() == ItemKind::Word) {
        DispLabel->setText(ABSQuery_Temp->text(QStringLiteral("DanCi")));
        RomanLabel->setText(ABSQuery_Temp->text(QStringLiteral("YinBiao")));
        const QString meaning = ABSQuery_Temp->text(QStringLiteral("CiYi"));
        ChineseLabel->setText(ABSQuery_Temp->isNull(QStringLiteral("CiXing"))
                                  ? meaning
                                  : u'[' + ABSQuery_Temp->text(QStringLiteral("CiXing")) + QStringLiteral("] ") + meaning);
    } else {
        DispLabel->setText(ABSQuery_Temp->text(QStringLiteral("JuZi")));
        RomanLabel->clear();
        ChineseLabel->setText(ABSQuery_Temp->text(QStringLiteral("JuYi")));
    }
}

bool LessonExportFrame::autoPlay() const
{
    ModuleHost *host = ModuleHost::instance();
    return host ? host->autoPlay() : m_exporting;
}

void LessonExportFrame::setAutoPlay(bool on)
{
    if (ModuleHost *host = ModuleHost::instance())
        host->setAutoPlay(on);
}

void LessonExportFrame::sSpeedButton1Click()
{
    if (m_exporting)
        stopExport();
    else
        startExport();
}

void LessonExportFrame::startExport()
{
    if (!ABSQuery_Temp->isActive() || ABSQuery_Temp->isEmpty())
        return; // no lesson loaded
    sPanel_Set->setEnabled(false);
    sPanel_Param->setEnabled(false);
    sSpeedButton2->setEnabled(false);
    sSpeedButton3->setEnabled(false);
    sRadioButton1->setEnabled(false);
    sRadioButton2->setEnabled(false);

    m_koreanCount = sSpinEdit1->value();
    m_chineseCount = sSpinEdit2->value();
    const LessonNames lesson = names(kind());
    const VoiceOut::Paths paths = VoiceOut::exportPaths(Edit_OutFile->text(), kind(), lesson.book, lesson.lesson);
    QDir().mkpath(paths.subfolder);
    m_outputFile = paths.mp3;
    m_lyricFile = paths.lrc;
    m_tempSound = QDir(Paths::tempDir()).filePath(QStringLiteral("Temp_File.mp3"));
    QDir().mkpath(Paths::tempDir());

    m_renderer = std::make_shared<ExportRenderer>();
    m_renderer->setFormat(VoiceOut::parseAudioParameters(sComboBox4->currentText()));
    QFile::remove(m_outputFile);
    m_lyricText.clear();
    if (sCheckBox3->isChecked())
        m_lyrics.start(lesson.lesson, lesson.book, MakerInfo::name(), MakerInfo::webSite());

    m_exporting = true;
    setAutoPlay(true);
    m_startTick.start();
    Timer_JS->start();
    sGauge1->setValue(0);
    sSpeedButton1->setText(QStringLiteral("停 止"));
    ABSQuery_Temp->first();
    sGauge1->setValue(ABSQuery_Temp->recNo());
    ConvertTimer->setInterval(ini().readInteger(kSection, QStringLiteral("ActTTS_YS_Convert"), 50));
    AutoSpeakTimer01->start();
}

void LessonExportFrame::speakStep(VoiceOut::Timer timer)
{
    if (!autoPlay() || !m_exporting)
        return;
    QFile::remove(m_tempSound);
    const bool speakChinese = ini().readBool(kSection, QStringLiteral("SpeakChinese"), true);
    const auto order = VoiceOut::effectiveOrder(VoiceOut::Order(sComboBox1->currentIndex()), speakChinese);
    m_step = VoiceOut::stepOf(timer, order);
    const ItemKind k = kind();
    const QByteArray sound = ABSQuery_Temp->blob(m_step.korean ? QStringLiteral("Sound_Qw") : QStringLiteral("Sound_Chi"));
    QFile temp(m_tempSound);
    if (temp.open(QIODevice::WriteOnly))
        temp.write(sound);
    temp.close();
    m_lyricText = ABSQuery_Temp->text(m_step.korean ? LessonTextTable::textField(k) : LessonTextTable::meaningField(k));
    if (m_step.korean && sCheckBox3->isChecked()) {
        // The output starts with its lead-in, so the first line is timed after it.
        if (!m_renderer->isOpen()) {
            const auto r = m_renderer->begin(m_outputFile);
            if (r != ExportRenderer::Result::Ok) {
                failed(m_renderer->errorText());
                return;
            }
        }
        m_lyrics.addLine(m_renderer->runningMs(), m_lyricText);
    }
    if (AboutWindow *about = AboutWindow::instance())
        about->playbackHub()->playbackDone();
    else
        playbackDone();
}

void LessonExportFrame::playbackDone()
{
    if (!autoPlay() || !m_exporting)
        return;
    if (m_step.atOnce)
        render();
    else
        ConvertTimer->start();
}

void LessonExportFrame::render()
{
    ConvertTimer->stop();
    if (!m_exporting)
        return;
    QPointer<LessonExportFrame> self(this);
    std::shared_ptr<ExportRenderer> renderer = m_renderer; // outlives a frame closed meanwhile
    renderer->setContinueCheck([self] {
        QCoreApplication::processEvents();
        return self && self->m_exporting && self->autoPlay();
    });
    const int interval = sSpinEdit3->value();
    // An item without a recording (the learner's own words) is spoken instead.
    const auto missing = m_step.korean ? ExportRenderer::korean(m_lyricText) : ExportRenderer::chinese(m_lyricText);
    ExportRenderer::Result result;
    if (QFileInfo(m_tempSound).isFile())
        result = renderer->renderFile(m_outputFile, m_tempSound, interval, missing);
    else // the scratch file could not be written: from memory
        result = renderer->renderSound(
            m_outputFile, ABSQuery_Temp->blob(m_step.korean ? QStringLiteral("Sound_Qw") : QStringLiteral("Sound_Chi")),
            interval, missing);
    if (!self)
        return;
    switch (result) {
    case ExportRenderer::Result::Ok:
        break;
    case ExportRenderer::Result::Stopped:
        return;
    case ExportRenderer::Result::CreateFailed:
    case ExportRenderer::Result::ReadFailed:
        failed(renderer->errorText());
        return;
    }
    if (!autoPlay() || !m_exporting)
        return;
    const bool speakChinese = ini().readBool(kSection, QStringLiteral("SpeakChinese"), true);
    switch (VoiceOut::nextTimer(m_step.kind, m_koreanCount, m_chineseCount, speakChinese)) {
    case VoiceOut::SpeakTimer1: AutoSpeakTimer01->start(); break;
    case VoiceOut::SpeakTimer2: AutoSpeakTimer02->start(); break;
    case VoiceOut::AdvanceTimer: AutoSpeakTimer03->start(); break;
    }
}

void LessonExportFrame::advance()
{
    if (!autoPlay() || !m_exporting)
        return;
    if (ABSQuery_Temp->recNo() >= ABSQuery_Temp->recordCount()) {
        stopExport();
        return;
    }
    ABSQuery_Temp->next();
    m_koreanCount = ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1);
    m_chineseCount = ini().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1);
    AutoSpeakTimer01->start(1);
}

void LessonExportFrame::failed(const QString &message)
{
    sGauge1->setValue(0);
    showHint(message, Dialogs::Icon::Question);
    stopExport(false);
}

void LessonExportFrame::stopExport(bool playDone)
{
    for (QTimer *t : {AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03, ConvertTimer})
        t->stop();
    sPanel_Set->setEnabled(true);
    sPanel_Param->setEnabled(true);
    sSpeedButton2->setEnabled(true);
    sSpeedButton3->setEnabled(true);
    sRadioButton1->setEnabled(true);
    sRadioButton2->setEnabled(true);
    const bool wasExporting = m_exporting;
    m_exporting = false;
    setAutoPlay(false);
    QString error;
    if (m_renderer && !m_renderer->finish())
        error = m_renderer->errorText();
    if (wasExporting && sCheckBox3->isChecked()) {
        m_lyrics.finish(m_renderer ? m_renderer->runningMs() : 0);
        const auto encoding = sComboBox2->currentIndex() == 1 ? LyricBuffer::Encoding::Ansi
                                                               : LyricBuffer::Encoding::Utf8Bom;
        QString lrcError;
        if (!m_lyrics.save(m_lyricFile, encoding, &lrcError) && error.isEmpty())
            error = QDir::toNativeSeparators(m_lyricFile) + QStringLiteral(": ") + lrcError;
    }
    QFile::remove(m_tempSound);
    Timer_JS->stop();
    sSpeedButton1->setText(QStringLiteral("开 始"));
    if (!error.isEmpty())
        showHint(error, Dialogs::Icon::Error);
    if (playDone && wasExporting) {
        const QString ok = Paths::resolve(QStringLiteral("ok.wav"));
        AboutWindow *about = AboutWindow::instance();
        if (about && QFileInfo(ok).isFile()) {
            about->soundPlay()->stopSound(kEffectsChannel);
            about->soundPlay()->loadSound(kEffectsChannel, ok);
            about->soundPlay()->playSound(kEffectsChannel);
        }
        if (error.isEmpty())
            tellWhereTheFilesAre();
    }
}

void LessonExportFrame::tellWhereTheFilesAre()
{
    QStringList files{QFileInfo(m_outputFile).fileName()};
    if (sCheckBox3->isChecked() && QFileInfo(m_lyricFile).isFile())
        files << QFileInfo(m_lyricFile).fileName();
    const QString folder = QFileInfo(m_outputFile).absolutePath();
    const QString text = QStringLiteral("MP3制作完成。\n\n文件：%1\n保存在：%2\n\n现在打开这个文件夹吗？")
                             .arg(files.join(QStringLiteral("、")), QDir::toNativeSeparators(folder));
    if (Dialogs::instance().question(QStringLiteral("提示"), text)
        && !UrlOpener::open(QUrl::fromLocalFile(folder)))
        showHint(QStringLiteral("无法打开文件夹 %1：系统中没有找到文件管理器。").arg(QDir::toNativeSeparators(folder)),
                 Dialogs::Icon::Warning);
}

void LessonExportFrame::chooseOutFolder()
{
    ExportFolderDialog form(this);
    form.setFolder(Edit_OutFile->text());
    if (MainWindow *main = MainWindow::instance(); main && main->workArea()) {
        QWidget *area = main->workArea();
        form.move(area->mapToGlobal(area->rect().center()) - QPoint(form.width() / 2, form.height() / 2));
    }
    if (form.exec() == QDialog::Accepted && !form.chosenFolder().isEmpty())
        Edit_OutFile->setText(form.chosenFolder());
}


} // namespace vezi
