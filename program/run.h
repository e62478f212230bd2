// What the pixmora executable does, callable in-process: the higher layers
// are wired into the shell, then the program runs.
#pragma once

namespace pixmora {

// Installs the wiring (once per process) and runs the program; returns its
// exit code.
int RunPixmora(int argc, char** argv);

}  // namespace pixmora
