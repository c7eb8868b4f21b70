/*
 * A top-level help viewer. HelpBrowser passes each local HTML page through withSetAddressesOnly()
 * before display, and the window handles every clicked link itself. The back and forward buttons
 * follow the browser's history, and home returns to the first page given to showPage().
 * updateButtons() runs on each source or history change, so the buttons stay enabled only when
 * they can act.
 */
#include "HelpWindow.h"

#include "HelpLinks.h"
#include "core/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

namespace {

// Reads the help pages through HelpLinks::withSetAddressesOnly().
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser(const IniFile &settings, QWidget *parent)
        : QTextBrowser(parent)
        , m_settings(settings)
    {
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        // Only local HTML pages are filtered and read as UTF-8. Images, other resources and pages
        // that cannot be opened go to the base loader.
        if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
            QFile file(name.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                return HelpLinks::withSetAddressesOnly(QString::fromUtf8(file.readAll()), m_settings);
        }
        return QTextBrowser::loadResource(type, name);
    }

private:
    // Only a reference is held, so the settings must outlive the browser.
    const IniFile &m_settings;
};

} // namespace

HelpWindow::HelpWindow(Dialogs &dialogs, const IniFile &settings, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("vezi 帮助"));
    resize(860, 640);

    auto makeButton = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(72);
        return b;
    };
    m_back = makeButton("HelpBackButton", QStringLiteral("◀ 后退"));
    m_forward = makeButton("HelpForwardButton", QStringLiteral("前进 ▶"));
    m_home = makeButton("HelpHomeButton", QStringLiteral("帮助首页"));

    m_browser = new HelpBrowser(settings, this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Every link comes to followLink(): help pages stay here, the rest goes
    // to the desktop.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, [this] {
        // Before the first showPage() there is no home page, and the button does nothing.
        if (m_homePage.isValid())
            m_browser->setSource(m_homePage);
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { updateButtons(); });
    connect(m_browser, &QTextBrowser::historyChanged, this, [this] { updateButtons(); });
    updateButtons();
}

void HelpWindow::showPage(const QString &path)
{
    // The absolute path makes relative links resolve correctly, and makes the home comparison in
    // updateButtons() match.
    const QUrl page = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!m_homePage.isValid())
        m_homePage = page;
    m_browser->setSource(page);
    show();
    // Clearing only the minimized bit brings the window back without losing a maximized state.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}

HelpWindow::LinkTarget HelpWindow::targetOf(const QUrl &link)
{
    // The scheme is compared in lower case. A link without a scheme (a relative link) counts as a
    // help page, and unknown schemes such as ftp are refused.
    const QString scheme = link.scheme().toLower();
    if (scheme.isEmpty() || scheme == QLatin1String("file"))
        return LinkTarget::HelpPage;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return LinkTarget::Desktop;
    return LinkTarget::Nowhere;
}

void HelpWindow::followLink(const QUrl &link)
{
    switch (targetOf(link)) {
    case LinkTarget::HelpPage: {
        // A relative link is resolved against the current page; "a.htm" from …/help/Main.htm
        // becomes …/help/a.htm.
        const QUrl page = m_browser->source().resolved(link);
        const QString file = page.toLocalFile();
        if (QFileInfo(file).isFile()) {
            m_browser->setSource(page);
        } else {
            // The current page stays shown, and the warning names only the missing file.
            showHint(m_dialogs, QStringLiteral("帮助页面“%1”不存在。").arg(QFileInfo(file).fileName()),
                     Dialogs::Icon::Warning);
        }
        break;
    }
    case LinkTarget::Desktop:
        if (!m_dialogs.openUrl(link))
            showHint(m_dialogs, QStringLiteral("无法打开“%1”：系统中没有找到可以打开它的程序（网页浏览器或邮件程序）。")
                         .arg(link.toDisplayString()),
                     Dialogs::Icon::Warning);
        break;
    case LinkTarget::Nowhere:
        showHint(m_dialogs, QStringLiteral("无法打开“%1”。").arg(link.toDisplayString()), Dialogs::Icon::Warning);
        break;
    }
}

void HelpWindow::updateButtons()
{
    m_back->setEnabled(m_browser->isBackwardAvailable());
    m_forward->setEnabled(m_browser->isForwardAvailable());
    // The comparison is on the exact URL, so the same page with a different fragment still counts
    // as away from home.
    m_home->setEnabled(m_homePage.isValid() && m_browser->source() != m_homePage);
}

} // namespace vezi
