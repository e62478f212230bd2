#include "tools/core/option_handlers.h"

#include "tools/core/feedback.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_manager.h"
#include "tools/core/tool_objects.h"

namespace tools {

std::uint8_t CutRatioFollows = 1;

void LineParamChange() { UpdateToolFeedback(true, true); }

void CutSizeChanged() {
  UpdateToolFeedback(true, true);
  const long double width = GetToolOption(1);
  // The field's minimum is 1; a description without one must not divide by 0.
  if (CutRatioFollows && width != 0) cut_resize_tool.Ratio = double(GetToolOption(2) / width);
}

void ResetSizeClick() {
  SetToolOption(1, 384);
  SetToolOption(2, 288);
}

void DoubleAreaClick() {
  for (int i = 1; i <= 2; ++i)
    if (const long double v = GetToolOption(i); v < 8192) SetToolOption(i, float(v * 2));
}

void HalveAreaClick() {
  for (int i = 1; i <= 2; ++i)
    if (const long double v = GetToolOption(i); v > 1) SetToolOption(i, float(v / 2));
}

void ResizeSprayClick() { SelectTool(&resize_spray_tool, true, -1); }

void SetFillOrigin() { SelectTool(&fill_pos_tool, true, -1); }

}  // namespace tools
