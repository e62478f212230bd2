// The save optimiser behind the save panel's Optimize button.
#pragma once

namespace pixmora {

void InstallSaveOptimiserHook();

}  // namespace pixmora
