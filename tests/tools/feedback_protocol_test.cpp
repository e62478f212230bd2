// When the current tool is asked to show and hide its feedback.
#include <gtest/gtest.h>

#include <QPoint>

#include "tests/tools/fake_tool_host.h"
#include "tools/core/feedback.h"

namespace tools::feedback_protocol_test {
namespace {

using testing::Log;
using testing::RecordingTool;
using testing::ToolTestContext;

TEST(FeedbackProtocol, OutsideTheImageOnlyEdgeModeOneToolsInASequenceDraw) {
  struct Case {
    std::int16_t edgeMode;
    int stage;
    QPoint cursor;
    bool drawn;
  };
  // The image is 20 x 10, so (20, 5) and (5, 10) are the first positions past the right and bottom
  // edges. Of the outside cursors, those drawn have EdgeMode 1 and a nonzero stage; EdgeMode 2 at
  // stage 1 stays hidden.
  const Case cases[] = {
      {0, 0, {5, 5}, true},   {0, 0, {-1, 5}, false}, {0, 0, {20, 5}, false},
      {0, 0, {5, 10}, false}, {0, 1, {-1, 5}, false}, {1, 0, {-1, 5}, false},
      {1, 1, {-1, 5}, true},  {1, 3, {5, -1}, true},  {2, 1, {-1, 5}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "EdgeMode " << k.edgeMode << " stage " << k.stage << " at " << k.cursor.x()
                                      << "," << k.cursor.y());
    ToolTestContext t;
    RecordingTool tool(t.log, {.EdgeMode = k.edgeMode, .IconName = "T"});
    t.context.CurrentTool = &tool;
    t.context.ClickStage = k.stage;
    t.context.ImageCursor = k.cursor;
    ShowToolFeedback();
    HideToolFeedback();
    // ShownCursor and FeedbackOutside are recorded even when the tool draws nothing, and they
    // still hold after the hide.
    EXPECT_EQ(t.context.ShownCursor, k.cursor);
    EXPECT_EQ(t.context.FeedbackOutside, k.cursor != QPoint(5, 5));
    EXPECT_EQ(t.log, (k.drawn ? Log{"T.ShowFeedback", "T.HideFeedback"} : Log{}));
  }
}

TEST(FeedbackProtocol, UpdateShowsTheHintAndLeavesAPressedFirstClickAlone) {
  ToolTestContext t;
  RecordingTool tool(t.log, {.IconName = "T"});
  tool.StatusHint = "Draws";
  t.context.CurrentTool = &tool;
  t.context.ImageCursor = QPoint(1, 1);
  ShowToolFeedback();
  t.log.clear();
  UpdateToolFeedback(true, true);
  // With no button down at stage 0 the old feedback is taken away before the new is drawn, after
  // the hint.
  EXPECT_EQ(t.log, (Log{"StatusText(3,Draws)", "T.HideFeedback", "T.ShowFeedback"}));

  t.log.clear();
  // A held button at stage 1 keeps the hint but skips both the hide and the show.
  t.context.ClickStage = 1;
  t.context.MouseButtonDown = true;
  UpdateToolFeedback(true, true);
  EXPECT_EQ(t.log, (Log{"StatusText(3,Draws)"}));
}

}  // namespace
}  // namespace tools::feedback_protocol_test
