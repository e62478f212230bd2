// The harness itself: tools that break each rule are caught.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPoint>

#include "app/document/udbuffer.h"
#include "tests/tools/stroke_harness.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools::testing::stroke_harness_test {
namespace {

// Runs the stroke harness over a deliberately broken one-click tool, once per fault, and expects
// at least one failure each time. The fault chosen at construction steers Click and ShowFeedback,
// which both check the cursor against the image bounds here before touching its pixel. Failures
// the harness raises are collected in an array, so they don't fail the test themselves.
bool Inside(QPoint p) {
  const pixmora::UDBuffer* image = Context().CurImage;
  return p.x() >= 0 && p.y() >= 0 && p.x() < image->Width() && p.y() < image->Height();
}

// One click paints the pixel under the cursor and shows it; each fault is a
// switch.
class FaultyTool : public P_icon {
public:
  enum Fault { RegionBitLeft, OutsideTheStep, FeedbackLeft, NoUndo, CellNotShown };
  explicit FaultyTool(Fault fault)
      : P_icon({.TakesUndo = fault != NoUndo, .Clicks = 1, .IconName = "Faulty"}), fault_(fault) {}

  void Click() override {
    const QPoint p = Context().ImageCursor;
    if (!Inside(p)) {
      // Right and bottom below left and top make an empty rectangle: the step still ends, with no
      // pixel in it.
      if (TakesUndo) FinishToolUndo(0, 0, -1, -1);
      return;
    }
    std::uint32_t& pixel = *Context().CurImage->PixelAt(p.x(), p.y());
    // Flipping the low 24 bits changes the pixel on every click: 0x203040 becomes 0xDFCFBF.
    pixel = (pixel ^ 0x00FFFFFF) | (fault_ == RegionBitLeft ? pixmora::RegionBit : 0);
    // The corner is outside the rectangle given to FinishToolUndo below, unless the click itself
    // is at (0, 0).
    if (fault_ == OutsideTheStep) {
      *Context().CurImage->PixelAt(0, 0) ^= 0x0000FF;
      InvalidateImageRect(0, 0, 0, 0);
    }
    if (fault_ == CellNotShown) {
      // Enough at zoom 1, a part of the cell above it.
      const ViewRect v = ImageRectToView(p.x(), p.y(), p.x(), p.y());
      Host().InvalidateView(v.left, v.top, v.left + 2, v.top + 2);
    } else {
      InvalidateImageRect(p.x(), p.y(), p.x(), p.y());
    }
    if (TakesUndo) FinishToolUndo(p.x(), p.y(), p.x(), p.y());
  }
  void ShowFeedback() override {
    const QPoint p = Context().ShownCursor;
    // Draws into the image itself, and nothing in this class takes it back.
    if (fault_ == FeedbackLeft && Inside(p)) {
      *Context().CurImage->PixelAt(p.x(), p.y()) ^= 0x808080;
      InvalidateImageRect(p.x(), p.y(), p.x(), p.y());
    }
  }

private:
  Fault fault_;
};

TEST(StrokeHarness, CatchesEachBrokenRule) {
  for (FaultyTool::Fault fault : {FaultyTool::RegionBitLeft, FaultyTool::OutsideTheStep, FaultyTool::FeedbackLeft,
                                  FaultyTool::NoUndo, FaultyTool::CellNotShown}) {
    FaultyTool tool(fault);
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      RunStrokeInvariants({"faulty", &tool, {}, false}, {.Seed = 7, .Sequences = 30});
    }
    // Checked once the reporter's scope has closed, or this failure would land in the array too.
    EXPECT_GT(results.size(), 0) << "fault " << int(fault) << " went unnoticed";
  }
}

}  // namespace
}  // namespace tools::testing::stroke_harness_test
