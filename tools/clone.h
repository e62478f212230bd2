// The clone tool: paints, through the shape of the user brush, with the
// pixels that lie at a fixed offset from the brush. An Alt-click picks the
// source point; the next press fixes the offset between source and brush.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

class P_clone : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void RepaintFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // Copies the source pixels under the brush placed with its handle at
  // (x, y), only inside ClipView.
  void CloneAt(int x, int y);

  // While Picking: the picked source point; otherwise the offset from a
  // painted pixel to its source pixel.
  std::int32_t SourceX = 0, SourceY = 0;
  bool Picking = false;  // a point was picked and the offset is not fixed yet
  // The stroke's mode: 1 copies from the image as it was before the stroke,
  // 0 from the image as it is, picking up what the stroke painted.
  std::uint8_t CloneMode = 1;
  // Option 0 ("Pick up new paint") while the tool is not current. Kept apart
  // from the stroke's mode, so that nothing a stroke does changes the choice.
  bool PickUpNew = false;

private:
  void EndStroke();
  // The source marker: a diagonal cross on the view, drawn in the view's
  // paint; x and y are its centre in view pixels.
  void PlaceMarker(int x, int y);
  void RemoveMarker();

  bool markerShown_ = false;
  int markerX_ = 0, markerY_ = 0;
};

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_clone clone_tool;

// The field of the clone bar (CLONEBAR).
enum CloneBarField { clPickUpNew = 0 };

}  // namespace tools
