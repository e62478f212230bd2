// Running a Photoshop-compatible filter from its menu item: a one-shot
// command with one undo step, progress and Cancel in the active image
// window's status bar, and the colour dialog for the filter's colour
// requests.
#pragma once

#include <cstdint>

namespace platform {
class TComponent;
}

namespace filters {

// The filter menu items' OnClick; the item's Tag is the filter's index in
// AdobeFilters.
void AdobeFilterClick(platform::TComponent* Sender);

// The call-backs of a run: the Cancel button's answer (non-zero to stop),
// the progress bar, and a colour from the colour dialog captioned with the
// prompt (a cancelled dialog gives the colour back).
std::uint8_t AdobeTestAbort();
void AdobeProgress(std::int32_t done, std::int32_t total);
std::uint32_t AdobePickColor(std::uint32_t colour, const char* prompt);

}  // namespace filters
