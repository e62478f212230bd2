// The shell's link to the tools and the filter hosts: the defaults stand for a
// program without tools, an installed side gets the calls, and a change of the
// visible part re-aims the tools and, with clipping, stales the previews.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/tool_link.h"

namespace tool_link_test {

using namespace pixmora;

namespace {

std::vector<std::string> calls;

class TRecordingTools : public TToolLink {
public:
  void SuspendTool() override { calls.push_back("suspend"); }
  void ResumeTool() override { calls.push_back("resume"); }
  void SetupClipView() override { calls.push_back("clipview"); }
  platform::TCursor CurrentToolCursor() const override { return -46; }
  QChar BrushModeLetter() const override { return QLatin1Char('R'); }
};

class TRecordingHosts : public TFilterHostLink {
public:
  void MarkPreviewsStale() override { calls.push_back("stale"); }
};

}  // namespace

TEST(ToolLink, DefaultsAnswerAsTheIdleTool) {
  ASSERT_EQ(SetToolLink(nullptr), nullptr);
  TToolLink& tools = Tools();
  tools.SuspendTool();
  tools.SelectTool(nullptr, true, -1);
  tools.ResumeTool();
  EXPECT_EQ(tools.CurrentTool(), nullptr);
  EXPECT_EQ(tools.CurrentToolCursor(), crToolCross);
  EXPECT_EQ(tools.BrushModeLetter(), QLatin1Char('P'));
  tools.Click();
  tools.ResetDirtyRect();
  EXPECT_EQ(tools.SnapToGrid(QPoint(13, -7)), QPoint(13, -7));  // no grid
  EXPECT_FALSE(tools.CurrentToolIsSelection());
  const TToolAttributes a = tools.CurrentToolAttributes();
  EXPECT_EQ(a.Flags, 0u);
  EXPECT_FALSE(a.TakesUndo);
  EXPECT_TRUE(a.ClearsSelection);
  EXPECT_EQ(a.EdgeMode, 0);
  EXPECT_TRUE(a.SnapsToGrid);
  EXPECT_EQ(a.HelpContext, 100);
  EXPECT_EQ(a.Clicks, 2);
  // No view has had the mouse yet.
  EXPECT_EQ(ToolContext().ViewMouse.x(), -1);
  EXPECT_TRUE(ToolContext().FeedbackOutside);
  EXPECT_EQ(ToolContext().ShownCursor, QPoint(-32768, -32768));
}

TEST(ToolLink, InstalledSidesGetTheCalls) {
  TRecordingTools tools;
  TRecordingHosts hosts;
  calls.clear();
  EXPECT_EQ(SetToolLink(&tools), nullptr);
  EXPECT_EQ(SetFilterHostLink(&hosts), nullptr);
  Tools().SuspendTool();
  Tools().ResumeTool();
  EXPECT_EQ(Tools().CurrentToolCursor(), -46);
  EXPECT_EQ(Tools().BrushModeLetter(), QLatin1Char('R'));

  VisiblePartChanged(false);
  VisiblePartChanged(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"suspend", "resume", "clipview", "clipview", "stale"}));

  EXPECT_EQ(SetToolLink(nullptr), &tools);
  EXPECT_EQ(SetFilterHostLink(nullptr), &hosts);
  calls.clear();
  VisiblePartChanged(true);  // the defaults again: nothing recorded
  EXPECT_TRUE(calls.empty());
}

}  // namespace tool_link_test
