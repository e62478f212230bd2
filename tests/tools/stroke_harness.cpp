#include "tests/tools/stroke_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "app/document/stroke_driver.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_settings.h"
#include "app/services/preference_values.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "platform/ticks.h"
#include "tests/support/temp_dir.h"
#include "tools/core/brush.h"
#include "tools/core/core_link.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool.h"
#include "tools/core/tool_attributes.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/grid.h"
#include "tools/tool_table.h"

namespace tools::testing {

namespace {

using pixmora::UDBuffer;

struct Snapshot {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  bool operator==(const Snapshot&) const = default;
  std::uint32_t At(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

Snapshot Take(const UDBuffer& b) {
  Snapshot s{b.Width(), b.Height(), {}};
  s.px.reserve(std::size_t(s.w) * std::size_t(s.h));
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) s.px.push_back(*b.PixelAt(x, y));
  return s;
}

int UndoCount(const UDBuffer& b) {
  int n = 0;
  for (const pixmora::UndoEntry* e = b.UndoSteps; e; e = e->next) ++n;
  return n;
}

// The shell's way to the tools, as the program wires it for the strokes (the
// core's link and the grid), plus a look at the image when a sequence starts
// (the driver has hidden the feedback and opened the step by then).
class HarnessLink : public CoreLink {
public:
  std::function<void()> OnSequenceStart;

  QPoint SnapToGrid(QPoint p) const override {
    int x = p.x(), y = p.y();
    tools::SnapToGrid(x, y);
    return {x, y};
  }

  void Click() override {
    if (Context().ClickStage == 0 && OnSequenceStart) OnSequenceStart();
    CoreLink::Click();
  }
};

// The view side of the tools' host: every rectangle invalidated or
// repainted, in view pixels, and whether the whole view was.
class HarnessHost : public ToolHost {
public:
  std::vector<ViewRect> rects;
  bool whole = false;

  void InvalidateView(int left, int top, int right, int bottom) override {
    rects.push_back({left, top, right, bottom});
  }
  void RepaintViewNow(int left, int top, int right, int bottom) override {
    rects.push_back({left, top, right, bottom});
  }
  void InvalidateWholeView() override { whole = true; }
  void ShowDocumentAgain() override { whole = true; }
  void Forget() {
    rects.clear();
    whole = false;
  }
};

// The shell's side of the active view: a new selection outline repaints it
// whole there.
class HarnessShell : public pixmora::TShellServices, public pixmora::TDocumentView {
public:
  explicit HarnessShell(HarnessHost& host) : host_(host) {}
  pixmora::TDocumentView* ActiveView() override { return this; }
  const rasteron::Buffer* ShownDocument() const override { return nullptr; }
  void InvalidateView() override { host_.whole = true; }
  QPainter* PaintCanvas() const override { return nullptr; }
  QRect PaintArea() const override { return {}; }
  QRect VisibleArea() const override { return {}; }
  void UpdateArea(const QRect&) override {}

private:
  HarnessHost& host_;
};

// One image window: its zoom, its document, and the drag timer on the
// injected tick.
class HarnessWindow : public pixmora::TStrokeWindow {
public:
  HarnessWindow(UDBuffer& doc, platform::TManualTickSource& ticks) : doc_(doc), ticks_(ticks) {}
  double zoom = 1;
  QPoint cursor{0, 0};

  double ZoomFactor() const override { return zoom; }
  QSize ImageSize() const override { return {doc_.Width(), doc_.Height()}; }
  bool DragTimerRuns() const override { return dragRuns_ && ticks_.Milliseconds() < dragEnd_; }
  void StartDragTimer(int interval) override {
    dragRuns_ = true;
    dragEnd_ = ticks_.Milliseconds() + std::uint64_t(interval);
  }
  void StopDragTimer() override { dragRuns_ = false; }
  QPoint CursorInView() const override { return cursor; }
  UDBuffer* Document() override { return &doc_; }
  void PaintSelectionOutline() override {}

private:
  UDBuffer& doc_;
  platform::TManualTickSource& ticks_;
  bool dragRuns_ = false;
  std::uint64_t dragEnd_ = 0;
};

class Harness {
public:
  Harness(const StrokeCase& tool, const StrokeRun& run) : case_(tool), run_(run), rng_(run.Seed) {
    context_.Host = &host_;
    context_.CurImage = &image_;
    previousLink_ = pixmora::SetToolLink(&link_);
    previousShell_ = pixmora::SetShellServices(&shell_);
    link_.OnSequenceStart = [this] { SequenceStarts(); };
    pixmora::UndoSettings& s = pixmora::CurrentUndoSettings();
    const std::string folder = dir_.path() + "/";
    s.UndoDir = [folder] { return folder; };
    s.UndoMem = [] { return std::int32_t(1) << 20; };
    s.UndoDisk = [] { return std::int32_t(1) << 20; };
    s.AvailableMemory = [] { return std::int64_t(1) << 40; };
    pixmora::UndoHooks& h = pixmora::CurrentUndoHooks();
    h.ImageDocuments = [this] { return std::vector<UDBuffer*>{&image_}; };
    h.CurImage = [this] { return &image_; };
    // The image window shows a step put back whole.
    h.CurImageRestored = [this](UDBuffer&) { host_.whole = true; };
    shared_ = pixmora::TToolContext{};
    savedClipping_ = pixmora::Clipping;
  }

  ~Harness() {
    if (case_.Teardown) case_.Teardown();
    // The tool objects live for the whole run: the next suite sees them as defined.
    case_.Tool->StatusHint.clear();
    if (case_.Teardown) case_.Teardown();
    if (grid_tool.Clicks != 0) tools::SelectTool(&grid_tool, false, -1);
    pixmora::Clipping = savedClipping_;
    pixmora::SetToolLink(previousLink_);
    pixmora::SetShellServices(previousShell_);
    image_.FreeUndoLists();
    context_.UserBrush->FreeUndoLists();
    brush_resize_tool.Target = savedResizer_;
    context_.UserBrush->Free();
    context_.PaintBrush->Free();
    context_.ClipView->Free();
    pixmora::ResetUndoHooks();
    pixmora::ResetUndoSettings();
    shared_ = pixmora::TToolContext{};
  }

  void Run() {
    NewImage();
    NewBrush();
    if (case_.Setup) case_.Setup();
    for (sequence_ = 0; sequence_ < run_.Sequences && !::testing::Test::HasFatalFailure(); ++sequence_) {
      NewView();
      if (case_.WithGrid && Chance(4)) ToggleGrid();
      if (case_.BeforeSequence) case_.BeforeSequence();
      if (context_.CurrentTool != case_.Tool) tools::SelectTool(case_.Tool, true, -1);
      OneSequence();
    }
  }

private:
  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int oneIn) { return Rand(1, oneIn) == 1; }

  std::string Where() const {
    std::ostringstream s;
    s << case_.Name << " seed " << run_.Seed << " sequence " << sequence_ << " step " << step_ << " zoom "
      << window_.zoom << (pixmora::Clipping ? " clipping" : "") << (grid_tool.Clicks ? " grid" : "");
    return s.str();
  }

  // Random colours with the selection and transparency flags here and there;
  // never the region bit, which only lives inside a tool's work.
  void NewImage() {
    image_.Alloc({Rand(8, 40), Rand(6, 30)});
    for (int y = 0; y < image_.Height(); ++y)
      for (int x = 0; x < image_.Width(); ++x) {
        std::uint32_t p = std::uint32_t(rng_()) & 0xFFFFFF;
        if (Chance(7)) p |= pixmora::SelectionBit;
        if (Chance(9)) p |= TransparentPixel;
        *image_.PixelAt(x, y) = p;
      }
  }

  // A small brush with a transparent pixel.
  void NewBrush() {
    UDBuffer& b = *context_.UserBrush;
    b.Alloc({Rand(1, 4), Rand(1, 4)});
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) *b.PixelAt(x, y) = Chance(4) ? TransparentPixel : 0x102030u * unsigned(x + 1);
    context_.Brush.Multicolor = 1;
    context_.DrawColor = std::uint32_t(rng_()) & 0xFFFFFF;
    context_.BackColor = std::uint32_t(rng_()) & 0xFFFFFF;
    UpdatePaintBrush(false);
  }

  // Zoom 1/2, 1, 2 or 3; with "Clipping" a part of the image in view.
  void NewView() {
    WithFeedbackHidden([this] {
      static const std::uint32_t zooms[] = {1u | (2u << 16), 1, 2, 3};
      const std::uint32_t z = zooms[Rand(0, 3)];
      context_.View.Zoom = z;
      window_.zoom = context_.View.Factor();
      const int vw = int(image_.Width() * window_.zoom), vh = int(image_.Height() * window_.zoom);
      pixmora::Clipping = Chance(2);
      context_.View.ScrollX = Rand(0, vw / 2);
      context_.View.ScrollY = Rand(0, vh / 2);
      context_.View.ClientWidth = Rand(std::max(vw / 2, 1), vw);
      context_.View.ClientHeight = Rand(std::max(vh / 2, 1), vh);
      tools::SetupClipView();
    });
  }

  void ToggleGrid() {
    GridValues& g = context_.Options.Grid;
    g.Dx = Rand(1, 12);
    g.Dy = Rand(1, 12);
    g.Px = Rand(0, 20);
    g.Py = Rand(0, 20);
    tools::SelectTool(&grid_tool, false, -1);
  }

  // The feedback is up between events while no button is held; checks look
  // at the image without it.
  void WithFeedbackHidden(const std::function<void()>& f) {
    tools::HideToolFeedback();
    f();
    tools::ShowToolFeedback();
  }

  void Preview(bool shown) {
    if (case_.Preview) case_.Preview(shown);
  }
  // The image without a standing preview.
  Snapshot Bare() {
    Preview(false);
    Snapshot s = Take(image_);
    Preview(true);
    return s;
  }

  // (c): showing and hiding the feedback leaves every pixel as it was.
  void CheckFeedbackPair() {
    tools::HideToolFeedback();
    const Snapshot clean = Bare();
    tools::ShowToolFeedback();
    tools::HideToolFeedback();
    EXPECT_TRUE(Bare() == clean) << "feedback shown and hidden changed pixels; " << Where();
    tools::ShowToolFeedback();
  }

  // (b): no region bit, and transparency only where it was.
  void CheckFlags(const Snapshot& reference) {
    const Snapshot now = Take(image_);
    for (int y = 0; y < now.h; ++y)
      for (int x = 0; x < now.w; ++x) {
        const std::uint32_t p = now.At(x, y);
        ASSERT_FALSE(p & pixmora::RegionBit) << "region bit at " << x << "," << y << "; " << Where();
        if (reference.w == now.w && reference.h == now.h) {
          ASSERT_TRUE(!(p & TransparentPixel) || (reference.At(x, y) & TransparentPixel))
              << "new transparent pixel at " << x << "," << y << "; " << Where();
        }
      }
  }

  void SequenceStarts() {
    before_ = Bare();
    stepsAtStart_ = UndoCount(image_);
    inSequence_ = true;
  }

  // The undo step after the newest n (null past the end).
  const pixmora::UndoEntry* Nth(int n) const {
    const pixmora::UndoEntry* e = image_.UndoSteps;
    for (; e && n > 0; --n) e = e->next;
    return e;
  }

  // The newest n steps' names and rectangles, for a failure's message.
  std::string StepRects(int n) const {
    std::ostringstream s;
    for (const pixmora::UndoEntry* e = image_.UndoSteps; e && n > 0; e = e->next, --n)
      s << "; step " << e->name << " " << e->left << "," << e->top << "," << e->right << "," << e->bottom;
    return s.str();
  }

  // (a) and (b) once a sequence is over.
  void CheckFinished() {
    inSequence_ = false;
    tools::HideToolFeedback();
    Preview(false);
    const Snapshot after = Take(image_);
    CheckFlags(before_);
    const int steps = UndoCount(image_);
    const pixmora::UndoEntry* e = image_.UndoSteps;
    if (steps > 0 && steps >= stepsAtStart_ && e && !(after == before_)) {
      // A continuous tool leaves one step per piece: the sequence's steps
      // are the ones added since it started (for a tool that takes undo the
      // count at the start already holds the first, opened by the press before
      // the first click), at least the newest.
      const int added = std::max(steps - stepsAtStart_ + (case_.Tool->TakesUndo ? 1 : 0), 1);
      // Nothing changed outside the steps' rectangles.
      bool whole = false;
      for (const pixmora::UndoEntry* s = e; s && !whole && s != Nth(added); s = s->next) whole = s->whole;
      if (!whole && after.w == before_.w && after.h == before_.h)
        for (int y = 0; y < after.h; ++y)
          for (int x = 0; x < after.w; ++x) {
            bool inside = false;
            for (const pixmora::UndoEntry* s = e; s && s != Nth(added); s = s->next)
              inside = inside || (x >= s->left && x <= s->right && y >= s->top && y <= s->bottom);
            if (!inside) {
              ASSERT_EQ(after.At(x, y), before_.At(x, y))
                  << "changed outside the step at " << x << "," << y << "; " << Where() << StepRects(added);
            }
          }
      for (int i = 0; i < added; ++i) pixmora::UndoStep(&image_, true);
      ASSERT_TRUE(Take(image_) == before_) << "undo did not restore the image; " << Where();
      for (int i = 0; i < added; ++i) pixmora::RedoStep(&image_);
      ASSERT_TRUE(Take(image_) == after) << "redo did not give the result back; " << Where();
    } else {
      EXPECT_TRUE(after == before_) << "pixels changed without an undo step; " << Where();
    }
    Preview(true);
    tools::ShowToolFeedback();
  }

  // (d): one event of the mouse; every image pixel whose colour it changed
  // lies in view cells it invalidated whole, at any zoom.
  template <class Event>
  void Whole(Event event) {
    const Snapshot before = Take(image_);
    host_.Forget();
    event();
    const Snapshot after = Take(image_);
    if (host_.whole || after.w != before.w || after.h != before.h) return;
    const double z = window_.zoom;
    const int vw = int(std::ceil(after.w * z)), vh = int(std::ceil(after.h * z));
    std::vector<bool> covered(std::size_t(vw) * std::size_t(vh));
    for (const ViewRect& r : host_.rects)
      for (int y = std::max(r.top, 0); y < std::min(r.bottom, vh); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, vw); ++x) covered[std::size_t(y) * vw + x] = true;
    for (int y = 0; y < after.h; ++y)
      for (int x = 0; x < after.w; ++x) {
        if (((after.At(x, y) ^ before.At(x, y)) & 0xFFFFFF) == 0) continue;
        const int x0 = int(std::floor(x * z)), x1 = int(std::ceil((x + 1) * z));
        const int y0 = int(std::floor(y * z)), y1 = int(std::ceil((y + 1) * z));
        for (int vy = y0; vy < std::min(y1, vh); ++vy)
          for (int vx = x0; vx < std::min(x1, vw); ++vx)
            ASSERT_TRUE(covered[std::size_t(vy) * vw + vx]) << "pixel " << x << "," << y << " changed, view pixel "
                                                            << vx << "," << vy << " not invalidated; " << Where();
      }
  }

  QPoint RandomPoint() {
    const int vw = int(image_.Width() * window_.zoom), vh = int(image_.Height() * window_.zoom);
    // Mostly inside, sometimes beyond the edges.
    if (Chance(5)) return {Rand(-12, vw + 12), Rand(-12, vh + 12)};
    return {Rand(0, std::max(vw - 1, 0)), Rand(0, std::max(vh - 1, 0))};
  }

  platform::TShiftState RandomShift(bool held, bool right) {
    int s = 0;
    if (Chance(5)) s |= platform::ssShift;
    if (Chance(6)) s |= platform::ssAlt;
    if (Chance(6)) s |= platform::ssCtrl;
    if (held) s |= right ? platform::ssRight : platform::ssLeft;
    return platform::TShiftState::fromInt(s);
  }

  void Move(bool held, bool right) {
    const QPoint p = RandomPoint();
    window_.cursor = p;
    const platform::TShiftState shift = RandomShift(held, right);
    Whole([&] { driver_.StoreMouseCoords(window_, shift, p.x(), p.y()); });
  }

  // Now and then the case's menu command, which must keep every rule.
  void RandomCommand() {
    if (!case_.Command || !Chance(3)) return;
    ++step_;
    case_.Command(Rand(0, 1 << 20));
  }

  // One press-move-release, or a run of them for a multi-click tool, until
  // the tool's sequence ends (or a bound of presses is reached).
  void OneSequence() {
    const bool right = Chance(3);
    bool suspended = false, stepped = false;
    for (int press = 0; press < 6; ++press) {
      for (int i = Rand(0, 2); i > 0; --i) {
        ++step_;
        Move(false, right);
        if (!shared_.MouseButtonDown) CheckFeedbackPair();
        RandomCommand();
      }
      ++step_;
      const QPoint p = RandomPoint();
      window_.cursor = p;
      const platform::TShiftState shift = RandomShift(true, right);
      Whole([&] {
        driver_.ShowBufMouseDown(window_, right ? platform::mbRight : platform::mbLeft, shift, p.x(), p.y());
      });
      const bool drag = Chance(2);
      for (int i = Rand(0, drag ? 6 : 1); i > 0; --i) {
        ++step_;
        ticks_.Advance(std::uint64_t(Rand(0, 120)));
        Move(true, right);
      }
      ticks_.Advance(drag ? 400 : std::uint64_t(Rand(0, 250)));
      if (Chance(5)) Whole([&] { driver_.ClearMouseCoords(window_); });
      ++step_;
      Whole([&] { driver_.ShowBufMouseUp(window_); });
      if (case_.Step && inSequence_ && Chance(3)) {
        ++step_;
        case_.Step();
        stepped = true;
      }
      RandomCommand();
      if (inSequence_ && Chance(8)) {
        // Taken away mid-sequence, as a menu command does.
        tools::SuspendTool();
        const Snapshot now = Take(image_);
        CheckFlags(before_.w ? before_ : now);
        tools::ResumeTool();
        suspended = true;
      }
      if (case_.WithCommands && inSequence_ && shared_.ClickStage != 0 && Chance(6)) RunCommand();
      if (::testing::Test::HasFatalFailure()) return;
      CheckFeedbackPair();
      if (stepped || shared_.ClickStage == 0 || context_.CurrentTool != case_.Tool) break;
    }
    if (inSequence_ && !suspended && (stepped || shared_.ClickStage == 0 || context_.CurrentTool != case_.Tool))
      CheckFinished();
    // A sequence left open is ended as a tool switch ends it.
    if (shared_.ClickStage != 0) tools::SelectTool(&idle_tool, true, -1);
    inSequence_ = false;
    if (case_.WithCommands && Chance(3)) RunCommand();
  }

  // A preset or Clear chosen now. Either ends a sequence that waits (its
  // unfinished step taken back) and returns to the tool, or to the
  // continuous pen after a preset chosen from the single or dotted pen.
  // Between sequences a preset leaves the image alone, and undoing a
  // Clear gives back the image it cleared.
  void RunCommand() {
    static P_icon* const commands[] = {&brush_crc_tool,  &brush_crc1_tool, &brush_crc2_tool, &brush_crc3_tool,
                                       &brush_crc4_tool, &brush_box_tool,  &brush_box1_tool, &brush_box2_tool,
                                       &brush_box3_tool, &brush_box4_tool, &clear_tool};
    P_icon* const command = commands[Rand(0, 10)];
    ++step_;
    const bool waiting = shared_.ClickStage != 0;
    // The image as the command finds it, once the feedback is taken out.
    tools::HideToolFeedback();
    const Snapshot bare = Bare();
    tools::ShowToolFeedback();
    const int imageSteps = UndoCount(image_), brushSteps = UndoCount(*context_.UserBrush);
    const bool toPen =
        command != &clear_tool && (context_.LastTool == &pen_one_tool || context_.LastTool == &pen_disc_tool);
    tools::SelectTool(command, true, -1);
    inSequence_ = false;
    ASSERT_EQ(context_.CurrentTool, toPen ? &pen_cont_tool : case_.Tool) << command->IconName << "; " << Where();
    ASSERT_EQ(shared_.ClickStage, 0) << Where();
    tools::HideToolFeedback();
    Preview(false);
    const Snapshot after = Take(image_);
    CheckFlags(bare);
    if (command != &clear_tool) {
      const UDBuffer& brush = *context_.UserBrush;
      const int n = command == &brush_crc1_tool || command == &brush_box1_tool ? 1 : 2 * context_.Brush.PresetSize + 1;
      EXPECT_EQ(brush.Width(), n) << command->IconName << "; " << Where();
      EXPECT_EQ(brush.Height(), n) << command->IconName << "; " << Where();
      EXPECT_EQ(UndoCount(brush), brushSteps + 1) << command->IconName << "; " << Where();
      if (!waiting) {
        EXPECT_TRUE(after == bare) << "a preset changed the image; " << Where();
      }
    } else {
      for (std::uint32_t p : after.px) ASSERT_EQ(p, context_.BackColor) << "not cleared; " << Where();
      const int added = UndoCount(image_) - imageSteps;
      if (!waiting && added > 0) {
        for (int i = 0; i < added; ++i) pixmora::UndoStep(&image_, true);
        EXPECT_TRUE(Take(image_) == bare) << "undoing Clear did not restore the image; " << Where();
        for (int i = 0; i < added; ++i) pixmora::RedoStep(&image_);
        EXPECT_TRUE(Take(image_) == after) << "redoing Clear did not clear again; " << Where();
      } else if (!waiting) {
        EXPECT_TRUE(after == bare) << "a second Clear without its own step found a changed image; " << Where();
      }
    }
    Preview(true);
    tools::ShowToolFeedback();
  }

  const StrokeCase& case_;
  StrokeRun run_;
  std::mt19937 rng_;
  test_support::TempDir dir_;
  platform::TManualTickSource ticks_{1000};
  platform::TScopedTickSource scopedTicks_{&ticks_};
  pixmora::TToolContext& shared_ = pixmora::ToolContext();
  // The tools undo through the real engine on the image they draw into.
  HarnessHost host_;
  HarnessShell shell_{host_};
  pixmora::TShellServices* previousShell_ = nullptr;
  ToolContext context_{shared_};
  ScopedContext scope_{context_};
  HarnessLink link_;
  pixmora::TToolLink* previousLink_ = nullptr;
  UDBuffer image_;
  HarnessWindow window_{image_, ticks_};
  pixmora::StrokeDriver driver_;
  Snapshot before_;
  int stepsAtStart_ = 0;
  bool inSequence_ = false;
  bool savedClipping_ = false;
  P_icon* savedResizer_ = brush_resize_tool.Target;
  int sequence_ = 0, step_ = 0;
};

}  // namespace

void RunStrokeInvariants(const StrokeCase& tool, const StrokeRun& run) {
  Harness harness(tool, run);
  harness.Run();
}

}  // namespace tools::testing
