// The colour picker and the colour replacer. Both show the colour under the
// cursor in status panel 2; the picker takes it into a swatch and gives way
// to the previous tool, the replacer repaints every pixel near that colour.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/buffer.h"
#include "tools/core/tool.h"

namespace tools {

// Temporary, one click: the clicked pixel becomes the drawing colour, or the
// background colour with the right button.
class P_get_col : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void Click() override;
  void Activate() override;
};

// One undo step per click: every pixel of ClipView within the tolerance of
// the clicked colour becomes the drawing (right button: background) colour,
// connected or not; with a selection only the selected pixels.
class P_ch_col : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  std::int32_t Tolerance = 0;  // largest |dR| + |dG| + |dB| that is replaced, 0 .. 765
};

extern P_get_col get_col_tool;
extern P_ch_col ch_col_tool;

// The readout of a pixel's colour bytes: "r:10 g:11 b:12", or with the
// "ColorInHex" setting "r:0A g:0B b:0C".
std::string ColourReadout(std::uint32_t pixel);

// Replaces, in every pixel of view within tolerance of reference, the colour
// by colour (0x00RRGGBB). With selected set only pixels carrying SelectionBit
// change, and keep it; else the flags of a replaced pixel are cleared.
// Returns the rectangle of the pixels whose value changed (empty when none).
rasteron::Rect ReplaceColour(rasteron::Buffer& view, std::uint32_t reference, std::uint32_t colour, int tolerance,
                             bool selected);

// The field of the replace colour bar (CHBAR).
enum ReplaceBarField { rbTolerance = 0 };

}  // namespace tools
