/*
 * Places one module frame at a time in the work area and keeps the module state that every module
 * shares. openModule looks the code up in the services' registry, closes the current frame,
 * creates the new one, and placeFrame parents, sizes, fades in and starts it before the active
 * code is set. closeFrame is the single close path: code 0, cleanUp, auto-play off, frameClosing,
 * possibly releaseSharedData, then delete. QPointer members and local guards let each step notice
 * a frame that a signal handler or start routine destroyed. The menu-build counter is atomic so
 * builds on other threads can bracket themselves.
 */
#include "ModuleHost.h"

#include "ModuleFrame.h"
#include "Services.h"
#include "core/ErrorBoundary.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vezi {

namespace {
int roundHalf(int value)
{
    // Halves rounded to even, as the window geometry has always been computed.
    return int(std::nearbyint(value / 2.0));
}
} // namespace

QStringList moduleFrameNames()
{
    return {QStringLiteral("VoiceFrame1"), QStringLiteral("VoiceFrame2"),
            QStringLiteral("VoiceFrame3"), QStringLiteral("WordFrame01"),
            QStringLiteral("WordFrame02"), QStringLiteral("TextFrame01"),
            QStringLiteral("VoiceRepeatFrame"), QStringLiteral("VoiceOutFrame"),
            QStringLiteral("ReadTranFrame"), QStringLiteral("GrammarFrame"),
            QStringLiteral("GameFrame1"), QStringLiteral("GameFrame2"),
            QStringLiteral("UserWordFrame"), QStringLiteral("UserSentenceFrame")};
}

int findName(const QString &name, const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == name)
            return i;
    return -1;
}

QRect frameBounds(const QString &frameName, const QSize &workArea)
{
    static const QStringList charts{QStringLiteral("VoiceFrame2"), QStringLiteral("VoiceFrame3")};
    // Both size tests are strict: a 1024 × 768 area gives the charts (110, 71, 804, 626), while an
    // area exactly 814 wide falls through to the fill rule.
    if (findName(frameName, charts) >= 0 && workArea.width() > 814 && workArea.height() > 636)
        return {roundHalf(workArea.width() - 804), roundHalf(workArea.height() - 626), 804, 626};
    // Width and height are clamped at 0, so an area 8 pixels wide gives a frame 0 pixels wide at x
    // = 5.
    return {5, 5, std::max(0, workArea.width() - 10), std::max(0, workArea.height() - 10)};
}

ModuleHost::ModuleHost(Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

ModuleHost::~ModuleHost()
{
    // Frames left at exit get their clean-up like any other close.
    closePreviousFrame();
    closeActiveFrame();
}

void ModuleHost::setWorkArea(QWidget *workArea)
{
    m_workArea = workArea;
}

QString ModuleHost::activeFrameName() const
{
    return m_active ? m_active->objectName() : QString();
}

int ModuleHost::activeFrameIndex(const QStringList &names) const
{
    return m_active ? findName(m_active->objectName(), names) : -1;
}

void ModuleHost::setActiveModuleCode(int code)
{
    // Setting the same code again emits nothing, so listeners see only real changes.
    if (m_code == code)
        return;
    m_code = code;
    emit activeModuleCodeChanged(code);
}

void ModuleHost::setPlaybackSpeed(int percent)
{
    // Values outside the range are clamped: 80 becomes 50 and -70 becomes -50.
    m_speed = std::clamp(percent, -50, 50);
}

void ModuleHost::loadPlaybackSpeed()
{
    setPlaybackSpeed(SystemSettings::PlaybackTempo.read(m_services.settings()));
}

void ModuleHost::endMenuBuild()
{
    int running = m_buildsRunning.load();
    // The compare-exchange loop decrements only while the count is above 0, so an end without a
    // matching begin never drives it negative; a failed exchange reloads running and tries again.
    while (running > 0 && !m_buildsRunning.compare_exchange_weak(running, running - 1)) {
    }
}

ModuleFrame *ModuleHost::openModule(int code)
{
    const std::optional<ModuleInfo> info = m_services.modules().find(code);
    if (!info || !info->createFrame)
        return nullptr;

    // closeFrame clears m_previous itself once the frame is gone; m_active is cleared only
    // afterwards, so during cleanUp activeFrame() still returns the old frame.
    if (m_active) {
        // The old frame stays the active one while its clean-up runs.
        m_previous = m_active;
        closeFrame(m_previous);
        m_active = nullptr;
    }

    ModuleFrame *frame = info->createFrame(m_services, m_workArea.data());
    if (!frame)
        return nullptr;
    // A frame the factory left unnamed takes the registered frameName, which frameBounds and
    // activeFrameIndex then match against.
    if (frame->objectName().isEmpty())
        frame->setObjectName(info->frameName);
    m_active = frame;
    placeFrame(frame);
    // m_active is a QPointer, so it is null here when the start routine deleted the frame, or
    // points to another frame when a handler opened one; the code is then left as it is.
    if (m_active != frame) // the start routine gave up its place (closed itself)
        return m_active.data();
    // The code is set only after start, so start() always sees code 0.
    setActiveModuleCode(code);
    return frame;
}

void ModuleHost::placeFrame(ModuleFrame *frame)
{
    // The frame stays hidden until fadeIn shows it, after it has its parent and bounds.
    frame->hide();
    if (m_workArea) {
        if (frame->parentWidget() != m_workArea)
            frame->setParent(m_workArea.data());
        frame->setGeometry(frameBounds(frame->objectName(), m_workArea->size()));
    }
    emit framePlaced(frame);
    // Any frame still recorded as previous is closed before the new one becomes visible.
    closePreviousFrame();
    fadeIn(frame);
    loadPlaybackSpeed();

    // Handlers of aboutToStart, or the start routine itself, may destroy the frame; the guard
    // stops the later steps from touching it.
    QPointer<ModuleFrame> guard(frame);
    emit aboutToStart(frame, m_group);
    if (guard)
        ErrorBoundary::run(m_services.dialogs(), [frame] { frame->start(); });
    if (guard)
        emit started(frame, m_group);
}

void ModuleHost::fadeIn(ModuleFrame *frame)
{
    if (m_fadeMs <= 0) {
        frame->show();
        return;
    }
    // The effect is owned by the frame and the animation by the effect, so removing the effect
    // also destroys the animation.
    auto *effect = new QGraphicsOpacityEffect(frame);
    effect->setOpacity(0.0);
    frame->setGraphicsEffect(effect);
    frame->show();
    auto *anim = new QPropertyAnimation(effect, "opacity", effect);
    anim->setDuration(m_fadeMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Drop the effect once faded in: it would slow down every later repaint.
    QPointer<ModuleFrame> guard(frame);
    connect(anim, &QPropertyAnimation::finished, frame, [guard] {
        // The removal is posted rather than done inside finished, because it deletes the effect
        // that owns the animation which is still emitting that signal.
        QTimer::singleShot(0, guard.data(), [guard] {
            if (guard)
                guard->setGraphicsEffect(nullptr);
        });
    });
    anim->start();
}

bool ModuleHost::closeActiveFrame()
{
    return closeFrame(m_active);
}

bool ModuleHost::closePreviousFrame()
{
    return closeFrame(m_previous);
}

bool ModuleHost::closeFrame(QPointer<ModuleFrame> &ref)
{
    ModuleFrame *frame = ref.data();
    // A frame already being closed is skipped, so a cleanUp or frameClosing handler that closes
    // the same frame again returns false instead of deleting it twice.
    if (!frame || m_closing.contains(frame))
        return false;
    m_closing.insert(frame);
    // The code goes to 0 before cleanUp, as ModuleFrame promises to its clean-up routines.
    setActiveModuleCode(ModuleCode::None);
    frame->cleanUp();
    // No module is left to run an automatic cycle.
    m_autoPlay = false;
    emit frameClosing(frame);
    // While a lesson-menu build is running, the shared data is kept for it and no release is
    // signalled.
    if (menusReady())
        emit releaseSharedData();
    // A handler may have pointed ref at another frame in the meantime; ref is cleared only while
    // it still holds the frame being closed.
    if (ref == frame)
        ref = nullptr;
    m_closing.remove(frame);
    frame->hide();
    delete frame;
    return true;
}

void ModuleHost::relayout()
{
    // Without both an active frame and a work area there is nothing to resize.
    if (m_active && m_workArea)
        m_active->setGeometry(frameBounds(m_active->objectName(), m_workArea->size()));
}

} // namespace vezi
