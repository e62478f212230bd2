// Where a dialog opens: its remembered place of the run, or centred on the
// work area while it has none.
#pragma once

namespace platform {

class TControl;

// Left of -1 means the dialog was never closed in this run.
void PlaceAtRememberedPlace(TControl& form, int left, int top);

}  // namespace platform
