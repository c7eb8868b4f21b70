/*
 * Drives the automatic speaking cycle with three timers owned by the controller. Each handler
 * stops its own timer and checks the owner's running callback. It then either records the sound
 * kind in the shared AutoSpeakCycle and emits speak(), or moves the drill and starts again at the
 * Korean timer. When moveToNext finds no item, ended() is emitted and nothing is rearmed.
 */
#include "AutoSpeakController.h"

#include "shell/NamedWidgets.h"

#include <QTimer>

namespace vezi {

namespace {

QTimer *makeTimer(QObject *parent, const char *name)
{
    return widgets::timer(parent, QString::fromLatin1(name), 1);
}

} // namespace

AutoSpeakController::AutoSpeakController(AutoSpeakCycle::Rows rows, QObject *parent)
    : QObject(parent)
    , m_speakKoreanTimer(makeTimer(this, "AutoSpeakTimer01"))
    , m_speakChineseTimer(makeTimer(this, "AutoSpeakTimer02"))
    , m_nextItemTimer(makeTimer(this, "AutoSpeakTimer03"))
    , m_cycle(rows, m_speakKoreanTimer, m_speakChineseTimer, m_nextItemTimer)
{
    setObjectName(QStringLiteral("AutoSpeak"));
    connect(m_speakKoreanTimer, &QTimer::timeout, this, &AutoSpeakController::speakKorean);
    connect(m_speakChineseTimer, &QTimer::timeout, this, &AutoSpeakController::speakChinese);
    connect(m_nextItemTimer, &QTimer::timeout, this, &AutoSpeakController::speakNextItem);
}

AutoSpeakController::~AutoSpeakController() = default;

void AutoSpeakController::begin(int delayMs)
{
    refillCounts();
    // A negative delay keeps the Korean timer's current interval, since QTimer::start() without an
    // argument reuses it.
    if (delayMs < 0)
        m_speakKoreanTimer->start();
    else
        m_speakKoreanTimer->start(delayMs);
}

void AutoSpeakController::refillCounts()
{
    if (fillCounts)
        fillCounts(m_cycle);
}

void AutoSpeakController::halt()
{
    for (QTimer *t : {m_speakKoreanTimer, m_speakChineseTimer, m_nextItemTimer})
        t->stop();
}

void AutoSpeakController::speakKind(QTimer *timer, int kind)
{
    // Stopping first makes each firing act only once, even if the timer repeats.
    timer->stop();
    if (!mayRun())
        return;
    m_cycle.soundKind = kind;
    Q_EMIT speak(kind);
}

void AutoSpeakController::speakKorean()
{
    speakKind(m_speakKoreanTimer, AutoSpeakCycle::Korean);
}

void AutoSpeakController::speakChinese()
{
    speakKind(m_speakChineseTimer, AutoSpeakCycle::Chinese);
}

void AutoSpeakController::speakNextItem()
{
    m_nextItemTimer->stop();
    if (!mayRun())
        return;
    if (moveToNext && !moveToNext()) {
        Q_EMIT ended();
        return;
    }
    // The next item starts its Korean sound after 1 ms, with counts freshly filled by
    // refillCounts().
    begin(1);
}

} // namespace vezi
