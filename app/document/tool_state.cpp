/*
 * Keeps one shared tool context, built on the first call.
 */
#include "app/document/tool_state.h"

namespace pixmora {

TToolContext& ToolContext() {
  static TToolContext context;
  return context;
}

}  // namespace pixmora
