#pragma once

namespace vezi {

class ModuleRegistry;
class ProgramServices;

// Tells the registry about every module of the program and the commands
// behind the settings, backup, restore and statistics buttons.  The program's
// services call it when they are made; a test that replaces a module
// afterwards keeps its replacement.
void registerModules(ModuleRegistry &registry, ProgramServices &services);

} // namespace vezi
