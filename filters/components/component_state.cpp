/*
 * Shows the fault box of a component and holds the run link's destructor.
 */
#include "filters/components/component_state.h"

#include <string>

#include "filters/components/component_table.h"
#include "platform/application.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

TCompRunLink::~TCompRunLink() = default;

void ShowComponentFault(std::int32_t index) {
  // Only counted entries have a name to show; for any other index the box still appears, with the
  // name left empty.
  const std::string name = index >= 0 && index < CompCount ? CompTable[std::size_t(index)].Name : std::string();
  const std::string text = tools::Host().LangText("ErrPXC") + " " + name + " " + tools::Host().LangText("ErrPXC2");
  tools::Host().MessageBox(text, tools::Host().LangText("Err"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace filters
