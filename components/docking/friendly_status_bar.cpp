/*
 * Builds a status bar whose style gains csAcceptsControls, the flag for taking other controls as
 * children.
 */
#include "components/docking/friendly_status_bar.h"

using namespace platform;

namespace docking {

TFriendlyStatusBar::TFriendlyStatusBar(TComponent* AOwner, QWidget* AParent) : TStatusBar(AOwner, AParent) {
  SetControlStyle(ControlStyle() | csAcceptsControls);
}

}  // namespace docking

#include "moc_friendly_status_bar.cpp"
