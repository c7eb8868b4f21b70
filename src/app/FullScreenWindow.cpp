/*
 * Shows the active word or sentence module's current item in large type on a black, borderless,
 * topmost window, and steers that module by clicking the module's own buttons, found by object
 * name. Every action goes through moduleFrame(), which gives the host's active frame only while
 * the active module code is WordFrame01 or TextFrame01; with any other module active, the buttons
 * and menu actions do nothing. Play state is kept in two flags: m_cyclePlaying follows the
 * module's auto-play cycle through setPlayingMenus(), and m_wordPlaying marks a single word
 * started here on LessonChannel until lessonPlayerDone() clears it. showPlayState() redraws the
 * play button from either flag. showFullScreen() copies the texts and position when the window
 * opens, and setTexts() and setPosition() replace them afterwards.
 */
#include "FullScreenWindow.h"

#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "data/db/Dataset.h"
#include "data/hanja/WordHanZi.h"
#include "shell/Fonts.h"
#include "shell/LessonPopupMenu.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QGridLayout>
#include <QSlider>
#include <QVBoxLayout>

#include "media/SoundPlay.h"
#include "media/PlayWordSound.h"
#include "media/Channel.h"

namespace vezi {

namespace {
// paintEvent compares the caption with kPauseSymbol to choose the two bars, so showPlayState must
// set exactly these strings. Any other caption besides "<" and ">" falls to the triangle branch.
const QString kPlaySymbol = QStringLiteral("\u25B6");  // ▶
const QString kPauseSymbol = QStringLiteral("\u23F8"); // ⏸


// The interface's sans-serif Chinese face at `pointSize`.
QFont sansChinese(int pointSize)
{
    // With an empty interface family, the default family stays and only the SansSerif hint guides
    // font matching.
    QFont f;
    if (const QString family = Fonts::interfaceFamily(); !family.isEmpty())
        f.setFamilies({family});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    return f;
}

// A button of the control strip: its caption ("<", ">", "▶", "⏸") drawn as a
// white shape centred in the button, so the three buttons share one centre
// line whatever fonts the machine has for these symbols.
class SymbolButton : public QPushButton
{
public:
    // NoFocus keeps key presses on the window, so keyPressEvent still sees Space and the arrows
    // after a click. WA_Hover repaints on enter and leave, which keeps the underMouse() highlight
    // current.
    SymbolButton(const QString &symbol, QWidget *parent)
        : QPushButton(symbol, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(72, 56);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // The caption is never drawn as text; it only selects a shape. For the fixed 72 × 56 size,
    // side is 28 and the box spans (22,14) to (50,42) around the centre (36,28).
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        // A pressed button gets a brighter fill than a hovered one; an idle button has no frame at
        // all.
        if (isDown() || underMouse()) {
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            p.setBrush(isDown() ? QColor(255, 255, 255, 60) : QColor(255, 255, 255, 25));
            p.drawRoundedRect(area, 8, 8);
        }
        const QColor ink = isEnabled() ? Qt::white : QColor(120, 120, 120);
        // The shape fills a square of half the button's height round the centre.
        const qreal side = std::min(width(), height()) * 0.5;
        const QPointF c = QRectF(rect()).center();
        const QRectF box(c.x() - side / 2, c.y() - side / 2, side, side);
        const QString symbol = text();
        if (symbol == QLatin1String("<") || symbol == QLatin1String(">")) {
            const bool left = symbol == QLatin1String("<");
            // For "<", tip = 22 + 5.6 = 27.6 and back = 50 − 5.6 = 44.4. The stroke is 28 × 0.16 =
            // 4.48 wide, with round ends.
            const qreal tip = left ? box.left() + side * 0.2 : box.right() - side * 0.2;
            const qreal back = left ? box.right() - side * 0.2 : box.left() + side * 0.2;
            QPainterPath chevron;
            chevron.moveTo(back, box.top());
            chevron.lineTo(tip, c.y());
            chevron.lineTo(back, box.bottom());
            p.setPen(QPen(ink, side * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(chevron);
        } else if (symbol == kPauseSymbol) {
            // Each bar is 8.4 wide and sits 2.24 in from its side of the box, so the gap between
            // the bars is 11.2.
            const qreal bar = side * 0.3;
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(box.left() + side * 0.08, box.top(), bar, side), 2, 2);
            p.drawRoundedRect(QRectF(box.right() - side * 0.08 - bar, box.top(), bar, side), 2, 2);
        } else {
            // ▶: its centre of area on the button's centre.
            const qreal w = side * 0.9;
            // A triangle's centroid lies one third of the way from its base to its apex. Setting
            // left = c.x − w/3 (36 − 8.4 = 27.6, apex at 52.8) therefore puts that centroid on the
            // button's centre.
            const qreal left = c.x() - w / 3;
            QPainterPath triangle;
            triangle.moveTo(left, box.top());
            triangle.lineTo(left + w, c.y());
            triangle.lineTo(left, box.bottom());
            triangle.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPath(triangle);
        }
    }
};
} // namespace

// True only for the two module codes this window knows how to drive.
bool FullScreenWindow::servesModule() const
{
    const int code = m_services.host().activeModuleCode();
    return code == ModuleCode::WordFrame01 || code == ModuleCode::TextFrame01;
}

// With WA_DeleteOnClose off, close() from Escape, a double click or escape() only hides the
// window. The labels and menu then survive for the next showFullScreen().
FullScreenWindow::FullScreenWindow(Services &services)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_lessonLabel = new QLabel(this);
    m_lessonLabel->setObjectName(QStringLiteral("LessonLabel"));
    m_lessonLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lessonLabel->setFixedHeight(36);
    m_wordLabel = new QLabel(this);
    m_wordLabel->setObjectName(QStringLiteral("LL_DispLabel"));
    m_wordLabel->setWordWrap(true);
    m_wordLabel->setAlignment(Qt::AlignCenter);
    m_meaningLabel = new QLabel(this);
    m_meaningLabel->setObjectName(QStringLiteral("LL_ChineseLabel"));
    m_meaningLabel->setWordWrap(true);
    m_meaningLabel->setAlignment(Qt::AlignCenter);
    m_hanjaLabel = new QLabel(this);
    m_hanjaLabel->setObjectName(QStringLiteral("LL_HanZiLabel"));
    m_hanjaLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The hanja line stays hidden until showHanja() finds text for it.
    m_hanjaLabel->setFont(sansChinese(20));
    m_hanjaLabel->hide();
    m_positionLabel = new QLabel(this);
    m_positionLabel->setObjectName(QStringLiteral("LL_JLabel"));
    m_positionLabel->setAlignment(Qt::AlignCenter);
    m_lessonLabel->setFont(sansChinese(14));
    m_positionLabel->setFont(sansChinese(14));
    m_playButton = new SymbolButton(kPlaySymbol, this);
    m_playButton->setObjectName(QStringLiteral("sSpeedButton1"));
    m_previousButton = new SymbolButton(QStringLiteral("<"), this);
    m_previousButton->setObjectName(QStringLiteral("sSpeedButton2"));
    m_nextButton = new SymbolButton(QStringLiteral(">"), this);
    m_nextButton->setObjectName(QStringLiteral("sSpeedButton3"));

    // The word and the meaning each take stretch 1, so they split the spare height equally. The
    // lesson label stays 36 high.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lessonLabel);
    layout->addWidget(m_wordLabel, 1);
    layout->addWidget(m_meaningLabel, 1);
    layout->addWidget(m_hanjaLabel);
    // "<", the play button and ">" on one line, centred; the position below
    // the play button.
    auto *strip = new QGridLayout;
    strip->setHorizontalSpacing(24);
    strip->setVerticalSpacing(4);
    strip->setColumnStretch(0, 1);
    strip->setColumnStretch(4, 1);
    strip->addWidget(m_previousButton, 0, 1, Qt::AlignCenter);
    strip->addWidget(m_playButton, 0, 2, Qt::AlignCenter);
    strip->addWidget(m_nextButton, 0, 3, Qt::AlignCenter);
    strip->addWidget(m_positionLabel, 1, 1, 1, 3, Qt::AlignHCenter | Qt::AlignTop);
    layout->addLayout(strip);

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu_FullScreen"));
    m_autoPlayAction = m_popupMenu->addAction(QStringLiteral("自动播放"));
    m_autoPlayAction->setObjectName(QStringLiteral("FullScreen_Menu_AutoPlay"));
    m_stopAction = m_popupMenu->addAction(QStringLiteral("停止播放"));
    m_stopAction->setObjectName(QStringLiteral("FullScreen_Menu_Stop"));
    // The two separators leave actions at indexes 0–4. insertLessonMenu() inserts before index 3,
    // which puts the lesson submenu between the two lines.
    m_popupMenu->addSeparator()->setObjectName(QStringLiteral("FullScreen_Menu_Line01"));
    m_popupMenu->addSeparator()->setObjectName(QStringLiteral("FullScreen_Menu_Line02"));
    m_escapeAction = m_popupMenu->addAction(QStringLiteral("返回(ESC)"));
    m_escapeAction->setObjectName(QStringLiteral("FullScreen_Menu_ESC"));

    connect(m_playButton, &QPushButton::clicked, this, &FullScreenWindow::playClicked);
    connect(m_previousButton, &QPushButton::clicked, this, &FullScreenWindow::previousClicked);
    connect(m_nextButton, &QPushButton::clicked, this, &FullScreenWindow::nextClicked);
    connect(m_autoPlayAction, &QAction::triggered, this, &FullScreenWindow::autoPlay);
    connect(m_stopAction, &QAction::triggered, this, &FullScreenWindow::stopPlaying);
    connect(m_escapeAction, &QAction::triggered, this, &FullScreenWindow::escape);

    // While it shows, the window stays the program's active window: coming
    // back from another program gives it the focus again, not the main
    // window underneath.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A state change while the window is hidden is ignored, so the main window keeps the focus
        // then.
        if (state != Qt::ApplicationActive || !isVisible())
            return;
        raise();
        activateWindow();
        setFocus();
    });
}

QWidget *FullScreenWindow::moduleFrame() const
{
    // Null whenever the active module is not one this window serves; every caller then returns
    // without acting.
    if (!servesModule())
        return nullptr;
    return m_services.host().activeFrame();
}

void FullScreenWindow::pressModuleButton(const char *name) const
{
    // findChild searches all descendants of the frame. A missing or disabled button is skipped
    // silently, so the module's own enabling decides what this window can trigger.
    if (QWidget *frame = moduleFrame())
        if (auto *b = frame->findChild<QAbstractButton *>(QString::fromLatin1(name)); b && b->isEnabled())
            b->click();
}

void FullScreenWindow::insertLessonMenu()
{
    // "选择课程": the lesson menu that was built last.
    if (m_selectLesson) {
        // The previous entry is removed first, so each right click shows only one lesson entry.
        // removeAction leaves the action itself alive, because it belongs to the workbench's menu.
        m_popupMenu->removeAction(m_selectLesson);
        m_selectLesson = nullptr;
    }
    Workbench *workbench = m_services.workbench();
    QMenu *menu = workbench ? workbench->lastBuiltLessonMenu() : nullptr;
    if (!menu)
        return;
    m_selectLesson = menu->menuAction();
    m_selectLesson->setText(QStringLiteral("选择课程"));
    m_selectLesson->setObjectName(QStringLiteral("SelectLesson"));
    const QList<QAction *> actions = m_popupMenu->actions();
    // value(3) gives null when there are fewer than four actions, and insertAction with a null
    // position appends the entry.
    m_popupMenu->insertAction(actions.value(3), m_selectLesson);
}

void FullScreenWindow::showFullScreen()
{
    // The geometry is taken from the primary screen, not from Qt's full-screen window state.
    // Frameless and on top, the window covers that screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    m_wordLabel->setFont(Fonts::koreanFont(48));
    // The meaning in the same sans-serif face as the Korean above it (a
    // serif "宋体" looks thin and out of place next to it on black).
    m_meaningLabel->setFont(sansChinese(32));
    if (QWidget *frame = moduleFrame()) {
        auto text = [frame](const char *name) {
            auto *l = frame->findChild<QLabel *>(QString::fromLatin1(name));
            return l ? l->text().trimmed() : QString();
        };
        setTexts(text("SelLessonLabel"), text("LL_DispLabel"), text("LL_ChineseLabel"));
        // The position reads "recNo/recordCount", for example "3/20" on the third of twenty
        // records, with 0 before the slash for an empty dataset. An inactive or missing dataset
        // leaves the previous position text in place.
        if (auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp")); drill && drill->isActive())
            setPosition(QString::number(drill->isEmpty() ? 0 : drill->recNo()) + QStringLiteral("/")
                        + QString::number(drill->recordCount()));
    }
    // The menus and play button start in step with the host's auto-play state.
    setPlayingMenus(m_services.host().autoPlay());
    show();
    raise();
    activateWindow();
    setFocus();
}

void FullScreenWindow::setTexts(const QString &lesson, const QString &word, const QString &meaning)
{
    m_lessonLabel->setText(lesson);
    m_wordLabel->setText(word);
    m_meaningLabel->setText(meaning);
    // The hanja line is worked out again for every new meaning.
    showHanja(meaning);
}

void FullScreenWindow::showHanja(const QString &meaning)
{
    // The hanja of the word the module's drill is on, under its meaning.
    QString line;
    // An empty meaning, a missing frame or a missing drill leaves line empty, which clears and
    // hides the label.
    if (QWidget *frame = moduleFrame(); frame && !meaning.isEmpty())
        if (auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp")))
            line = WordHanZi::shownLine(m_services.settings(), *drill);
    m_hanjaLabel->setText(line);
    m_hanjaLabel->setVisible(!line.isEmpty());
}

void FullScreenWindow::setPosition(const QString &text)
{
    m_positionLabel->setText(text);
}

void FullScreenWindow::setPlayingMenus(bool playing)
{
    m_autoPlayAction->setEnabled(!playing);
    m_stopAction->setEnabled(playing);
    // Only the cycle flag changes here; a word started by the play button keeps m_wordPlaying
    // until it ends or is stopped.
    m_cyclePlaying = playing;
    showPlayState();
}

bool FullScreenWindow::isPlaying() const
{
    return m_cyclePlaying || m_wordPlaying;
}

void FullScreenWindow::showPlayState()
{
    m_playButton->setText(isPlaying() ? kPauseSymbol : kPlaySymbol);
    m_playButton->setToolTip(isPlaying() ? QStringLiteral("停止") : QStringLiteral("播放"));
    m_playButton->update();
}

void FullScreenWindow::playClicked()
{
    SoundPlay *player = &m_services.player();
    // "⏸" stops what plays: the module's cycle, or the word it spoke.
    if (m_cyclePlaying) {
        stopPlaying();
        return;
    }
    if (m_wordPlaying) {
        m_wordPlaying = false;
        player->stopSound(LessonChannel);
        showPlayState();
        return;
    }
    QWidget *frame = moduleFrame();
    if (!frame)
        return;
    auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp"));
    auto *mute = frame->findChild<QCheckBox *>(QStringLiteral("sCheckBox3"));
    auto *speed = frame->findChild<QSlider *>(QStringLiteral("sTrackBar1"));
    if (!drill)
        return;
    // Mute comes from sCheckBox3 and is false when that box is missing; speed comes from
    // sTrackBar1 and is 0 when that slider is missing.
    PlayWordSound(*player, *drill, 0, mute && mute->isChecked(), speed ? speed->value() : 0);
    // The word counts as playing only if the channel reports Playing after the call; otherwise the
    // button stays "▶". UniqueConnection stops repeated plays from stacking connections.
    if (player->playerStatus(LessonChannel) == SoundPlay::Playing) {
        m_wordPlaying = true;
        connect(player, &SoundPlay::playbackDone, this, &FullScreenWindow::lessonPlayerDone, Qt::UniqueConnection);
    }
    showPlayState();
}

void FullScreenWindow::lessonPlayerDone(int channel)
{
    // Completions on other channels are ignored, and so are completions after "⏸" has already
    // cleared the flag.
    if (channel != LessonChannel || !m_wordPlaying)
        return;
    m_wordPlaying = false;
    showPlayState();
}

void FullScreenWindow::previousClicked()
{
    if (!moduleFrame())
        return;
    // While auto-play runs, the stop button is pressed before the previous button.
    if (m_services.host().autoPlay())
        pressModuleButton("sBitBtn3");
    pressModuleButton("sBitBtn4");
}

void FullScreenWindow::nextClicked()
{
    QWidget *frame = moduleFrame();
    if (!frame)
        return;
    if (m_services.host().autoPlay())
        pressModuleButton("sBitBtn3");
    auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp"));
    if (!drill || !drill->isActive() || drill->isEmpty())
        return;
    // On the last record (recNo equal to recordCount, such as 20/20), the dataset is moved to the
    // first record directly instead of pressing sBitBtn5, so ">" wraps around.
    if (drill->recNo() < drill->recordCount())
        pressModuleButton("sBitBtn5");
    else
        drill->first();
}

void FullScreenWindow::autoPlay()
{
    if (!moduleFrame())
        return;
    // The cycle is then marked as playing, which switches the menus and shows "⏸".
    pressModuleButton("sBitBtn1");
    setPlayingMenus(true);
}

void FullScreenWindow::stopPlaying()
{
    if (!moduleFrame())
        return;
    // The module's stop button is pressed only while the host reports auto-play; the flags are
    // reset either way.
    if (m_services.host().autoPlay())
        pressModuleButton("sBitBtn3");
    setPlayingMenus(false);
}

void FullScreenWindow::escape()
{
    // Unlike the Escape key, this menu action closes only while a module is served.
    if (moduleFrame())
        close();
}

void FullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Space does nothing while the host's auto-play cycle runs.
        if (!(m_services.host().autoPlay()))
            m_playButton->click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Both arrow keys, as well as Return and Enter, advance to the next item.
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_nextButton->click();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FullScreenWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    // A double click anywhere on the window hides it.
    close();
}

void FullScreenWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The lesson entry is rebuilt on each right click, so it reflects the lesson menu the
    // workbench built most recently.
    insertLessonMenu();
    m_popupMenu->popup(event->globalPos());
}

} // namespace vezi
