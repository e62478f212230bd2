/*
 * Runs selection tools on a test image through simulated mouse input, or marks a selection
 * directly, and reads the result back as text rows or pixel lists. The tools and option flags are
 * globals shared by every test, so SetUp puts them in a known state and TearDown puts them back.
 * InstantBrushMode switches one of those options for a scope. Selection is a bit inside each
 * pixel, which is why some readers mask it and others keep it.
 */
#include "tests/tools/selection_fixture.h"

#include <array>

#include "app/document/selection_outline.h"
#include "app/services/preference_values.h"
#include "tools/cut.h"
#include "tools/move.h"

namespace tools::testing {

namespace {
std::array<P_icon*, 5> SelectionTools() {
  return {&cut_box_tool, &cut_resize_tool, &cut_draw_tool, &cut_poly_tool, &cut_wand_tool};
}
}  // namespace

InstantBrushMode::InstantBrushMode(bool on) : saved_(pixmora::InstBrush) { Set(on); }

InstantBrushMode::~InstantBrushMode() {
  pixmora::InstBrush = saved_;
  RestoreDefinitions();
}

void InstantBrushMode::Set(bool on) {
  pixmora::InstBrush = on;
  ApplyInstantBrushOption();
}

// Writes fixed values back instead of saved ones, so a definition changed elsewhere must be
// changed here too.
void InstantBrushMode::RestoreDefinitions() {
  for (P_icon* t : SelectionTools()) {
    t->Flags = tfTemporary;
    t->TakesUndo = true;
    t->StatusHint.clear();
  }
  move_tool.StatusHint.clear();
  cut_wand_tool.Tolerance = 128;
  cut_resize_tool.SavedW = 384;
  cut_resize_tool.SavedH = 288;
}

void SelectionTest::SetUp() {
  StrokeTest::SetUp();
  savedClipping_ = pixmora::Clipping;
  savedOptim_ = pixmora::OptimBrush;
  pixmora::Clipping = false;
  pixmora::OptimBrush = false;
  // Called without a guard object, so no earlier value is kept; TearDown sets the flag to false
  // itself.
  InstantBrushMode::Set(false);
  // The last ordinary tool, which temporary tools go back to.
  Select(&pen_cont_tool);
  Leave();
}

// Outlines, selection box and change count are cleared after the base call, so a test starts with
// nothing selected and Modified at 0.
void SelectionTest::NewImage(int w, int h, unsigned colour) {
  Leave();
  StrokeTest::NewImage(w, h, colour);
  image.Outline.Free();
  image.ZoomedOutline.Free();
  image.SetEmptySelectionBox();
  image.Modified = 0;
}

std::vector<unsigned> SelectionTest::Settled() {
  Leave();
  return AllPixels();
}

void SelectionTest::TearDown() {
  // The tool is changed while the test's option values still hold; they are put back afterwards.
  tools::SelectTool(&idle_tool, false, -1);
  pixmora::InstBrush = false;
  InstantBrushMode::RestoreDefinitions();
  pixmora::Clipping = savedClipping_;
  pixmora::OptimBrush = savedOptim_;
  context.UserBrush->FreeUndoLists();
  StrokeTest::TearDown();
}

// Needs at least one point, since front() is read unchecked. The first point is sent again after
// the press: three points give one press and three moves.
void SelectionTest::DragWith(const std::vector<QPoint>& points, int keys, bool right) {
  const auto held = platform::TShiftState::fromInt(keys | (right ? platform::ssRight : platform::ssLeft));
  Move(points.front().x(), points.front().y());
  driver.ShowBufMouseDown(window, right ? platform::mbRight : platform::mbLeft, held, points.front().x(),
                          points.front().y());
  window.dragTimer = false;
  for (const QPoint& p : points) driver.StoreMouseCoords(window, held, p.x(), p.y());
  Release();
}

void SelectionTest::ClickWith(int x, int y, int keys, bool right) {
  const auto held = platform::TShiftState::fromInt(keys | (right ? platform::ssRight : platform::ssLeft));
  Move(x, y);
  driver.ShowBufMouseDown(window, right ? platform::mbRight : platform::mbLeft, held, x, y);
  Release();
}

// Both corners are included: (8, 5, 19, 11) marks 12 x 7 = 84 pixels. Bits are ORed in, so an
// earlier selection stays and the box and outlines are then rebuilt.
void SelectionTest::SelectBox(int l, int t, int r, int b) {
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) *image.PixelAt(x, y) |= pixmora::SelectionBit;
  pixmora::UpdateSelectionBox(image);
  pixmora::TraceSelection(image, false);
  pixmora::ZoomSelectionOutline(image);
}

std::vector<std::string> SelectionTest::Selected() const {
  std::vector<std::string> rows;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    for (int x = 0; x < image.Width(); ++x) row += (*image.PixelAt(x, y) & pixmora::SelectionBit) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int SelectionTest::SelectedCount() const {
  int n = 0;
  for (const std::string& row : Selected())
    for (char ch : row) n += ch == '#';
  return n;
}

std::string SelectionTest::Box() const {
  if (image.SelectionBoxEmpty()) return "empty";
  return std::to_string(image.SelLeft) + "," + std::to_string(image.SelTop) + "," + std::to_string(image.SelRight) +
         "," + std::to_string(image.SelBottom);
}

// Drops only the selection bit, so pictures compare equal whatever is selected; a region bit would
// still show.
std::vector<unsigned> SelectionTest::Colours() const {
  std::vector<unsigned> v;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) v.push_back(*image.PixelAt(x, y) & ~pixmora::SelectionBit);
  return v;
}

std::vector<unsigned> SelectionTest::AllPixels() const {
  std::vector<unsigned> v;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) v.push_back(*image.PixelAt(x, y));
  return v;
}

bool SelectionTest::AnyRegionBit() const {
  for (unsigned p : AllPixels())
    if (p & pixmora::RegionBit) return true;
  return false;
}

Log SelectionTest::Calls(const std::string& prefix) const {
  Log out;
  // rfind from position 0 matches only at the start of the line; an empty prefix keeps every line.
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace tools::testing
