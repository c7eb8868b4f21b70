#include "SentenceReadingFrame.h"

#include "ui/LessonPickerLabel.h"
#include "LessonTextTable.h"
#include "SentenceInput.h"
#include "app/LessonMenus.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/FullScreenWindow.h"
#include "app/MainWindow.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"
#include "ui/AnswerDiffView.h"
#include "ui/NamedWidgets.h"
#include "ui/BalloonHint.h"
#include "ui/DrillGrid.h"
#include "ui/Fonts.h"
#include "ui/LessonHint.h"
#include "ui/LessonLoadTimer.h"
#include "ui/DrillFrameParts.h"
#include "ui/LessonPopupMenu.h"
#include "ui/SpeakSettingsPanel.h"
#include "words/PlayWordSound.h"
#include "words/WordDrillStore.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vezi {


namespace {

using namespace widgets;

const QString kSection = QStringLiteral("Sentence");
const QString kBrowseCaption = QStringLiteral("浏览句子");
const QString kInputCaption = QStringLiteral("输入练习");
const QString kFullScreenHint = QStringLiteral("双击全屏模式");
constexpr int kLessonChannel = 3;
constexpr int kEffectsChannel = 2;

IniFile &ini()
{
    return IniFile::shared();
}

} // namespace

SentenceReadingFrame::SentenceReadingFrame(QWidget *owner)
    : ModuleFrame(owner)
{
    setObjectName(QStringLiteral("TextFrame01"));
    ABSQuery_Temp = new Query(Database::memory(), this);
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    buildUi();
    m_cycle = std::make_unique<AutoSpeakCycle>(kSection, AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03);
    m_cycle->usesSwallow = true;
    m_cycle->firstPageShowing = [this] { return sPageControl1->currentIndex() == 0; };
    connect(ABSQuery_Temp, &Dataset::afterScroll, this, &SentenceReadingFrame::afterScroll);
}

SentenceReadingFrame::~SentenceReadingFrame()
{
    if (AboutWindow *about = AboutWindow::instance())
        if (about->playbackHub())
            about->playbackHub()->unregisterModule(ModuleCode::TextFrame01);
}

void SentenceReadingFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    sPanel1 = named(new QFrame(this), "sPanel1");
    auto *side = new QVBoxLayout(sPanel1);
    SelLessonLabel = named(new LessonPickerLabel(sPanel1), "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->installEventFilter(this);
    side->addWidget(SelLessonLabel);
    sSpeedButton1 = button(sPanel1, "sSpeedButton1", kBrowseCaption);
    sSpeedButton2 = button(sPanel1, "sSpeedButton2", kInputCaption);
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2}) {
        b->setCheckable(true);
        side->addWidget(b);
    }
    connect(sSpeedButton1, &QPushButton::clicked, this, [this] { openView(Browse); });
    connect(sSpeedButton2, &QPushButton::clicked, this, [this] { openView(Input); });
    SpeakSettingsPanel::Options options;
    options.section = kSection;
    options.loading = [this] { return m_loading; };
    m_speak = new SpeakSettingsPanel(options, sPanel1);
    side->addWidget(m_speak);
    side->addStretch();
    connect(m_speak, &SpeakSettingsPanel::randomOrderChanged, this, [this] { Timer1->start(); });

    sPageControl1 = named(new QTabWidget(this), "sPageControl1");
    sPageControl1->tabBar()->hide();
    sPageControl1->addTab(buildBrowsePage(), kBrowseCaption);
    sPageControl1->addTab(buildInputPage(), kInputCaption);
    root->addWidget(sPageControl1, 1);
    root->addWidget(sPanel1);

    Timer1 = new LessonLoadTimer(this, [this] { Timer1Timer(); }, 200);
    Speak_Timer = timer(this, "Speak_Timer", 100);
    AutoSpeakTimer01 = timer(this, "AutoSpeakTimer01", 1);
    AutoSpeakTimer02 = timer(this, "AutoSpeakTimer02", 1);
    AutoSpeakTimer03 = timer(this, "AutoSpeakTimer03", 1);
    TXie_Timer = timer(this, "TXie_Timer", 1500);
    Timer_Hint = timer(this, "Timer_Hint", 2000);
    connect(Speak_Timer, &QTimer::timeout, this, &SentenceReadingFrame::Speak_TimerTimer);
    connect(AutoSpeakTimer01, &QTimer::timeout, this, &SentenceReadingFrame::AutoSpeakTimer01Timer);
    connect(AutoSpeakTimer02, &QTimer::timeout, this, &SentenceReadingFrame::AutoSpeakTimer02Timer);
    connect(AutoSpeakTimer03, &QTimer::timeout, this, &SentenceReadingFrame::AutoSpeakTimer03Timer);
    connect(TXie_Timer, &QTimer::timeout, this, &SentenceReadingFrame::TXie_TimerTimer);
    connect(Timer_Hint, &QTimer::timeout, this, &SentenceReadingFrame::Timer_HintTimer);
}

QWidget *SentenceReadingFrame::buildBrowsePage()
{
    auto *page = named(new QWidget, "sTabSheet1");
    auto *layout = new QVBoxLayout(page);
    DBGridEh1 = named(new DrillGrid(page), "DBGridEh1");
    DBGridEh1->setColumnShares({0.5, 0.5}, 57);
    DBGridEh1->setDataset(ABSQuery_Temp, {QStringLiteral("JuZi"), QStringLiteral("JuYi")},
                          {QStringLiteral("句子"), QStringLiteral("中文")});
    DBGridEh1->setFont(Fonts::koreanFont(11));
    connect(DBGridEh1, &DrillGrid::rowClicked, this, &SentenceReadingFrame::gridClicked);
    layout->addWidget(DBGridEh1, 1);

    LL_DispPanel = named(new QFrame(page), "LL_DispPanel");
    LL_ChinesePanel = named(new QFrame(page), "LL_ChinesePanel");
    LL_DispLabel = label(LL_DispPanel, "LL_DispLabel", Fonts::koreanFont(24));
    LL_ChineseLabel = label(LL_ChinesePanel, "LL_ChineseLabel", Fonts::chineseFont(16));
    (new QVBoxLayout(LL_DispPanel))->addWidget(LL_DispLabel);
    (new QVBoxLayout(LL_ChinesePanel))->addWidget(LL_ChineseLabel);
    for (QWidget *w : {static_cast<QWidget *>(LL_DispPanel), static_cast<QWidget *>(LL_ChinesePanel),
                       static_cast<QWidget *>(LL_DispLabel), static_cast<QWidget *>(LL_ChineseLabel)}) {
        w->setToolTip(kFullScreenHint);
        w->installEventFilter(this);
    }
    layout->addWidget(LL_DispPanel);
    layout->addWidget(LL_ChinesePanel);

    auto *buttons = new QHBoxLayout;
    LL_JSPanel = label(page, "LL_JSPanel");
    sBitBtn1 = button(page, "sBitBtn1", QStringLiteral("播 放"));
    sBitBtn2 = button(page, "sBitBtn2", QStringLiteral("暂 停"));
    sBitBtn3 = button(page, "sBitBtn3", QStringLiteral("停 止"));
    sBitBtn4 = button(page, "sBitBtn4", QStringLiteral("上一个"));
    sBitBtn5 = button(page, "sBitBtn5", QStringLiteral("下一个"));
    sSpeedButton5 = button(page, "sSpeedButton5", QStringLiteral("全屏"));
    sBitBtn2->hide();
    buttons->addWidget(LL_JSPanel);
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5, sSpeedButton5})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(sBitBtn1, &QPushButton::clicked, this, &SentenceReadingFrame::playClicked);
    connect(sBitBtn3, &QPushButton::clicked, this, &SentenceReadingFrame::stopClicked);
    connect(sBitBtn4, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(sBitBtn5, &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(sSpeedButton5, &QPushButton::clicked, this, [] { FullScreenWindow::instance()->showFullScreen(); });
    return page;
}

QWidget *SentenceReadingFrame::buildInputPage()
{
    auto *page = named(new QWidget, "sTabSheet2");
    auto *layout = new QVBoxLayout(page);
    auto *radios = new QHBoxLayout;
    const char *names[] = {"TXie_sRadioButton1", "TXie_sRadioButton2", "TXie_sRadioButton3"};
    const QStringList captions{QStringLiteral("对照练习"), QStringLiteral("对位练习"), QStringLiteral("听写练习")};
    for (int i = 0; i < 3; ++i) {
        TXie_sRadioButton[i] = named(new QRadioButton(captions[i], page), names[i]);
        radios->addWidget(TXie_sRadioButton[i]);
        connect(TXie_sRadioButton[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            if (!m_loading)
                ini().writeInteger(kSection, QStringLiteral("TXie_Learn_Mode"), i + 1);
            applyDisplayMode();
            if (currentView() == Input)
                sEdit1->setFocus();
        });
    }
    layout->addLayout(radios);
    TXie_DispLabel = label(page, "TXie_DispLabel", Fonts::koreanFont(24));
    TXie_ChineseLabel = label(page, "TXie_ChineseLabel", Fonts::chineseFont(16));
    layout->addWidget(TXie_DispLabel);
    layout->addWidget(TXie_ChineseLabel);
    auto *answer = new QHBoxLayout;
    sEdit1 = named(new QLineEdit(page), "sEdit1");
    sEdit1->setFont(Fonts::koreanFont(16));
    Image2 = label(page, "Image2");
    sSpeedButton12 = button(page, "sSpeedButton12", QStringLiteral("发 音"));
    answer->addWidget(sEdit1, 1);
    answer->addWidget(Image2);
    answer->addWidget(sSpeedButton12);
    layout->addLayout(answer);
    m_answerDiff = new AnswerDiffView(page);
    layout->addWidget(m_answerDiff);
    auto *bottom = new QHBoxLayout;
    TXie_JSLabel = label(page, "TXie_JSLabel");
    TXie_RecCount_Label = label(page, "TXie_RecCount_Label");
    bottom->addWidget(TXie_JSLabel);
    bottom->addWidget(TXie_RecCount_Label);
    layout->addLayout(bottom);
    connect(sEdit1, &QLineEdit::returnPressed, this, &SentenceReadingFrame::judgeAnswer);
    connect(sEdit1, &QLineEdit::textChanged, this, &SentenceReadingFrame::showTypedProgress);
    connect(sSpeedButton12, &QPushButton::clicked, this, [this] {
        playCurrent(0);
        sEdit1->setFocus();
    });
    return page;
}

// ---- opening, closing and the two views ---------------------------------

void SentenceReadingFrame::start()
{
    m_loading = true;
    sPageControl1->setCurrentIndex(0);
    m_speak->showKoreanCaption();
    if (AboutWindow *about = AboutWindow::instance())
        about->playbackHub()->registerCycle(ModuleCode::TextFrame01, m_cycle.get());

    m_names = readLessonNames(ini(), kSection, QString());
    SelLessonLabel->setText(m_names.lesson);
    selectBook(ItemKind::Sentence, m_names.book);

    m_speak->showCounts(3, 0, 1);
    // A first start speaks: "关闭声音" starts unticked until the learner ticks it.
    m_speak->showChecks(true, true, false);
    m_speak->showSpeed();

    openView(Browse);
    m_loading = false;
    if (ModuleHost::instance() && ModuleHost::instance()->showsHints())
        Timer_Hint->start(2000);
}

void SentenceReadingFrame::cleanUp()
{
    for (QTimer *t : {static_cast<QTimer *>(Timer1), Speak_Timer, AutoSpeakTimer01, AutoSpeakTimer02,
                      AutoSpeakTimer03, TXie_Timer, Timer_Hint})
        t->stop();
    ABSQuery_Temp->close();
    setAutoPlay(false);
    if (AboutWindow *about = AboutWindow::instance()) {
        about->playbackHub()->unregisterModule(ModuleCode::TextFrame01);
        about->soundPlay()->stopSound(kLessonChannel);
        about->soundPlay()->closeSound(kLessonChannel);
    }
}

int SentenceReadingFrame::currentView() const
{
    return sPageControl1->currentIndex() + 1;
}

int SentenceReadingFrame::displayMode() const
{
    for (int i = 0; i < 3; ++i)
        if (TXie_sRadioButton[i]->isChecked())
            return i + 1;
    return SentenceInput::NoMode;
}

void SentenceReadingFrame::openView(int view)
{
    if (currentView() == Browse && autoPlay())
        stopClicked();
    TXie_Timer->stop();
    for (QLabel *l : {LL_DispLabel, LL_ChineseLabel, TXie_DispLabel, TXie_ChineseLabel, Image2})
        l->clear();
    Image2->setProperty("picture", QString());
    sEdit1->clear();
    m_answerDiff->clearDiff();
    TXie_JSLabel->setText(QStringLiteral("完成:"));
    TXie_RecCount_Label->setText(QStringLiteral("总共:"));
    sPageControl1->setCurrentIndex(view - 1);

    m_speak->showCounts(3, 0, 1);
    m_speak->setCountsEnabled(true);
    m_speak->randomOrder()->setEnabled(true);
    if (view == Browse) {
        // "汉语发音" stays usable here: the input view switches it off, and
        // the learner must be able to switch it on again.
        m_speak->speakChinese()->setEnabled(true);
        m_speak->thirdCheck()->setEnabled(true);
    } else {
        m_speak->speakChinese()->setChecked(false);
        m_speak->speakChinese()->setEnabled(false);
        m_speak->thirdCheck()->setChecked(false);
        m_speak->thirdCheck()->setEnabled(false);
        const int mode = ini().readInteger(kSection, QStringLiteral("TXie_Learn_Mode"), 1);
        if (mode >= 1 && mode <= 3) {
            TXie_sRadioButton[mode - 1]->setChecked(true);
        } else {
            for (QRadioButton *r : TXie_sRadioButton) {
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(true);
            }
        }
    }
    sSpeedButton1->setChecked(view == Browse);
    sSpeedButton2->setChecked(view == Input);
    Timer1->start(200);
}

// ---- loading ------------------------------------------------------------

void SentenceReadingFrame::Timer1Timer()
{
    Timer1->stop();
    m_loading = true;
    ABSQuery_Temp->close();
    try {
        Database *sentences = Database::byName(QString::fromLatin1(DataFiles::SentenceData));
        if (!sentences) {
            m_loading = false;
            return;
        }
        m_total = LessonTextTable::load(*sentences, ItemKind::Sentence, m_names.lesson,
                                        m_speak->randomOrder()->isChecked(),
                                        LessonTextTable::Target::SentenceReading);
        LL_JSPanel->setText(QStringLiteral("1/") + QString::number(m_total));
        ABSQuery_Temp->clearSql();
        ABSQuery_Temp->addLine(QStringLiteral("select * from TextTemp"));
        ABSQuery_Temp->open();
        ABSQuery_Temp->first();
        m_grades.begin(DrillGrades::Drill::SentenceTyping, ItemKind::Sentence, m_names.book, m_names.lesson);
    } catch (const std::exception &e) {
        m_loading = false;
        showHint(QStringLiteral("无法读取课程「") + m_names.lesson + QStringLiteral("」：") + QString::fromUtf8(e.what()),
                 Dialogs::Icon::Error);
        return;
    }
    presentLoaded();
    m_loading = false;
}

void SentenceReadingFrame::presentLoaded()
{
    if (currentView() == Browse) {
        showBrowseSentence();
        sBitBtn2->hide();
        sBitBtn1->show();
        sBitBtn1->setEnabled(true);
        sBitBtn3->setEnabled(false);
        setBrowseButtons();
        DrillParts::focusDisplay(DBGridEh1);
        m_lastClickedRow = ABSQuery_Temp->isEmpty() ? 0 : ABSQuery_Temp->recNo();
        m_cycle->swallowNextEnd = false;
    } else {
        showInputSentence();
        Speak_Timer->start();
    }
}

void SentenceReadingFrame::afterScroll()
{
    Query &q = *ABSQuery_Temp;
    if (m_loading || !q.isActive() || q.state() != Dataset::State::Browse)
        return;
    if (currentView() == Browse) {
        showBrowseSentence();
        setBrowseButtons();
        if (!autoPlay())
            Speak_Timer->start(500);
    } else {
        if (m_requeuing)
            return;
        showInputSentence();
        Speak_Timer->start();
    }
}

void SentenceReadingFrame::showBrowseSentence()
{
    Query &q = *ABSQuery_Temp;
    LL_DispLabel->setText(q.text(QStringLiteral("JuZi")));
    LL_ChineseLabel->setText(q.text(QStringLiteral("JuYi")));
    LL_JSPanel->setText(position(q.isEmpty() ? 0 : q.recNo(), q.isActive() ? q.recordCount() : 0));
    DrillParts::mirrorToFullScreen(SelLessonLabel, LL_DispLabel, LL_ChineseLabel, *ABSQuery_Temp);
}

void SentenceReadingFrame::showInputSentence()
{
    Image2->clear();
    Image2->setProperty("picture", QString());
    sEdit1->clear();
    m_answerDiff->clearDiff();
    TXie_ChineseLabel->setText(ABSQuery_Temp->text(QStringLiteral("JuYi")));
    showProgress();
    applyDisplayMode();
    sEdit1->setFocus();
}

void SentenceReadingFrame::applyDisplayMode()
{
    const auto shown =
        SentenceInput::display(displayMode(), ABSQuery_Temp->text(QStringLiteral("JuZi")), sEdit1->text());
    TXie_DispLabel->setText(shown.sentence);
    TXie_DispLabel->setVisible(shown.sentenceVisible);
    TXie_ChineseLabel->setVisible(shown.translationVisible);
}

void SentenceReadingFrame::showTypedProgress()
{
    // "对位练习": the mask gives way to the characters typed right so far.
    if (displayMode() != SentenceInput::Align || currentView() != Input || !ABSQuery_Temp->isActive())
        return;
    TXie_DispLabel->setText(
        SentenceInput::display(SentenceInput::Align, ABSQuery_Temp->text(QStringLiteral("JuZi")), sEdit1->text())
            .sentence);
}

void SentenceReadingFrame::showProgress()
{
    const int rows = ABSQuery_Temp->isActive() ? ABSQuery_Temp->recordCount() : 0;
    TXie_JSLabel->setText(QStringLiteral("完成:") + QString::number(m_total - rows));
    TXie_RecCount_Label->setText(QStringLiteral("总共:") + QString::number(m_total));
}

// ---- browse view and the reading cycle ------------------------------------

bool SentenceReadingFrame::autoPlay() const
{
    return ModuleHost::instance() && ModuleHost::instance()->autoPlay();
}

void SentenceReadingFrame::setAutoPlay(bool on)
{
    if (ModuleHost *host = ModuleHost::instance())
        host->setAutoPlay(on);
}

void SentenceReadingFrame::setBrowseButtons()
{
    Query &q = *ABSQuery_Temp;
    if (autoPlay()) {
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(false);
        return;
    }
    const int row = q.isActive() && !q.isEmpty() ? q.recNo() : 0;
    sBitBtn4->setEnabled(row > 1);
    sBitBtn5->setEnabled(row >= 1 && row < q.recordCount());
}

void SentenceReadingFrame::fillCycleCounts()
{
    // The counts the spin boxes show: read with their defaults and held to
    // their range, so a missing or zero count never repeats a recording
    // without end.
    m_cycle->koreanCount = std::clamp(ini().readInteger(kSection, QStringLiteral("QwSpeakCiShu"), 3), 1, 99);
    m_cycle->chineseCount = std::clamp(ini().readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 0), 1, 99);
}

void SentenceReadingFrame::playClicked()
{
    // A replay still sounding is cut off; the end notice of that stop is not
    // a playback of the cycle.
    Speak_Timer->stop();
    if (AboutWindow *about = AboutWindow::instance()) {
        SoundPlay &player = *about->soundPlay();
        if (player.playerStatus(kLessonChannel) == SoundPlay::Playing) {
            m_cycle->swallowNextEnd = true;
            m_cycle->soundKind = AutoSpeakCycle::Korean;
            player.stopSound(kLessonChannel);
            player.closeSound(kLessonChannel);
        }
    }
    sBitBtn1->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(false);
    sPanel1->setEnabled(false);
    sBitBtn3->setEnabled(true);
    if (FullScreenWindow *fs = FullScreenWindow::existing())
        fs->setPlayingMenus(true);
    DrillParts::focusDisplay(DBGridEh1);
    fillCycleCounts();
    setAutoPlay(true);
    AutoSpeakTimer01->start();
}

void SentenceReadingFrame::stopClicked()
{
    sBitBtn1->setText(QStringLiteral("播放"));
    sBitBtn1->setEnabled(true);
    sBitBtn3->setEnabled(false);
    sPanel1->setEnabled(true);
    setAutoPlay(false);
    m_cycle->swallowNextEnd = false;
    setBrowseButtons();
    if (AboutWindow *about = AboutWindow::instance()) {
        about->soundPlay()->stopSound(kLessonChannel);
        about->soundPlay()->closeSound(kLessonChannel);
    }
    if (FullScreenWindow *fs = FullScreenWindow::existing())
        fs->setPlayingMenus(false);
    DrillParts::focusDisplay(DBGridEh1);
}

void SentenceReadingFrame::AutoSpeakTimer01Timer()
{
    AutoSpeakTimer01->stop();
    if (!autoPlay())
        return;
    m_cycle->soundKind = AutoSpeakCycle::Korean;
    playCurrent(0);
}

void SentenceReadingFrame::AutoSpeakTimer02Timer()
{
    AutoSpeakTimer02->stop();
    if (!autoPlay())
        return;
    m_cycle->soundKind = AutoSpeakCycle::Chinese;
    playCurrent(1);
}

void SentenceReadingFrame::AutoSpeakTimer03Timer()
{
    AutoSpeakTimer03->stop();
    if (!autoPlay())
        return;
    if (!DrillParts::nextOrLoop(*ABSQuery_Temp, kSection)) {
        stopClicked();
        return;
    }
    fillCycleCounts();
    AutoSpeakTimer01->start(1);
}

void SentenceReadingFrame::moveBy(int step)
{
    if (!ABSQuery_Temp->isActive())
        return;
    if (step < 0)
        ABSQuery_Temp->prior();
    else
        ABSQuery_Temp->next();
    DrillParts::focusDisplay(DBGridEh1);
}

void SentenceReadingFrame::gridClicked(int recNo)
{
    if (recNo == m_lastClickedRow)
        playCurrent(0);
    else
        m_lastClickedRow = recNo;
}

void SentenceReadingFrame::playCurrent(int kind)
{
    if (AboutWindow *about = AboutWindow::instance())
        PlayWordSound(*about->soundPlay(), *ABSQuery_Temp, kind, m_speak->thirdCheck()->isChecked(),
                      m_speak->speed()->value());
}

void SentenceReadingFrame::Speak_TimerTimer()
{
    Speak_Timer->stop();
    playCurrent(0);
}

// ---- input practice --------------------------------------------------------

void SentenceReadingFrame::judgeAnswer()
{
    Query &q = *ABSQuery_Temp;
    if (SentenceInput::trimmedAnswer(sEdit1->text()).isEmpty() || !q.isActive() || q.isEmpty())
        return;
    const bool right = SentenceInput::isRightAnswer(sEdit1->text(), q.text(QStringLiteral("JuZi")));
    m_verdict = right ? 1 : 0;
    // Typing a sentence that stays in sight is weaker proof than from memory.
    m_grades.setDrill(displayMode() == SentenceInput::Compare ? DrillGrades::Drill::SentenceCopying
                                                              : DrillGrades::Drill::SentenceTyping);
    m_grades.judged(q.text(QStringLiteral("JuZi")), q.text(QStringLiteral("JuYi")), right);
    Image2->setText(right ? QStringLiteral("✔") : QStringLiteral("✘"));
    Image2->setProperty("picture", right ? QStringLiteral("Image_OK") : QStringLiteral("Image_NO"));
    DrillParts::playFeedback(QStringLiteral("System"), right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"),
                             kEffectsChannel);
    TXie_DispLabel->show();
    TXie_ChineseLabel->show();
    if (right)
        m_answerDiff->clearDiff();
    else
        m_answerDiff->showDiff(SentenceInput::trimmedAnswer(sEdit1->text()), q.text(QStringLiteral("JuZi")));
    if (q.recordCount() < 2) {
        TXie_Timer->stop();
        TXie_JSLabel->setText(QStringLiteral("完成:") + QString::number(m_total));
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

void SentenceReadingFrame::TXie_TimerTimer()
{
    TXie_Timer->stop();
    if (!ABSQuery_Temp->isActive() || ABSQuery_Temp->isEmpty())
        return;
    try {
        if (m_verdict == 1)
            WordDrill::removeCurrent(*ABSQuery_Temp);
        else
            WordDrill::requeueCurrent(*ABSQuery_Temp, m_requeuing);
    } catch (const std::exception &e) {
        showHint(QStringLiteral("无法更新练习：") + QString::fromUtf8(e.what()), Dialogs::Icon::Error);
    }
}

// ---- hint, lesson choice, full screen ------------------------------------

void SentenceReadingFrame::Timer_HintTimer()
{
    Timer_Hint->stop();
    if (DrillParts::fullScreenShown())
        return;
    showLessonHint(SelLessonLabel);
}

std::optional<LessonClient::Slot> SentenceReadingFrame::lessonSlot(ItemKind kind) const
{
    if (kind != ItemKind::Sentence)
        return std::nullopt;
    return Slot{kSection, QString()};
}

LessonNames SentenceReadingFrame::currentLesson(ItemKind) const
{
    return m_names;
}

void SentenceReadingFrame::showChosenLesson(ItemKind, const LessonChoice &choice)
{
    DrillParts::takeChosenLesson(m_names, SelLessonLabel, choice);
}

void SentenceReadingFrame::stopForLessonChange(ItemKind)
{
    if (!autoPlay())
        return;
    if (FullScreenWindow *fs = FullScreenWindow::existing(); fs && fs->isVisible())
        fs->stopPlaying();
    else
        stopClicked();
}

void SentenceReadingFrame::loadChosenLesson(ItemKind)
{
    Timer1->start();
}

bool SentenceReadingFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonPress) {
        DrillParts::popUpLessonMenu(ItemKind::Sentence);
        return true;
    }
    if ((watched == LL_DispLabel || watched == LL_ChineseLabel || watched == LL_DispPanel
         || watched == LL_ChinesePanel)
        && event->type() == QEvent::MouseButtonDblClick) {
        FullScreenWindow::instance()->showFullScreen();
        return true;
    }
    return ModuleFrame::eventFilter(watched, event);
}

} // namespace vezi
