// Puts the save optimiser behind the save panel's Optimize button.
#pragma once

namespace filters {

// Sets TSavePlus::SaveOptimiser: the dialog runs modally over the
// application and fills the panel's result when it is accepted.
void InstallSaveOptimiser();

}  // namespace filters
