/*
 * Runs one study day's spaced review of stored cards in a modal dialog, plus the button and row
 * that open it. start() reads the schedule settings and builds a ReviewSession over the dialog's
 * ReviewStore. showCurrent() then puts up each card with its meaning hidden and speaks it,
 * revealAnswer() unlocks the four grade buttons, and gradeClicked() records the rating with the
 * time taken, until the session ends. TodayReviewButton shows today's counts and rereads them when
 * shown and after each session.
 */
#include "ScheduleReviewDialog.h"

#include "data/MainDatabases.h"
#include "media/PlayWordSound.h"
#include "media/SoundPlay.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vezi {

namespace {

// Index i of both tables belongs to rating i + 1 (1 = 重来 … 4 = 简单), the value gradeClicked()
// receives.
const char *const kGradeCaptions[4] = {"重来", "困难", "良好", "简单"};
const char *const kGradeNames[4] = {"GradeAgainButton", "GradeHardButton", "GradeGoodButton", "GradeEasyButton"};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

int localOffset()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

} // namespace

ScheduleReviewDialog::ScheduleReviewDialog(Services &services, Database &user, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_user(user)
    , m_store(std::make_unique<ReviewStore>(services.settings(), user))
{
    setObjectName(QStringLiteral("ScheduleReviewForm"));
    setWindowTitle(QStringLiteral("今日复习"));
    resize(560, 360);
    auto *layout = new QVBoxLayout(this);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("ReviewProgressLabel"));
    layout->addWidget(m_progress);
    m_word = new QLabel(this);
    m_word->setObjectName(QStringLiteral("ReviewWordLabel"));
    m_word->setAlignment(Qt::AlignCenter);
    m_word->setWordWrap(true);
    QFont big = m_word->font();
    big.setPixelSize(34);
    m_word->setFont(big);
    layout->addWidget(m_word, 1);
    m_meaning = new QLabel(this);
    m_meaning->setObjectName(QStringLiteral("ReviewMeaningLabel"));
    m_meaning->setAlignment(Qt::AlignCenter);
    m_meaning->setWordWrap(true);
    QFont mid = m_meaning->font();
    mid.setPixelSize(20);
    m_meaning->setFont(mid);
    layout->addWidget(m_meaning, 1);
    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("ReviewSourceLabel"));
    m_source->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_source);

    auto *row = new QHBoxLayout;
    m_speak = new QPushButton(QStringLiteral("发 音"), this);
    m_speak->setObjectName(QStringLiteral("ReviewSpeakButton"));
    m_reveal = new QPushButton(QStringLiteral("显示答案"), this);
    m_reveal->setObjectName(QStringLiteral("ShowAnswerButton"));
    row->addWidget(m_speak);
    row->addWidget(m_reveal, 1);
    layout->addLayout(row);
    auto *grades = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(kGradeNames[i]));
        b->setMinimumHeight(48);
        // The buttons start without text; showCurrent() writes each one's caption and the card's
        // interval for that rating.
        connect(b, &QPushButton::clicked, this, [this, i] { gradeClicked(i + 1); });
        grades->addWidget(b);
        m_grades[size_t(i)] = b;
    }
    layout->addLayout(grades);
    connect(m_reveal, &QPushButton::clicked, this, &ScheduleReviewDialog::revealAnswer);
    connect(m_speak, &QPushButton::clicked, this, &ScheduleReviewDialog::speakCurrent);
}

ScheduleReviewDialog::~ScheduleReviewDialog() = default;

bool ScheduleReviewDialog::start()
{
    try {
        const ScheduleSettings settings = ScheduleSettings::read(m_services.settings());
        // nowMs is handed over as a function, so the session can read the time whenever it needs
        // to, while the UTC offset is taken once here.
        m_session = std::make_unique<ReviewSession>(*m_store, settings, nowMs, localOffset());
        // A count of zero makes start() return false, so openTodayReview() never runs exec() and
        // the dialog never shows.
        if (m_session->start() == 0) {
            m_services.dialogs().message(QStringLiteral("提示"), QStringLiteral("今天没有需要复习的内容。"),
                                        Dialogs::Icon::Information);
            return false;
        }
    } catch (const DbError &e) {
        m_services.dialogs().message(QStringLiteral("提示"), QStringLiteral("复习记录无法读取：") + e.message(),
                                    Dialogs::Icon::Warning);
        return false;
    }
    showCurrent();
    return true;
}

void ScheduleReviewDialog::showCurrent()
{
    // Having no session or reaching the end closes the dialog as accepted after the message;
    // grading the last card ends here.
    if (!m_session || m_session->atEnd()) {
        m_services.dialogs().message(QStringLiteral("提示"), QStringLiteral("今日复习已完成！"),
                                    Dialogs::Icon::Information);
        accept();
        return;
    }
    const StoredCard &card = m_session->current();
    m_progress->setText(QStringLiteral("已复习：%1　剩余：%2").arg(m_session->done()).arg(m_session->remaining()));
    m_word->setText(card.key.text);
    m_meaning->setText(card.meaning);
    // The meaning stays hidden and the grade buttons stay disabled until "显示答案", so a grade is
    // always given after the answer was seen.
    m_meaning->hide();
    m_source->setText(card.key.book + QStringLiteral("　") + card.key.lesson);
    const auto labels = m_session->intervalLabels();
    for (size_t i = 0; i < 4; ++i) {
        m_grades[i]->setText(QString::fromUtf8(kGradeCaptions[i]) + u'\n' + labels[i]);
        m_grades[i]->setEnabled(false);
    }
    m_reveal->setEnabled(true);
    // The answer time counts from the moment the card is shown.
    m_shownFor.restart();
    speakCurrent();
}

void ScheduleReviewDialog::revealAnswer()
{
    m_meaning->show();
    m_reveal->setEnabled(false);
    for (QPushButton *b : m_grades)
        b->setEnabled(true);
}

void ScheduleReviewDialog::gradeClicked(int rating)
{
    if (!m_session || m_session->atEnd() || rating < 1 || rating > 4)
        return;
    try {
        // The time is capped at one minute: a card left open for 95 s is recorded as 60 000 ms.
        m_session->grade(Rating(rating), int(qMin<qint64>(m_shownFor.elapsed(), 60000)));
    } catch (const DbError &e) {
        m_services.dialogs().message(QStringLiteral("提示"), QStringLiteral("复习记录无法保存：") + e.message(),
                                    Dialogs::Icon::Warning);
        // After a failed save the same card stays up, so it can be graded again.
        return;
    }
    showCurrent();
}

void ScheduleReviewDialog::speakCurrent()
{
    if (!m_session || m_session->atEnd())
        return;
    // The card as a one-row data set the word player understands: with the
    // item's recording when it has one (every bundled item), else the speech
    // engine speaks its text.
    const StoredCard &card = m_session->current();
    const bool word = card.key.kind == ItemKind::Word;
    // The recording lookup is built on first use and kept; the one-row query is rebuilt for each
    // card.
    if (!m_recordings)
        m_recordings = std::make_unique<ItemRecordings>(
            m_services.settings(), m_services.databases().menuDatabase, m_user);
    const QByteArray recording = m_recordings->korean(card.key);
    m_speech = std::make_unique<Query>(m_services.databases().scratchDatabase);
    // Words get DanCi/CiYi columns and sentences JuZi/JuYi. The recording goes in Sound_Qw, the
    // column that kind 0 below plays, while Sound_Chi stays null.
    m_speech->addLine(QStringLiteral("select :Text as %1, :Meaning as %2, :Sound as Sound_Qw, null as Sound_Chi")
                          .arg(word ? QStringLiteral("DanCi") : QStringLiteral("JuZi"),
                               word ? QStringLiteral("CiYi") : QStringLiteral("JuYi")));
    m_speech->setParam(QStringLiteral("Text"), card.key.text);
    m_speech->setParam(QStringLiteral("Meaning"), card.meaning);
    // A card without a recording binds a null value.
    m_speech->setParam(QStringLiteral("Sound"), recording.isEmpty() ? QVariant() : QVariant(recording));
    try {
        m_speech->open();
        PlayWordSound(m_services.player(), *m_speech, 0, false, 0);
    } catch (const DbError &) {
        // Nothing to speak; the card is still shown.
    }
}

TodayReviewButton::TodayReviewButton(Services &services, QWidget *parent)
    : QPushButton(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("TodayReviewButton"));
    setText(QStringLiteral("今日复习"));
    connect(this, &QPushButton::clicked, this, &TodayReviewButton::openSession);
}

void TodayReviewButton::refresh()
{
    try {
        // Builds its own store on the user database, separate from any open dialog's.
        ReviewStore store(m_services.settings(), *m_services.databases().userDatabase);
        const ScheduleSettings settings = ScheduleSettings::read(m_services.settings());
        const DailySession c =
            DailyQueue::counts(store, StudyDay(nowMs(), localOffset()), settings);
        // The count the session starts with ("剩余"), the same function's.
        setText(QStringLiteral("今日复习\n剩余 %1").arg(c.cardsToday()));
        setToolTip(QStringLiteral("到期复习 %1，新内容 %2").arg(c.dueToday()).arg(c.newToday()));
    } catch (const DbError &e) {
        // On a read error the caption falls back to the plain title, and the tooltip carries the
        // error.
        setText(QStringLiteral("今日复习"));
        setToolTip(QStringLiteral("复习记录无法读取：") + e.message());
    }
}

void TodayReviewButton::openSession()
{
    openTodayReview(m_services, window());
    // Runs after the modal dialog closes, so the count reflects the grades just given.
    refresh();
}

void openTodayReview(Services &services, QWidget *parent)
{
    ScheduleReviewDialog dialog(services, *services.databases().userDatabase, parent);
    // The dialog lives on the stack; exec() returns only when it closes.
    if (dialog.start())
        dialog.exec();
}

void TodayReviewButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    // The counts are reread each time the button becomes visible.
    refresh();
}

QWidget *makeTodayReviewRow(Services &services, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("TodayReviewRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TodayReviewButton(services, row));
    auto *stats = new QPushButton(QStringLiteral("学习统计"), row);
    stats->setObjectName(QStringLiteral("StatisticsButton"));
    // The lambda keeps a reference to services, which must therefore outlive the row.
    QObject::connect(stats, &QPushButton::clicked, row, [&services] {
        services.modules().runCommand(QString::fromLatin1(ModuleRegistry::StatisticsCommand));
    });
    layout->addWidget(stats);
    return row;
}

} // namespace vezi
