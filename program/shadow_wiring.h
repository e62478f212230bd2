// The Brush menu's Drop Shadow item, until the Brush menu's own commands bind
// it: the dialog between SuspendTool and ResumeTool.
#pragma once

namespace pixmora {

class TMainForm;

// Binds the item unless a handler is already there.
void BindDropShadowItem(TMainForm& mainForm);

}  // namespace pixmora
