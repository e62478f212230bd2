// Straight lines and quadratic curves with the user brush: solid, at a fixed
// distance or with a fixed number of prints, with an arrow head at the end;
// single figures or continuous chains whose next piece starts at the end.
#pragma once

#include <cstdint>

#include "tools/core/feedback_shapes.h"
#include "tools/core/tool.h"

namespace tools {

// The line tools' option values, by option index.
enum LineOption { loSpacingMode = 0, loSpacingValue = 1, loArrowSize = 2 };
// Spacing modes.
enum LineSpacingMode { lsSolid = 0, lsDistance = 1, lsCount = 2 };

// The distance between prints for a spacing mode and value over a path of
// length prints apart (the longer axis of a line). Fewer than two prints in
// the count mode draw solid.
float LineSpacing(std::int32_t mode, std::int32_t value, float length);
// The curve's length in the longer-axis steps its 16 segments take.
int CurveLength(Point start, Point control, Point end);
// The control point that puts the curve through through at t = 1/2; the
// halving truncates toward zero.
Point CurveControl(Point start, Point end, Point through);

class P_line : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  virtual bool IsContinuous() { return false; }

  std::int32_t StartX = 0, StartY = 0;
  // The option values, kept while another tool is current.
  std::int32_t ArrowSize = 0;
  std::int32_t SpacingMode = lsSolid;
  std::int32_t SpacingValue = 2;
};

class P_line_cont : public P_line {
public:
  using P_line::P_line;
  bool IsContinuous() override { return true; }
};

class P_spline : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  virtual bool IsContinuous() { return false; }

  std::int32_t StartX = 0, StartY = 0;
  std::int32_t EndX = 0, EndY = 0;
  std::int32_t ArrowSize = 0;
  std::int32_t SpacingMode = lsSolid;
  std::int32_t SpacingValue = 2;
};

class P_spline_cont : public P_spline {
public:
  using P_spline::P_spline;
  bool IsContinuous() override { return true; }
};

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_line line_tool;
extern P_line_cont line_cont_tool;
extern P_spline spline_tool;
extern P_spline_cont spline_cont_tool;

}  // namespace tools
