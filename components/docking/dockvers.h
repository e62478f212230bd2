// The docking units' version signature and the type of their read-only
// Version properties.
#pragma once

#include <QString>

namespace docking {

// Nothing reads it; it marks the units' version in the program.
inline constexpr char Sig[] = "- Dockbar version 1.0 -";

// What every Version property reads; writing one does nothing.
inline constexpr char DockbarVersionText[] = "Dockbar version 1.0";

using TToolbarExVersion = QString;

}  // namespace docking
