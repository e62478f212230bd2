// A status bar that takes child controls (a progress bar, buttons) placed
// over its panels.
#pragma once

#include "platform/comctrls.h"

namespace docking {

class TFriendlyStatusBar : public platform::TStatusBar {
  Q_OBJECT
public:
  explicit TFriendlyStatusBar(platform::TComponent* AOwner, QWidget* AParent = nullptr);
};

}  // namespace docking
