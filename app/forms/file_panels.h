// The open and save panels of the run: made at start-up after the main
// window, they stand behind the file commands' image dialogs.
#pragma once

namespace platform {
class TComponent;
}

namespace pixmora {

void CreateFilePanels(platform::TComponent* owner);

}  // namespace pixmora
