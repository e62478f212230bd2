// The main window's handlers that tools bind to their option controls
// (BindToolOption). They act on the current bar's values and on the tools.
#pragma once

#include <cstdint>

namespace tools {

// The preview follows the changed option.
void LineParamChange();
// The fixed-size selection's width (option 1) or height (option 2) changed:
// the preview follows, and the tool's Ratio follows unless CutRatioFollows is clear
// (the proportional resize keys set both sides themselves).
void CutSizeChanged();
// Width 384, height 288.
void ResetSizeClick();
// Each side doubled unless it is 8192 or more (the field keeps its maximum).
void DoubleAreaClick();
// Each side halved unless it is 1 or less.
void HalveAreaClick();
// The spray radius resizer.
void ResizeSprayClick();
// The pattern fill's origin picker.
void SetFillOrigin();

// Clear while the proportional hot keys set both sides themselves.
extern std::uint8_t CutRatioFollows;

}  // namespace tools
