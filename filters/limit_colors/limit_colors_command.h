// Color > Limit Colors: the dialog over the current image, bound to the
// Color menu's item.
#pragma once

namespace platform {
class TComponent;
}
namespace pixmora {
class TMainForm;
}

namespace filters {

// The dialog, modally, with the tool's feedback taken out of the image
// while it is open; nothing without a current image.
void LimitColors1Click(platform::TComponent* Sender);

// Binds LimitColors1 to LimitColors1Click and offers it.
void BindLimitColorsCommand(pixmora::TMainForm& mainForm);

}  // namespace filters
