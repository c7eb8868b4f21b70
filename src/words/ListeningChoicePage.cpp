/*
 * Builds the listening-choice page and runs its questions on four timers. begin() starts the ask
 * timer. askQuestion() draws a ReviewDrill question from the full and remaining row lists, fills
 * the four options and plays the asked word. answerOption() scores a pick, updates the counters
 * and starts the show-right timer, then either the next-question timer or, after the last row, the
 * lesson-done timer. The drill table's current row is shared state that every option lookup moves,
 * and m_answerOpen lets only the first pick of each question count.
 */
#include "ListeningChoicePage.h"

#include "WordSettings.h"
#include "core/Dialogs.h"
#include "data/db/Query.h"
#include "shell/DrillFrameParts.h"
#include "shell/Fonts.h"
#include "shell/NamedWidgets.h"
#include "shell/Services.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace vezi {

namespace {

using namespace widgets;

// Caption prefixes of the done and total counters; begin(), reset() and answerOption() set them
// alone or with a number appended.
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

// The meaning as the prompt and the options show it.
QString choiceMeaning(const Dataset &q)
{
    const QString pos = q.text(QStringLiteral("CiXing"));
    const QString meaning = q.text(QStringLiteral("CiYi"));
    // With a part of speech the meaning gets it in brackets, e.g. CiXing "n" and CiYi "x" give
    // "[n] x"; an empty part of speech gives the bare meaning.
    return pos.isEmpty() ? meaning : QStringLiteral("[") + pos + QStringLiteral("] ") + meaning;
}

} // namespace

ListeningChoicePage::ListeningChoicePage(Services &services, Query &drill, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_drill(drill)
    , m_hooks(std::move(hooks))
    , m_rng(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("sTabSheet2"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    m_promptPanel = named(new QFrame(this), QStringLiteral("sPanel_DispTS"));
    auto *promptLayout = new QHBoxLayout(m_promptPanel);
    m_promptCaption = new QLabel(QStringLiteral("单词:"), m_promptPanel);
    m_promptLabel = label(m_promptPanel, QStringLiteral("sLabel_TS"));
    promptLayout->addWidget(m_promptCaption);
    promptLayout->addWidget(m_promptLabel, 1);
    layout->addWidget(m_promptPanel);

    const QString letters = QStringLiteral("ABCD");
    // One row per letter A to D; each lambda captures its own index, so button i always answers
    // option i.
    for (int i = 0; i < 4; ++i) {
        const QString letter = letters.mid(i, 1);
        const auto at = size_t(i);
        m_optionPanels[at] = named(new QFrame(this), QStringLiteral("sPanel_") + letter);
        auto *row = new QHBoxLayout(m_optionPanels[at]);
        m_optionButtons[at] = button(m_optionPanels[at], QStringLiteral("sSpeedButton_") + letter, letter + QStringLiteral("."));
        m_optionLabels[at] = label(m_optionPanels[at], QStringLiteral("sLabel_") + letter);
        m_optionLabels[at]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_optionPictures[at] = label(m_optionPanels[at], QStringLiteral("Image_") + letter);
        m_optionPictures[at]->setFixedWidth(32);
        row->addWidget(m_optionButtons[at], 0, Qt::AlignVCenter);
        row->addWidget(m_optionLabels[at], 1);
        row->addWidget(m_optionPictures[at]);
        layout->addWidget(m_optionPanels[at]);
        connect(m_optionButtons[at], &QPushButton::clicked, this, [this, i] { answerOption(i); });
    }
    // The stretch keeps the option rows together at the top and the bottom bar at the foot when
    // the rows have less height than the page.
    layout->addStretch();

    m_bottom = new QWidget(this);
    auto *bottom = new QHBoxLayout(m_bottom);
    m_chooseMeaningRadio = named(new QRadioButton(QStringLiteral("选择词意"), m_bottom), QStringLiteral("sRadioButton1"));
    m_chooseWordRadio = named(new QRadioButton(QStringLiteral("选择单词"), m_bottom), QStringLiteral("sRadioButton2"));
    m_chooseMeaningRadio->setChecked(true);
    m_showPromptCheck = named(new QCheckBox(QStringLiteral("提示内容"), m_bottom), QStringLiteral("sCheckBox3"));
    m_showPromptCheck->setChecked(true);
    bottom->addWidget(m_chooseMeaningRadio);
    bottom->addWidget(m_chooseWordRadio);
    bottom->addWidget(m_showPromptCheck);
    bottom->addWidget(new QLabel(QStringLiteral("正确："), m_bottom));
    m_rightCountLabel = label(m_bottom, QStringLiteral("sLabel_JS_ZQ"));
    bottom->addWidget(m_rightCountLabel);
    bottom->addWidget(new QLabel(QStringLiteral("错误："), m_bottom));
    m_wrongCountLabel = label(m_bottom, QStringLiteral("sLabel_JS_CW"));
    bottom->addWidget(m_wrongCountLabel);
    m_playButton = button(m_bottom, QStringLiteral("sSpeedButton4"), QStringLiteral("发 音"));
    m_doneLabel = label(m_bottom, QStringLiteral("TXuan_JSLabel"));
    m_totalLabel = label(m_bottom, QStringLiteral("TXuan_RecCount_Label"));
    bottom->addStretch();
    bottom->addWidget(m_playButton);
    bottom->addWidget(m_doneLabel);
    bottom->addWidget(m_totalLabel);
    layout->addWidget(m_bottom);

    // Only the radio that turns on calls subModeTicked(); the other radio's off-toggle is ignored,
    // so one switch of sub-mode reloads the lesson once, not twice.
    connect(m_chooseMeaningRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            subModeTicked(true);
    });
    connect(m_chooseWordRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            subModeTicked(false);
    });
    // The checkbox hides or shows the prompt at once, and askQuestion() applies its state again to
    // every new prompt.
    connect(m_showPromptCheck, &QCheckBox::toggled, m_promptLabel, &QLabel::setVisible);
    connect(m_playButton, &QPushButton::clicked, this, [this] { m_hooks.playWord(); });

    // Intervals are in milliseconds: the ask fires 1 ms after start, from the event loop; the next
    // question follows 1500 ms after an answer (answerOption() may pass 2500), the right option is
    // marked after 500 ms and the lesson-done message comes after 1000 ms.
    m_askTimer = timer(this, QStringLiteral("Timer_ABCD"), 1);
    m_nextQuestionTimer = timer(this, QStringLiteral("Timer2"), 1500);
    m_showRightTimer = timer(this, QStringLiteral("Timer3"), 500);
    m_doneTimer = timer(this, QStringLiteral("Timer4"), 1000);
    connect(m_askTimer, &QTimer::timeout, this, &ListeningChoicePage::askQuestion);
    connect(m_nextQuestionTimer, &QTimer::timeout, this, &ListeningChoicePage::nextQuestion);
    connect(m_showRightTimer, &QTimer::timeout, this, &ListeningChoicePage::showRightOption);
    connect(m_doneTimer, &QTimer::timeout, this, &ListeningChoicePage::listeningDone);
}

ListeningChoicePage::~ListeningChoicePage() = default;

void ListeningChoicePage::setWords(const QStringList &order)
{
    m_remaining = order;
    // Both lists start equal. ReviewDrill::answered() works on m_remaining, m_full stays whole as
    // the pool of options, and the done count is the difference of their sizes.
    m_full = order;
}

void ListeningChoicePage::clearWords()
{
    m_remaining.clear();
    m_full.clear();
}

void ListeningChoicePage::stopTimers()
{
    // Every handler stops its own timer too; stopping all four here means no pending ask, mark or
    // message reaches the page afterwards.
    for (QTimer *t : {m_askTimer, m_nextQuestionTimer, m_showRightTimer, m_doneTimer})
        t->stop();
}

void ListeningChoicePage::reset()
{
    stopTimers();
    m_answerOpen = false;
    // If the word radio was ticked, this emits toggled and so subModeTicked(), which reloads the
    // lesson; if the meaning radio was already ticked, nothing is emitted.
    m_chooseMeaningRadio->setChecked(true);
    clearQuestion();
    m_doneLabel->setText(kDone);
    m_totalLabel->setText(kTotal);
    m_rightCountLabel->setText(QStringLiteral("0"));
    m_wrongCountLabel->setText(QStringLiteral("0"));
}

void ListeningChoicePage::begin(int total)
{
    clearQuestion();
    m_rightCount = 0;
    m_wrongCount = 0;
    m_rightCountLabel->setText(QStringLiteral("0"));
    m_wrongCountLabel->setText(QStringLiteral("0"));
    // Rows answered before this start count as done, e.g. total 20 with 15 remaining reads 完成:5.
    m_doneLabel->setText(kDone + QString::number(total - m_remaining.size()));
    m_totalLabel->setText(kTotal + QString::number(total));
    m_askTimer->start();
}

void ListeningChoicePage::applyFonts()
{
    const bool chooseMeaning = m_chooseMeaningRadio->isChecked();
    // Choosing a meaning prompts with the word in the Korean font and lists meanings in the
    // Chinese font; choosing a word swaps the two.
    m_promptLabel->setFont(chooseMeaning ? Fonts::koreanFont(20) : Fonts::chineseFont(16));
    for (QLabel *l : m_optionLabels)
        l->setFont(chooseMeaning ? Fonts::chineseFont(14) : Fonts::koreanFont(16));
}

void ListeningChoicePage::layoutOptions()
{
    // The prompt and four options share, one fifth each, what the bottom bar leaves: a 560 px page
    // with a 60 px bar gives rows of 100 px.
    const int height = int(std::lround((this->height() - m_bottom->sizeHint().height()) / 5.0));
    // A page not laid out yet can leave zero or less; the panels then keep their old heights.
    if (height <= 0)
        return;
    m_promptPanel->setFixedHeight(height);
    for (QFrame *panel : m_optionPanels)
        panel->setFixedHeight(height);
}

void ListeningChoicePage::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so height() is the new one when the rows are sized.
    QWidget::resizeEvent(event);
    layoutOptions();
}

void ListeningChoicePage::clearQuestion()
{
    m_promptLabel->clear();
    for (QLabel *l : m_optionLabels)
        l->clear();
    clearPictures();
}

void ListeningChoicePage::clearPictures()
{
    for (QLabel *image : m_optionPictures) {
        image->clear();
        // The "picture" property is emptied with the text, so it never reports a mark from an
        // earlier answer.
        image->setProperty("picture", QString());
        image->hide();
    }
}

void ListeningChoicePage::setPicture(QLabel *image, bool right)
{
    image->setText(right ? QStringLiteral("✔") : QStringLiteral("✘"));
    image->setProperty("picture", right ? QStringLiteral("Image_OK") : QStringLiteral("Image_NO"));
    image->show();
}

void ListeningChoicePage::goToRow(int row)
{
    // Rows are 1-based: row 5 is first() then moveBy(4); row 1, and any row of 0 or less, stays on
    // the first record.
    m_drill.first();
    if (row > 1)
        m_drill.moveBy(row - 1);
}

QString ListeningChoicePage::optionText(int row)
{
    // This moves the drill table's current row; a caller that needs the asked row afterwards has
    // to go back to it.
    goToRow(row);
    return m_chooseMeaningRadio->isChecked() ? choiceMeaning(m_drill) : m_drill.text(QStringLiteral("DanCi"));
}

void ListeningChoicePage::subModeTicked(bool chooseMeaning)
{
    // Pending timers are dropped and the gate closed, so no click or timer acts on a question
    // asked in the other sub-mode; the caption then names what the prompt shows.
    stopTimers();
    m_answerOpen = false;
    clearQuestion();
    m_promptCaption->setText(chooseMeaning ? QStringLiteral("单词:") : QStringLiteral("词意:"));
    applyFonts();
    m_hooks.reloadLesson();
}

void ListeningChoicePage::askQuestion()
{
    m_askTimer->stop();
    // With no rows left or no open, non-empty drill table nothing is asked; the ask timer is
    // already stopped, so the page just waits.
    if (m_remaining.isEmpty() || !m_drill.isActive() || m_drill.isEmpty())
        return;
    // The question carries the asked row (current), the four option rows and the index of the
    // right option (correctPos).
    m_question = ReviewDrill::ask(m_full, m_remaining, m_rng);
    goToRow(m_question.current);
    // The prompt is read while the table sits on the asked row, before the option loop moves it.
    const QString prompt =
        m_chooseMeaningRadio->isChecked() ? m_drill.text(QStringLiteral("DanCi")) : choiceMeaning(m_drill);
    for (int i = 0; i < 4; ++i) {
        const int row = m_question.options[size_t(i)];
        // An option row of 0 or less leaves its slot blank and its button disabled.
        m_optionLabels[size_t(i)]->setText(row > 0 ? optionText(row) : QString());
        m_optionButtons[size_t(i)]->setEnabled(row > 0);
    }
    m_answerOpen = true;
    m_promptLabel->setText(prompt);
    m_promptLabel->setVisible(m_showPromptCheck->isChecked());
    // The option loop left the table on the last option's row; going back lets the play button and
    // later judged() act on the asked word.
    goToRow(m_question.current);
    // click() plays the word through the button's own connection, the same path as a click by the
    // learner.
    m_playButton->click();
}

void ListeningChoicePage::answerOption(int option)
{
    // Picks count only while the gate is open, so a second click on the same question, or a click
    // before any question, does nothing.
    if (!m_answerOpen || option < 0 || option > 3)
        return;
    clearPictures();
    const bool right = option == m_question.correctPos;
    m_hooks.judged(right); // the asked row is current
    if (right) {
        ++m_rightCount;
        m_rightCountLabel->setText(QString::number(m_rightCount));
    } else {
        ++m_wrongCount;
        m_wrongCountLabel->setText(QString::number(m_wrongCount));
    }
    // The picked option gets its mark now; the right option is marked by the show-right timer.
    setPicture(m_optionPictures[size_t(option)], right);
    m_answerOpen = false;
    ReviewDrill::answered(m_remaining, right);
    DrillParts::playFeedback(m_services, WordReviewSettings::FeedbackSound,
                             right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    // Computed after answered(), so it includes the row this answer took out of m_remaining.
    const int done = int(m_full.size() - m_remaining.size());
    m_doneLabel->setText(kDone + QString::number(done));
    // Once every row is done, the marks clear and the lesson-done timer runs instead of the next
    // question; a wrong answer waits 2500 ms rather than 1500 ms before the next question.
    if (done == m_full.size()) {
        clearPictures();
        m_doneTimer->start();
    } else {
        m_nextQuestionTimer->start(right ? 1500 : 2500);
    }
    // The right option is marked 500 ms later in every case; on the last answer that is after
    // clearPictures(), so only the right mark shows before the 1000 ms message.
    m_showRightTimer->start();
}

void ListeningChoicePage::showRightOption()
{
    m_showRightTimer->stop();
    // The right option's picture always becomes a tick, even when it is the option just picked.
    setPicture(m_optionPictures[size_t(m_question.correctPos)], true);
}

void ListeningChoicePage::nextQuestion()
{
    m_nextQuestionTimer->stop();
    // The old prompt and options go before the ask timer fires, so nothing of the answered
    // question shows while the next one is set up.
    clearQuestion();
    m_askTimer->start();
}

void ListeningChoicePage::listeningDone()
{
    m_doneTimer->stop();
    // The message tail depends on the ticked sub-mode; the lesson name comes from the hook, in 「」
    // brackets.
    const QString tail = m_chooseMeaningRadio->isChecked()
                             ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                             : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    m_services.dialogs().message(QStringLiteral("提示"),
                                 QStringLiteral("「") + m_hooks.lessonName() + QStringLiteral("」") + tail,
                                 Dialogs::Icon::Information);
    // The lesson reloads once the message returns, so the learner can go on.
    m_hooks.reloadLesson();
}

} // namespace vezi
