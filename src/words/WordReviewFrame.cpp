#include "WordReviewFrame.h"

#include "ui/AnswerDiffView.h"
#include "ui/LessonPickerLabel.h"
#include "PlayWordSound.h"
#include "WordDrillStore.h"
#include "ScheduleReviewDialog.h"
#include "app/LessonMenus.h"
#include "app/MainDatabases.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/FullScreenWindow.h"
#include "app/MainWindow.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"
#include "ui/NamedWidgets.h"
#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "ui/LessonHint.h"
#include "ui/LessonLoadTimer.h"
#include "ui/DrillFrameParts.h"
#include "ui/LessonPopupMenu.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vezi {


namespace {

using namespace widgets;

const QString kSection = QStringLiteral("WordReview");
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");
const QString kStudyPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");
const QStringList kModeCaptions{QStringLiteral("回想记忆"), QStringLiteral("听选记忆"), QStringLiteral("听写记忆")};
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

IniFile &ini()
{
    return IniFile::shared();
}

// The meaning as the listening-choice prompt and options show it.
QString choiceMeaning(const Dataset &q)
{
    const QString pos = q.text(QStringLiteral("CiXing"));
    const QString meaning = q.text(QStringLiteral("CiYi"));
    return pos.isEmpty() ? meaning : QStringLiteral("[") + pos + QStringLiteral("] ") + meaning;
}
} // namespace

WordReviewFrame::WordReviewFrame(QWidget *owner)
    : ModuleFrame(owner)
    , m_rng(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("WordFrame02"));
    ABSQuery_Temp = new Query(Database::memory(), this);
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    buildUi();
    connect(ABSQuery_Temp, &Dataset::afterScroll, this, &WordReviewFrame::afterScroll);
}

WordReviewFrame::~WordReviewFrame() = default;

void WordReviewFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    sPanel1 = named(new QFrame(this), QStringLiteral("sPanel1"));
    auto *side = new QVBoxLayout(sPanel1);
    SelLessonLabel = named(new LessonPickerLabel(sPanel1), QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->installEventFilter(this);
    LearnPositionLabel = named(new QLabel(sPanel1), QStringLiteral("LearnPositionLabel"));
    side->addWidget(SelLessonLabel);
    side->addWidget(new QLabel(QStringLiteral("当前位置:"), sPanel1));
    side->addWidget(LearnPositionLabel);
    sSpeedButton1 = button(sPanel1, QStringLiteral("sSpeedButton1"), kModeCaptions[0]);
    sSpeedButton2 = button(sPanel1, QStringLiteral("sSpeedButton2"), kModeCaptions[1]);
    sSpeedButton3 = button(sPanel1, QStringLiteral("sSpeedButton3"), kModeCaptions[2]);
    int mode = Recall;
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3}) {
        b->setCheckable(true);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, mode] { openMode(mode); });
        ++mode;
    }
    // Today's due and new cards of the schedule; opens the review session.
    side->addWidget(new TodayReviewButton(sPanel1));
    side->addWidget(new QLabel(QStringLiteral("朗读速度"), sPanel1));
    sTrackBar1 = named(new QSlider(Qt::Horizontal, sPanel1), QStringLiteral("sTrackBar1"));
    sTrackBar1->setRange(-50, 50);
    side->addWidget(sTrackBar1);
    auto *spins = new QGridLayout;
    m_koreanCountLabel = new QLabel(QStringLiteral("外语发音次数:"), sPanel1);
    sSpinEdit1 = named(new QSpinBox(sPanel1), QStringLiteral("sSpinEdit1"));
    sSpinEdit2 = named(new QSpinBox(sPanel1), QStringLiteral("sSpinEdit2"));
    sSpinEdit3 = named(new QSpinBox(sPanel1), QStringLiteral("sSpinEdit3"));
    sSpinEdit1->setRange(0, 99);
    sSpinEdit2->setRange(0, 99);
    sSpinEdit3->setRange(0, 9);
    spins->addWidget(m_koreanCountLabel, 0, 0);
    spins->addWidget(sSpinEdit1, 0, 1);
    spins->addWidget(new QLabel(QStringLiteral("汉语发音次数:"), sPanel1), 1, 0);
    spins->addWidget(sSpinEdit2, 1, 1);
    spins->addWidget(new QLabel(QStringLiteral("朗读间隔时间:"), sPanel1), 2, 0);
    spins->addWidget(sSpinEdit3, 2, 1);
    side->addLayout(spins);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), sPanel1), QStringLiteral("sCheckBox1"));
    sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), sPanel1), QStringLiteral("sCheckBox2"));
    sCheckBox4 = named(new QCheckBox(QStringLiteral("关闭声音"), sPanel1), QStringLiteral("sCheckBox4"));
    side->addWidget(sCheckBox1);
    side->addWidget(sCheckBox2);
    side->addWidget(sCheckBox4);
    side->addStretch();

    connect(sCheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        ini().writeBool(kSection, QStringLiteral("RandomOrder"), on);
        Timer1->start();
    });
    connect(sTrackBar1, &QSlider::valueChanged, this, [this](int v) {
        if (m_loading)
            return;
        if (ModuleHost *host = ModuleHost::instance())
            host->setPlaybackSpeed(v);
        ini().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("QwTTSSpeed_A"), v);
    });

    sPageControl1 = named(new QTabWidget(this), QStringLiteral("sPageControl1"));
    sPageControl1->tabBar()->hide();
    sPageControl1->addTab(buildRecallPage(), kModeCaptions[0]);
    sPageControl1->addTab(buildListeningPage(), kModeCaptions[1]);
    sPageControl1->addTab(buildDictationPage(), kModeCaptions[2]);
    root->addWidget(sPageControl1, 1);
    root->addWidget(sPanel1);

    Timer1 = new LessonLoadTimer(this, [this] { Timer1Timer(); }, 200);
    Speak_Timer = timer(this, QStringLiteral("Speak_Timer"), 200);
    Timer_ABCD = timer(this, QStringLiteral("Timer_ABCD"), 1);
    Timer2 = timer(this, QStringLiteral("Timer2"), 1500);
    Timer3 = timer(this, QStringLiteral("Timer3"), 500);
    Timer4 = timer(this, QStringLiteral("Timer4"), 1000);
    TXie_Timer = timer(this, QStringLiteral("TXie_Timer"), 1500);
    Timer_Hint = timer(this, QStringLiteral("Timer_Hint"), 2000);
    connect(Speak_Timer, &QTimer::timeout, this, &WordReviewFrame::Speak_TimerTimer);
    connect(Timer_ABCD, &QTimer::timeout, this, &WordReviewFrame::Timer_ABCDTimer);
    connect(Timer2, &QTimer::timeout, this, &WordReviewFrame::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &WordReviewFrame::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &WordReviewFrame::Timer4Timer);
    connect(TXie_Timer, &QTimer::timeout, this, &WordReviewFrame::TXie_TimerTimer);
    connect(Timer_Hint, &QTimer::timeout, this, &WordReviewFrame::Timer_HintTimer);
}

QWidget *WordReviewFrame::buildRecallPage()
{
    auto *page = named(new QWidget, QStringLiteral("sTabSheet1"));
    page->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    m_recallWordPanel = new QWidget(page);
    auto *wordLayout = new QVBoxLayout(m_recallWordPanel);
    HX_DispLabel = label(m_recallWordPanel, QStringLiteral("HX_DispLabel"));
    HX_RomanLabel = label(m_recallWordPanel, QStringLiteral("HX_RomanLabel"));
    wordLayout->addWidget(HX_DispLabel, 2);
    wordLayout->addWidget(HX_RomanLabel, 1);
    m_recallMeaningPanel = new QWidget(page);
    HX_ChineseLabel = label(m_recallMeaningPanel, QStringLiteral("HX_ChineseLabel"));
    (new QVBoxLayout(m_recallMeaningPanel))->addWidget(HX_ChineseLabel);
    for (QLabel *l : {HX_DispLabel, HX_RomanLabel, HX_ChineseLabel}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setMinimumHeight(24);
        l->installEventFilter(this);
    }
    layout->addWidget(m_recallWordPanel);
    layout->addWidget(m_recallMeaningPanel);
    sLabel7 = label(page, QStringLiteral("sLabel7"));
    layout->addWidget(sLabel7);
    layout->addStretch();

    sPageControl2 = named(new QStackedWidget(page), QStringLiteral("sPageControl2"));
    auto *p0 = new QWidget;
    auto *p1 = new QWidget;
    auto *p2 = new QWidget;
    sSpeedButton8 = button(p1, QStringLiteral("sSpeedButton8"), QStringLiteral("正 确"));
    sSpeedButton9 = button(p1, QStringLiteral("sSpeedButton9"), QStringLiteral("错 误"));
    sSpeedButton10 = button(p2, QStringLiteral("sSpeedButton10"), QStringLiteral("下一个"));
    auto *l1 = new QHBoxLayout(p1);
    l1->addWidget(sSpeedButton8);
    l1->addWidget(sSpeedButton9);
    (new QHBoxLayout(p2))->addWidget(sSpeedButton10);
    sPageControl2->addWidget(p0);
    sPageControl2->addWidget(p1);
    sPageControl2->addWidget(p2);
    auto *bottom = new QHBoxLayout;
    sSpeedButton11 = button(page, QStringLiteral("sSpeedButton11"), QStringLiteral("发 音"));
    sSpeedButton5 = button(page, QStringLiteral("sSpeedButton5"), QStringLiteral("存到用户词库"));
    HX_JSLabel = label(page, QStringLiteral("HX_JSLabel"));
    HX_RecCount_Label = label(page, QStringLiteral("HX_RecCount_Label"));
    bottom->addWidget(sPageControl2, 1);
    bottom->addWidget(sSpeedButton11);
    bottom->addWidget(sSpeedButton5);
    bottom->addWidget(HX_JSLabel);
    bottom->addWidget(HX_RecCount_Label);
    layout->addLayout(bottom);
    connect(sSpeedButton8, &QPushButton::clicked, this, &WordReviewFrame::rightClicked);
    connect(sSpeedButton9, &QPushButton::clicked, this, &WordReviewFrame::wrongClicked);
    connect(sSpeedButton10, &QPushButton::clicked, this, &WordReviewFrame::nextClicked);
    connect(sSpeedButton11, &QPushButton::clicked, this, [this] { Speak_Timer->start(); });
    connect(sSpeedButton5, &QPushButton::clicked, this, [this] {
        if (QMenu *menu = FullScreenWindow::userWordMenu())
            menu->popup(sSpeedButton5->mapToGlobal(QPoint(0, sSpeedButton5->height())));
    });
    return page;
}

QWidget *WordReviewFrame::buildListeningPage()
{
    sTabSheet2 = named(new QWidget, QStringLiteral("sTabSheet2"));
    QWidget *page = sTabSheet2;
    page->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(0);

    sPanel_DispTS = named(new QFrame(page), QStringLiteral("sPanel_DispTS"));
    auto *promptLayout = new QHBoxLayout(sPanel_DispTS);
    m_promptCaption = new QLabel(QStringLiteral("单词:"), sPanel_DispTS);
    sLabel_TS = label(sPanel_DispTS, QStringLiteral("sLabel_TS"));
    promptLayout->addWidget(m_promptCaption);
    promptLayout->addWidget(sLabel_TS, 1);
    layout->addWidget(sPanel_DispTS);

    const QString letters = QStringLiteral("ABCD");
    for (int i = 0; i < 4; ++i) {
        const QString letter = letters.mid(i, 1);
        m_optionPanels[size_t(i)] = named(new QFrame(page), QStringLiteral("sPanel_") + letter);
        auto *row = new QHBoxLayout(m_optionPanels[size_t(i)]);
        sSpeedButton_[size_t(i)] = button(m_optionPanels[size_t(i)], QStringLiteral("sSpeedButton_") + letter, letter + QStringLiteral("."));
        sLabel_[size_t(i)] = label(m_optionPanels[size_t(i)], QStringLiteral("sLabel_") + letter);
        sLabel_[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Image_[size_t(i)] = label(m_optionPanels[size_t(i)], QStringLiteral("Image_") + letter);
        Image_[size_t(i)]->setFixedWidth(32);
        row->addWidget(sSpeedButton_[size_t(i)], 0, Qt::AlignVCenter);
        row->addWidget(sLabel_[size_t(i)], 1);
        row->addWidget(Image_[size_t(i)]);
        layout->addWidget(m_optionPanels[size_t(i)]);
        connect(sSpeedButton_[size_t(i)], &QPushButton::clicked, this, [this, i] { answerOption(i); });
    }
    layout->addStretch();

    m_listeningBottom = new QWidget(page);
    auto *bottom = new QHBoxLayout(m_listeningBottom);
    sRadioButton1 = named(new QRadioButton(QStringLiteral("选择词意"), m_listeningBottom), QStringLiteral("sRadioButton1"));
    sRadioButton2 = named(new QRadioButton(QStringLiteral("选择单词"), m_listeningBottom), QStringLiteral("sRadioButton2"));
    sRadioButton1->setChecked(true);
    sCheckBox3 = named(new QCheckBox(QStringLiteral("提示内容"), m_listeningBottom), QStringLiteral("sCheckBox3"));
    sCheckBox3->setChecked(true);
    bottom->addWidget(sRadioButton1);
    bottom->addWidget(sRadioButton2);
    bottom->addWidget(sCheckBox3);
    bottom->addWidget(new QLabel(QStringLiteral("正确："), m_listeningBottom));
    sLabel_JS_ZQ = label(m_listeningBottom, QStringLiteral("sLabel_JS_ZQ"));
    bottom->addWidget(sLabel_JS_ZQ);
    bottom->addWidget(new QLabel(QStringLiteral("错误："), m_listeningBottom));
    sLabel_JS_CW = label(m_listeningBottom, QStringLiteral("sLabel_JS_CW"));
    bottom->addWidget(sLabel_JS_CW);
    sSpeedButton4 = button(m_listeningBottom, QStringLiteral("sSpeedButton4"), QStringLiteral("发 音"));
    TXuan_JSLabel = label(m_listeningBottom, QStringLiteral("TXuan_JSLabel"));
    TXuan_RecCount_Label = label(m_listeningBottom, QStringLiteral("TXuan_RecCount_Label"));
    bottom->addStretch();
    bottom->addWidget(sSpeedButton4);
    bottom->addWidget(TXuan_JSLabel);
    bottom->addWidget(TXuan_RecCount_Label);
    layout->addWidget(m_listeningBottom);

    connect(sRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            subModeTicked(true);
    });
    connect(sRadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            subModeTicked(false);
    });
    connect(sCheckBox3, &QCheckBox::toggled, sLabel_TS, &QLabel::setVisible);
    connect(sSpeedButton4, &QPushButton::clicked, this, [this] { Speak_Timer->start(); });
    return page;
}

QWidget *WordReviewFrame::buildDictationPage()
{
    auto *page = named(new QWidget, QStringLiteral("sTabSheet3"));
    page->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    auto *radios = new QHBoxLayout;
    const QStringList captions{QStringLiteral("音标词意"), QStringLiteral("纯 词 意"), QStringLiteral("纯 听 力")};
    for (int i = 0; i < 3; ++i) {
        TXie_sRadioButton[size_t(i)] = named(new QRadioButton(captions[i], page),
                                             QStringLiteral("TXie_sRadioButton%1").arg(i + 1));
        radios->addWidget(TXie_sRadioButton[size_t(i)]);
        connect(TXie_sRadioButton[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            ini().writeInteger(kSection, QStringLiteral("TXie_Learn_Mode"), i + 1);
            applyDictationMode();
            sEdit1->setFocus();
        });
    }
    layout->addLayout(radios);
    m_dictationWordPanel = new QWidget(page);
    auto *wordLayout = new QVBoxLayout(m_dictationWordPanel);
    TXie_DispLabel = label(m_dictationWordPanel, QStringLiteral("TXie_DispLabel"));
    TXie_RomanLabel = label(m_dictationWordPanel, QStringLiteral("TXie_RomanLabel"));
    wordLayout->addWidget(TXie_DispLabel, 2);
    wordLayout->addWidget(TXie_RomanLabel, 1);
    m_dictationMeaningPanel = new QWidget(page);
    TXie_ChineseLabel = label(m_dictationMeaningPanel, QStringLiteral("TXie_ChineseLabel"));
    (new QVBoxLayout(m_dictationMeaningPanel))->addWidget(TXie_ChineseLabel);
    layout->addWidget(m_dictationWordPanel);
    layout->addWidget(m_dictationMeaningPanel);
    auto *answer = new QHBoxLayout;
    sEdit1 = named(new QLineEdit(page), QStringLiteral("sEdit1"));
    Image2 = label(page, QStringLiteral("Image2"));
    Image2->setFixedWidth(32);
    sSpeedButton12 = button(page, QStringLiteral("sSpeedButton12"), QStringLiteral("发 音"));
    answer->addWidget(sEdit1, 1);
    answer->addWidget(Image2);
    answer->addWidget(sSpeedButton12);
    layout->addLayout(answer);
    m_answerDiff = new AnswerDiffView(page);
    layout->addWidget(m_answerDiff);
    layout->addStretch();
    auto *bottom = new QHBoxLayout;
    TXie_JSLabel = label(page, QStringLiteral("TXie_JSLabel"));
    TXie_RecCount_Label = label(page, QStringLiteral("TXie_RecCount_Label"));
    bottom->addStretch();
    bottom->addWidget(TXie_JSLabel);
    bottom->addWidget(TXie_RecCount_Label);
    layout->addLayout(bottom);
    connect(sEdit1, &QLineEdit::returnPressed, this, &WordReviewFrame::judgeAnswer);
    connect(sSpeedButton12, &QPushButton::clicked, this, [this] {
        Speak_Timer->start();
        sEdit1->setFocus();
    });
    return page;
}

// ---- opening and modes -------------------------------------------------

void WordReviewFrame::start()
{
    m_loading = true;
    m_koreanCountLabel->setText(QStringLiteral("韩语发音次数:"));
    m_remaining.clear();
    m_full.clear();

    m_names = readLessonNames(ini(), kSection, QString());
    selectBook(ItemKind::Word, m_names.book);

    sTrackBar1->setValue(ModuleHost::instance() ? ModuleHost::instance()->playbackSpeed() : 0);
    sSpinEdit1->setValue(ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 3));
    sSpinEdit2->setValue(ini().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 0));
    sSpinEdit3->setValue(ini().readInteger(kSection, QStringLiteral("JGTime"), 1));
    sCheckBox1->setChecked(false);
    sCheckBox1->setEnabled(false);
    sCheckBox2->setChecked(ini().readBool(kSection, QStringLiteral("RandomOrder"), true));
    sCheckBox4->setChecked(ini().readBool(kSection, QStringLiteral("Mute"), false));
    SelLessonLabel->setText(m_names.lesson);

    const int finish = ini().readInteger(kSection, QStringLiteral("FinishProgress"), 0);
    const int wz = ini().readInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    if (finish == 0) {
        openMode(Recall);
    } else if (finish == 1) {
        if (wz >= Recall && wz <= Dictation)
            openMode(wz);
    } else if (finish == 2) {
        if (ModuleHost *host = ModuleHost::instance())
            host->setActiveModuleCode(1);
        openMode(Recall);
        for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3})
            b->setProperty("picture", 2);
        const QString caption = MainWindow::instance() ? MainWindow::instance()->windowTitle() : QString();
        Dialogs::instance().message(caption + QStringLiteral("提示"),
                                    m_names.lesson + QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"),
                                    Dialogs::Icon::Warning);
    }
    applyFonts();
    m_loading = false;
    if (ModuleHost::instance() && ModuleHost::instance()->showsHints())
        Timer_Hint->start(2000);
}

void WordReviewFrame::cleanUp()
{
    Timer1->stop();
    for (QTimer *t : {Speak_Timer, Timer_ABCD, Timer2, Timer3, Timer4, TXie_Timer, Timer_Hint})
        t->stop();
    if (MainDatabases *dbs = MainWindow::instance() ? MainWindow::instance()->databases() : nullptr) {
        try {
            WordDrill::saveOnClose(WordDrill::Module::Review, currentMode(), *ABSQuery_Temp, ini(),
                                   *dbs->ABSDatabase_TempDB, m_remaining);
        } catch (const std::exception &e) {
            showHint(QStringLiteral("未学完的单词没有保存：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
        }
    }
    ABSQuery_Temp->close();
    m_remaining.clear();
    m_full.clear();
    if (AboutWindow *about = AboutWindow::instance()) {
        about->soundPlay()->stopSound(3);
        about->soundPlay()->closeSound(3);
    }
}

int WordReviewFrame::currentMode() const
{
    return sPageControl1->currentIndex() + 1;
}

void WordReviewFrame::showModePictures()
{
    int mode = Recall;
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3}) {
        const bool current = mode == currentMode();
        b->setChecked(current);
        const bool learned = ini().readInteger(kSection, QStringLiteral("Learn_%1").arg(mode), 0) != 0;
        b->setProperty("picture", current ? 1 : learned ? 2 : 0);
        b->setIcon(DrillParts::modeIcon(current ? 1 : learned ? 2 : 0));
        ++mode;
    }
}

void WordReviewFrame::openMode(int mode)
{
    for (QTimer *t : {Timer_ABCD, Timer2, Timer3, Timer4, TXie_Timer})
        t->stop();
    m_answerOpen = false;
    for (QLabel *l : {HX_DispLabel, HX_RomanLabel, HX_ChineseLabel})
        l->clear();
    HX_JSLabel->setText(kDone);
    HX_RecCount_Label->setText(kTotal);
    m_reveal = 0;
    sRadioButton1->setChecked(true);
    clearListening();
    TXuan_JSLabel->setText(kDone);
    TXuan_RecCount_Label->setText(kTotal);
    sLabel_JS_ZQ->setText(QStringLiteral("0"));
    sLabel_JS_CW->setText(QStringLiteral("0"));
    for (QLabel *l : {TXie_DispLabel, TXie_RomanLabel, TXie_ChineseLabel, Image2})
        l->clear();
    Image2->setProperty("picture", QString());
    sEdit1->clear();
    m_answerDiff->clearDiff();
    TXie_JSLabel->setText(kDone);
    TXie_RecCount_Label->setText(kTotal);
    sPageControl1->setCurrentIndex(mode - 1);

    ModuleHost *host = ModuleHost::instance();
    if (host)
        host->setActiveModuleCode(mode);
    if (mode == Recall) {
        for (QWidget *w : {static_cast<QWidget *>(sSpinEdit1), static_cast<QWidget *>(sSpinEdit2),
                           static_cast<QWidget *>(sSpinEdit3), static_cast<QWidget *>(sCheckBox1),
                           static_cast<QWidget *>(sCheckBox4)})
            w->setEnabled(false);
        sLabel7->setText(kRecallPrompt);
        sPageControl2->setCurrentIndex(0);
        ini().writeInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    } else {
        for (QSpinBox *s : {sSpinEdit1, sSpinEdit2}) {
            s->setValue(1);
            s->setEnabled(false);
        }
        if (mode == Listening) {
            layoutListening();
        } else {
            // "音标词意" stays choosable: greyed out, it could never be
            // chosen again once the learner had left it.
            TXie_sRadioButton[0]->setEnabled(true);
            const int sub = ini().readInteger(kSection, QStringLiteral("TXie_Learn_Mode"), 1);
            if (sub >= 1 && sub <= 3)
                TXie_sRadioButton[size_t(sub - 1)]->setChecked(true);
        }
    }
    showModePictures();
    LearnPositionLabel->setText(kModeCaptions[mode - 1]);
    Timer1->start(200);
}

void WordReviewFrame::applyFonts()
{
    for (QLabel *l : {HX_DispLabel, TXie_DispLabel})
        l->setFont(Fonts::koreanFont(28));
    for (QLabel *l : {HX_RomanLabel, TXie_RomanLabel})
        l->setFont(Fonts::koreanFont(14));
    sEdit1->setFont(Fonts::koreanFont(16));
    for (QLabel *l : {HX_ChineseLabel, TXie_ChineseLabel})
        l->setFont(Fonts::chineseFont(16));
    const bool chooseMeaning = sRadioButton1->isChecked();
    sLabel_TS->setFont(chooseMeaning ? Fonts::koreanFont(20) : Fonts::chineseFont(16));
    for (QLabel *l : sLabel_)
        l->setFont(chooseMeaning ? Fonts::chineseFont(14) : Fonts::koreanFont(16));
}

void WordReviewFrame::layoutListening()
{
    const int height = int(std::lround((sTabSheet2->height() - m_listeningBottom->sizeHint().height()) / 5.0));
    if (height <= 0)
        return;
    sPanel_DispTS->setFixedHeight(height);
    for (QFrame *panel : m_optionPanels)
        panel->setFixedHeight(height);
}

// ---- lesson loading ----------------------------------------------------

void WordReviewFrame::Timer1Timer()
{
    Timer1->stop();
    for (QTimer *t : {Timer_ABCD, Timer2, Timer3, Timer4, TXie_Timer})
        t->stop();
    m_loading = true;
    bool restored = false;
    MainDatabases *dbs = MainWindow::instance() ? MainWindow::instance()->databases() : nullptr;
    try {
        if (dbs) {
            const auto r = WordDrill::resumeCheck(WordDrill::Module::Review, currentMode(), *ABSQuery_Temp, ini(),
                                                  *dbs->ABSDatabase_TempDB);
            if (r.outcome == WordDrill::ResumeOutcome::Restored) {
                restored = true;
                m_total = r.total;
                if (currentMode() == Listening) {
                    m_remaining = r.remaining;
                    m_full = r.remaining;
                    m_total = int(m_remaining.size());
                }
            } else if (!r.error.isEmpty()) {
                showHint(QStringLiteral("上次未学完的单词无法恢复，重新开始学习：") + r.error, Dialogs::Icon::Warning);
            }
        }
        if (!restored) {
            Database *words = Database::byName(QString::fromLatin1(DataFiles::WordData));
            if (!words) {
                m_loading = false;
                return;
            }
            const auto r = WordDrill::fill(*ABSQuery_Temp, *words, m_names.lesson, sCheckBox2->isChecked(),
                                           WordDrill::Variant::Review);
            m_total = r.total;
            m_remaining = r.order;
            m_full = r.order;
        }
    } catch (const std::exception &e) {
        m_loading = false;
        showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return;
    }
    const auto drill = currentMode() == Recall      ? DrillGrades::Drill::Recall
                       : currentMode() == Listening ? DrillGrades::Drill::ListeningChoice
                                                    : DrillGrades::Drill::Dictation;
    m_grades.begin(drill, ItemKind::Word, m_names.book, m_names.lesson);
    ABSQuery_Temp->first();
    presentCurrentPage();
    m_loading = false;
}

void WordReviewFrame::presentCurrentPage()
{
    switch (currentMode()) {
    case Recall:
        LearnPositionLabel->setText(kModeCaptions[0]);
        m_requeuing = false;
        for (QLabel *l : {HX_DispLabel, HX_RomanLabel, HX_ChineseLabel})
            l->clear();
        updateRecallProgress();
        m_reveal = 0;
        // A reload (also after "取消" on the lesson-done question) starts
        // with nothing uncovered, so nothing to judge yet.
        setRecallButtons(0, kRecallPrompt);
        Speak_Timer->start();
        break;
    case Listening:
        LearnPositionLabel->setText(kModeCaptions[1]);
        clearListening();
        m_rightCount = 0;
        m_wrongCount = 0;
        sLabel_JS_ZQ->setText(QStringLiteral("0"));
        sLabel_JS_CW->setText(QStringLiteral("0"));
        TXuan_JSLabel->setText(kDone + QString::number(m_total - m_remaining.size()));
        TXuan_RecCount_Label->setText(kTotal + QString::number(m_total));
        Timer_ABCD->start();
        break;
    case Dictation:
        LearnPositionLabel->setText(kModeCaptions[2]);
        m_requeuing = false;
        showDictationWord();
        updateDictationProgress();
        sSpeedButton12->click();
        break;
    }
}

void WordReviewFrame::afterScroll()
{
    Query &q = *ABSQuery_Temp;
    if (!q.isActive() || q.state() != Dataset::State::Browse || m_requeuing)
        return;
    switch (currentMode()) {
    case Recall:
        for (QLabel *l : {HX_DispLabel, HX_RomanLabel, HX_ChineseLabel})
            l->clear();
        if (m_loading)
            return;
        updateRecallProgress();
        m_reveal = 0;
        setRecallButtons(0, kRecallPrompt);
        Speak_Timer->start();
        break;
    case Dictation:
        Image2->clear();
        Image2->setProperty("picture", QString());
        sEdit1->clear();
        m_answerDiff->clearDiff();
        showDictationWord();
        updateDictationProgress();
        sEdit1->setFocus();
        Speak_Timer->start();
        break;
    default:
        break;
    }
}

void WordReviewFrame::updateRecallProgress()
{
    const int rows = ABSQuery_Temp->isActive() ? ABSQuery_Temp->recordCount() : 0;
    HX_JSLabel->setText(kDone + QString::number(m_total - rows));
    HX_RecCount_Label->setText(kTotal + QString::number(m_total));
}

void WordReviewFrame::updateDictationProgress()
{
    const int rows = ABSQuery_Temp->isActive() ? ABSQuery_Temp->recordCount() : 0;
    TXie_JSLabel->setText(kDone + QString::number(m_total - rows));
    TXie_RecCount_Label->setText(kTotal + QString::number(m_total));
}

// ---- recall mode --------------------------------------------------------

void WordReviewFrame::reveal(QLabel *target)
{
    Query &q = *ABSQuery_Temp;
    if (currentMode() != Recall || !q.isActive() || q.isEmpty())
        return;
    if (target == HX_RomanLabel) {
        HX_RomanLabel->setText(q.text(QStringLiteral("YinBiao")));
        return;
    }
    const bool wasEmpty = target->text().isEmpty();
    target->setText(target == HX_DispLabel ? q.text(QStringLiteral("DanCi")) : WordDrill::meaningText(q));
    if (wasEmpty)
        ++m_reveal;
    if (m_reveal > 1 && sPageControl2->currentIndex() == 0)
        setRecallButtons(1, kJudgePrompt);
}

void WordReviewFrame::setRecallButtons(int page, const QString &prompt)
{
    sPageControl2->setCurrentIndex(page);
    sLabel7->setText(prompt);
}

void WordReviewFrame::rightClicked()
{
    gradeCurrent(true);
    if (ABSQuery_Temp->recordCount() < 2) {
        recallDone();
        return;
    }
    setRecallButtons(0, kRecallPrompt);
    WordDrill::removeCurrent(*ABSQuery_Temp);
}

void WordReviewFrame::wrongClicked()
{
    gradeCurrent(false);
    setRecallButtons(2, kStudyPrompt);
    sSpeedButton11->click();
}

// The learner's verdict on the word shown is a review of it.
void WordReviewFrame::gradeCurrent(bool right)
{
    const Query &q = *ABSQuery_Temp;
    if (q.isActive() && !q.isEmpty())
        m_grades.judged(q.text(QStringLiteral("DanCi")), WordDrill::meaningText(q), right);
}

void WordReviewFrame::nextClicked()
{
    setRecallButtons(0, kRecallPrompt);
    if (!ABSQuery_Temp->isEmpty())
        WordDrill::requeueCurrent(*ABSQuery_Temp, m_requeuing);
}

void WordReviewFrame::recallDone()
{
    HX_JSLabel->setText(kDone + QString::number(m_total));
    const bool ok = Dialogs::instance().confirm(
        QStringLiteral("提示"),
        m_names.lesson + QStringLiteral("\r\n")
            + QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消”则重新开始回想记忆学习。"));
    if (ok)
        sSpeedButton2->click();
    else
        Timer1->start();
}

// ---- listening-choice mode ----------------------------------------------

void WordReviewFrame::clearListening()
{
    sLabel_TS->clear();
    for (QLabel *l : sLabel_)
        l->clear();
    clearPictures();
}

void WordReviewFrame::clearPictures()
{
    for (QLabel *image : Image_) {
        image->clear();
        image->setProperty("picture", QString());
        image->hide();
    }
}

void WordReviewFrame::setPicture(QLabel *image, bool right)
{
    image->setText(right ? QStringLiteral("✔") : QStringLiteral("✘"));
    image->setProperty("picture", right ? QStringLiteral("Image_OK") : QStringLiteral("Image_NO"));
    image->show();
}

void WordReviewFrame::goToRow(int row)
{
    ABSQuery_Temp->first();
    if (row > 1)
        ABSQuery_Temp->moveBy(row - 1);
}

QString WordReviewFrame::optionText(int row) const
{
    const_cast<WordReviewFrame *>(this)->goToRow(row);
    return sRadioButton1->isChecked() ? choiceMeaning(*ABSQuery_Temp) : ABSQuery_Temp->text(QStringLiteral("DanCi"));
}

void WordReviewFrame::subModeTicked(bool chooseMeaning)
{
    for (QTimer *t : {Timer_ABCD, Timer2, Timer3, Timer4})
        t->stop();
    m_answerOpen = false;
    clearListening();
    m_promptCaption->setText(chooseMeaning ? QStringLiteral("单词:") : QStringLiteral("词意:"));
    applyFonts();
    Timer1->start();
}

void WordReviewFrame::Timer_ABCDTimer()
{
    Timer_ABCD->stop();
    Query &q = *ABSQuery_Temp;
    if (m_remaining.isEmpty() || !q.isActive() || q.isEmpty())
        return;
    m_question = ReviewDrill::ask(m_full, m_remaining, m_rng);
    goToRow(m_question.current);
    const QString prompt = sRadioButton1->isChecked() ? q.text(QStringLiteral("DanCi")) : choiceMeaning(q);
    for (int i = 0; i < 4; ++i) {
        const int row = m_question.options[size_t(i)];
        sLabel_[size_t(i)]->setText(row > 0 ? optionText(row) : QString());
        sSpeedButton_[size_t(i)]->setEnabled(row > 0);
    }
    m_answerOpen = true;
    sLabel_TS->setText(prompt);
    sLabel_TS->setVisible(sCheckBox3->isChecked());
    goToRow(m_question.current);
    sSpeedButton4->click();
}

void WordReviewFrame::answerOption(int option)
{
    if (!m_answerOpen || option < 0 || option > 3)
        return;
    clearPictures();
    const bool right = option == m_question.correctPos;
    gradeCurrent(right); // the asked row is current
    if (right) {
        ++m_rightCount;
        sLabel_JS_ZQ->setText(QString::number(m_rightCount));
    } else {
        ++m_wrongCount;
        sLabel_JS_CW->setText(QString::number(m_wrongCount));
    }
    setPicture(Image_[size_t(option)], right);
    m_answerOpen = false;
    ReviewDrill::answered(m_remaining, right);
    DrillParts::playFeedback(QStringLiteral("System"), right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    const int done = int(m_full.size() - m_remaining.size());
    TXuan_JSLabel->setText(kDone + QString::number(done));
    if (done == m_full.size()) {
        clearPictures();
        Timer4->start();
    } else {
        Timer2->start(right ? 1500 : 2500);
    }
    Timer3->start();
}

void WordReviewFrame::Timer3Timer()
{
    Timer3->stop();
    setPicture(Image_[size_t(m_question.correctPos)], true);
}

void WordReviewFrame::Timer2Timer()
{
    Timer2->stop();
    clearListening();
    Timer_ABCD->start();
}

void WordReviewFrame::Timer4Timer()
{
    Timer4->stop();
    const QString tail = sRadioButton1->isChecked()
                             ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                             : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    Dialogs::instance().message(QStringLiteral("提示"),
                                QStringLiteral("「") + SelLessonLabel->text() + QStringLiteral("」") + tail,
                                Dialogs::Icon::Information);
    Timer1->start();
}

// ---- dictation mode -----------------------------------------------------

int WordReviewFrame::dictationMode() const
{
    for (int i = 0; i < 3; ++i)
        if (TXie_sRadioButton[size_t(i)]->isChecked())
            return i + 1;
    return 0;
}

void WordReviewFrame::applyDictationMode()
{
    const ReviewDrill::Visibility v = ReviewDrill::dictationVisibility(dictationMode());
    TXie_DispLabel->setVisible(v.word);
    TXie_RomanLabel->setVisible(v.roman);
    TXie_ChineseLabel->setVisible(v.meaning);
}

void WordReviewFrame::showDictationWord()
{
    Query &q = *ABSQuery_Temp;
    for (QLabel *l : {TXie_DispLabel, TXie_RomanLabel, TXie_ChineseLabel})
        l->clear();
    applyDictationMode();
    if (!q.isActive() || q.isEmpty())
        return;
    TXie_DispLabel->setText(q.text(QStringLiteral("DanCi")));
    if (!q.isNull(QStringLiteral("YinBiao")))
        TXie_RomanLabel->setText(q.text(QStringLiteral("YinBiao")));
    TXie_ChineseLabel->setText(WordDrill::meaningText(q));
}

void WordReviewFrame::judgeAnswer()
{
    Query &q = *ABSQuery_Temp;
    if (currentMode() != Dictation || !q.isActive() || q.isEmpty())
        return;
    const bool right = sEdit1->text().trimmed() == q.text(QStringLiteral("DanCi"));
    m_verdict = right ? 1 : 0;
    gradeCurrent(right);
    Image2->setText(right ? QStringLiteral("✔") : QStringLiteral("✘"));
    Image2->setProperty("picture", right ? QStringLiteral("Image_OK") : QStringLiteral("Image_NO"));
    DrillParts::playFeedback(QStringLiteral("System"), right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    for (QLabel *l : {TXie_DispLabel, TXie_RomanLabel, TXie_ChineseLabel})
        l->show();
    if (right)
        m_answerDiff->clearDiff();
    else
        m_answerDiff->showDiff(sEdit1->text().trimmed(), q.text(QStringLiteral("DanCi")));
    if (q.recordCount() < 2) {
        TXie_Timer->stop();
        TXie_JSLabel->setText(kDone + QString::number(m_total));
        const bool ok = Dialogs::instance().confirm(
            QStringLiteral("提示"),
            m_names.lesson + QStringLiteral("\r\n")
                + QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。"));
        if (ok)
            Timer_Hint->start(500);
        else
            Timer1->start();
        return;
    }
    TXie_Timer->start(right ? 1500 : 3500);
}

void WordReviewFrame::TXie_TimerTimer()
{
    TXie_Timer->stop();
    if (!ABSQuery_Temp->isActive() || ABSQuery_Temp->isEmpty())
        return;
    if (m_verdict == 1)
        WordDrill::removeCurrent(*ABSQuery_Temp);
    else
        WordDrill::requeueCurrent(*ABSQuery_Temp, m_requeuing);
}

// ---- sound, hints, lesson choice ----------------------------------------

void WordReviewFrame::Speak_TimerTimer()
{
    Speak_Timer->stop();
    playCurrent();
}

void WordReviewFrame::playCurrent()
{
    if (AboutWindow *about = AboutWindow::instance())
        PlayWordSound(*about->soundPlay(), *ABSQuery_Temp, 0, false, sTrackBar1->value());
}

void WordReviewFrame::Timer_HintTimer()
{
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

std::optional<LessonClient::Slot> WordReviewFrame::lessonSlot(ItemKind kind) const
{
    if (kind != ItemKind::Word)
        return std::nullopt;
    return Slot{kSection, QString()};
}

LessonNames WordReviewFrame::currentLesson(ItemKind) const
{
    return m_names;
}

void WordReviewFrame::showChosenLesson(ItemKind, const LessonChoice &choice)
{
    DrillParts::takeChosenLesson(m_names, SelLessonLabel, choice);
}

void WordReviewFrame::stopForLessonChange(ItemKind)
{
    Speak_Timer->stop();
}

void WordReviewFrame::loadChosenLesson(ItemKind)
{
    Timer1->start();
}

bool WordReviewFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == SelLessonLabel) {
            DrillParts::popUpLessonMenu(ItemKind::Word);
            return true;
        }
        if (watched == HX_DispLabel || watched == HX_RomanLabel || watched == HX_ChineseLabel) {
            reveal(static_cast<QLabel *>(watched));
            return true;
        }
    }
    if (event->type() == QEvent::Resize) {
        if (watched == sTabSheet2) {
            layoutListening();
        } else if (auto *page = qobject_cast<QWidget *>(watched);
                   page && (page->objectName() == QStringLiteral("sTabSheet1")
                            || page->objectName() == QStringLiteral("sTabSheet3"))) {
            const int h = int(std::lround(page->height() * 0.35));
            const bool recall = page->objectName() == QStringLiteral("sTabSheet1");
            (recall ? m_recallWordPanel : m_dictationWordPanel)->setFixedHeight(h);
            (recall ? m_recallMeaningPanel : m_dictationMeaningPanel)->setFixedHeight(h);
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

} // namespace vezi
