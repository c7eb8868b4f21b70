#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace vezi {

class Dialogs;
class IniFile;

// The help pages in a window of the program, so help works without a web
// browser.  Links between help pages stay inside the window; links to web
// pages and mail go to the desktop, and a failure to open one is said.  A
// page is shown without what it says about an address that is not set
// (HelpLinks::withSetAddressesOnly).
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // dialogs: where a link that cannot be followed is reported; settings:
    // the addresses the pages mention only when they are set.
    HelpWindow(Dialogs &dialogs, const IniFile &settings, QWidget *parent = nullptr);

    // Shows a page (a file of the help folder) and brings the window up.
    void showPage(const QString &path);
    QUrl currentPage() const;
    QTextBrowser *browser() const { return m_browser; }

    // Where a clicked link goes: another help page shown here, or an
    // address for the desktop.
    enum class LinkTarget { HelpPage, Desktop, Nowhere };
    static LinkTarget targetOf(const QUrl &link);

private:
    void followLink(const QUrl &link);
    void updateButtons();

    Dialogs &m_dialogs;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_home = nullptr;
    QUrl m_homePage;
};

} // namespace vezi
