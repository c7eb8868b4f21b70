#include "AboutWindow.h"

#include "HelpLinks.h"
#include "ModuleHost.h"
#include "ScratchFolder.h"
#include "ShellText.h"
#include "sentences/MakerInfo.h"
#include "StartupSettings.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "audio/SoundRecorder.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Table.h"
#include "ui/Fonts.h"
#include "ui/Skin.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

namespace vezi {

namespace {
QPointer<AboutWindow> g_about;
constexpr int kWidth = 389;
constexpr int kHeight = 240;
} // namespace

// The hub reads the module host's state through this; before the main window
// exists (and after it is gone) no module is active.
class AboutWindow::HostState final : public ModuleState
{
public:
    int activeModuleCode() const override
    {
        const ModuleHost *host = ModuleHost::instance();
        return host ? host->activeModuleCode() : ModuleCode::None;
    }
    QString activeFrameName() const override
    {
        const ModuleHost *host = ModuleHost::instance();
        return host ? host->activeFrameName() : QString();
    }
    bool autoPlay() const override
    {
        const ModuleHost *host = ModuleHost::instance();
        return host && host->autoPlay();
    }
};

AboutWindow::AboutWindow(std::shared_ptr<AudioBackend> backend, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    g_about = this;
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QString::fromLatin1(Product::Name));
    setFixedSize(kWidth, kHeight);
    setModal(true);

    // 1-2. Settings and skin colour.
    IniFile &ini = IniFile::shared();
    m_skin = new SkinManager(this);
    m_skin->applyToApplication();
    m_skin->setVariant(StartupSettings::storedSkin(ini));

    // 3-4. The shared player and recorder, and the hub that routes their events.
    m_soundPlay = backend ? std::make_unique<SoundPlay>(std::move(backend))
                          : std::make_unique<SoundPlay>();
    m_soundRecorder = std::make_unique<SoundRecorder>(*m_soundPlay);
    m_hostState = std::make_unique<HostState>();
    m_hub = std::make_unique<PlaybackHub>(*m_hostState, ini);
    connect(m_soundPlay.get(), &SoundPlay::playbackDone, m_hub.get(),
            &PlaybackHub::channelPlaybackDone);
    connect(m_soundPlay.get(), &SoundPlay::waveAnalysisStop, m_hub.get(),
            &PlaybackHub::waveAnalysisStop);
    connect(m_soundRecorder.get(), &SoundRecorder::recordingDuration, m_hub.get(),
            &PlaybackHub::recordingDuration);
    connect(m_soundRecorder.get(), &SoundRecorder::recordingFinalizationDone, m_hub.get(),
            &PlaybackHub::recordingFinalizationDone);

    // 5-6. Databases pointed at their files; none is opened here.
    voiceNameDatabase = new Database(QStringLiteral("VoicesName"), this);
    voiceNameDatabase->setFileName(QStringLiteral("data/VoiceName.Dat"));
    voiceNameDatabase->setPassword(Secrets::databasePassword());
    licenceDatabase = new Database(QString::fromLatin1(DataFiles::CuTable), this);
    licenceDatabase->setFileName(QString::fromLatin1(DataFiles::CuTableFile));
    licenceDatabase->setPassword(Secrets::cuTablePassword());
    licenceTable = new Table(QString::fromLatin1(DataFiles::CuTable), QStringLiteral("CuTable"), this);
    licenceTable->setObjectName(QStringLiteral("CuTable"));

    // 7. Scratch files of the last run.
    m_scratchEmptied = emptyScratchFolder(Paths::tempDir());

    m_splashTimer = new QTimer(this);
    m_splashTimer->setObjectName(QStringLiteral("SplashTimer"));
    m_splashTimer->setSingleShot(true);
    m_splashTimer->setInterval(defaultSplashMs);
    connect(m_splashTimer, &QTimer::timeout, this, &AboutWindow::splashTimerFired);

    m_productLabel = new QLabel(this);
    m_productLabel->setObjectName(QStringLiteral("ProductLabel"));
    m_productLabel->setGeometry(24, 150, 200, 22);
    m_productLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    m_versionLabel->setGeometry(24, 172, 240, 20);
    m_versionLabel->setStyleSheet(QStringLiteral("color: #dfe9f3;"));
    m_webLabel = new QLabel(this);
    m_webLabel->setObjectName(QStringLiteral("WebLabel"));
    m_webLabel->setGeometry(24, 208, 340, 20);
    const QString site = MakerInfo::webSite();
    m_webLabel->setText(QStringLiteral("<a style=\"color:#ffffff\" href=\"%1\">%1</a>").arg(site.toHtmlEscaped()));
    m_webLabel->setVisible(!site.isEmpty());
    m_webLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_webLabel, &QLabel::linkActivated, this, [] { HelpLinks::openWebSite(); });
}

AboutWindow::~AboutWindow()
{
    // The recorder uses the player: it goes first.
    m_soundRecorder.reset();
    m_hub.reset();
    m_soundPlay.reset();
}

AboutWindow *AboutWindow::instance()
{
    return g_about.data();
}

void AboutWindow::setSplashInterval(int ms)
{
    m_splashTimer->setInterval(std::max(0, ms));
}

int AboutWindow::splashInterval() const
{
    return m_splashTimer->interval();
}

int AboutWindow::showSplash(QWidget *workArea)
{
    if (workArea) {
        const QPoint origin = workArea->mapToGlobal(QPoint(0, 0));
        move(origin.x() + int(std::nearbyint((workArea->width() - width()) / 2.0)),
             origin.y() + int(std::nearbyint((workArea->height() - height()) / 2.0)));
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    m_productLabel->setText(spacedText(QString::fromLatin1(Product::Name)));
    m_versionLabel->setText(QString::fromLatin1(Product::Build));
    m_splashTimer->start();
    exec();
    m_splashTimer->stop(); // closed early by the window manager
    return QDialog::Accepted;
}

void AboutWindow::splashTimerFired()
{
    m_splashTimer->stop();
    accept();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc would reject the dialog; the splash only ever ends with its timer.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0.0, QColor(22, 58, 104));
    sky.setColorAt(0.55, QColor(38, 112, 168));
    sky.setColorAt(1.0, QColor(96, 178, 196));
    p.fillRect(rect(), sky);

    // A soft arc of light and a large faint "한글" behind the title.
    QRadialGradient glow(QPointF(width() * 0.85, -20), width() * 0.8);
    glow.setColorAt(0.0, QColor(255, 255, 255, 70));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(rect(), glow);
    QFont hangul = Fonts::koreanFont();
    hangul.setPixelSize(110);
    hangul.setBold(true);
    p.setFont(hangul);
    p.setPen(QColor(255, 255, 255, 28));
    p.drawText(QRect(150, 10, 240, 140), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("한글"));

    QFont title = font();
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRect(26, 30, 340, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(Product::Caption));
    p.setPen(Qt::white);
    p.drawText(QRect(24, 28, 340, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(Product::Caption));

    QFont subtitle = Fonts::chineseFont();
    subtitle.setPixelSize(18);
    p.setFont(subtitle);
    p.setPen(QColor(235, 244, 250));
    p.drawText(QRect(26, 90, 340, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("韩语单词 · 句子 · 发音学习软件"));

    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(24, 132, width() - 24, 132);

    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(225, 236, 245));
    p.drawText(QRect(24, 190, 340, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("vezi 开发组  ·  自由软件 (GPL-3.0-or-later)"));

    p.setPen(QPen(QColor(10, 30, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vezi
