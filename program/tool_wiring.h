// Installs the tool core into the shell: its context with the Qt host, the
// shell's tool link, and the brush record of the undo engine's brush steps.
#pragma once

namespace pixmora {

void InstallToolCore();

// Reads the active image window into the tool context: the current image and
// the view's zoom, scroll positions and visible size.
void ReadActiveView();

}  // namespace pixmora
