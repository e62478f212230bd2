// What a scenario uses to play the image window's part in a stroke: the
// mouse sequencing over the active image form (FormWindow, for a
// StrokeDriver of the script's own; Mouse drives one), and the installed tool
// link with the tool's click added (ClickingLink), so a script can press,
// move and release at exact image points without the pointer's travel.
#pragma once

#include <vector>

#include "app/document/stroke_driver.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "program/tool_wiring.h"
#include "tests/scenario/scenario.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"

namespace scenario {

class FormWindow : public pixmora::TStrokeWindow {
public:
  QSize ImageSize() const override { return {Doc()->Width(), Doc()->Height()}; }
  bool DragTimerRuns() const override { return dragTimer; }
  void StartDragTimer(int) override { dragTimer = true; }
  void StopDragTimer() override { dragTimer = false; }
  pixmora::UDBuffer* Document() override { return Doc(); }
  static pixmora::UDBuffer* Doc() { return &pixmora::ImageForm->Doc; }
  bool dragTimer = false;
};

class ClickingLink : public pixmora::TToolLink {
public:
  explicit ClickingLink(pixmora::TToolLink& base) : base_(base) {}
  void SelectTool(tools::P_icon* t, bool hideFirst, int variant) override { base_.SelectTool(t, hideFirst, variant); }
  void ReselectLastTool(bool hideFirst) override { base_.ReselectLastTool(hideFirst); }
  void ShowToolFeedback() override { base_.ShowToolFeedback(); }
  void HideToolFeedback() override { base_.HideToolFeedback(); }
  void UpdateToolFeedback(bool hide, bool show) override { base_.UpdateToolFeedback(hide, show); }
  void ActiveViewChanged() override { base_.ActiveViewChanged(); }
  void Click() override { tools::Context().CurrentTool->Click(); }
  void ResetDirtyRect() override { tools::ResetDirtyRect(); }
  void ImageClosing(pixmora::UDBuffer* doc) override { base_.ImageClosing(doc); }
  tools::P_icon* CurrentTool() const override { return base_.CurrentTool(); }
  pixmora::TToolAttributes CurrentToolAttributes() const override { return base_.CurrentToolAttributes(); }

private:
  pixmora::TToolLink& base_;
};

// Presses, moves and releases at exact image points of the active image
// window, as its mouse handlers would; keys: Ctrl or Alt held with the button.
class Mouse {
public:
  void Press(QPoint p, int keys = 0, bool right = false) {
    Move(p);
    driver_.ShowBufMouseDown(window_, right ? platform::mbRight : platform::mbLeft, Held(keys, right), p.x(), p.y());
    Scenario::Pump(20);
  }
  void Move(QPoint p, platform::TShiftState held = {}) {
    driver_.StoreMouseCoords(window_, held, p.x(), p.y());
    Scenario::Pump(20);
  }
  void Release() {
    driver_.ShowBufMouseUp(window_);
    Scenario::Pump(20);
  }
  // Pressed at the first point and moved through the rest, still held.
  void Hold(const std::vector<QPoint>& points, int keys = 0, bool right = false) {
    Press(points.front(), keys, right);
    window_.dragTimer = false;
    for (const QPoint& p : points) Move(p, Held(keys, right));
  }
  void Stroke(const std::vector<QPoint>& points, int keys = 0, bool right = false) {
    Hold(points, keys, right);
    Release();
  }
  void Clicks(const std::vector<QPoint>& points, int keys = 0) {
    for (const QPoint& p : points) {
      Press(p, keys);
      Release();
    }
  }
  // A press at p on a tool that moves the pointer to its grip; the drag then
  // goes by delta from the grip in four steps, still held. Returns the grip.
  QPoint Grab(QPoint p, QPoint delta) {
    Press(p);
    window_.dragTimer = false;
    const QPoint grip = tools::Context().ImageCursor;
    for (int i = 1; i <= 4; ++i) Move(grip + delta * i / 4, platform::ssLeft);
    return grip;
  }

private:
  static platform::TShiftState Held(int keys, bool right) {
    return platform::TShiftState::fromInt(keys | (right ? platform::ssRight : platform::ssLeft));
  }
  FormWindow window_;
  pixmora::StrokeDriver driver_;
};

// The active image window's view painted now, as a person would see it.
inline void Repaint() {
  pixmora::ImageForm->ShowBuf->update();
  Scenario::Pump(250);
}

// The active image's colour at (x, y), without the flag bits.
inline unsigned Colour(int x, int y) { return *pixmora::ImageForm->Doc.PixelAt(x, y) & 0xFFFFFF; }

// Every colour of the active image, row by row.
inline std::vector<unsigned> Colours() {
  const pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
  std::vector<unsigned> out;
  for (int y = 0; y < doc.Height(); ++y)
    for (int x = 0; x < doc.Width(); ++x) out.push_back(*doc.PixelAt(x, y) & 0xFFFFFF);
  return out;
}

}  // namespace scenario
