// Installs the tool core into the shell: its context with the Qt host, the
// shell's tool link, and the brush record of the undo engine's brush steps.
#pragma once

namespace pixmora {

struct UndoHooks;

void InstallToolCore();

// The brush steps of the undo engine keep and give back the tools' brush
// record, and the tools take up the brush they get back.
void InstallBrushUndoHooks(UndoHooks& hooks);

// Reads the active image window into the tool context: the current image and
// the view's zoom, scroll positions and visible size.
void ReadActiveView();

}  // namespace pixmora
