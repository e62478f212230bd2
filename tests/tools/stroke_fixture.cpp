/*
 * Builds a small document with its own tool context, drives the real tools over it with synthetic
 * mouse events, and reads the result back from the pixels and the undo list. SetUp must run first,
 * since the gestures need the link, the image, the brush and a selected tool. The tools and the
 * shared context outlive a test, so TearDown puts back what tests may have changed.
 */
#include "tests/tools/stroke_fixture.h"

#include <initializer_list>

namespace tools::testing {

void StrokeTest::SetUp() {
  UndoFixture::SetUp();
  undoLog.emplace(log);
  pixmora::ToolContext() = pixmora::TToolContext{};
  // The colours come before SquareBrush, which fills the brush with DrawColor as it stands at that
  // moment.
  context.Host = &host;
  context.DrawColor = Ink;
  context.BackColor = Paper;
  oldLink = pixmora::SetToolLink(&link);
  NewImage(40, 30);
  SquareBrush(1);
  Select(&idle_tool);
}

void StrokeTest::TearDown() {
  // Switches tools while the link, image and context are still in place.
  tools::SelectTool(&idle_tool, false, -1);
  // The tool objects live for the whole run: the next suite sees them as defined.
  for (P_icon* t : std::initializer_list<P_icon*>{&pen_cont_tool, &pen_disc_tool, &pen_one_tool, &line_tool,
                                                  &line_cont_tool, &spline_tool, &spline_cont_tool, &box_rect_tool,
                                                  &box_sqr_tool, &box_rectf_tool, &box_sqrf_tool, &idle_tool})
    t->StatusHint.clear();
  // The cast gives both elements one pointer type, which the braced list needs to deduce its own.
  for (P_line* t : {&line_tool, static_cast<P_line*>(&line_cont_tool)}) {
    t->SpacingMode = lsSolid;
    t->SpacingValue = 2;
    t->ArrowSize = 0;
  }
  for (P_spline* t : {&spline_tool, static_cast<P_spline*>(&spline_cont_tool)}) {
    t->SpacingMode = lsSolid;
    t->SpacingValue = 2;
    t->ArrowSize = 0;
  }
  pixmora::SetToolLink(oldLink);
  image.FreeUndoLists();
  context.UserBrush->Free();
  context.PaintBrush->Free();
  context.ClipView->Free();
  pixmora::ToolContext() = pixmora::TToolContext{};
  undoLog.reset();
  UndoFixture::TearDown();
}

void StrokeTest::NewImage(int w, int h, unsigned colour) {
  image.FreeUndoLists();
  image.Alloc({w, h});
  image.Box(image.clip, colour);
  context.CurImage = &image;
  // At zoom 1 without scrolling, view coordinates equal image pixels.
  context.View = ViewGeometry{1, 0, 0, w, h};
  documents = {&image};
  curImage = &image;
}

void StrokeTest::SquareBrush(int size) {
  context.UserBrush->Alloc({size, size});
  context.UserBrush->Box(context.UserBrush->clip, context.DrawColor);
  context.Brush.ColorMode = bmColor;
  context.Brush.Multicolor = 0;
  context.Brush.Handle = bhCentre;
  UpdatePaintBrush(false);
}

void StrokeTest::Press(int x, int y, bool right) {
  Move(x, y);
  driver.ShowBufMouseDown(window, right ? platform::mbRight : platform::mbLeft,
                          right ? platform::ssRight : platform::ssLeft, x, y);
}

void StrokeTest::ClickAt(int x, int y, bool right) {
  Press(x, y, right);
  Release();
}

void StrokeTest::Drag(const std::vector<QPoint>& points, bool right) {
  // The list must not be empty, as front() needs an element.
  Press(points.front().x(), points.front().y(), right);
  // With the timer expired, the release ends a drag and not a click.
  window.dragTimer = false;
  const platform::TShiftState held = right ? platform::ssRight : platform::ssLeft;
  // The first point is sent again with the button held, so even a one-point drag makes one held
  // move.
  for (const QPoint& p : points) driver.StoreMouseCoords(window, held, p.x(), p.y());
  Release();
}

int StrokeTest::StepCount() const {
  int n = 0;
  for (const pixmora::UndoEntry* e = image.UndoSteps; e; e = e->next) ++n;
  return n;
}

std::string StrokeTest::NewestStepName() const { return image.UndoSteps ? image.UndoSteps->name : ""; }

std::string StrokeTest::NewestStepRect() const {
  const pixmora::UndoEntry* e = image.UndoSteps;
  if (!e) return "none";
  // A whole-image step is reported before its rectangle is looked at.
  if (e->whole) return "whole";
  return std::to_string(e->left) + "," + std::to_string(e->top) + "," + std::to_string(e->right) + "," +
         std::to_string(e->bottom);
}

void StrokeTest::UndoAll() {
  while (image.UndoSteps) pixmora::UndoStep(&image, false);
}

std::vector<std::string> StrokeTest::Marks(unsigned colour) const {
  std::vector<std::string> rows;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    // The full pixel value is compared, so a flag bit also gives '#'; one Ink pixel amid three
    // gives ".#.".
    for (int x = 0; x < image.Width(); ++x) row += *image.PixelAt(x, y) == colour ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// Counts matches, the reverse of Marks: a fresh white 40 x 30 image gives 1200 for White.
int StrokeTest::Count(unsigned colour) const {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += *image.PixelAt(x, y) == colour;
  return n;
}

}  // namespace tools::testing
