// The bend and shear tools: the first click grabs the user brush, a drag
// moves one point of it with a live preview, and the second click (or the
// release) replaces the brush by the deformed one as one brush undo step.
#pragma once

#include <cstdint>
#include <string>

#include "tools/core/tool.h"

namespace tools {

class P_bend_brush : public P_icon {
public:
  using P_icon::P_icon;

  void HideFeedback() override;
  void Click() override;
  void Activate() override;

  // The geometry of the result, for the cursor at (x, y) in the image.
  virtual void GrabCursor() = 0;
  virtual void PlaceCursor();
  // Draws the deformed UserBrush into PaintBrush (result size, transparent).
  virtual void Render(int x, int y) = 0;
  virtual int ResultLeft(int x) = 0;
  virtual int ResultTop(int y) = 0;
  virtual int ResultWidth(int x) = 0;
  virtual int ResultHeight(int y) = 0;

  std::int32_t OriginX = 0, OriginY = 0;  // the brush's top-left pixel at the first click
  std::int32_t ResultX = 0, ResultY = 0;  // the result's top-left pixel, at the second click
  std::string SecondHint;                 // the hint after the first click

protected:
  // The preview for ShownCursor. plainBrush: the deformation shows nothing
  // for this brush, so the ordinary brush preview stands in for it.
  // deform draws PaintBrush into ClipView with the result's top-left at
  // (left, top).
  template <class Deform>
  void ShowPreview(bool plainBrush, Deform deform);

private:
  // What the last ShowFeedback left in the image, so that HideFeedback
  // takes exactly that away.
  enum class Shown { Nothing, Brush, Result };
  Shown shown_ = Shown::Nothing;
  int shownX_ = 0, shownY_ = 0;
  int shownLeft_ = 0, shownTop_ = 0, shownRight_ = 0, shownBottom_ = 0;

  bool BeginResultPreview(int left, int top, int right, int bottom);
  void ShowBrushPreview(int x, int y);
};

class P_bend_brush_UnD : public P_bend_brush {
public:
  using P_bend_brush::P_bend_brush;
  void ShowFeedback() override;
  void GrabCursor() override;
  void Render(int x, int y) override;
  int ResultLeft(int x) override;
  int ResultTop(int y) override;
  int ResultWidth(int x) override;
  int ResultHeight(int y) override;
};

class P_bend_brush_LnR : public P_bend_brush {
public:
  using P_bend_brush::P_bend_brush;
  void ShowFeedback() override;
  void GrabCursor() override;
  void Render(int x, int y) override;
  int ResultLeft(int x) override;
  int ResultTop(int y) override;
  int ResultWidth(int x) override;
  int ResultHeight(int y) override;
};

class P_shear_brush_UnD : public P_bend_brush {
public:
  using P_bend_brush::P_bend_brush;
  void ShowFeedback() override;
  void Activate() override;
  void GrabCursor() override;
  void Render(int x, int y) override;
  int ResultLeft(int x) override;
  int ResultTop(int y) override;
  int ResultWidth(int x) override;
  int ResultHeight(int y) override;
};

class P_shear_brush_LnR : public P_bend_brush {
public:
  using P_bend_brush::P_bend_brush;
  void ShowFeedback() override;
  void Activate() override;
  void GrabCursor() override;
  void Render(int x, int y) override;
  int ResultLeft(int x) override;
  int ResultTop(int y) override;
  int ResultWidth(int x) override;
  int ResultHeight(int y) override;
};

extern P_bend_brush_UnD bend_brush_UnD_tool;
extern P_bend_brush_LnR bend_brush_LnR_tool;
extern P_shear_brush_UnD shear_brush_UnD_tool;
extern P_shear_brush_LnR shear_brush_LnR_tool;

}  // namespace tools
