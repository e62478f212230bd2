/*
 * Passes the save optimiser's installation on to the filters.
 */
#include "program/saveoptim_wiring.h"

#include "filters/saveoptim/save_optim_install.h"

namespace pixmora {

void InstallSaveOptimiserHook() { filters::InstallSaveOptimiser(); }

}  // namespace pixmora
