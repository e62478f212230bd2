// A tool object's definition values as the shell reads them through its tool
// link (the shell does not see inside the tool objects).
#pragma once

#include "app/document/tool_attributes.h"

namespace tools {

class P_icon;

pixmora::TToolAttributes AttributesOf(const P_icon& tool);

}  // namespace tools
