// The resizers: a drag from a centre sets a radius, for the round and the
// square preset brush or for the spray tools. The brush resizers are reached
// through the launcher, which leads to the resizer of the last preset shape.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

// Radii stay within these: 2r + 1 fits a 16-bit size, and the spray takes a
// remainder by its radius.
constexpr int MinResizeRadius = 1;
constexpr int MaxResizeRadius = 16383;

class P_resize : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  // Leaving between the clicks puts the handle and the printed brush back.
  void Deactivate(P_icon* next) override;

  // The radius for a drag of (dx, dy) from the centre.
  virtual int ResizeRadius(int dx, int dy) = 0;
  // PaintBrush, allocated 2 Radius + 1 square, becomes the shape.
  virtual void BuildResizeShape() = 0;

  std::uint8_t SavedHandle = 0;  // the user's handle while the tool is current
  std::int32_t CentreX = 0, CentreY = 0;
  std::int16_t Radius = 0;

protected:
  // The status hint before and after the first click.
  virtual const char* HintKey(bool placed) const;
  // The second click: the radius becomes the brush's size.
  virtual void ApplyRadius();
  // The radius of the pointer's drag, within the bounds.
  int RadiusAt(int x, int y);
  void RestoreBrush();

private:
  bool launched_ = false;  // activated by the launcher: SelectTool activates again
  bool previewShown_ = false;
};

class P_resize_crc : public P_resize {
public:
  using P_resize::P_resize;
  int ResizeRadius(int dx, int dy) override;
  void BuildResizeShape() override;
};

class P_resize_crc_brush : public P_resize_crc {
public:
  using P_resize_crc::P_resize_crc;
};

class P_resize_box_brush : public P_resize {
public:
  using P_resize::P_resize;
  int ResizeRadius(int dx, int dy) override;
  void BuildResizeShape() override;
};

// The radius of the spray and the airbrush; the brush stays as it is.
class P_resize_spray : public P_resize_crc {
public:
  using P_resize_crc::P_resize_crc;
  std::int16_t SprayRadius = 20;  // shared by the spray and the airbrush

protected:
  const char* HintKey(bool placed) const override;
  void ApplyRadius() override;
};

// The brush group's right click: leads to the resizer of the last preset shape.
class P_brush_resize : public P_func {
public:
  P_brush_resize(const ToolFields& fields, P_icon* target) : P_func(fields), Target(target) {}
  void Activate() override;
  P_icon* Target;  // the resizer it leads to; the preset builders change it
};

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_resize_crc_brush resize_crc_brush_tool;
extern P_resize_box_brush resize_box_brush_tool;
extern P_resize_spray resize_spray_tool;
extern P_brush_resize brush_resize_tool;

}  // namespace tools
