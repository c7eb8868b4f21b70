/*
 * Default behaviour for module frames: no host keys handled, skin changes ignored, and hints shown
 * through the services' dialogs with the caption "提示".
 */
#include "ModuleFrame.h"

#include "Services.h"

namespace vezi {

ModuleFrame::ModuleFrame(Services &services, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
{
}

ModuleFrame::~ModuleFrame() = default;

bool ModuleFrame::hostKey(QKeyEvent *)
{
    return false;
}

void ModuleFrame::applySkin(const SkinManager &)
{
}

void ModuleFrame::showHint(const QString &text, Dialogs::Icon icon) const
{
    m_services.dialogs().message(QStringLiteral("提示"), text, icon);
}

} // namespace vezi
