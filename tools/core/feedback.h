// Showing and hiding the current tool's feedback around the image window's
// clicks and moves, and around tool switches.
#pragma once

namespace tools {

// ShownCursor = ImageCursor; the tool shows its feedback unless the cursor is
// outside the image (tools with EdgeMode 1 draw outside during a sequence).
void ShowToolFeedback();
// Erases what the last ShowToolFeedback drew, on the same terms.
void HideToolFeedback();
// Shows the tool's hint in status panel 3, then hides and shows as asked,
// except while the first click of a sequence is being pressed again.
void UpdateToolFeedback(bool hide, bool show);

}  // namespace tools
