/*
 * Provides the single full-screen browsing window and the shared user-word menu, each created on
 * first use and reached through a guarded global pointer. The window has no content of its own.
 * When the active module is one of the two word or text frames, it copies texts from that frame's
 * labels and drives the frame by clicking its buttons by object name. Keys, the context menu and
 * the ▶ < > buttons all route through these helpers. The window is hidden when closed rather than
 * deleted, so the same instance is reused.
 */
#include "TFullScreenForm.h"

#include "LessonMenus.h"
#include "ModuleHost.h"
#include "ModuleRegistry.h"
#include "TMainForm.h"
#include "UserWordMenu.h"
#include "lessondata/db/Dataset.h"
#include "ui/Fonts.h"
#include "ui/LessonPopupMenu.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "words/PlayWordSound.h"
#include "TAboutForm.h"

namespace vezi {

namespace {
// QPointer clears itself if the object is deleted, so instance() and userWordMenu() then build a
// new one.
QPointer<TFullScreenForm> g_form;
QPointer<UserWordMenu> g_userWordMenu;

bool servesModule()
{
    ModuleHost *host = ModuleHost::instance();
    if (!host)
        return false;
    const int code = host->activeModuleCode();
    // Only these two module codes are served. With any other module, or no host, every action
    // below does nothing.
    return code == ModuleCode::WordFrame01 || code == ModuleCode::TextFrame01;
}
} // namespace

TFullScreenForm *TFullScreenForm::instance()
{
    // The window is created without a parent, as a top-level window.
    if (!g_form)
        g_form = new TFullScreenForm;
    return g_form;
}

TFullScreenForm *TFullScreenForm::existing()
{
    return g_form;
}

QMenu *TFullScreenForm::userWordMenu()
{
    if (!g_userWordMenu) {
        // The menu is parented to the main form and filled straight away, so the first caller
        // already gets its entries.
        g_userWordMenu = new UserWordMenu(TMainForm::instance());
        g_userWordMenu->rebuild();
    }
    return g_userWordMenu;
}

void TFullScreenForm::rebuildUserWordMenu()
{
    if (!g_userWordMenu)
        userWordMenu(); // builds it
    else
        g_userWordMenu->rebuild();
}

TFullScreenForm::TFullScreenForm()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    // Closing only hides the window, so g_form stays valid and instance() returns the same window
    // next time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    LessonLabel = new QLabel(this);
    LessonLabel->setObjectName(QStringLiteral("LessonLabel"));
    LessonLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LessonLabel->setFixedHeight(36);
    LL_DispLabel = new QLabel(this);
    LL_DispLabel->setObjectName(QStringLiteral("LL_DispLabel"));
    LL_DispLabel->setWordWrap(true);
    LL_DispLabel->setAlignment(Qt::AlignCenter);
    LL_ChineseLabel = new QLabel(this);
    LL_ChineseLabel->setObjectName(QStringLiteral("LL_ChineseLabel"));
    LL_ChineseLabel->setWordWrap(true);
    LL_ChineseLabel->setAlignment(Qt::AlignCenter);
    LL_JLabel = new QLabel(this);
    LL_JLabel->setObjectName(QStringLiteral("LL_JLabel"));
    LL_JLabel->setAlignment(Qt::AlignCenter);
    sSpeedButton1 = new QPushButton(QStringLiteral("▶"), this);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton2 = new QPushButton(QStringLiteral("<"), this);
    sSpeedButton2->setObjectName(QStringLiteral("sSpeedButton2"));
    sSpeedButton3 = new QPushButton(QStringLiteral(">"), this);
    sSpeedButton3->setObjectName(QStringLiteral("sSpeedButton3"));
    // The buttons never take focus, so Space and Enter reach keyPressEvent instead of activating a
    // focused button.
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3})
        b->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LessonLabel);
    layout->addWidget(LL_DispLabel, 1);
    layout->addWidget(LL_ChineseLabel, 1);
    auto *strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(sSpeedButton2);
    auto *middle = new QVBoxLayout;
    middle->addWidget(sSpeedButton1);
    middle->addWidget(LL_JLabel);
    strip->addLayout(middle);
    strip->addWidget(sSpeedButton3);
    strip->addStretch();
    layout->addLayout(strip);

    PopupMenu_FullScreen = new QMenu(this);
    PopupMenu_FullScreen->setObjectName(QStringLiteral("PopupMenu_FullScreen"));
    FullScreen_Menu_AutoPlay = PopupMenu_FullScreen->addAction(QStringLiteral("自动播放"));
    FullScreen_Menu_AutoPlay->setObjectName(QStringLiteral("FullScreen_Menu_AutoPlay"));
    FullScreen_Menu_Stop = PopupMenu_FullScreen->addAction(QStringLiteral("停止播放"));
    FullScreen_Menu_Stop->setObjectName(QStringLiteral("FullScreen_Menu_Stop"));
    PopupMenu_FullScreen->addSeparator()->setObjectName(QStringLiteral("FullScreen_Menu_Line01"));
    PopupMenu_FullScreen->addSeparator()->setObjectName(QStringLiteral("FullScreen_Menu_Line02"));
    FullScreen_Menu_ESC = PopupMenu_FullScreen->addAction(QStringLiteral("返回(ESC)"));
    FullScreen_Menu_ESC->setObjectName(QStringLiteral("FullScreen_Menu_ESC"));

    connect(sSpeedButton1, &QPushButton::clicked, this, &TFullScreenForm::playClicked);
    connect(sSpeedButton2, &QPushButton::clicked, this, &TFullScreenForm::previousClicked);
    connect(sSpeedButton3, &QPushButton::clicked, this, &TFullScreenForm::nextClicked);
    connect(FullScreen_Menu_AutoPlay, &QAction::triggered, this, &TFullScreenForm::autoPlay);
    connect(FullScreen_Menu_Stop, &QAction::triggered, this, &TFullScreenForm::stopPlaying);
    connect(FullScreen_Menu_ESC, &QAction::triggered, this, &TFullScreenForm::escape);

    // While it shows, the window stays the program's active window: coming
    // back from another program gives it the focus again, not the main
    // window underneath.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || !isVisible())
            return;
        raise();
        activateWindow();
        setFocus();
    });
}

QWidget *TFullScreenForm::moduleFrame() const
{
    if (!servesModule())
        return nullptr;
    return ModuleHost::instance()->activeFrame();
}

void TFullScreenForm::pressModuleButton(const char *name) const
{
    // The button is looked up by object name in the active frame and clicked only when it exists
    // and is enabled. The frame's own handlers then do the work.
    if (QWidget *frame = moduleFrame())
        if (auto *b = frame->findChild<QAbstractButton *>(QString::fromLatin1(name)); b && b->isEnabled())
            b->click();
}

void TFullScreenForm::insertLessonMenu()
{
    // "选择课程": the lesson menu that was built last.
    if (m_selectLesson) {
        PopupMenu_FullScreen->removeAction(m_selectLesson);
        m_selectLesson = nullptr;
    }
    TMainForm *main = TMainForm::instance();
    if (!main || !main->lessonMenus() || !main->lessonMenus()->lastBuilt())
        return;
    QMenu *menu = main->lessonMenus()->lastBuilt();
    m_selectLesson = menu->menuAction();
    m_selectLesson->setText(QStringLiteral("选择课程"));
    m_selectLesson->setObjectName(QStringLiteral("SelectLesson"));
    const QList<QAction *> actions = PopupMenu_FullScreen->actions();
    // The base actions are AutoPlay, Stop, two separators and ESC. Inserting before index 3 puts
    // "选择课程" between the two separators. The text and name are set on the lesson menu's own
    // action, not on a copy.
    PopupMenu_FullScreen->insertAction(actions.value(3), m_selectLesson);
}

void TFullScreenForm::showFullScreen()
{
    // The window is sized to the primary screen's full geometry. A frameless, stay-on-top window
    // covers the whole screen this way.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    LL_DispLabel->setFont(Fonts::koreanFont(48));
    LL_ChineseLabel->setFont(Fonts::chineseFont(32));
    if (QWidget *frame = moduleFrame()) {
        auto text = [frame](const char *name) {
            auto *l = frame->findChild<QLabel *>(QString::fromLatin1(name));
            return l ? l->text().trimmed() : QString();
        };
        setTexts(text("SelLessonLabel"), text("LL_DispLabel"), text("LL_ChineseLabel"));
        // The position is shown as current record over total, so the third of 20 records reads
        // "3/20". An empty drill reads "0/20".
        if (auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp")); drill && drill->isActive())
            setPosition(QString::number(drill->isEmpty() ? 0 : drill->recNo()) + QStringLiteral("/")
                        + QString::number(drill->recordCount()));
    }
    // The AutoPlay and Stop menu entries start from the host's current auto-play state.
    setPlayingMenus(ModuleHost::instance() && ModuleHost::instance()->autoPlay());
    show();
    raise();
    activateWindow();
    setFocus();
}

void TFullScreenForm::setTexts(const QString &lesson, const QString &word, const QString &meaning)
{
    LessonLabel->setText(lesson);
    LL_DispLabel->setText(word);
    LL_ChineseLabel->setText(meaning);
}

void TFullScreenForm::setPosition(const QString &text)
{
    LL_JLabel->setText(text);
}

void TFullScreenForm::setPlayingMenus(bool playing)
{
    FullScreen_Menu_AutoPlay->setEnabled(!playing);
    FullScreen_Menu_Stop->setEnabled(playing);
}

void TFullScreenForm::playClicked()
{
    QWidget *frame = moduleFrame();
    TAboutForm *about = TAboutForm::instance();
    if (!frame || !about)
        return;
    auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp"));
    auto *mute = frame->findChild<QCheckBox *>(QStringLiteral("sCheckBox3"));
    auto *speed = frame->findChild<QSlider *>(QStringLiteral("sTrackBar1"));
    // Nothing plays without the drill dataset. A missing mute box counts as unchecked, and a
    // missing speed slider counts as tempo 0.
    if (drill)
        PlayWordSound(*about->soundPlay(), *drill, 0, mute && mute->isChecked(), speed ? speed->value() : 0);
}

void TFullScreenForm::previousClicked()
{
    if (!moduleFrame())
        return;
    // A running auto-play is stopped first through sBitBtn3, the same button stopPlaying presses,
    // before moving.
    if (ModuleHost::instance()->autoPlay())
        pressModuleButton("sBitBtn3");
    pressModuleButton("sBitBtn4");
}

void TFullScreenForm::nextClicked()
{
    QWidget *frame = moduleFrame();
    if (!frame)
        return;
    if (ModuleHost::instance()->autoPlay())
        pressModuleButton("sBitBtn3");
    auto *drill = frame->findChild<Dataset *>(QStringLiteral("ABSQuery_Temp"));
    if (!drill || !drill->isActive() || drill->isEmpty())
        return;
    // Before the last record the frame's next button is pressed. On the last record the drill
    // wraps to its first record directly, so 20/20 goes back to 1.
    if (drill->recNo() < drill->recordCount())
        pressModuleButton("sBitBtn5");
    else
        drill->first();
}

void TFullScreenForm::autoPlay()
{
    if (!moduleFrame())
        return;
    pressModuleButton("sBitBtn1");
    setPlayingMenus(true);
}

void TFullScreenForm::stopPlaying()
{
    if (!moduleFrame())
        return;
    if (ModuleHost::instance()->autoPlay())
        pressModuleButton("sBitBtn3");
    setPlayingMenus(false);
}

void TFullScreenForm::escape()
{
    if (moduleFrame())
        close();
}

void TFullScreenForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Space plays the current word only when auto-play is not running.
        if (!(ModuleHost::instance() && ModuleHost::instance()->autoPlay()))
            sSpeedButton1->click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Each of these four keys clicks the ▶-strip's ">" button.
    case Qt::Key_Left:
    case Qt::Key_Right:
        sSpeedButton3->click();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TFullScreenForm::mouseDoubleClickEvent(QMouseEvent *)
{
    close();
}

void TFullScreenForm::contextMenuEvent(QContextMenuEvent *event)
{
    // The lesson entry is inserted again before every popup, so the menu always offers the lesson
    // menu built most recently.
    insertLessonMenu();
    PopupMenu_FullScreen->popup(event->globalPos());
}

} // namespace vezi
