#include "filters/components/component_state.h"

#include "filters/components/component_table.h"
#include "platform/application.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

TCompRunState CompRun;

namespace {

TCompRunLink* installed = nullptr;

}  // namespace

TCompRunLink::~TCompRunLink() = default;

TCompRunLink& CompRunner() {
  static TCompRunLink defaults;
  return installed ? *installed : defaults;
}

TCompRunLink* SetCompRunLink(TCompRunLink* link) {
  TCompRunLink* previous = installed;
  installed = link;
  return previous;
}

void ShowComponentFault() {
  const int index = CompRun.CompParams.CompIndex;
  const std::string name = index >= 0 && index < CompCount ? CompTable[std::size_t(index)].Name : std::string();
  const std::string text = tools::Host().LangText("ErrPXC") + " " + name + " " + tools::Host().LangText("ErrPXC2");
  tools::Host().MessageBox(text, tools::Host().LangText("Err"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace filters
