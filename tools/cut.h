// The selection tools: a rectangle by two corners, a rectangle of fixed size,
// a freehand outline, a polygon and the magic wand. With "InstBrush" off they
// build the selection (Ctrl adds, Alt removes, neither replaces); with it on
// they cut what they outline into the user brush and the dotted pen takes
// over. The outline tools and the wand mark their region first and hand it
// to FinishRegion (cut_region.h).
#pragma once

#include <cstdint>

#include "tools/core/tool.h"
#include "tools/fill.h"
#include "tools/filled.h"

namespace tools {

// The rectangle tools' shared finish.
class P_cut : public P_icon {
public:
  using P_icon::P_icon;

  void Click() override;

  // The first corner at (x, y); true when the sequence waits for the second.
  virtual bool BeginCut(int x, int y) = 0;

  std::int32_t AnchorX = 0, AnchorY = 0;

protected:
  // The figure drawn on the view canvas, kept so that a repaint draws it
  // again and hiding invalidates exactly it.
  enum class Figure { None, CrossHair, Frame };
  void ShowFigure(Figure figure, int x1, int y1, int x2, int y2);
  void RepaintFigure() const;
  void HideFigure();

private:
  Figure shown_ = Figure::None;
  int fx1_ = 0, fy1_ = 0, fx2_ = 0, fy2_ = 0;
};

class P_cut_box : public P_cut {
public:
  using P_cut::P_cut;

  void ShowFeedback() override;
  void RepaintFeedback() override { RepaintFigure(); }
  void HideFeedback() override { HideFigure(); }
  void Activate() override;
  void Deactivate(P_icon* next) override;
  bool BeginCut(int x, int y) override;
};

class P_cut_resize : public P_cut {
public:
  using P_cut::P_cut;

  void ShowFeedback() override;
  void RepaintFeedback() override { RepaintFigure(); }
  void HideFeedback() override { HideFigure(); }
  void Activate() override;
  void Deactivate(P_icon* next) override;
  bool BeginCut(int x, int y) override;

  double Ratio = 0;  // height / width, held by the proportional hot keys
  std::int32_t FrameW = 0, FrameH = 0;
  std::int32_t SavedW = 384, SavedH = 288;  // the size while another tool is current
};

class P_cut_draw : public P_fill_draw {
public:
  using P_fill_draw::P_fill_draw;

  void ShowFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  bool OwnStep = false;  // the image step this tool opened itself (instant brush)
};

class P_cut_poly : public P_fill_poly {
public:
  using P_fill_poly::P_fill_poly;

  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  bool OwnStep = false;
};

class P_cut_wand : public P_fill {
public:
  explicit P_cut_wand(const ToolFields& fields) : P_fill(fields) { Tolerance = 128; }

  void ShowFeedback() override {}
  void HideFeedback() override {}
  void Click() override;
  void Activate() override;

protected:
  bool IsWand() const override { return true; }
};

extern P_cut_box cut_box_tool;
extern P_cut_resize cut_resize_tool;
extern P_cut_draw cut_draw_tool;
extern P_cut_poly cut_poly_tool;
extern P_cut_wand cut_wand_tool;

// The five tools follow "InstBrush": temporary without an undo step of the
// window's when it is on, ordinary with the window's step when it is off.
void ApplyInstantBrushOption();

// The fixed-size rectangle's hot keys; each does nothing unless that tool is
// current. Width and height are options 1 and 2.
void CutResizeNarrower();
void CutResizeWider();
void CutResizeLower();
void CutResizeTaller();
void CutResizeSmaller();
void CutResizeLarger();

// The fixed-size rectangle's option handlers. The width (option 1) or height
// (option 2) changed: the preview follows, and the tool's Ratio follows unless
// CutRatioFollows is clear (the proportional resize keys set both sides
// themselves).
void CutSizeChanged();
// Width 384, height 288.
void ResetSizeClick();
// Each side doubled unless it is 8192 or more (the field keeps its maximum).
void DoubleAreaClick();
// Each side halved unless it is 1 or less.
void HalveAreaClick();

// Clear while the proportional hot keys set both sides themselves.
extern std::uint8_t CutRatioFollows;

// The fields of the fixed-size bar (CUTBAR) by their option index.
enum CutBarField { cbReset = 0, cbWidth = 1, cbHeight = 2, cbDouble = 3, cbHalve = 4 };

}  // namespace tools
