/*
 * Defines the two tool objects that run components and the one runner their sessions share. The
 * settings differ only in Flags and TakesUndo: component_tool takes no undo step through its
 * settings because RunComponent pushes one itself for an accepted run.
 */
#include "filters/components/component_tools.h"

#include "app/document/tool_codes.h"
#include "filters/components/component_table.h"

namespace filters {

// IconName and StatusHint are set at each activation.
P_px_component component_tool({.Flags = tools::tfTemporary,
                               .TakesUndo = false,
                               .ClearsSelection = false,
                               .EdgeMode = pixmora::emNeverClamped,
                               .SnapsToGrid = true,
                               .HelpContext = tools::NoHelpTopic,
                               .OptionBar = "",
                               .Clicks = 2,
                               .Cursor = pixmora::crToolCross});
// Not remembered as the last tool; the image window opens the stroke's undo
// step.
P_px_component_brush component_brush_tool({.Flags = tools::tfNotRemembered,
                                           .TakesUndo = true,
                                           .ClearsSelection = false,
                                           .EdgeMode = pixmora::emNeverClamped,
                                           .SnapsToGrid = true,
                                           .HelpContext = tools::NoHelpTopic,
                                           .OptionBar = "",
                                           .Clicks = 2,
                                           .Cursor = pixmora::crToolCross});

// Looked up at each call, with nothing cached here; a variant that belongs to no component gives
// an empty hint.
std::string P_px_component_brush::VariantHint(int variant) const { return ComponentGlyphName(variant); }

// One object can serve each session Prepare makes, since its methods look up the running tool when
// called.
TComponentRunner& ComponentRunner() {
  // Built at the first call, so it does not depend on the initialization order of globals in other
  // source files.
  static TComponentRunner runner;
  return runner;
}

}  // namespace filters
