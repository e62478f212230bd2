// The program's side of the start-up steps that lie above the shell.
#pragma once

namespace pixmora {

// Installs the start-up link and the filter hosts (once per process).
void InstallStartUpSteps();

}  // namespace pixmora
