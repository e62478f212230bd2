// Installs the colour tools into the main window at start-up: the one colour
// dialog, the palette bar under the swatches, the swatches' hooks (a press
// edits one; a change reaches the tool context, the brush and the feedback),
// the shell's colour link, and the variant panel that the tool palette opens
// on a long press. Everything is taken back when the main window goes.
#pragma once

namespace pixmora {

class TMainForm;

void InstallColourTools(TMainForm& main);

}  // namespace pixmora
