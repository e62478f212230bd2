// The tool objects by the names of their definitions ("brush_crc_tool"), for
// the palette's table of buttons and anything else that names tools in data.
#pragma once

#include <string_view>

namespace tools {

class P_icon;

// Null for a name no tool object has.
P_icon* ToolNamed(std::string_view name);

}  // namespace tools
