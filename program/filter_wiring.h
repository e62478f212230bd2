// The filter and plug-in hosts installed into the shell.
#pragma once

namespace pixmora {

// Installs filters::TFilterHosts as the shell's TFilterHostLink (once per
// process; later calls install the same object again).
void InstallFilterHosts();

}  // namespace pixmora
