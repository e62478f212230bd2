// The freehand pens: the continuous pen joins the mouse positions with brush
// lines, the dotted pen prints at each reported position, the single-print
// pen prints once per press.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

class P_pen : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;

  // Paints from (x1, y1) to (x2, y2); true when the stroke is finished after it.
  virtual bool Segment(int x1, int y1, int x2, int y2) = 0;

  std::int32_t LastX = 0, LastY = 0;  // where the stroke was last painted
  bool Finished = false;              // the first print ended the stroke

private:
  // The end of a stroke: the change counted, the brush back in the drawing
  // colour and the undo step trimmed to the prints.
  void EndStroke();
};

class P_pen_cont : public P_pen {
public:
  using P_pen::P_pen;
  bool Segment(int x1, int y1, int x2, int y2) override;
};

class P_pen_disc : public P_pen {
public:
  using P_pen::P_pen;
  bool Segment(int x1, int y1, int x2, int y2) override;
};

class P_pen_one : public P_pen {
public:
  using P_pen::P_pen;
  bool Segment(int x1, int y1, int x2, int y2) override;
};

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_pen_one pen_one_tool;
extern P_pen_cont pen_cont_tool;
extern P_pen_disc pen_disc_tool;

}  // namespace tools
