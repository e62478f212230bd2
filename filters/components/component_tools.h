// The two tool objects through which components run: component_tool runs
// the component chosen in the Image menu on the image, component_brush_tool
// is selected by every component glyph of the tool palette and paints with
// the component. The running component's state is CompRun (comp_run.h).
#pragma once

#include <cstdint>
#include <string>

#include "filters/components/pxc_protocol.h"
#include "tools/core/tool.h"

namespace filters {

class P_px_component : public tools::P_func {
public:
  using P_func::P_func;

  std::int32_t Index = 0;      // table index of the running component
  std::uint8_t Applied = 0;    // 1: the image keeps what the run did
  std::uint8_t HasParams = 0;  // 1: the component has parameters and its dialog is shown
};

class P_px_component_brush : public P_px_component {
public:
  using P_px_component::P_px_component;
  // Every glyph names this tool; the glyph's variant tells the component.
  std::string VariantHint(int variant) const override;
};

extern P_px_component component_tool;
extern P_px_component_brush component_brush_tool;

}  // namespace filters
