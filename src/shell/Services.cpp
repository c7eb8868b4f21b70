/*
 * Hands out the shared objects a derived class set; workArea falls back when there is no workbench
 * or it has no area.
 */
#include "Services.h"

#include "core/Dialogs.h"

#include <QWidget>

namespace vezi {

IniFile &Services::settings() const
{
    return *m_settings;
}

Dialogs &Services::dialogs() const
{
    return *m_dialogs;
}

QWidget *Services::workArea(QWidget *fallback) const
{
    if (m_workbench)
        if (QWidget *area = m_workbench->workArea())
            return area;
    return fallback;
}

} // namespace vezi
