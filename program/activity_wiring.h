// The main window's activity tick in the program: the tick's questions
// answered by the image windows and the tool core, the Undo and Redo buttons
// of the standard bar.
#pragma once

namespace pixmora {

class TMainForm;

// ActivityTimer of the form runs the activity tick from now on.
void InstallActivityTick(TMainForm& form);

}  // namespace pixmora
