// The flood fills: the solid and the pattern fill, and the temporary tool that
// picks the pattern's tile origin. FillRegion repaints the pixels carrying
// RegionBit; the filled shape tools mark their own shapes and then call it on
// the fill variant the palette's fill button shows.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"
#include "tools/core/tool.h"

namespace tools {

class P_fill : public P_icon {
public:
  using P_icon::P_icon;

  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // Repaints the marked pixels of ClipView within `within` (image
  // coordinates: what the caller marked and its undo step covers) with
  // colour (0x00RRGGBB), removing the mark, and extends DirtyRect over them.
  virtual void FillRegion(std::uint32_t colour, const rasteron::Rect& within);

  std::uint8_t Tint = 0;       // keep the brightness of the covered pixels
  std::uint8_t Diagonal = 0;   // also spread through diagonal neighbours
  std::int32_t Tolerance = 0;  // largest accepted colour distance, 0 .. 765

protected:
  // The magic wand marks the region without the two fills' options.
  virtual bool IsWand() const { return false; }
};

class P_fill_solid : public P_fill {
public:
  using P_fill::P_fill;
};

class P_fill_pattern : public P_fill {
public:
  using P_fill::P_fill;

  void Activate() override;
  void FillRegion(std::uint32_t colour, const rasteron::Rect& within) override;

  // Tile origin: 0 image origin, 1 where the brush was cut, 2 the picked point.
  std::int32_t OriginMode = 0;
};

// Temporary: one click sets the pattern's tile offset so that the brush's
// top-left pixel lands where the brush preview's top-left pixel was.
class P_fill_pos : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;

  std::int32_t OffsetX = 0, OffsetY = 0;
};

extern P_fill_solid fill_solid_tool;
extern P_fill_pattern fill_pattern_tool;
extern P_fill_pos fill_pos_tool;

// The fill variant the palette's fill button shows: the pattern fill when that
// button shows it, else the solid fill (also without a palette).
P_fill& ShownFillTool();

// The option bar's handlers: the tint flag (option 2) goes into the current
// fill at once, and so does the pattern's origin mode (option 4).
void FillFlagChange();
void FillOriginModeChange();

// The value of option index when the bar holds that control, else fallback:
// without a bar the tools keep the values they have.
double OptionOr(int index, double fallback);

// The pattern fill bar's button: the fill origin picker.
void SetFillOrigin();

// The fields of the fill bars (SFILLBAR, PFILLBAR; the wand's WANDBAR has the
// tolerance alone).
enum FillBarField { fbTolerance = 0, fbDiagonal = 1, fbTint = 2, fbOrigin = 3, fbPatternFrom = 4 };

}  // namespace tools
