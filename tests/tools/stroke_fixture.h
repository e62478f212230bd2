// The real tools driven through the image window's mouse sequencing: one
// document in a window without Qt, the tool core behind the shell's tool
// link, a host that logs like FakeToolHost, and the undo engine over a
// private folder, its calls logged with the host's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/document/stroke_driver.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/services/tool_link.h"
#include "tests/app/undo_fixture.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/core_link.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool.h"
#include "tools/core/tool_attributes.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools::testing {

// Logs every call; the tools' undo calls reach the engine and are logged
// through its hooks (UndoLog).
class UndoingHost : public FakeToolHost {
public:
  explicit UndoingHost(Log& log) : FakeToolHost(log) {}
  std::vector<std::string> panel2;  // what status panel 2 was given, in order
  void SetStatusText(int panel, const std::string& text) override {
    FakeToolHost::SetStatusText(panel, text);
    if (panel == 2) panel2.push_back(text);
  }
};

// The image window at zoom 1; the drag timer runs from a press until the
// test lets it expire.
class StrokeWindow : public pixmora::TStrokeWindow {
public:
  explicit StrokeWindow(pixmora::UDBuffer& doc) : doc_(doc) {}
  QSize ImageSize() const override { return {doc_.Width(), doc_.Height()}; }
  bool DragTimerRuns() const override { return dragTimer; }
  void StartDragTimer(int) override { dragTimer = true; }
  void StopDragTimer() override { dragTimer = false; }
  pixmora::UDBuffer* Document() override { return &doc_; }
  void PaintSelectionOutline() override {}
  bool dragTimer = false;

private:
  pixmora::UDBuffer& doc_;
};

constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Ink = 0x102030;
constexpr unsigned Paper = 0xE0C0A0;  // the background colour

class StrokeTest : public undo_test::UndoFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // A w x h document of one colour, with no undo steps.
  void NewImage(int w, int h, unsigned colour = White);
  // A square one-colour brush of the drawing colour, size x size, handle centre.
  void SquareBrush(int size);

  void Select(P_icon* tool) { tools::SelectTool(tool, true, -1); }
  void Move(int x, int y) { driver.StoreMouseCoords(window, {}, x, y); }
  void Press(int x, int y, bool right = false);
  void Release() { driver.ShowBufMouseUp(window); }
  // The pointer leaves the view: the idle preview goes.
  void Leave() { driver.ClearMouseCoords(window); }
  // A press and a release within the drag time: one click.
  void ClickAt(int x, int y, bool right = false);
  // A press at the first point, moves through the rest after the drag time
  // ran out, and the release at the last.
  void Drag(const std::vector<QPoint>& points, bool right = false);

  int StepCount() const;
  std::string NewestStepName() const;
  // The newest step's rectangle, "l,t,r,b", or "whole".
  std::string NewestStepRect() const;
  // Undoes every step, without redo.
  void UndoAll();
  // Pixels that differ from colour, as a picture.
  std::vector<std::string> Marks(unsigned colour = White) const;
  int Count(unsigned colour) const;
  unsigned At(int x, int y) const { return *image.PixelAt(x, y); }

  Log log;
  std::optional<UndoLog> undoLog;  // from SetUp, over the fixture's hooks
  pixmora::UDBuffer image;
  UndoingHost host{log};
  ToolContext context{pixmora::ToolContext()};
  ScopedContext scope{context};
  CoreLink link;
  pixmora::TToolLink* oldLink = nullptr;
  StrokeWindow window{image};
  pixmora::StrokeDriver driver;
};

}  // namespace tools::testing
