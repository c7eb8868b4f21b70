#include "AboutWindow.h"

#include "HelpLinks.h"
#include "shell/ShellText.h"
#include "core/MakerInfo.h"
#include "shell/Fonts.h"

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
constexpr int kWidth = 389;
constexpr int kHeight = 240;
} // namespace

AboutWindow::AboutWindow(const IniFile &settings, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QString::fromLatin1(Product::Name));
    setFixedSize(kWidth, kHeight);
    setModal(true);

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
    const QString site = MakerInfo::webSite(m_settings);
    m_webLabel->setText(QStringLiteral("<a style=\"color:#ffffff\" href=\"%1\">%1</a>").arg(site.toHtmlEscaped()));
    m_webLabel->setVisible(!site.isEmpty());
    m_webLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_webLabel, &QLabel::linkActivated, this, [this] { HelpLinks::openWebSite(m_dialogs, m_settings); });
}

AboutWindow::~AboutWindow() = default;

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
