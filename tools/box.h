// Axis-aligned rectangles and squares, outlined with the user brush or filled
// the way the palette's fill button currently fills.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

class P_box : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;

  // The cross-hair before the first click.
  virtual void HideMark();
  // The rubber band to the cursor before the second.
  virtual void HideBand() {}
  virtual void ShowMark();
  virtual void ShowBand() {}
  // The finished figure from the first corner to (x, y).
  virtual void Paint(int /*x*/, int /*y*/) {}
  // Moves the opposite corner where the figure needs it.
  virtual void Constrain(int& /*x*/, int& /*y*/) {}

  std::int32_t CornerX = 0, CornerY = 0;  // the first click

protected:
  // The cursor as the opposite corner, constrained.
  void OppositeCorner(int& x, int& y);
};

// The outline figures: XOR outline band, brush outline.
class P_box_rect : public P_box {
public:
  using P_box::P_box;
  void HideBand() override;
  void ShowBand() override;
  void Paint(int x, int y) override;
};

// The filled figures: filled XOR band, filled by the palette's fill.
class P_box_rectf : public P_box {
public:
  using P_box::P_box;
  void HideBand() override;
  void ShowBand() override;
  void Paint(int x, int y) override;
};

// Sides the larger of the two distances; one-pixel figures on the corner's
// row or column.
void ConstrainSquare(int cornerX, int cornerY, int& x, int& y);

class P_box_sqr : public P_box_rect {
public:
  using P_box_rect::P_box_rect;
  void Constrain(int& x, int& y) override { ConstrainSquare(CornerX, CornerY, x, y); }
};

class P_box_sqrf : public P_box_rectf {
public:
  using P_box_rectf::P_box_rectf;
  void Constrain(int& x, int& y) override { ConstrainSquare(CornerX, CornerY, x, y); }
};

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_box_sqr box_sqr_tool;
extern P_box_sqrf box_sqrf_tool;
extern P_box_rect box_rect_tool;
extern P_box_rectf box_rectf_tool;

}  // namespace tools
