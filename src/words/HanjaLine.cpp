/*
 * Shows a drill row's hanja line under a meaning label. It is visible only while it has text and
 * that label is not hidden. Each text change re-runs follow(), and so does each show or hide of
 * the meaning label, which reaches this object through an event filter.
 */
#include "HanjaLine.h"

#include "data/hanja/WordHanZi.h"
#include "shell/Fonts.h"

#include <QEvent>

namespace vezi {

HanjaLine::HanjaLine(QLabel *meaning, const IniFile &settings, const QString &name, QWidget *parent)
    : QLabel(parent)
    , m_meaning(meaning)
    , m_settings(settings)
{
    setObjectName(name);
    setFont(Fonts::chineseFont(12));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    m_meaning->installEventFilter(this);
    follow();
}

void HanjaLine::showFor(const Dataset &drill)
{
    setText(WordHanZi::shownLine(m_settings, drill));
    follow();
}

void HanjaLine::clear()
{
    QLabel::clear();
    follow();
}

void HanjaLine::follow()
{
    setVisible(!text().isEmpty() && !m_meaning->isHidden());
}

bool HanjaLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_meaning && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        follow();
    // The event is passed on and never consumed, so the meaning label still handles its own show
    // and hide.
    return QLabel::eventFilter(watched, event);
}

} // namespace vezi
