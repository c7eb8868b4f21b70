#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

namespace vezi {

// The help pages, the web site and the feedback mail of the navigation group
// "软件帮助".  Everything opens through UrlOpener.
namespace HelpLinks {

// help/<topic> of the shipped folder (names matched without case); empty when
// the page is not there.
QString helpPage(const QString &topic = QStringLiteral("Main.htm"));
// Opens the help page; a missing page does nothing.  Returns whether a page
// was handed to the desktop.
bool openHelp(const QString &topic = QStringLiteral("Main.htm"));
bool openWebSite();
// The feedback mail link for a given day.
QUrl feedbackMailUrl(const QDate &date);
bool openFeedbackMail();

} // namespace HelpLinks
} // namespace vezi
