/*
 * Voice-repeat page: steps through a word or text lesson copied into a scratch query, shows each
 * item, plays its model sound and scores the user's recording against it. start() reads the saved
 * lessons and content kind, then the LessonLoadTimer runs loadLesson(), which fills m_drillQuery
 * through VoiceParts. Every later move of the query arrives in afterScroll(), which redraws the
 * item, drops the old recording and plays the new model. m_loading is set while the frame changes
 * its own controls or query, so that contentChosen(), afterScroll() and the settings panel ignore
 * what those changes trigger. When the recorder finalises a recording, scoreRecording() runs, but
 * only while this frame is visible.
 */
#include "VoiceRepeatFrame.h"

#include "data/MainDatabases.h"
#include "VoiceModuleParts.h"
#include "shell/LessonPickerLabel.h"
#include "shell/ModuleHost.h"
#include "shell/Services.h"
#include "media/Channel.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/db/Database.h"
#include "data/db/DbError.h"
#include "data/db/Query.h"
#include "shell/NamedWidgets.h"
#include "shell/BalloonHint.h"
#include "shell/Fonts.h"
#include "shell/DrillFrameParts.h"
#include "shell/LessonHint.h"
#include "shell/LessonLoadTimer.h"
#include "media/SoundRecorder.h"
#include "shell/PronunciationResultView.h"
#include "shell/RecordingPanel.h"
#include "shell/Skin.h"
#include "shell/SpeakSettingsPanel.h"
#include "shell/SpectrumView.h"
#include "SentenceSettings.h"
#include "media/PlayWordSound.h"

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
namespace Rows = VoiceRepeatSettings;

// The ini section for this module's lesson names, content kind and lesson slot.
const QString kSection = QStringLiteral("VoiceRepeat");
// Share of the item area's height given to the Korean and the Chinese panel.
constexpr double kTextPanelShare = 0.34;
} // namespace

VoiceRepeatFrame::VoiceRepeatFrame(Services &services, QWidget *parent)
    : ModuleFrame(services, parent)
{
    setObjectName(QStringLiteral("VoiceRepeatFrame"));
    // The query belongs to the frame and works on the scratch database, where
    // VoiceParts::loadLesson builds the lesson table.
    m_drillQuery = new Query(services.databases().scratchDatabase, this);
    m_drillQuery->setObjectName(QStringLiteral("ABSQuery_Temp"));
    buildUi();
    // Connected only after buildUi, because afterScroll writes to widgets that buildUi creates.
    connect(m_drillQuery, &Dataset::afterScroll, this, &VoiceRepeatFrame::afterScroll);
}

VoiceRepeatFrame::~VoiceRepeatFrame() = default;

void VoiceRepeatFrame::buildUi()
{
    auto *root = new QHBoxLayout(this);

    // The item area: Korean text, pronunciation, meaning, position and moves.
    m_itemArea = named(new QWidget(this), "sPanel_Item");
    // Resizes of the item area reach eventFilter, which recomputes the text panels' heights.
    m_itemArea->installEventFilter(this);
    auto *itemLayout = new QVBoxLayout(m_itemArea);
    m_koreanPanel = named(new QWidget(m_itemArea), "sPanel_Korean");
    auto *koreanLayout = new QVBoxLayout(m_koreanPanel);
    m_koreanLabel = widgets::label(m_koreanPanel, "FD_DispLabel", Fonts::koreanFont(26));
    m_romanLabel = widgets::label(m_koreanPanel, "FD_RomanLabel", Fonts::koreanFont(14));
    koreanLayout->addWidget(m_koreanLabel, 1);
    koreanLayout->addWidget(m_romanLabel);
    m_chinesePanel = named(new QWidget(m_itemArea), "sPanel_Chinese");
    auto *chineseLayout = new QVBoxLayout(m_chinesePanel);
    m_meaningLabel = widgets::label(m_chinesePanel, "FD_ChineseLabel", Fonts::chineseFont(16));
    chineseLayout->addWidget(m_meaningLabel);
    itemLayout->addWidget(m_koreanPanel);
    itemLayout->addWidget(m_chinesePanel);

    auto *moves = new QHBoxLayout;
    m_positionLabel = named(new QLabel(m_itemArea), "FD_JSPanel");
    m_previousButton = named(new QPushButton(QStringLiteral("<"), m_itemArea), "sSpeedButton3");
    m_nextButton = named(new QPushButton(QStringLiteral(">"), m_itemArea), "sSpeedButton4");
    m_playModelButton = named(new QPushButton(QStringLiteral("发 音"), m_itemArea), "sSpeedButton11");
    m_previousButton->setToolTip(QStringLiteral("上一个"));
    m_nextButton->setToolTip(QStringLiteral("下一个"));
    moves->addWidget(m_positionLabel);
    moves->addStretch();
    moves->addWidget(m_previousButton);
    moves->addWidget(m_nextButton);
    moves->addWidget(m_playModelButton);
    itemLayout->addLayout(moves);

    m_recording = new RecordingPanel(&services().recorder(), services().dialogs(), QStringLiteral("sSpeedButton1"),
                                     QStringLiteral("sSpeedButton2"), m_itemArea);
    // The score sits beside the recording controls, so the text panels keep their share.
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(m_recording, 1);
    itemLayout->addLayout(recordRow, 1);
    m_score = new PronunciationResultView(m_itemArea);
    // "对比" plays the item's sound (lesson channel) and then the recording
    // on the effects channel.
    m_score->setPlayback(&services().player(), LessonChannel, EffectsChannel, true);
    // Every finalisation of the recorder reaches this lambda. Only a Finalised result is scored,
    // and a hidden frame ignores the signal.
    connect(&services().recorder(), &SoundRecorder::recordingFinalizationDone, this, [this](int result) {
        if (result == SoundRecorder::Finalised && !isHidden())
            scoreRecording();
    });
    // The old score is cleared as soon as recording starts or stops, so it never stands beside a
    // newer recording.
    connect(m_recording, &RecordingPanel::aboutToToggleRecording, m_score, &PronunciationResultView::clear);
    recordRow->addWidget(m_score, 0, Qt::AlignTop);
    root->addWidget(m_itemArea, 1);

    // The settings panel.
    auto *side = named(new QFrame(this), "sPanel1");
    auto *sideLayout = new QVBoxLayout(side);
    m_wordsRadio = named(new QRadioButton(QStringLiteral("单词"), side), "sRadioButton1");
    m_sentencesRadio = named(new QRadioButton(QStringLiteral("课文"), side), "sRadioButton2");
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_wordsRadio);
    kinds->addWidget(m_sentencesRadio);
    sideLayout->addLayout(kinds);
    m_lessonLabel = named(new LessonPickerLabel(side), "SelLessonLabel");
    m_lessonLabel->setCursor(Qt::PointingHandCursor);
    // Clicks on the lesson label are handled in eventFilter and open the lesson menu.
    m_lessonLabel->installEventFilter(this);
    sideLayout->addWidget(m_lessonLabel);
    // Only the speed and the order act here; the counts, "汉语发音" and
    // "关闭声音" are shown disabled.
    // Only "随机顺序" can change here: the disabled controls store nothing.
    SpeakSettingsPanel::Options speakOptions;
    speakOptions.checks.randomOrder = Rows::RandomOrder;
    // The panel reads m_loading through this; it is true while start() or loadLesson() runs.
    speakOptions.loading = [this] { return m_loading; };
    m_speak = new SpeakSettingsPanel(services(), speakOptions, side);
    sideLayout->addWidget(m_speak);
    sideLayout->addStretch();
    root->addWidget(side);

    // loadLesson runs from this timer rather than straight from the change handlers below.
    m_lessonLoadTimer = new LessonLoadTimer(this, [this] { loadLesson(); }, 1);
    m_hintTimer = named(new QTimer(this), "Timer_Hint");
    m_hintTimer->setSingleShot(true);
    // The lesson hint appears two seconds after start(), unless cleanUp() stops the timer first.
    m_hintTimer->setInterval(2000);
    connect(m_hintTimer, &QTimer::timeout, this, &VoiceRepeatFrame::showPickerHint);

    connect(m_wordsRadio, &QRadioButton::clicked, this, [this] { contentChosen(0); });
    connect(m_sentencesRadio, &QRadioButton::clicked, this, [this] { contentChosen(1); });
    // Changing the order reloads the lesson, so that the new order takes effect.
    connect(m_speak, &SpeakSettingsPanel::randomOrderChanged, this, [this] { m_lessonLoadTimer->start(); });
    connect(m_playModelButton, &QPushButton::clicked, this, &VoiceRepeatFrame::playModel);
    connect(m_previousButton, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { moveBy(1); });
}

// ---- opening and closing ----------------------------------------------

void VoiceRepeatFrame::start()
{
    // m_loading stays true while the radios and the panel are set, so their signals store and load
    // nothing; the load begins only after it is cleared.
    m_loading = true;
    m_speak->showKoreanCaption();
    m_recording->prepare();
    applySkin(services().skin());

    IniFile &ini = services().settings();
    m_wordLesson = readLessonNames(ini, kSection, QStringLiteral("c"));
    m_textLesson = readLessonNames(ini, kSection, QStringLiteral("j"));
    // An unknown content kind learns words, so the ticked button, the label
    // and the loaded lesson always agree.
    m_defLearn = Rows::ContentKind.read(ini) == 1 ? 1 : 0;
    (m_defLearn == 0 ? m_wordsRadio : m_sentencesRadio)->setChecked(true);
    showLessonName();

    // The counts and both checks are disabled; only the speed and the random order act in this
    // module.
    m_speak->setCountsEnabled(false);
    m_speak->speakChinese()->setEnabled(false);
    m_speak->thirdCheck()->setEnabled(false);
    m_speak->randomOrder()->setChecked(Rows::RandomOrder.read(ini));
    m_speak->showSpeed();
    clearItem();

    m_loading = false;
    m_lessonLoadTimer->start();
    // The hint is scheduled only while the host's hint counter is above zero.
    if (services().host().hintCounter() > 0)
        m_hintTimer->start();
}

void VoiceRepeatFrame::cleanUp()
{
    // Both timers stop first, so neither a load nor a hint fires after the frame is closed.
    m_lessonLoadTimer->stop();
    m_hintTimer->stop();
    dropRecording();
    m_drillQuery->close();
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
    // "c" keys the word lesson and "j" the text lesson, the same prefixes start() reads.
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
    // Only a change of the text lesson stops and closes the lesson channel.
    if (kind == ItemKind::Sentence)
        stopLessonPlayer();
}

void VoiceRepeatFrame::loadChosenLesson(ItemKind)
{
    m_lessonLoadTimer->start();
}

void VoiceRepeatFrame::contentChosen(int defLearn)
{
    // Ignores clicks that arrive while start() or loadLesson() is running.
    if (m_loading)
        return;
    m_defLearn = defLearn;
    IniFile &ini = services().settings();
    Rows::ContentKind.write(ini, defLearn);
    const QString prefix = defLearn == 0 ? QStringLiteral("c") : QStringLiteral("j");
    // The chosen kind's names are read again from the ini file, so a lesson stored for that kind
    // since start() is picked up.
    names(contentKind()) = readLessonNames(ini, kSection, prefix);
    showLessonName();
    // Switching to words stops and closes the lesson channel.
    if (defLearn == 0)
        stopLessonPlayer();
    m_lessonLoadTimer->start();
}

void VoiceRepeatFrame::showLessonName()
{
    m_lessonLabel->setText(names(contentKind()).lesson);
}

// ---- loading and showing ---------------------------------------------------

void VoiceRepeatFrame::loadLesson()
{
    // Stopping the timer keeps a pending start from loading the same lesson a second time.
    m_lessonLoadTimer->stop();
    // While m_loading is set, the open() and first() inside VoiceParts::loadLesson do nothing in
    // afterScroll. The old item and recording are cleared, and the query is closed before its
    // table is rebuilt.
    m_loading = true;
    clearItem();
    dropRecording();
    m_drillQuery->close();
    const ItemKind kind = contentKind();
    const LessonNames lesson = names(kind);
    try {
        VoiceParts::loadLesson(services(), *m_drillQuery, kind, lesson,
                               m_speak->randomOrder()->isChecked());
    } catch (const DbError &e) {
        showHint(QStringLiteral("无法读取课程「") + lesson.lesson + QStringLiteral("」：") + e.message(),
                 Dialogs::Icon::Error);
    }
    showPosition();
    setMoveButtons();
    // afterScroll skips the scrolls made during loading, so the first item is shown and played
    // here, and only when the lesson has rows.
    if (m_drillQuery->isActive() && !m_drillQuery->isEmpty()) {
        showItem();
        playModel();
    }
    m_loading = false;
}

void VoiceRepeatFrame::clearItem()
{
    m_koreanLabel->clear();
    m_romanLabel->clear();
    m_meaningLabel->clear();
}

void VoiceRepeatFrame::showItem()
{
    VoiceParts::showItem(*m_drillQuery, contentKind(), m_koreanLabel, m_romanLabel, m_meaningLabel);
}

void VoiceRepeatFrame::showPosition()
{
    Query &q = *m_drillQuery;
    const bool rows = q.isActive() && !q.isEmpty();
    // On row 3 of 12 this reads "3/12"; a closed or empty query reads "0/0".
    m_positionLabel->setText(QString::number(rows ? q.recNo() : 0) + u'/' + QString::number(rows ? q.recordCount() : 0));
}

void VoiceRepeatFrame::setMoveButtons()
{
    Query &q = *m_drillQuery;
    // Row 1 of 12 enables only "next", row 12 only "previous", and row 0 (no rows) enables
    // neither.
    const int row = q.isActive() && !q.isEmpty() ? q.recNo() : 0;
    m_previousButton->setEnabled(row > 1);
    m_nextButton->setEnabled(row >= 1 && row < q.recordCount());
}

void VoiceRepeatFrame::afterScroll()
{
    Query &q = *m_drillQuery;
    // Reacts only to moves made in browse state, outside a load.
    if (m_loading || !q.isActive() || q.state() != Dataset::State::Browse)
        return;
    clearItem();
    dropRecording();
    // With no rows the labels stay cleared and nothing plays.
    if (q.isEmpty())
        return;
    showItem();
    showPosition();
    setMoveButtons();
    playModel();
}

void VoiceRepeatFrame::moveBy(int step)
{
    if (!m_drillQuery->isActive())
        return;
    // prior() and next() trigger afterScroll, which redraws and plays the item; setMoveButtons
    // runs here again after the move.
    if (step < 0)
        m_drillQuery->prior();
    else
        m_drillQuery->next();
    setMoveButtons();
}

void VoiceRepeatFrame::playModel()
{
    if (!m_drillQuery->isActive() || m_drillQuery->isEmpty())
        return;
    // The volume is always full here: this module has no mute switch.
    PlayWordSound(services().player(), *m_drillQuery, 0, false, m_speak->speed()->value());
}

void VoiceRepeatFrame::scoreRecording()
{
    if (!m_drillQuery->isActive() || m_drillQuery->isEmpty())
        return;
    // The model is the item's own sound. An item without sound clears the score instead of scoring
    // against nothing.
    const QByteArray model = itemSound(*m_drillQuery, 0);
    if (model.isEmpty()) {
        m_score->clear();
        return;
    }
    // Compares the model with the PCM of the recorder's last recording.
    m_score->scoreRecording(model, services().recorder().recordedPcm());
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
    SoundPlay &player = services().player();
    // The channel is stopped, then closed.
    player.stopSound(LessonChannel);
    player.closeSound(LessonChannel);
}

// ---- hint, label and layout ---------------------------------------------

void VoiceRepeatFrame::showPickerHint()
{
    // The timer is stopped as well, for when the hint is shown before the timer has fired.
    m_hintTimer->stop();
    showLessonHint(services().hint(), m_lessonLabel);
}

bool VoiceRepeatFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The release is consumed here, and the menu of the current content kind pops up at the
    // cursor's global position.
    if (watched == m_lessonLabel && event->type() == QEvent::MouseButtonRelease) {
        VoiceParts::popUpLessonMenu(services(), contentKind(),
                                    static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    // After the panels are resized, the event still passes on to the base filter.
    if (watched == m_itemArea && event->type() == QEvent::Resize)
        layoutItemArea();
    return ModuleFrame::eventFilter(watched, event);
}

void VoiceRepeatFrame::resizeEvent(QResizeEvent *event)
{
    // The balloon hint is hidden on every resize of the frame.
    services().hint().hideHint();
    ModuleFrame::resizeEvent(event);
}

void VoiceRepeatFrame::layoutItemArea()
{
    // Each text panel gets its share of the item area's height.  In a low
    // frame the shares give way first, so that the move buttons and the
    // recording panel below keep the height they need.
    auto *layout = static_cast<QBoxLayout *>(m_itemArea->layout());
    const QMargins margins = layout->contentsMargins();
    // Four items stand in the item layout (two panels, the move row, the record row), so there are
    // three spacings between them.
    int below = margins.top() + margins.bottom() + 3 * std::max(0, layout->spacing());
    // Items from index 2 on are the move row and the record row, whose minimum heights are
    // reserved first.
    for (int i = 2; i < layout->count(); ++i)
        below += layout->itemAt(i)->minimumSize().height();
    // Half of what is left over goes to each of the two text panels.
    const int room = (m_itemArea->height() - below) / 2;
    const int least = std::max(m_koreanPanel->layout()->minimumSize().height(),
                               m_chinesePanel->layout()->minimumSize().height());
    // With a height of 600 and 300 below, room is 150 and the share target lround(600 × 0.34) =
    // 204 yields to 150. With a height of 400, room is 50, and the panels' own minimum, say 80,
    // wins.
    const int share = std::max(least, std::min(int(std::lround(m_itemArea->height() * kTextPanelShare)), room));
    m_koreanPanel->setFixedHeight(share);
    m_chinesePanel->setFixedHeight(share);
}

} // namespace vezi
