// The brush group's presets: one-shot commands that make the user brush a
// round or square one-colour brush of the current preset size or of a fixed
// size, and the command that clears the image to the background colour.
#pragma once

#include "tools/core/tool.h"

namespace tools {

// The current preset size (PresetSize), round and square.
class P_brush_crc : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_box : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};

// The fixed sizes: 1 x 1, 3 x 3, 11 x 11 and 21 x 21.
class P_brush_crc1 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_crc2 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_crc3 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_crc4 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_box1 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_box2 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_box3 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};
class P_brush_box4 : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};

// Fills the whole image with the background colour, as one undo step named
// by its icon however often it runs in a row; the image loses its file name.
class P_clear : public P_func {
public:
  using P_func::P_func;
  void Activate() override;
};

// The user brush becomes a disc (a filled square) of the drawing colour,
// 2 PresetSize + 1 pixels wide, in Color mode, as one brush undo step named
// after the current tool; the brush group shows the shape and the brush
// resizer launcher leads to that shape's resizer. Run as a command while the
// single or dotted pen was the last tool, it leads on to the continuous pen.
// False when the brush could not get its memory ("BrTooBig"): the brush,
// its undo list and the palette stay as they were.
bool BuildRoundBrush();
bool BuildSquareBrush();
// After a builder: one pixel of the drawing colour, centre handle.
void MakeSinglePixelBrush();

// Brush > Reset brush: a one-colour brush one pixel wide brings back the
// preset of the shape the brush resizer leads to; any other brush becomes one
// pixel of the drawing colour in Color mode. Leaves the single and dotted
// pens for the continuous one.
void ResetBrush();

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_brush_crc brush_crc_tool;
extern P_brush_crc1 brush_crc1_tool;
extern P_brush_crc2 brush_crc2_tool;
extern P_brush_crc3 brush_crc3_tool;
extern P_brush_crc4 brush_crc4_tool;
extern P_brush_box brush_box_tool;
extern P_brush_box1 brush_box1_tool;
extern P_brush_box2 brush_box2_tool;
extern P_brush_box3 brush_box3_tool;
extern P_brush_box4 brush_box4_tool;
extern P_clear clear_tool;

}  // namespace tools
