#include "WordMemorisationFrame.h"

#include "ui/AnswerDiffView.h"
#include "ui/LessonPickerLabel.h"
#include "PlayWordSound.h"
#include "WordDrillStore.h"
#include "app/MainDatabases.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/FullScreenWindow.h"
#include "app/MainWindow.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "audio/SoundRecorder.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"
#include "ui/NamedWidgets.h"
#include "ui/BalloonHint.h"
#include "ui/DrillFrameParts.h"
#include "ui/DrillGrid.h"
#include "ui/Fonts.h"
#include "ui/LessonHint.h"
#include "ui/LessonLoadTimer.h"
#include "audio/SoundRecorder.h"
#include "ui/PronunciationResultView.h"
#include "ui/RecordingPanel.h"
#include "ui/SpeakSettingsPanel.h"
#include "ui/Skin.h"
#include "ui/SpectrumView.h"

#include <QCheckBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace vezi {


namespace {

using namespace widgets;

const QString kSection = QStringLiteral("WordSteno");
const QString kAskRemember = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kConfirm = QStringLiteral(" 您确认正确记住了吗？");
const QString kStudy = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
const QStringList kModeCaptions{QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};

IniFile &ini()
{
    return IniFile::shared();
}

// The word panel and the meaning panel of the follow-read, word-by-word and
// spelling pages each take this share (in %) of the page height; the other
// controls share the rest.
constexpr int kPanelShare = 35;
constexpr int kRestShare = 100 - 2 * kPanelShare;

// A borderless panel of `page` holding `top` (a layout, else the first of
// `widgets`), which takes the panel's spare height, above the others.  The
// panel keeps its share of the page while the labels in it are hidden.
QWidget *panelOf(QWidget *page, std::initializer_list<QWidget *> widgets, QLayout *top = nullptr)
{
    auto *panel = new QWidget(page);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (top)
        layout->addLayout(top, 1);
    for (QWidget *w : widgets)
        layout->addWidget(w, layout->count() == 0 ? 1 : 0);
    return panel;
}

} // namespace

WordMemorisationFrame::WordMemorisationFrame(QWidget *owner)
    : ModuleFrame(owner)
{
    setObjectName(QStringLiteral("WordFrame01"));
    ABSQuery_Temp = new Query(Database::memory(), this);
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    m_tick = [] { return QDateTime::currentMSecsSinceEpoch(); };
    buildUi();
    m_cycle = std::make_unique<AutoSpeakCycle>(kSection, AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03);
    // Ends of playbacks count only for this module's own running cycle.
    m_cycle->firstPageShowing = [this] { return cycling() && sPageControl1->currentIndex() == 0; };
    connect(ABSQuery_Temp, &Dataset::afterScroll, this, &WordMemorisationFrame::afterScroll);
}

WordMemorisationFrame::~WordMemorisationFrame()
{
    if (AboutWindow *about = AboutWindow::instance())
        if (about->playbackHub())
            about->playbackHub()->unregisterModule(ModuleCode::WordFrame01);
}

void WordMemorisationFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    // Settings panel.
    sPanel1 = named(new QFrame(this), "sPanel1");
    auto *side = new QVBoxLayout(sPanel1);
    SelLessonLabel = named(new LessonPickerLabel(sPanel1), "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->installEventFilter(this);
    LearnPositionLabel = named(new QLabel(sPanel1), "LearnPositionLabel");
    side->addWidget(SelLessonLabel);
    side->addWidget(new QLabel(QStringLiteral("当前位置:"), sPanel1));
    side->addWidget(LearnPositionLabel);
    sSpeedButton1 = button(sPanel1, "sSpeedButton1", kModeCaptions[0]);
    sSpeedButton2 = button(sPanel1, "sSpeedButton2", kModeCaptions[1]);
    sSpeedButton3 = button(sPanel1, "sSpeedButton3", kModeCaptions[2]);
    sSpeedButton4 = button(sPanel1, "sSpeedButton4", kModeCaptions[3]);
    int mode = Browse;
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4}) {
        b->setCheckable(true);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, mode] { openMode(mode); });
        ++mode;
    }
    SpeakSettingsPanel::Options speakOptions;
    speakOptions.section = kSection;
    speakOptions.loading = [this] { return m_loading; };
    m_speak = new SpeakSettingsPanel(speakOptions, sPanel1);
    side->addWidget(m_speak);
    side->addStretch();
    connect(m_speak, &SpeakSettingsPanel::randomOrderChanged, this, [this] { Timer1->start(); });

    sPageControl1 = named(new QTabWidget(this), "sPageControl1");
    sPageControl1->tabBar()->hide();
    sPageControl1->addTab(buildBrowsePage(), kModeCaptions[0]);
    sPageControl1->addTab(buildFollowPage(), kModeCaptions[1]);
    sPageControl1->addTab(buildJudgePage(), kModeCaptions[2]);
    sPageControl1->addTab(buildSpellPage(), kModeCaptions[3]);
    root->addWidget(sPageControl1, 1);
    root->addWidget(sPanel1);

    Timer1 = new LessonLoadTimer(this, [this] { Timer1Timer(); }, 1);
    Speak_Timer = timer(this, "Speak_Timer", 100);
    AutoSpeakTimer01 = timer(this, "AutoSpeakTimer01", 1);
    AutoSpeakTimer02 = timer(this, "AutoSpeakTimer02", 1);
    AutoSpeakTimer03 = timer(this, "AutoSpeakTimer03", 1);
    Timer_Hint = timer(this, "Timer_Hint", 2000);
    ZC_JSTimer = named(new QTimer(this), "ZC_JSTimer");
    ZC_JSTimer->setInterval(100);
    PX_Timer = timer(this, "PX_Timer", 1500);
    connect(Speak_Timer, &QTimer::timeout, this, &WordMemorisationFrame::Speak_TimerTimer);
    connect(AutoSpeakTimer01, &QTimer::timeout, this, &WordMemorisationFrame::AutoSpeakTimer01Timer);
    connect(AutoSpeakTimer02, &QTimer::timeout, this, &WordMemorisationFrame::AutoSpeakTimer02Timer);
    connect(AutoSpeakTimer03, &QTimer::timeout, this, &WordMemorisationFrame::AutoSpeakTimer03Timer);
    connect(Timer_Hint, &QTimer::timeout, this, &WordMemorisationFrame::Timer_HintTimer);
    connect(ZC_JSTimer, &QTimer::timeout, this, &WordMemorisationFrame::ZC_JSTimerTimer);
    connect(PX_Timer, &QTimer::timeout, this, &WordMemorisationFrame::PX_TimerTimer);
}

QWidget *WordMemorisationFrame::buildBrowsePage()
{
    auto *page = named(new QWidget, "sTabSheet1");
    auto *layout = new QVBoxLayout(page);
    DBGridEh1 = named(new DrillGrid(page), "DBGridEh1");
    DBGridEh1->setColumnShares({0.35, 0.15, 0.50}, 57);
    // The word in the Korean display font; part of speech and meaning in "宋体".
    DBGridEh1->setColumnFonts({Fonts::koreanFont(), Fonts::chineseFont(), Fonts::chineseFont()});
    connect(DBGridEh1, &DrillGrid::rowClicked, this, &WordMemorisationFrame::gridClicked);
    layout->addWidget(DBGridEh1, 1);
    LL_DispLabel = label(page, "LL_DispLabel", Fonts::koreanFont(28));
    LL_ChineseLabel = label(page, "LL_ChineseLabel", Fonts::chineseFont(16));
    LL_DispLabel->setToolTip(QStringLiteral("双击全屏模式"));
    LL_ChineseLabel->setToolTip(QStringLiteral("双击全屏模式"));
    LL_DispLabel->installEventFilter(this);
    LL_ChineseLabel->installEventFilter(this);
    LL_JSPanel = label(page, "LL_JSPanel");
    layout->addWidget(LL_DispLabel);
    layout->addWidget(LL_ChineseLabel);
    auto *buttons = new QHBoxLayout;
    sBitBtn1 = button(page, "sBitBtn1", QStringLiteral("播 放"));
    sBitBtn2 = button(page, "sBitBtn2", QStringLiteral("暂 停"));
    sBitBtn3 = button(page, "sBitBtn3", QStringLiteral("停 止"));
    sBitBtn4 = button(page, "sBitBtn4", QStringLiteral("上一个"));
    sBitBtn5 = button(page, "sBitBtn5", QStringLiteral("下一个"));
    sSpeedButton5 = button(page, "sSpeedButton5", QStringLiteral("全屏"));
    sBitBtn6 = button(page, "sBitBtn6", QStringLiteral("存到用户词库"));
    sBitBtn2->hide();
    buttons->addWidget(LL_JSPanel);
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5, sSpeedButton5, sBitBtn6})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(sBitBtn1, &QPushButton::clicked, this, &WordMemorisationFrame::playClicked);
    connect(sBitBtn3, &QPushButton::clicked, this, &WordMemorisationFrame::stopClicked);
    connect(sBitBtn4, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(sBitBtn5, &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(sSpeedButton5, &QPushButton::clicked, this, [] { FullScreenWindow::instance()->showFullScreen(); });
    connect(sBitBtn6, &QPushButton::clicked, this, [this] {
        if (QMenu *menu = FullScreenWindow::userWordMenu())
            menu->popup(sBitBtn6->mapToGlobal(QPoint(0, sBitBtn6->height())));
    });
    return page;
}

QWidget *WordMemorisationFrame::buildFollowPage()
{
    auto *page = named(new QWidget, "sTabSheet2");
    auto *layout = new QVBoxLayout(page);
    GD_DispLabel = label(page, "GD_DispLabel", Fonts::koreanFont(28));
    GD_RomanLabel = label(page, "GD_RomanLabel", Fonts::koreanFont(14));
    GD_ChineseLabel = label(page, "GD_ChineseLabel", Fonts::chineseFont(16));
    GD_YiXueLabel = label(page, "GD_YiXueLabel", Fonts::koreanFont(12));
    GD_WeiXueLabel = label(page, "GD_WeiXueLabel", Fonts::koreanFont(12));
    GD_JSLabel = label(page, "GD_JSLabel");
    Image1 = label(page, "Image1");
    Image1->setText(QStringLiteral("✔"));
    Image1->hide();
    // The place in the lesson and the "followed" mark keep their width
    // whatever they show, so the buttons beside them never move under the
    // learner's pointer.
    GD_JSLabel->setWordWrap(false);
    GD_JSLabel->setFixedWidth(GD_JSLabel->fontMetrics().horizontalAdvance(QStringLiteral("00000/00000")) + 8);
    Image1->setFixedWidth(Image1->fontMetrics().horizontalAdvance(QStringLiteral("✔")) + 8);
    {
        QSizePolicy keepPlace = Image1->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        Image1->setSizePolicy(keepPlace);
    }
    auto *neighbours = new QHBoxLayout;
    neighbours->addWidget(GD_YiXueLabel);
    neighbours->addWidget(GD_DispLabel, 1);
    neighbours->addWidget(GD_WeiXueLabel);
    layout->addWidget(panelOf(page, {GD_RomanLabel}, neighbours), kPanelShare);
    layout->addWidget(panelOf(page, {GD_ChineseLabel}), kPanelShare);
    auto *rest = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    sSpeedButton15 = button(page, "sSpeedButton15", QStringLiteral("<"));
    sSpeedButton16 = button(page, "sSpeedButton16", QStringLiteral(">"));
    sSpeedButton17 = button(page, "sSpeedButton17", QStringLiteral("✔"));
    sSpeedButton18 = button(page, "sSpeedButton18", QStringLiteral("发 音"));
    sSpeedButton15->setToolTip(QStringLiteral("上一个"));
    sSpeedButton16->setToolTip(QStringLiteral("下一个"));
    sSpeedButton17->setToolTip(QStringLiteral("标记，已跟读"));
    for (QWidget *w : {static_cast<QWidget *>(GD_JSLabel), static_cast<QWidget *>(Image1),
                       static_cast<QWidget *>(sSpeedButton15), static_cast<QWidget *>(sSpeedButton16),
                       static_cast<QWidget *>(sSpeedButton17), static_cast<QWidget *>(sSpeedButton18)})
        buttons->addWidget(w);
    rest->addLayout(buttons);
    AboutWindow *about = AboutWindow::instance();
    m_recording = new RecordingPanel(about ? about->soundRecorder() : nullptr,
                                     QStringLiteral("sSpeedButton13"), QStringLiteral("sSpeedButton14"), page);
    // The score of the last recording sits beside the recording controls.
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(m_recording, 1);
    m_score = new PronunciationResultView(page);
    recordRow->addWidget(m_score, 0, Qt::AlignTop);
    rest->addLayout(recordRow);
    layout->addLayout(rest, kRestShare);
    if (about) {
        // "对比" plays the word (lesson channel 3), then the recording on the
        // effects channel.
        m_score->setPlayback(about->soundPlay(), 3, 2, true);
        connect(about->soundRecorder(), &SoundRecorder::recordingFinalizationDone, this, [this](int result) {
            if (result == SoundRecorder::Finalised && m_recording->isVisibleTo(this))
                scoreFollowRecording();
        });
    }
    connect(m_recording, &RecordingPanel::aboutToToggleRecording, m_score, &PronunciationResultView::clear);
    connect(sSpeedButton15, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(sSpeedButton16, &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(sSpeedButton18, &QPushButton::clicked, this, [this] { playCurrent(0); });
    connect(sSpeedButton17, &QPushButton::clicked, this, [this] {
        if (!hasWord())
            return;
        ABSQuery_Temp->edit();
        ABSQuery_Temp->setValue(QStringLiteral("GD_Flag"), QStringLiteral("1"));
        ABSQuery_Temp->post();
        Image1->show();
    });
    return page;
}

QWidget *WordMemorisationFrame::buildJudgePage()
{
    auto *page = named(new QWidget, "sTabSheet3");
    auto *layout = new QVBoxLayout(page);
    auto *radios = new QHBoxLayout;
    const char *names[] = {"ZC_sRadioButton1", "ZC_sRadioButton2", "ZC_sRadioButton3"};
    const QStringList captions{QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        ZC_sRadioButton[i] = named(new QRadioButton(captions[i], page), names[i]);
        radios->addWidget(ZC_sRadioButton[i]);
        connect(ZC_sRadioButton[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            ini().writeInteger(kSection, QStringLiteral("ZC_Learn_Mode"), i + 1);
            applySubMode(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel, i + 1);
        });
    }
    layout->addLayout(radios);
    ZC_DispLabel = label(page, "ZC_DispLabel", Fonts::koreanFont(28));
    ZC_RomanLabel = label(page, "ZC_RomanLabel", Fonts::koreanFont(14));
    ZC_ChineseLabel = label(page, "ZC_ChineseLabel", Fonts::chineseFont(16));
    sLabel7 = label(page, "sLabel7");
    layout->addWidget(panelOf(page, {ZC_DispLabel, ZC_RomanLabel}), kPanelShare);
    layout->addWidget(panelOf(page, {ZC_ChineseLabel}), kPanelShare);
    auto *rest = new QVBoxLayout;
    rest->addWidget(sLabel7);
    sPageControl2 = named(new QStackedWidget(page), "sPageControl2");
    auto *p0 = new QWidget;
    auto *p1 = new QWidget;
    auto *p2 = new QWidget;
    sSpeedButton6 = button(p0, "sSpeedButton6", QStringLiteral("记 得"));
    sSpeedButton7 = button(p0, "sSpeedButton7", QStringLiteral("不记得"));
    sSpeedButton8 = button(p1, "sSpeedButton8", QStringLiteral("正 确"));
    sSpeedButton9 = button(p1, "sSpeedButton9", QStringLiteral("错 误"));
    sSpeedButton10 = button(p2, "sSpeedButton10", QStringLiteral("下一个"));
    auto *l0 = new QHBoxLayout(p0);
    l0->addWidget(sSpeedButton6);
    l0->addWidget(sSpeedButton7);
    auto *l1 = new QHBoxLayout(p1);
    l1->addWidget(sSpeedButton8);
    l1->addWidget(sSpeedButton9);
    (new QHBoxLayout(p2))->addWidget(sSpeedButton10);
    sPageControl2->addWidget(p0);
    sPageControl2->addWidget(p1);
    sPageControl2->addWidget(p2);
    auto *bottom = new QHBoxLayout;
    sSpeedButton11 = button(page, "sSpeedButton11", QStringLiteral("发 音"));
    ZC_JSLabel = label(page, "ZC_JSLabel");
    ZC_RecCount_Label = label(page, "ZC_RecCount_Label");
    bottom->addWidget(sPageControl2, 1);
    bottom->addWidget(sSpeedButton11);
    bottom->addWidget(ZC_JSLabel);
    bottom->addWidget(ZC_RecCount_Label);
    rest->addLayout(bottom);
    layout->addLayout(rest, kRestShare);
    connect(sSpeedButton6, &QPushButton::clicked, this, &WordMemorisationFrame::rememberClicked);
    connect(sSpeedButton7, &QPushButton::clicked, this, &WordMemorisationFrame::forgetClicked);
    connect(sSpeedButton8, &QPushButton::clicked, this, &WordMemorisationFrame::rightClicked);
    connect(sSpeedButton9, &QPushButton::clicked, this, &WordMemorisationFrame::wrongClicked);
    connect(sSpeedButton10, &QPushButton::clicked, this, &WordMemorisationFrame::nextJudgeClicked);
    connect(sSpeedButton11, &QPushButton::clicked, this, [this] { playCurrent(0); });
    return page;
}

QWidget *WordMemorisationFrame::buildSpellPage()
{
    auto *page = named(new QWidget, "sTabSheet4");
    auto *layout = new QVBoxLayout(page);
    auto *radios = new QHBoxLayout;
    const char *names[] = {"PX_sRadioButton1", "PX_sRadioButton2", "PX_sRadioButton3"};
    const QStringList captions{QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        PX_sRadioButton[i] = named(new QRadioButton(captions[i], page), names[i]);
        radios->addWidget(PX_sRadioButton[i]);
        connect(PX_sRadioButton[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            ini().writeInteger(kSection, QStringLiteral("PX_Learn_Mode"), i + 1);
            applySubMode(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel, i + 1);
            if (currentMode() == Spelling)
                sEdit1->setFocus();
        });
    }
    layout->addLayout(radios);
    PX_DispLabel = label(page, "PX_DispLabel", Fonts::koreanFont(28));
    PX_RomanLabel = label(page, "PX_RomanLabel", Fonts::koreanFont(14));
    PX_ChineseLabel = label(page, "PX_ChineseLabel", Fonts::chineseFont(16));
    layout->addWidget(panelOf(page, {PX_DispLabel, PX_RomanLabel}), kPanelShare);
    layout->addWidget(panelOf(page, {PX_ChineseLabel}), kPanelShare);
    auto *rest = new QVBoxLayout;
    auto *answer = new QHBoxLayout;
    sEdit1 = named(new QLineEdit(page), "sEdit1");
    sEdit1->setFont(Fonts::koreanFont(16));
    Image2 = label(page, "Image2");
    sSpeedButton12 = button(page, "sSpeedButton12", QStringLiteral("发 音"));
    answer->addWidget(sEdit1, 1);
    answer->addWidget(Image2);
    answer->addWidget(sSpeedButton12);
    rest->addLayout(answer);
    m_answerDiff = new AnswerDiffView(page);
    rest->addWidget(m_answerDiff);
    auto *bottom = new QHBoxLayout;
    PX_JSLabel = label(page, "PX_JSLabel");
    PX_RecCount_Label = label(page, "PX_RecCount_Label");
    bottom->addWidget(PX_JSLabel);
    bottom->addWidget(PX_RecCount_Label);
    rest->addLayout(bottom);
    layout->addLayout(rest, kRestShare);
    connect(sEdit1, &QLineEdit::returnPressed, this, &WordMemorisationFrame::judgeAnswer);
    connect(sSpeedButton12, &QPushButton::clicked, this, [this] {
        playCurrent(0);
        sEdit1->setFocus();
    });
    return page;
}

// ---- opening and modes -------------------------------------------------

void WordMemorisationFrame::start()
{
    m_loading = true;
    m_speak->showKoreanCaption();
    m_recording->prepare();
    if (AboutWindow *about = AboutWindow::instance()) {
        if (SkinManager *skin = about->skinManager())
            applySkin(*skin);
        about->playbackHub()->registerCycle(ModuleCode::WordFrame01, m_cycle.get());
    }

    m_names = readLessonNames(ini(), kSection, QString());
    selectBook(ItemKind::Word, m_names.book);

    m_speak->showCounts(1, 1, 2);
    m_speak->showSpeed();
    m_speak->speakChinese()->setEnabled(true);
    // A first start speaks: "关闭声音" starts unticked until the learner ticks it.
    m_speak->showChecks(true, true, false);
    SelLessonLabel->setText(m_names.lesson);

    const int finish = ini().readInteger(kSection, QStringLiteral("FinishProgress"), 0);
    const int wz = ini().readInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    if (finish == 0) {
        openMode(Browse);
    } else if (finish == 1) {
        if (wz >= 1 && wz <= 4)
            openMode(wz);
    } else if (finish == 2) {
        openMode(Browse);
        for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4})
            setModePicture(b, DonePicture);
        LearnPositionLabel->setText(kModeCaptions[0]);
        QString caption = MainWindow::instance() ? MainWindow::instance()->windowTitle() : QString();
        Dialogs::instance().message(caption + QStringLiteral("提示"),
                                    m_names.lesson + QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"),
                                    Dialogs::Icon::Warning);
    }
    m_loading = false;
    m_started = true;
    if (ModuleHost::instance() && ModuleHost::instance()->showsHints())
        Timer_Hint->start(2000);
}

void WordMemorisationFrame::cleanUp()
{
    Timer1->stop();
    for (QTimer *t : {Speak_Timer, AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03, ZC_JSTimer, PX_Timer, Timer_Hint})
        t->stop();
    if (MainDatabases *dbs = MainWindow::instance() ? MainWindow::instance()->databases() : nullptr) {
        try {
            WordDrill::saveOnClose(WordDrill::Module::FirstMemory, currentMode(), *ABSQuery_Temp, ini(),
                                   *dbs->ABSDatabase_TempDB);
        } catch (const std::exception &e) {
            showHint(QStringLiteral("未学完的单词没有保存：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
        }
    }
    ABSQuery_Temp->close();
    m_cycling = false;
    setAutoPlay(false);
    m_neighbours.clear();
    m_recording->discard();
    m_score->clear();
    if (AboutWindow *about = AboutWindow::instance()) {
        about->playbackHub()->unregisterModule(ModuleCode::WordFrame01);
        about->soundPlay()->stopSound(3);
        about->soundPlay()->closeSound(3);
    }
}

int WordMemorisationFrame::currentMode() const
{
    return sPageControl1->currentIndex() + 1;
}

void WordMemorisationFrame::openMode(int mode)
{
    if (currentMode() == Browse && m_cycling)
        stopClicked();
    for (QLabel *l : {LL_DispLabel, LL_ChineseLabel, GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_YiXueLabel,
                      GD_WeiXueLabel, ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel, PX_DispLabel, PX_RomanLabel,
                      PX_ChineseLabel, sLabel7, Image2})
        l->clear();
    ZC_JSTimer->stop();
    PX_Timer->stop();
    m_answerDiff->clearDiff();
    sPageControl2->setCurrentIndex(0);
    ZC_JSLabel->setText(QStringLiteral("完成:"));
    PX_JSLabel->setText(QStringLiteral("完成:"));
    ZC_RecCount_Label->setText(QStringLiteral("总共:"));
    PX_RecCount_Label->setText(QStringLiteral("总共:"));
    sEdit1->clear();
    sPageControl1->setCurrentIndex(mode - 1);
    int i = Browse;
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4})
        b->setChecked(i++ == mode);
    showModePictures();

    if (mode == Browse) {
        m_speak->showCounts(3, 0, 1);
        m_speak->setCountsEnabled(true);
        m_speak->randomOrder()->setEnabled(true);
        m_speak->thirdCheck()->setEnabled(true);
        // The other modes only showed their fixed values; the learner's own
        // choices come back with the browse mode.
        {
            const QSignalBlocker chinese(m_speak->speakChinese());
            const QSignalBlocker mute(m_speak->thirdCheck());
            m_speak->speakChinese()->setEnabled(true);
            m_speak->speakChinese()->setChecked(ini().readBool(kSection, QStringLiteral("SpeakChinese"), true));
            m_speak->thirdCheck()->setChecked(ini().readBool(kSection, QStringLiteral("Mute"), false));
        }
        LearnPositionLabel->setText(kModeCaptions[0]);
        ini().writeInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
        DBGridEh1->setDataset(ABSQuery_Temp, {QStringLiteral("DanCi"), QStringLiteral("CiXing"), QStringLiteral("CiYi")},
                              {QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")});
    } else {
        // These modes speak each word once, in Korean, with sound: shown on
        // the controls without overwriting the browse mode's settings.
        for (QSpinBox *s : {m_speak->koreanCount(), m_speak->chineseCount(), m_speak->interval()}) {
            const QSignalBlocker block(s);
            s->setValue(1);
        }
        m_speak->setCountsEnabled(false);
        {
            const QSignalBlocker chinese(m_speak->speakChinese());
            const QSignalBlocker mute(m_speak->thirdCheck());
            m_speak->speakChinese()->setChecked(false);
            m_speak->thirdCheck()->setChecked(false);
        }
        m_speak->speakChinese()->setEnabled(false);
        m_speak->thirdCheck()->setEnabled(false);
        m_speak->randomOrder()->setEnabled(true);
        DBGridEh1->setDataset(nullptr, {}, {});
        if (mode == WordByWord) {
            setJudgePrompt(kAskRemember + QString::number(CountdownSeconds));
            const int sub = ini().readInteger(kSection, QStringLiteral("ZC_Learn_Mode"), 1);
            if (sub >= 1 && sub <= 3)
                ZC_sRadioButton[sub - 1]->setChecked(true);
        } else if (mode == Spelling) {
            const int sub = ini().readInteger(kSection, QStringLiteral("PX_Learn_Mode"), 1);
            if (sub >= 1 && sub <= 3)
                PX_sRadioButton[sub - 1]->setChecked(true);
        }
    }
    Timer1->start(200);
}

// ---- lesson loading ----------------------------------------------------

void WordMemorisationFrame::Timer1Timer()
{
    Timer1->stop();
    // "播 放" may have been pressed while the load was due: the cycle ends
    // before the drill table is filled again.
    if (m_cycling)
        stopClicked();
    m_loading = true;
    bool restored = false;
    int restoredRow = 0;
    MainDatabases *dbs = MainWindow::instance() ? MainWindow::instance()->databases() : nullptr;
    try {
        if (dbs && currentMode() != Browse) {
            restoredRow = ini().readInteger(kSection, QStringLiteral("RecordWZ"), 0);
            const auto r = WordDrill::resumeCheck(WordDrill::Module::FirstMemory, currentMode(), *ABSQuery_Temp,
                                                  ini(), *dbs->ABSDatabase_TempDB);
            if (r.outcome == WordDrill::ResumeOutcome::Restored) {
                restored = true;
                m_total = r.total;
            }
        }
        if (!restored) {
            Database *words = Database::byName(QString::fromLatin1(DataFiles::WordData));
            if (!words) {
                m_loading = false;
                return;
            }
            const auto r = WordDrill::fill(*ABSQuery_Temp, *words, m_names.lesson, m_speak->randomOrder()->isChecked(),
                                           WordDrill::Variant::FirstMemory,
                                           [this](int total) { LL_JSPanel->setText(QStringLiteral("1/") + QString::number(total)); });
            m_total = r.total;
        }
    } catch (const std::exception &e) {
        m_loading = false;
        showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return;
    }
    m_grades.begin(currentMode() == Spelling ? DrillGrades::Drill::Spelling : DrillGrades::Drill::WordJudging,
                   ItemKind::Word, m_names.book, m_names.lesson);
    ABSQuery_Temp->first();
    if (restored && currentMode() == FollowRead && restoredRow > 1) {
        ABSQuery_Temp->first();
        ABSQuery_Temp->moveBy(restoredRow - 1);
    }
    presentCurrentPage();
    m_loading = false;
}

void WordMemorisationFrame::presentCurrentPage()
{
    Query &q = *ABSQuery_Temp;
    const int row = q.isEmpty() ? 0 : q.recNo();
    switch (currentMode()) {
    case Browse:
        LearnPositionLabel->setText(kModeCaptions[0]);
        LL_DispLabel->setText(q.isNull(QStringLiteral("DanCi")) ? QStringLiteral("无") : q.text(QStringLiteral("DanCi")));
        LL_ChineseLabel->setText(q.isNull(QStringLiteral("CiYi")) ? QStringLiteral("无") : q.text(QStringLiteral("CiYi")));
        LL_JSPanel->setText(position(row, m_total));
        sBitBtn1->show();
        sBitBtn1->setEnabled(true);
        sBitBtn2->hide();
        sBitBtn3->setEnabled(false);
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(true);
        DrillParts::mirrorToFullScreen(SelLessonLabel, LL_DispLabel, LL_ChineseLabel, *ABSQuery_Temp);
        DrillParts::focusDisplay(DBGridEh1);
        m_lastClickedRow = row;
        break;
    case FollowRead: {
        LearnPositionLabel->setText(kModeCaptions[1]);
        m_neighbours.clear();
        const int keep = q.recNo();
        q.disableControls();
        for (q.first(); !q.eof(); q.next())
            if (!q.isNull(QStringLiteral("DanCi")))
                m_neighbours << q.text(QStringLiteral("DanCi"));
        q.first();
        if (keep > 1)
            q.moveBy(keep - 1);
        q.enableControls();
        showFollowWord();
        playCurrent(0);
        break;
    }
    case WordByWord:
        LearnPositionLabel->setText(kModeCaptions[2]);
        m_requeuing = false;
        updateProgress();
        fillJudgeLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel, judgeSubMode());
        startCountdown();
        break;
    case Spelling:
        LearnPositionLabel->setText(kModeCaptions[3]);
        m_requeuing = false;
        updateProgress();
        fillJudgeLabels(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel, spellSubMode());
        break;
    }
}

void WordMemorisationFrame::afterScroll()
{
    Query &q = *ABSQuery_Temp;
    if (!q.isActive() || q.state() != Dataset::State::Browse)
        return;
    switch (currentMode()) {
    case Browse:
        if (m_loading)
            return;
        showBrowseWord(true);
        setBrowseButtons();
        if (!autoPlay())
            Speak_Timer->start(500);
        break;
    case FollowRead:
        for (QLabel *l : {GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_YiXueLabel, GD_WeiXueLabel})
            l->clear();
        m_recording->discard();
        m_score->clear();
        if (m_loading)
            return;
        showFollowWord();
        Speak_Timer->start(10);
        break;
    case WordByWord:
        if (m_requeuing)
            return;
        fillJudgeLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel, judgeSubMode());
        updateProgress();
        m_requeuing = false;
        startCountdown();
        Speak_Timer->start(10);
        break;
    case Spelling:
        if (m_requeuing)
            return;
        Image2->clear();
        Image2->setProperty("picture", QString());
        sEdit1->clear();
        m_answerDiff->clearDiff();
        fillJudgeLabels(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel, spellSubMode());
        updateProgress();
        Speak_Timer->start(10);
        break;
    }
}

void WordMemorisationFrame::showBrowseWord(bool withPartOfSpeech)
{
    Query &q = *ABSQuery_Temp;
    LL_DispLabel->setText(q.text(QStringLiteral("DanCi")));
    LL_ChineseLabel->setText(withPartOfSpeech ? WordDrill::meaningText(q) : q.text(QStringLiteral("CiYi")));
    LL_JSPanel->setText(position(q.isEmpty() ? 0 : q.recNo(), m_total));
    DrillParts::mirrorToFullScreen(SelLessonLabel, LL_DispLabel, LL_ChineseLabel, *ABSQuery_Temp);
}

void WordMemorisationFrame::showFollowWord()
{
    Query &q = *ABSQuery_Temp;
    for (QLabel *l : {GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_YiXueLabel, GD_WeiXueLabel})
        l->clear();
    const int row = q.isEmpty() ? 0 : q.recNo();
    GD_JSLabel->setText(position(row, m_total));
    if (q.isEmpty()) {
        Image1->hide();
        return;
    }
    GD_DispLabel->setText(q.text(QStringLiteral("DanCi")));
    GD_RomanLabel->setText(q.text(QStringLiteral("YinBiao")));
    GD_ChineseLabel->setText(WordDrill::meaningText(q));
    Image1->setVisible(q.text(QStringLiteral("GD_Flag")) == QStringLiteral("1"));
    if (ini().readBool(kSection, QStringLiteral("GD_YX_WX_Disp"), true)) {
        if (row >= 2 && row - 2 < m_neighbours.size())
            GD_YiXueLabel->setText(m_neighbours[row - 2]);
        if (row < m_neighbours.size())
            GD_WeiXueLabel->setText(m_neighbours[row]);
    }
    sSpeedButton15->setEnabled(row > 1);
    sSpeedButton16->setEnabled(row < q.recordCount());
}

void WordMemorisationFrame::fillJudgeLabels(QLabel *word, QLabel *roman, QLabel *meaning, int subMode)
{
    Query &q = *ABSQuery_Temp;
    word->clear();
    roman->clear();
    meaning->clear();
    applySubMode(word, roman, meaning, subMode);
    if (q.isEmpty())
        return;
    word->setText(q.text(QStringLiteral("DanCi")));
    roman->setText(q.text(QStringLiteral("YinBiao")));
    meaning->setText(WordDrill::meaningText(q));
}

void WordMemorisationFrame::applySubMode(QLabel *word, QLabel *roman, QLabel *meaning, int subMode)
{
    word->setVisible(subMode == 1);
    roman->setVisible(subMode == 2);
    meaning->setVisible(subMode == 2);
}

int WordMemorisationFrame::judgeSubMode() const
{
    for (int i = 0; i < 3; ++i)
        if (ZC_sRadioButton[i]->isChecked())
            return i + 1;
    return 0;
}

int WordMemorisationFrame::spellSubMode() const
{
    for (int i = 0; i < 3; ++i)
        if (PX_sRadioButton[i]->isChecked())
            return i + 1;
    return 0;
}

void WordMemorisationFrame::updateProgress()
{
    const int rows = ABSQuery_Temp->isActive() ? ABSQuery_Temp->recordCount() : 0;
    const QString done = QStringLiteral("完成:") + QString::number(m_total - rows);
    const QString total = QStringLiteral("总共:") + QString::number(m_total);
    ZC_JSLabel->setText(done);
    PX_JSLabel->setText(done);
    ZC_RecCount_Label->setText(total);
    PX_RecCount_Label->setText(total);
}

// ---- browse mode and the auto-speak cycle ------------------------------

bool WordMemorisationFrame::autoPlay() const
{
    return ModuleHost::instance() && ModuleHost::instance()->autoPlay();
}

bool WordMemorisationFrame::cycling() const
{
    return m_cycling && autoPlay();
}

void WordMemorisationFrame::showModePictures()
{
    QPushButton *buttons[] = {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4};
    for (int mode = Browse; mode <= Spelling; ++mode) {
        const int mark = ini().readInteger(kSection, QStringLiteral("Learn_%1").arg(mode), 0);
        setModePicture(buttons[mode - 1], mode == currentMode() ? CurrentPicture : mark != 0 ? DonePicture : PlainPicture);
    }
}

void WordMemorisationFrame::setModePicture(QPushButton *button, int picture)
{
    button->setProperty("picture", picture);
    button->setIcon(DrillParts::modeIcon(picture));
}

void WordMemorisationFrame::setAutoPlay(bool on)
{
    if (ModuleHost *host = ModuleHost::instance())
        host->setAutoPlay(on);
}

bool WordMemorisationFrame::hasWord() const
{
    // The drill stays closed when the lesson's book could not be opened.
    return ABSQuery_Temp->isActive() && !ABSQuery_Temp->isEmpty();
}

void WordMemorisationFrame::setBrowseButtons()
{
    Query &q = *ABSQuery_Temp;
    if (autoPlay()) {
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(false);
        return;
    }
    const int row = q.isEmpty() ? 0 : q.recNo();
    sBitBtn4->setEnabled(row > 1);
    sBitBtn5->setEnabled(row >= 1 && row < q.recordCount());
}

void WordMemorisationFrame::playClicked()
{
    sBitBtn1->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(false);
    sPanel1->setEnabled(false);
    sBitBtn3->setEnabled(true);
    if (FullScreenWindow *fs = FullScreenWindow::existing())
        fs->setPlayingMenus(true);
    DrillParts::focusDisplay(DBGridEh1);
    m_cycle->koreanCount = ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1, 0, 99);
    m_cycle->chineseCount = ini().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1, 0, 99);
    m_cycling = true;
    setAutoPlay(true);
    AutoSpeakTimer01->start();
}

void WordMemorisationFrame::stopClicked()
{
    m_cycling = false;
    // A pause that is still running would otherwise speak later, as soon as
    // anyone sets the shared auto-play flag again.
    for (QTimer *t : {AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03})
        t->stop();
    sBitBtn1->setText(QStringLiteral("播放"));
    sBitBtn1->setEnabled(true);
    sBitBtn3->setEnabled(false);
    sPanel1->setEnabled(true);
    setAutoPlay(false);
    setBrowseButtons();
    if (AboutWindow *about = AboutWindow::instance()) {
        about->soundPlay()->stopSound(3);
        about->soundPlay()->closeSound(3);
    }
    if (FullScreenWindow *fs = FullScreenWindow::existing())
        fs->setPlayingMenus(false);
    DrillParts::focusDisplay(DBGridEh1);
}

void WordMemorisationFrame::AutoSpeakTimer01Timer()
{
    AutoSpeakTimer01->stop();
    if (!cycling())
        return;
    m_cycle->soundKind = AutoSpeakCycle::Korean;
    playCurrent(0);
}

void WordMemorisationFrame::AutoSpeakTimer02Timer()
{
    AutoSpeakTimer02->stop();
    if (!cycling())
        return;
    m_cycle->soundKind = AutoSpeakCycle::Chinese;
    playCurrent(1);
}

void WordMemorisationFrame::AutoSpeakTimer03Timer()
{
    AutoSpeakTimer03->stop();
    if (!cycling())
        return;
    if (!DrillParts::nextOrLoop(*ABSQuery_Temp, kSection)) {
        stopClicked();
        return;
    }
    m_cycle->koreanCount = ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 1, 0, 99);
    m_cycle->chineseCount = ini().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1, 0, 99);
    AutoSpeakTimer01->start(1);
}

void WordMemorisationFrame::moveBy(int step)
{
    if (!hasWord())
        return;
    if (step < 0)
        ABSQuery_Temp->prior();
    else
        ABSQuery_Temp->next();
    if (currentMode() == Browse)
        DrillParts::focusDisplay(DBGridEh1);
}

void WordMemorisationFrame::gridClicked(int recNo)
{
    if (recNo == m_lastClickedRow)
        playCurrent(0);
    else
        m_lastClickedRow = recNo;
}

void WordMemorisationFrame::playCurrent(int kind)
{
    AboutWindow *about = AboutWindow::instance();
    if (!about)
        return;
    m_recording->spectrum()->showSpectrum(false);
    PlayWordSound(*about->soundPlay(), *ABSQuery_Temp, kind, m_speak->thirdCheck()->isChecked(),
                  m_speak->speed()->value());
}

void WordMemorisationFrame::Speak_TimerTimer()
{
    Speak_Timer->stop();
    playCurrent(0);
}

// ---- word-by-word mode --------------------------------------------------

void WordMemorisationFrame::setJudgePrompt(const QString &prompt)
{
    sLabel7->setText(prompt);
}

void WordMemorisationFrame::startCountdown()
{
    sPageControl2->setCurrentIndex(0);
    m_countdownStart = m_tick();
    setJudgePrompt(kAskRemember + QString::number(CountdownSeconds));
    ZC_JSTimer->start();
}

void WordMemorisationFrame::ZC_JSTimerTimer()
{
    const qint64 elapsed = ((m_tick() - m_countdownStart) / 1000) % 60;
    if (elapsed != CountdownSeconds + 1) {
        if (elapsed <= CountdownSeconds)
            setJudgePrompt(kAskRemember + QString::number(CountdownSeconds - elapsed));
        return;
    }
    countdownTimeUp();
}

void WordMemorisationFrame::countdownTimeUp()
{
    if (currentMode() == WordByWord)
        gradeCurrent(false);
    ZC_JSTimer->stop();
    sPageControl2->setCurrentIndex(2);
    setJudgePrompt(kStudy);
    playCurrent(0);
    for (QLabel *l : {ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel})
        l->show();
}

void WordMemorisationFrame::rememberClicked()
{
    sPageControl2->setCurrentIndex(1);
    setJudgePrompt(kConfirm);
    ZC_JSTimer->stop();
    for (QLabel *l : {ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel})
        l->show();
    playCurrent(0);
}

void WordMemorisationFrame::forgetClicked()
{
    gradeCurrent(false);
    sPageControl2->setCurrentIndex(2);
    setJudgePrompt(kStudy);
    ZC_JSTimer->stop();
    for (QLabel *l : {ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel})
        l->show();
    playCurrent(0);
}

void WordMemorisationFrame::rightClicked()
{
    gradeCurrent(true);
    if (!hasWord())
        return;
    if (ABSQuery_Temp->recordCount() < 2) {
        judgeLessonDone();
        return;
    }
    WordDrill::removeCurrent(*ABSQuery_Temp);
    sPageControl2->setCurrentIndex(0);
    setJudgePrompt(kAskRemember + QString::number(CountdownSeconds));
}

void WordMemorisationFrame::wrongClicked()
{
    gradeCurrent(false);
    sPageControl2->setCurrentIndex(2);
    setJudgePrompt(kStudy);
    playCurrent(0);
}

// The learner's verdict on the word shown is a review of it.
void WordMemorisationFrame::gradeCurrent(bool right)
{
    if (hasWord())
        m_grades.judged(ABSQuery_Temp->text(QStringLiteral("DanCi")), WordDrill::meaningText(*ABSQuery_Temp), right);
}

void WordMemorisationFrame::nextJudgeClicked()
{
    sPageControl2->setCurrentIndex(0);
    setJudgePrompt(kAskRemember + QString::number(CountdownSeconds));
    m_countdownStart = m_tick();
    ZC_JSTimer->start();
    if (hasWord())
        WordDrill::requeueCurrent(*ABSQuery_Temp, m_requeuing);
}

void WordMemorisationFrame::judgeLessonDone()
{
    ZC_JSTimer->stop();
    ZC_JSLabel->setText(QStringLiteral("完成:") + QString::number(m_total));
    const bool ok = Dialogs::instance().confirm(
        QStringLiteral("提示"),
        m_names.lesson + QStringLiteral("\r\n")
            + QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始逐词记忆学习。"));
    if (ok)
        sSpeedButton4->click();
    else
        Timer1->start();
}

// ---- spelling mode ------------------------------------------------------

void WordMemorisationFrame::judgeAnswer()
{
    const QString answer = sEdit1->text().trimmed();
    if (answer.isEmpty() || !hasWord())
        return;
    const bool right = answer == ABSQuery_Temp->text(QStringLiteral("DanCi"));
    m_verdict = right ? 1 : 0;
    gradeCurrent(right);
    Image2->setText(right ? QStringLiteral("✔") : QStringLiteral("✘"));
    Image2->setProperty("picture", right ? QStringLiteral("Image_OK") : QStringLiteral("Image_NO"));
    DrillParts::playFeedback(QStringLiteral("SystemSet"), right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    for (QLabel *l : {PX_DispLabel, PX_RomanLabel, PX_ChineseLabel})
        l->show();
    if (right)
        m_answerDiff->clearDiff();
    else
        m_answerDiff->showDiff(answer, ABSQuery_Temp->text(QStringLiteral("DanCi")));
    if (ABSQuery_Temp->recordCount() < 2) {
        PX_Timer->stop();
        PX_JSLabel->setText(QStringLiteral("完成:") + QString::number(m_total));
        const bool ok = Dialogs::instance().confirm(
            QStringLiteral("提示"),
            m_names.lesson + QStringLiteral("\r\n")
                + QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。"));
        if (ok)
            Timer_Hint->start(500);
        else
            Timer1->start();
        return;
    }
    PX_Timer->start(right ? 1500 : 3500);
}

void WordMemorisationFrame::PX_TimerTimer()
{
    PX_Timer->stop();
    if (!hasWord())
        return;
    if (m_verdict == 1)
        WordDrill::removeCurrent(*ABSQuery_Temp);
    else
        WordDrill::requeueCurrent(*ABSQuery_Temp, m_requeuing);
}

// ---- settings, hints, keys, lesson choice -------------------------------

void WordMemorisationFrame::Timer_HintTimer()
{
    Timer_Hint->stop();
    if (DrillParts::fullScreenShown())
        return;
    showLessonHint(SelLessonLabel);
}

bool WordMemorisationFrame::hostKey(QKeyEvent *event)
{
    if (currentMode() != FollowRead)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!autoPlay())
            sSpeedButton18->click();
        return true;
    case Qt::Key_Left:
        if (sSpeedButton15->isEnabled())
            sSpeedButton15->click();
        return true;
    case Qt::Key_Right:
        if (sSpeedButton16->isEnabled())
            sSpeedButton16->click();
        return true;
    default:
        return false;
    }
}

void WordMemorisationFrame::applySkin(const SkinManager &skin)
{
    const SkinColors &c = skin.colors();
    m_recording->spectrum()->setColors(c.window, c.border, c.shadow);
    m_recording->spectrum()->showSpectrum(true);
    m_recording->spectrum()->refreshSpectrum();
}

std::optional<LessonClient::Slot> WordMemorisationFrame::lessonSlot(ItemKind kind) const
{
    if (kind != ItemKind::Word)
        return std::nullopt;
    return Slot{kSection, QString()};
}

LessonNames WordMemorisationFrame::currentLesson(ItemKind) const
{
    return m_names;
}

void WordMemorisationFrame::showChosenLesson(ItemKind, const LessonChoice &choice)
{
    DrillParts::takeChosenLesson(m_names, SelLessonLabel, choice);
}

void WordMemorisationFrame::stopForLessonChange(ItemKind)
{
    if (!m_cycling)
        return;
    if (DrillParts::fullScreenShown())
        FullScreenWindow::existing()->stopPlaying();
    else
        stopClicked();
}

void WordMemorisationFrame::loadChosenLesson(ItemKind)
{
    Timer1->start();
}

bool WordMemorisationFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonPress) {
        DrillParts::popUpLessonMenu(ItemKind::Word);
        return true;
    }
    if ((watched == LL_DispLabel || watched == LL_ChineseLabel) && event->type() == QEvent::MouseButtonDblClick) {
        FullScreenWindow::instance()->showFullScreen();
        return true;
    }
    return ModuleFrame::eventFilter(watched, event);
}

void WordMemorisationFrame::resizeEvent(QResizeEvent *event)
{
    // The lesson hint points at a spot that has just moved.
    BalloonHint::shared()->hideHint();
    ModuleFrame::resizeEvent(event);
}

void WordMemorisationFrame::scoreFollowRecording()
{
    AboutWindow *about = AboutWindow::instance();
    if (!about || !hasWord())
        return;
    const QByteArray model = itemSound(*ABSQuery_Temp, 0);
    if (model.isEmpty()) {
        m_score->clear();
        return;
    }
    m_score->scoreRecording(model, about->soundRecorder()->recordedPcm());
}

} // namespace vezi
