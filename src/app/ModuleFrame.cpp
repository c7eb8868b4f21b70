/*
 * Gives module frames default behaviour: forwarded keys go unhandled and skin changes do nothing.
 */
#include "ModuleFrame.h"

namespace vezi {

ModuleFrame::ModuleFrame(QWidget *parent)
    : QFrame(parent)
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
