#include "ModuleFrame.h"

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

} // namespace vezi
