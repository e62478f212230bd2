// The brush stretch and free rotation tools of the Brush menu: the first
// click grips the brush, dragging shows the new brush in the image, and the
// second click (or the release of the drag) makes it the user brush as one
// brush undo step.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/buffer.h"
#include "tools/core/tool.h"

namespace tools {

// Stretches the brush between its top-left pixel and the pointer; left of or
// above that pixel the brush is mirrored on that axis.
class P_stretch_brush : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;

  // The signed new size for a pointer column and row.
  virtual int StretchWidth(int x);
  virtual int StretchHeight(int y);

  std::int32_t OriginX = 0, OriginY = 0;  // the brush's top-left pixel at the first click

private:
  void Apply(int x, int y);
};

// Width only.
class P_stretch_brush_X : public P_stretch_brush {
public:
  using P_stretch_brush::P_stretch_brush;
  int StretchHeight(int y) override;
};

// Height only.
class P_stretch_brush_Y : public P_stretch_brush {
public:
  using P_stretch_brush::P_stretch_brush;
  int StretchWidth(int x) override;
};

// Turns the brush about its centre so that its rightward direction points at
// the pointer.
class P_rotate_brush : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;

  // The user brush's size turned by Angle.
  int RotatedWidth() const;
  int RotatedHeight() const;

  std::int32_t OriginX = 0, OriginY = 0;  // the brush's top-left pixel at the first click
  double Angle = 0;                       // radians, the last rotation's

private:
  int CentreX() const;
  int CentreY() const;
  // Angle for a pointer position, anticlockwise on screen.
  void AngleTowards(int x, int y);
  // The image rectangle the preview may cover, inclusive.
  rasteron::Rect PreviewRect() const;
};

// A colour that no opaque pixel of the brush has, the first from `from`
// upwards; when the brush has every colour, the one it has least.
unsigned LeastUsedColor(const rasteron::Buffer& brush, unsigned from);

// The angle in degrees as the status bar shows it: "0.00" and a grave accent.
std::string AngleText(double radians);

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_rotate_brush rotate_brush_tool;
extern P_stretch_brush stretch_brush_tool;
extern P_stretch_brush_X stretch_brush_X_tool;
extern P_stretch_brush_Y stretch_brush_Y_tool;

}  // namespace tools
