// Installs the tool core into the shell: its context with the Qt host, the
// shell's tool link (the core's, with what the program adds), and the brush
// record of the undo engine's brush steps.
#pragma once

namespace pixmora {

class UDBuffer;
struct UndoHooks;

void InstallToolCore();

// The brush steps of the undo engine keep and give back the tools' brush
// record, and the tools take up the brush they get back.
void InstallBrushUndoHooks(UndoHooks& hooks);

// Reads the active image window into the tool context: the current image and
// the view's zoom, scroll positions and visible size. A tool at work moves
// to it: it is suspended on the image it leaves and resumed on the new one.
void ReadActiveView();

// A window's image is going: when the tools work on it they leave it first
// and go on in the active window.
void ImageClosing(UDBuffer* doc);

}  // namespace pixmora
