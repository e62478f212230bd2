// The selection tools through the image window's mouse sequencing: presses
// and drags with modifier keys held, the two modes of "InstBrush" with the
// tools' fields put back afterwards, and pictures of the selection.
#pragma once

#include <string>
#include <vector>

#include "tests/tools/stroke_fixture.h"

namespace tools::testing {

// The selection tools as start-up leaves them for a mode, and their defined
// fields back when it ends.
class InstantBrushMode {
public:
  explicit InstantBrushMode(bool on);
  ~InstantBrushMode();
  InstantBrushMode(const InstantBrushMode&) = delete;
  InstantBrushMode& operator=(const InstantBrushMode&) = delete;

  static void Set(bool on);
  static void RestoreDefinitions();

private:
  bool saved_;
};

class SelectionTest : public StrokeTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new image without selection; the old one's feedback goes first.
  void NewImage(int w, int h, unsigned colour = White);
  // The pixels with the pointer gone from the view, so no feedback is in them.
  std::vector<unsigned> Settled();

  // platform shift bits: held beside the button from the press to the release.
  void DragWith(const std::vector<QPoint>& points, int keys, bool right = false);
  void ClickWith(int x, int y, int keys, bool right = false);
  // Selects the pixels of the rectangle as the selection, with its outline.
  void SelectBox(int l, int t, int r, int b);

  // '#' for a selected pixel.
  std::vector<std::string> Selected() const;
  int SelectedCount() const;
  std::string Box() const;  // "l,t,r,b" of the selection box, or "empty"
  // Every pixel without its selection flag, in row order.
  std::vector<unsigned> Colours() const;
  std::vector<unsigned> AllPixels() const;
  bool AnyRegionBit() const;
  // The host calls logged so far that start with prefix.
  Log Calls(const std::string& prefix) const;

  bool savedClipping_ = false;
  bool savedOptim_ = false;
};

}  // namespace tools::testing
