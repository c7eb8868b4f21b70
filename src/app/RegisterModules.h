#pragma once

namespace vezi {

// Tells the module registry about every module of the program and the
// commands behind the settings, backup and restore buttons.  The main window
// calls it when it is made; it registers once per run, so a test that
// replaces a module after the first call keeps its replacement.
void registerModules();

} // namespace vezi
