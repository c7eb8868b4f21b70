#include "VoiceRepeatFrame.h"

#include "ui/LessonPickerLabel.h"
#include "LessonTextTable.h"
#include "app/LessonMenus.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "lessondata/SelectBook.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/DbError.h"
#include "lessondata/db/Query.h"
#include "ui/NamedWidgets.h"
#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "ui/DrillFrameParts.h"
#include "ui/LessonHint.h"
#include "ui/LessonLoadTimer.h"
#include "ui/LessonPopupMenu.h"
#include "audio/SoundRecorder.h"
#include "ui/PronunciationResultView.h"
#include "ui/RecordingPanel.h"
#include "ui/Skin.h"
#include "ui/SpeakSettingsPanel.h"
#include "ui/SpectrumView.h"
#include "words/PlayWordSound.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vezi {


namespace {

using namespace widgets;

const QString kSection = QStringLiteral("VoiceRepeat");
constexpr int kLessonChannel = 3;
// Share of the item area's height given to the Korean and the Chinese panel.
constexpr double kTextPanelShare = 0.34;

IniFile &ini()
{
    return IniFile::shared();
}

QLabel *itemLabel(QWidget *parent, const char *name, const QFont &font)
{
    auto *l = named(new QLabel(parent), name);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}
} // namespace

VoiceRepeatFrame::VoiceRepeatFrame(QWidget *owner)
    : ModuleFrame(owner)
{
    setObjectName(QStringLiteral("VoiceRepeatFrame"));
    ABSQuery_Temp = new Query(Database::memory(), this);
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    buildUi();
    connect(ABSQuery_Temp, &Dataset::afterScroll, this, &VoiceRepeatFrame::afterScroll);
}

VoiceRepeatFrame::~VoiceRepeatFrame() = default;

void VoiceRepeatFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    // The item area: Korean text, pronunciation, meaning, position and moves.
    m_itemArea = named(new QWidget(this), "sPanel_Item");
    m_itemArea->installEventFilter(this);
    auto *itemLayout = new QVBoxLayout(m_itemArea);
    m_koreanPanel = named(new QWidget(m_itemArea), "sPanel_Korean");
    auto *koreanLayout = new QVBoxLayout(m_koreanPanel);
    FD_DispLabel = itemLabel(m_koreanPanel, "FD_DispLabel", Fonts::koreanFont(26));
    FD_RomanLabel = itemLabel(m_koreanPanel, "FD_RomanLabel", Fonts::koreanFont(14));
    koreanLayout->addWidget(FD_DispLabel, 1);
    koreanLayout->addWidget(FD_RomanLabel);
    m_chinesePanel = named(new QWidget(m_itemArea), "sPanel_Chinese");
    auto *chineseLayout = new QVBoxLayout(m_chinesePanel);
    FD_ChineseLabel = itemLabel(m_chinesePanel, "FD_ChineseLabel", Fonts::chineseFont(16));
    chineseLayout->addWidget(FD_ChineseLabel);
    itemLayout->addWidget(m_koreanPanel);
    itemLayout->addWidget(m_chinesePanel);

    auto *moves = new QHBoxLayout;
    FD_JSPanel = named(new QLabel(m_itemArea), "FD_JSPanel");
    sSpeedButton3 = named(new QPushButton(QStringLiteral("<"), m_itemArea), "sSpeedButton3");
    sSpeedButton4 = named(new QPushButton(QStringLiteral(">"), m_itemArea), "sSpeedButton4");
    sSpeedButton11 = named(new QPushButton(QStringLiteral("发 音"), m_itemArea), "sSpeedButton11");
    sSpeedButton3->setToolTip(QStringLiteral("上一个"));
    sSpeedButton4->setToolTip(QStringLiteral("下一个"));
    moves->addWidget(FD_JSPanel);
    moves->addStretch();
    moves->addWidget(sSpeedButton3);
    moves->addWidget(sSpeedButton4);
    moves->addWidget(sSpeedButton11);
    itemLayout->addLayout(moves);

    AboutWindow *about = AboutWindow::instance();
    m_recording = new RecordingPanel(about ? about->soundRecorder() : nullptr, QStringLiteral("sSpeedButton1"),
                                     QStringLiteral("sSpeedButton2"), m_itemArea);
    // The score sits beside the recording controls, so the text panels keep their share.
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(m_recording, 1);
    itemLayout->addLayout(recordRow, 1);
    m_score = new PronunciationResultView(m_itemArea);
    if (about) {
        // "对比" plays the item's sound (lesson channel) and then the recording
        // on the effects channel.
        m_score->setPlayback(about->soundPlay(), kLessonChannel, 2, true);
        connect(about->soundRecorder(), &SoundRecorder::recordingFinalizationDone, this, [this](int result) {
            if (result == SoundRecorder::Finalised && !isHidden())
                scoreRecording();
        });
    }
    connect(m_recording, &RecordingPanel::aboutToToggleRecording, m_score, &PronunciationResultView::clear);
    recordRow->addWidget(m_score, 0, Qt::AlignTop);
    root->addWidget(m_itemArea, 1);

    // The settings panel.
    auto *side = named(new QFrame(this), "sPanel1");
    auto *sideLayout = new QVBoxLayout(side);
    sRadioButton1 = named(new QRadioButton(QStringLiteral("单词"), side), "sRadioButton1");
    sRadioButton2 = named(new QRadioButton(QStringLiteral("课文"), side), "sRadioButton2");
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(sRadioButton1);
    kinds->addWidget(sRadioButton2);
    sideLayout->addLayout(kinds);
    SelLessonLabel = named(new LessonPickerLabel(side), "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->installEventFilter(this);
    sideLayout->addWidget(SelLessonLabel);
    // Only the speed and the order act here; the counts, "汉语发音" and
    // "关闭声音" are shown disabled.
    SpeakSettingsPanel::Options speakOptions;
    speakOptions.section = kSection;
    speakOptions.loading = [this] { return m_loading; };
    m_speak = new SpeakSettingsPanel(speakOptions, side);
    sideLayout->addWidget(m_speak);
    sideLayout->addStretch();
    root->addWidget(side);

    Timer1 = new LessonLoadTimer(this, [this] { Timer1Timer(); }, 1);
    Timer_Hint = named(new QTimer(this), "Timer_Hint");
    Timer_Hint->setSingleShot(true);
    Timer_Hint->setInterval(2000);
    connect(Timer_Hint, &QTimer::timeout, this, &VoiceRepeatFrame::Timer_HintTimer);

    connect(sRadioButton1, &QRadioButton::clicked, this, [this] { contentChosen(0); });
    connect(sRadioButton2, &QRadioButton::clicked, this, [this] { contentChosen(1); });
    connect(m_speak, &SpeakSettingsPanel::randomOrderChanged, this, [this] { Timer1->start(); });
    connect(sSpeedButton11, &QPushButton::clicked, this, &VoiceRepeatFrame::playModel);
    connect(sSpeedButton3, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(sSpeedButton4, &QPushButton::clicked, this, [this] { moveBy(1); });
}

// ---- opening and closing ----------------------------------------------

void VoiceRepeatFrame::start()
{
    m_loading = true;
    m_speak->showKoreanCaption();
    m_recording->prepare();
    if (AboutWindow *about = AboutWindow::instance())
        if (SkinManager *skin = about->skinManager())
            applySkin(*skin);

    m_wordLesson = readLessonNames(ini(), kSection, QStringLiteral("c"));
    m_textLesson = readLessonNames(ini(), kSection, QStringLiteral("j"));
    // An unknown content kind learns words, so the ticked button, the label
    // and the loaded lesson always agree.
    m_defLearn = ini().readInteger(kSection, QStringLiteral("DefLearn"), 0) == 1 ? 1 : 0;
    (m_defLearn == 0 ? sRadioButton1 : sRadioButton2)->setChecked(true);
    showLessonName();

    m_speak->setCountsEnabled(false);
    m_speak->speakChinese()->setEnabled(false);
    m_speak->thirdCheck()->setEnabled(false);
    m_speak->randomOrder()->setChecked(ini().readBool(kSection, QStringLiteral("RandomOrder"), true));
    m_speak->showSpeed();
    clearItem();

    m_loading = false;
    Timer1->start();
    if (ModuleHost *host = ModuleHost::instance(); host && host->hintCounter() > 0)
        Timer_Hint->start();
}

void VoiceRepeatFrame::cleanUp()
{
    Timer1->stop();
    Timer_Hint->stop();
    dropRecording();
    ABSQuery_Temp->close();
    stopLessonPlayer();
}

void VoiceRepeatFrame::applySkin(const SkinManager &skin)
{
    const SkinColors &c = skin.colors();
    m_recording->spectrum()->setColors(c.window, c.border, c.shadow);
    m_recording->spectrum()->showSpectrum(true);
    m_recording->spectrum()->refreshSpectrum();
}

// ---- lesson choice ------------------------------------------------------

std::optional<LessonClient::Slot> VoiceRepeatFrame::lessonSlot(ItemKind kind) const
{
    return Slot{kSection, kind == ItemKind::Word ? QStringLiteral("c") : QStringLiteral("j")};
}

LessonNames VoiceRepeatFrame::currentLesson(ItemKind kind) const
{
    return kind == ItemKind::Word ? m_wordLesson : m_textLesson;
}

void VoiceRepeatFrame::showChosenLesson(ItemKind kind, const LessonChoice &choice)
{
    names(kind) = DrillParts::chosenNames(choice);
    showLessonName();
}

void VoiceRepeatFrame::stopForLessonChange(ItemKind kind)
{
    if (kind == ItemKind::Sentence)
        stopLessonPlayer();
}

void VoiceRepeatFrame::loadChosenLesson(ItemKind)
{
    Timer1->start();
}

void VoiceRepeatFrame::contentChosen(int defLearn)
{
    if (m_loading)
        return;
    m_defLearn = defLearn;
    ini().writeInteger(kSection, QStringLiteral("DefLearn"), defLearn);
    const QString prefix = defLearn == 0 ? QStringLiteral("c") : QStringLiteral("j");
    names(contentKind()) = readLessonNames(ini(), kSection, prefix);
    showLessonName();
    if (defLearn == 0)
        stopLessonPlayer();
    Timer1->start();
}

void VoiceRepeatFrame::showLessonName()
{
    SelLessonLabel->setText(names(contentKind()).lesson);
}

// ---- loading and showing ---------------------------------------------------

void VoiceRepeatFrame::Timer1Timer()
{
    Timer1->stop();
    m_loading = true;
    clearItem();
    dropRecording();
    ABSQuery_Temp->close();
    const ItemKind kind = contentKind();
    const LessonNames lesson = names(kind);
    try {
        Database *book = Database::byName(itemDatabaseName(kind));
        if (book && selectBook(kind, lesson.book)) {
            LessonTextTable::load(*book, kind, lesson.lesson, m_speak->randomOrder()->isChecked());
            ABSQuery_Temp->clearSql();
            ABSQuery_Temp->addLine(QStringLiteral("select * from WordTextTemp"));
            ABSQuery_Temp->open();
            ABSQuery_Temp->first();
        }
    } catch (const DbError &e) {
        showHint(QStringLiteral("无法读取课程「") + lesson.lesson + QStringLiteral("」：") + e.message(),
                 Dialogs::Icon::Error);
    }
    showPosition();
    setMoveButtons();
    if (ABSQuery_Temp->isActive() && !ABSQuery_Temp->isEmpty()) {
        showItem();
        playModel();
    }
    m_loading = false;
}

void VoiceRepeatFrame::clearItem()
{
    FD_DispLabel->clear();
    FD_RomanLabel->clear();
    FD_ChineseLabel->clear();
}

void VoiceRepeatFrame::showItem()
{
    Query &q = *ABSQuery_Temp;
    if (contentKind() == ItemKind::Word) {
        FD_DispLabel->setText(q.text(QStringLiteral("DanCi")));
        FD_RomanLabel->setText(q.text(QStringLiteral("YinBiao")));
        const QString meaning = q.text(QStringLiteral("CiYi"));
        FD_ChineseLabel->setText(q.isNull(QStringLiteral("CiXing"))
                                     ? meaning
                                     : u'[' + q.text(QStringLiteral("CiXing")) + QStringLiteral("] ") + meaning);
    } else {
        FD_DispLabel->setText(q.text(QStringLiteral("JuZi")));
        FD_ChineseLabel->setText(q.text(QStringLiteral("JuYi")));
    }
}

void VoiceRepeatFrame::showPosition()
{
    Query &q = *ABSQuery_Temp;
    const bool rows = q.isActive() && !q.isEmpty();
    FD_JSPanel->setText(QString::number(rows ? q.recNo() : 0) + u'/' + QString::number(rows ? q.recordCount() : 0));
}

void VoiceRepeatFrame::setMoveButtons()
{
    Query &q = *ABSQuery_Temp;
    const int row = q.isActive() && !q.isEmpty() ? q.recNo() : 0;
    sSpeedButton3->setEnabled(row > 1);
    sSpeedButton4->setEnabled(row >= 1 && row < q.recordCount());
}

void VoiceRepeatFrame::afterScroll()
{
    Query &q = *ABSQuery_Temp;
    if (m_loading || !q.isActive() || q.state() != Dataset::State::Browse)
        return;
    clearItem();
    dropRecording();
    if (q.isEmpty())
        return;
    showItem();
    showPosition();
    setMoveButtons();
    playModel();
}

void VoiceRepeatFrame::moveBy(int step)
{
    if (!ABSQuery_Temp->isActive())
        return;
    if (step < 0)
        ABSQuery_Temp->prior();
    else
        ABSQuery_Temp->next();
    setMoveButtons();
}

void VoiceRepeatFrame::playModel()
{
    AboutWindow *about = AboutWindow::instance();
    if (!about || !ABSQuery_Temp->isActive() || ABSQuery_Temp->isEmpty())
        return;
    // The volume is always full here: this module has no mute switch.
    PlayWordSound(*about->soundPlay(), *ABSQuery_Temp, 0, false, m_speak->speed()->value());
}

void VoiceRepeatFrame::scoreRecording()
{
    AboutWindow *about = AboutWindow::instance();
    if (!about || !ABSQuery_Temp->isActive() || ABSQuery_Temp->isEmpty())
        return;
    const QByteArray model = itemSound(*ABSQuery_Temp, 0);
    if (model.isEmpty()) {
        m_score->clear();
        return;
    }
    m_score->scoreRecording(model, about->soundRecorder()->recordedPcm());
}

void VoiceRepeatFrame::dropRecording()
{
    m_score->clear();
    // A recording still running belongs to the item left behind as well:
    // it is dropped and the button offers a new recording.
    m_recording->discard();
    m_recording->recordButton()->setText(RecordingPanel::recordCaption());
}

void VoiceRepeatFrame::stopLessonPlayer()
{
    if (AboutWindow *about = AboutWindow::instance()) {
        about->soundPlay()->stopSound(kLessonChannel);
        about->soundPlay()->closeSound(kLessonChannel);
    }
}

// ---- hint, label and layout ---------------------------------------------

void VoiceRepeatFrame::Timer_HintTimer()
{
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

bool VoiceRepeatFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease) {
        BalloonHint::shared()->hideHint();
        MainWindow *main = MainWindow::instance();
        if (main && main->lessonMenus())
            if (LessonPopupMenu *menu = main->lessonMenus()->menu(contentKind()))
                menu->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    if (watched == m_itemArea && event->type() == QEvent::Resize)
        layoutItemArea();
    return ModuleFrame::eventFilter(watched, event);
}

void VoiceRepeatFrame::resizeEvent(QResizeEvent *event)
{
    BalloonHint::shared()->hideHint();
    ModuleFrame::resizeEvent(event);
}

void VoiceRepeatFrame::layoutItemArea()
{
    // Each text panel gets its share of the item area's height.  In a low
    // frame the shares give way first, so that the move buttons and the
    // recording panel below keep the height they need.
    auto *layout = static_cast<QBoxLayout *>(m_itemArea->layout());
    const QMargins margins = layout->contentsMargins();
    int below = margins.top() + margins.bottom() + 3 * std::max(0, layout->spacing());
    for (int i = 2; i < layout->count(); ++i)
        below += layout->itemAt(i)->minimumSize().height();
    const int room = (m_itemArea->height() - below) / 2;
    const int least = std::max(m_koreanPanel->layout()->minimumSize().height(),
                               m_chinesePanel->layout()->minimumSize().height());
    const int share = std::max(least, std::min(int(std::lround(m_itemArea->height() * kTextPanelShare)), room));
    m_koreanPanel->setFixedHeight(share);
    m_chinesePanel->setFixedHeight(share);
}

} // namespace vezi
