/*
 * Builds and runs the follow-read page, which moves through the drill query itself with its own
 * step buttons and arrow keys. present() walks the whole drill once to collect the words into
 * m_neighbours. showWord() then indexes that list with the 1-based record number to fill the
 * previous and next labels. A RecordingPanel drives the shared recorder. When that recorder
 * reports a finalised recording, scoreRecording() compares it with the word's sound through
 * PronunciationResultView. The module calls prepare() at start, leaveWord() and showWord() around
 * each change of word, and cleanUp() on close.
 */
#include "FollowReadPage.h"

#include "HanjaLine.h"
#include "WordPagePanels.h"
#include "WordSettings.h"
#include "data/WordDrillStore.h"
#include "data/db/Query.h"
#include "media/Channel.h"
#include "media/PlayWordSound.h"
#include "media/SoundRecorder.h"
#include "shell/NamedWidgets.h"
#include "shell/PronunciationResultView.h"
#include "shell/RecordingPanel.h"
#include "shell/Services.h"
#include "shell/Skin.h"
#include "shell/SpectrumView.h"
#include "shell/Fonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace vezi {

namespace {

using namespace widgets;
namespace Rows = WordMemorisationSettings;

} // namespace

FollowReadPage::FollowReadPage(Services &services, Query &drill, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_drill(drill)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("sTabSheet2"));
    auto *layout = new QVBoxLayout(this);
    m_wordLabel = label(this, "GD_DispLabel", Fonts::koreanFont(28));
    m_romanLabel = label(this, "GD_RomanLabel", Fonts::koreanFont(14));
    m_meaningLabel = label(this, "GD_ChineseLabel", Fonts::chineseFont(16));
    m_hanjaLine = new HanjaLine(m_meaningLabel, services.settings(), QStringLiteral("GD_HanZiLabel"), this);
    m_previousWordLabel = label(this, "GD_YiXueLabel", Fonts::koreanFont(12));
    m_nextWordLabel = label(this, "GD_WeiXueLabel", Fonts::koreanFont(12));
    m_positionLabel = label(this, "GD_JSLabel");
    m_followedMark = label(this, "Image1");
    m_followedMark->setText(QStringLiteral("✔"));
    m_followedMark->hide();
    // The place in the lesson and the "followed" mark keep their width
    // whatever they show, so the buttons beside them never move under the
    // learner's pointer.
    m_positionLabel->setWordWrap(false);
    // The width fits a place and a total of up to five digits each, such as "12345/12345", plus an
    // 8-pixel margin.
    m_positionLabel->setFixedWidth(m_positionLabel->fontMetrics().horizontalAdvance(QStringLiteral("00000/00000")) + 8);
    m_followedMark->setFixedWidth(m_followedMark->fontMetrics().horizontalAdvance(QStringLiteral("✔")) + 8);
    {
        // Keeping the size while hidden stops the buttons from shifting each time the mark appears
        // or disappears.
        QSizePolicy keepPlace = m_followedMark->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        m_followedMark->setSizePolicy(keepPlace);
    }
    // The word sits between its neighbours and takes all the spare width.
    auto *neighbours = new QHBoxLayout;
    neighbours->addWidget(m_previousWordLabel);
    neighbours->addWidget(m_wordLabel, 1);
    neighbours->addWidget(m_nextWordLabel);
    layout->addWidget(WordPagePanels::panelOf(this, {m_romanLabel}, neighbours), WordPagePanels::PanelShare);
    layout->addWidget(WordPagePanels::panelOf(this, {m_meaningLabel, m_hanjaLine}), WordPagePanels::PanelShare);
    auto *rest = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    m_previousButton = button(this, "sSpeedButton15", QStringLiteral("<"));
    m_nextButton = button(this, "sSpeedButton16", QStringLiteral(">"));
    m_markFollowedButton = button(this, "sSpeedButton17", QStringLiteral("✔"));
    m_speakButton = button(this, "sSpeedButton18", QStringLiteral("发 音"));
    m_previousButton->setToolTip(QStringLiteral("上一个"));
    m_nextButton->setToolTip(QStringLiteral("下一个"));
    m_markFollowedButton->setToolTip(QStringLiteral("标记，已跟读"));
    // The casts give the initializer list a single element type, QWidget *.
    for (QWidget *w : {static_cast<QWidget *>(m_positionLabel), static_cast<QWidget *>(m_followedMark),
                       static_cast<QWidget *>(m_previousButton), static_cast<QWidget *>(m_nextButton),
                       static_cast<QWidget *>(m_markFollowedButton), static_cast<QWidget *>(m_speakButton)})
        buttons->addWidget(w);
    rest->addLayout(buttons);
    m_recording = new RecordingPanel(&services.recorder(), services.dialogs(), QStringLiteral("sSpeedButton13"),
                                     QStringLiteral("sSpeedButton14"), this);
    // The score of the last recording sits beside the recording controls.
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(m_recording, 1);
    m_score = new PronunciationResultView(this);
    recordRow->addWidget(m_score, 0, Qt::AlignTop);
    rest->addLayout(recordRow);
    layout->addLayout(rest, WordPagePanels::RestShare);
    // "对比" plays the word on the lesson channel, then the recording on the
    // effects channel.
    m_score->setPlayback(&services.player(), LessonChannel, EffectsChannel, true);
    // Only a recording made on this page, while it is the one shown, is scored.
    connect(&services.recorder(), &SoundRecorder::recordingFinalizationDone, this, [this](int result) {
        if (result == SoundRecorder::Finalised && !isHidden() && m_recording->isVisibleTo(this))
            scoreRecording();
    });
    // The score is cleared before each start or stop of recording, so an old score never stands
    // beside a new recording.
    connect(m_recording, &RecordingPanel::aboutToToggleRecording, m_score, &PronunciationResultView::clear);
    connect(m_previousButton, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(m_speakButton, &QPushButton::clicked, this, [this] { m_hooks.speakWord(); });
    connect(m_markFollowedButton, &QPushButton::clicked, this, &FollowReadPage::markFollowed);
}

void FollowReadPage::prepare()
{
    m_recording->prepare();
}

void FollowReadPage::cleanUp()
{
    // Dropping the neighbours means a later lesson cannot show this lesson's words.
    m_neighbours.clear();
    m_recording->discard();
    m_score->clear();
}

void FollowReadPage::applySkin(const SkinManager &skin)
{
    const SkinColors &c = skin.colors();
    m_recording->spectrum()->setColors(c.window, c.border, c.shadow);
    m_recording->spectrum()->showSpectrum(true);
    m_recording->spectrum()->refreshSpectrum();
}

void FollowReadPage::hideSpectrum()
{
    m_recording->spectrum()->showSpectrum(false);
}

void FollowReadPage::present()
{
    Query &q = m_drill;
    m_neighbours.clear();
    // The current record number is saved before the scan moves the query to every row.
    const int keep = q.recNo();
    q.disableControls();
    // Rows whose word is null are not added to the neighbours list.
    for (q.first(); !q.eof(); q.next())
        if (!q.isNull(QStringLiteral("DanCi")))
            m_neighbours << q.text(QStringLiteral("DanCi"));
    q.first();
    // The saved place is restored from the first row. For example, keep = 4 gives first() and then
    // moveBy(3), back on row 4. A keep of 0 or 1 stays on the first row.
    if (keep > 1)
        q.moveBy(keep - 1);
    q.enableControls();
    showWord();
}

void FollowReadPage::leaveWord()
{
    clearWord();
    m_recording->discard();
    m_score->clear();
}

void FollowReadPage::clearWord()
{
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel, m_previousWordLabel, m_nextWordLabel})
        l->clear();
    m_hanjaLine->clear();
}

void FollowReadPage::showWord()
{
    Query &q = m_drill;
    clearWord();
    // An empty drill gives row 0. The place then reads "0/N", and the method returns before any
    // word text is set.
    const int row = q.isEmpty() ? 0 : q.recNo();
    m_positionLabel->setText(position(row, m_hooks.lessonTotal()));
    if (q.isEmpty()) {
        m_followedMark->hide();
        return;
    }
    m_wordLabel->setText(q.text(QStringLiteral("DanCi")));
    m_romanLabel->setText(q.text(QStringLiteral("YinBiao")));
    m_meaningLabel->setText(WordDrill::meaningText(q));
    m_hanjaLine->showFor(q);
    // "1" in GD_Flag is what markFollowed() writes, so the mark survives moving away from the word
    // and back.
    m_followedMark->setVisible(q.text(QStringLiteral("GD_Flag")) == QStringLiteral("1"));
    if (Rows::ShowNeighbours.read(m_services.settings())) {
        // The row is 1-based and the list is 0-based. For row 3, the previous word is
        // m_neighbours[1] and the next is m_neighbours[3]. At either end of the lesson, the bounds
        // checks leave that label blank.
        if (row >= 2 && row - 2 < m_neighbours.size())
            m_previousWordLabel->setText(m_neighbours[row - 2]);
        if (row < m_neighbours.size())
            m_nextWordLabel->setText(m_neighbours[row]);
    }
    // "<" is enabled only past the first record, and ">" only before the last.
    m_previousButton->setEnabled(row > 1);
    m_nextButton->setEnabled(row < q.recordCount());
}

bool FollowReadPage::handleKey(QKeyEvent *event)
{
    // Each handled key returns true, even when its button is disabled or automatic speaking is
    // running, so the key does not travel on to other handlers.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!m_hooks.autoPlaying())
            m_speakButton->click();
        return true;
    case Qt::Key_Left:
        if (m_previousButton->isEnabled())
            m_previousButton->click();
        return true;
    case Qt::Key_Right:
        if (m_nextButton->isEnabled())
            m_nextButton->click();
        return true;
    default:
        return false;
    }
}

void FollowReadPage::moveBy(int step)
{
    // The result of the step is not used here. The module reacts to the change of current word
    // through leaveWord() and showWord().
    WordPageDrill::step(m_drill, step);
}

void FollowReadPage::markFollowed()
{
    if (!WordPageDrill::hasWord(m_drill))
        return;
    // The flag is written into the current drill row and posted, and the mark is shown at once
    // without waiting for showWord().
    m_drill.edit();
    m_drill.setValue(QStringLiteral("GD_Flag"), QStringLiteral("1"));
    m_drill.post();
    m_followedMark->show();
}

void FollowReadPage::scoreRecording()
{
    if (!WordPageDrill::hasWord(m_drill))
        return;
    const QByteArray model = itemSound(m_drill, 0);
    // With no model sound for the word, any old score is cleared instead of scoring against
    // nothing.
    if (model.isEmpty()) {
        m_score->clear();
        return;
    }
    m_score->scoreRecording(model, m_services.recorder().recordedPcm());
}

} // namespace vezi
