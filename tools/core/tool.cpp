/*
 * Copies a tool's definition into the live tool object and fetches its status text through the
 * host.
 */
#include "tools/core/tool.h"

#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools {

P_icon idle_tool;

P_icon::P_icon(const ToolFields& fields)
    : Flags(fields.Flags),
      TakesUndo(fields.TakesUndo),
      ClearsSelection(fields.ClearsSelection),
      EdgeMode(fields.EdgeMode),
      SnapsToGrid(fields.SnapsToGrid),
      HelpContext(fields.HelpContext),
      OptionBar(fields.OptionBar),
      Clicks(fields.Clicks),
      IconName(fields.IconName),
      Cursor(fields.Cursor) {}

// The translated text is stored, not the key, so it doesn't follow a later language change by
// itself.
void P_icon::SetStatusHint(const std::string& key) { StatusHint = Host().LangText(key); }

}  // namespace tools
