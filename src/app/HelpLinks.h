#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWidget;

namespace vezi {

class Dialogs;
class HelpWindow;
class IniFile;

// The help pages, the web site and the feedback mail of the navigation group
// "软件帮助".  Help pages show in the program's help window; the web site and
// the mail open in the desktop's own programs, through the dialogs.
namespace HelpLinks {

// help/<topic> of the shipped folder (names matched without case); empty when
// the page is not there.
QString helpPage(const QString &topic = QStringLiteral("Main.htm"));
// Shows the help page in window (made on first use with dialogs for its
// messages and the settings for the addresses it mentions, owned by owner
// when given, else gone when closed); a missing page does nothing.  Returns
// whether a page is shown.
bool openHelp(QPointer<HelpWindow> &window, Dialogs &dialogs, const IniFile &settings,
              const QString &topic = QStringLiteral("Main.htm"), QWidget *owner = nullptr);
// A help page's text as the program shows it: what the page marks as
// needing the web site (<!--HomePage--> … <!--/HomePage-->) or the feedback
// address (<!--SupportMail--> … <!--/SupportMail-->) is left out while that
// address is not set, as the navigation bar leaves out its button.
QString withSetAddressesOnly(const QString &html, const IniFile &settings);
// False without an address in settings (SystemSet/HomePage,
// SystemSet/SupportMail) or when the desktop cannot open it.
bool openWebSite(Dialogs &dialogs, const IniFile &settings);
// The feedback mail link for a given day.
QUrl feedbackMailUrl(const IniFile &settings, const QDate &date);
bool openFeedbackMail(Dialogs &dialogs, const IniFile &settings);

} // namespace HelpLinks
} // namespace vezi
