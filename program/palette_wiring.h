// The tool palette of the main window's Tools bar, built from the tool core's
// objects at start-up, and the tool core's view of its buttons.
#pragma once

namespace docking {
class TToolbarButtonEx;
}
namespace tools {
struct ToolButton;
}

namespace pixmora {

class TMainForm;
class TToolPalette;

// Builds the start-up palette into the form's ToolPanel (two columns of
// 28-pixel buttons), hands it to the form's icon timer, binds every tool's
// Button and fills the tool core's palette tables.
void InstallToolPalette(TMainForm& form);

// Copies the palette's groups and variants into the tool core's tables; again
// after the palette grew (the component scan adds variants).
void SyncToolPaletteTables(TToolPalette& palette);

// The widget behind a tool core button, or null.
docking::TToolbarButtonEx* PaletteButton(tools::ToolButton* button);

}  // namespace pixmora
