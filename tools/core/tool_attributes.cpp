/*
 * Copies a tool object's definition values into the shell's own struct, positionally, converting
 * the icon name and hint to QString.
 */
#include "tools/core/tool_attributes.h"

#include "tools/core/tool.h"

namespace tools {

pixmora::TToolAttributes AttributesOf(const P_icon& t) {
  return {t.Flags,
          t.TakesUndo,
          t.ClearsSelection,
          t.EdgeMode,
          t.SnapsToGrid,
          t.HelpContext,
          t.Clicks,
          QString::fromStdString(t.IconName),
          QString::fromStdString(t.StatusHint)};
}

}  // namespace tools
