// Circles and axis-aligned ellipses: the first click fixes the centre, the
// second a point the figure passes through. Outlines are printed with the
// brush; filled figures are marked and repainted by the palette's fill.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

class P_elpse : public P_icon {
public:
  P_elpse(const ToolFields& fields, bool circle, bool filled, const char* hintBefore, const char* hintAfter)
      : P_icon(fields), HintBefore(hintBefore), HintAfter(hintAfter), circle_(circle), filled_(filled) {}

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;
  // Draws the final figure through (x, y).
  virtual void Paint(int x, int y);

  std::int32_t CentreX = 0, CentreY = 0;
  std::int32_t RadiusX = 0, RadiusY = 0;  // recomputed on every preview and paint
  const char* HintBefore;
  const char* HintAfter;
  std::int32_t SpacingMode = 0;   // 0 solid, 1 fixed distance, 2 fixed number of prints
  std::int32_t SpacingValue = 2;  // distance in pixels, or the number of prints

  bool IsFilled() const { return filled_; }

private:
  void SetRadii(int x, int y);
  float Spacing() const;
  void DrawPreview();

  bool circle_;
  bool filled_;
};

class P_circle : public P_elpse {
public:
  explicit P_circle(const ToolFields& f) : P_elpse(f, true, false, "CircleIO", "Circle2") {}
};
class P_circlef : public P_elpse {
public:
  explicit P_circlef(const ToolFields& f) : P_elpse(f, true, true, "CircleIO", "Circle2") {}
};
class P_ellipse : public P_elpse {
public:
  explicit P_ellipse(const ToolFields& f) : P_elpse(f, false, false, "EllipseIO", "Ellipse2") {}
};
class P_ellipsef : public P_elpse {
public:
  explicit P_ellipsef(const ToolFields& f) : P_elpse(f, false, true, "EllipseIO", "Ellipse2") {}
};

extern P_circle circle_tool;
extern P_circlef circlef_tool;
extern P_ellipse ellipse_tool;
extern P_ellipsef ellipsef_tool;

// The outline point of angle index a (0 .. 1023) of the ellipse about (cx, cy).
struct EllipsePoint {
  int x, y;
};
EllipsePoint EllipseOutlinePoint(int cx, int cy, int rx, int ry, int a);
// The sum over the figure's angle steps of max(|dx|, |dy|) between successive
// outline points.
int EllipseLength(int cx, int cy, int rx, int ry);

// The fields of the circle and ellipse bars (CIRCLEBAR, ELLIPSEBAR).
enum EllipseBarField { ebSpacingMode = 0, ebSpacingValue = 1 };

}  // namespace tools
