// The fills, circles, ellipses and filled shapes in pixmora itself, on a
// drawing of closed outlines and grey gradients: each region filled to its
// outline, and every step undone brings the drawing back. The presses go
// through the image windows' mouse sequencing (StrokeDriver) with the active
// window's document.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/document/undo_pack.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "imaging/gfxfile.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tools/core/brush.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace fill_scenario_test {

using scenario::Pixels;
using scenario::Scenario;

namespace {

// The active image window as the mouse sequencing sees it, at zoom 1. While
// separate is set a press released at once is a click, else a drag.
class ActiveWindowStrokes : public pixmora::TStrokeWindow {
public:
  QSize ImageSize() const override { return {pixmora::ImageForm->Doc.Width(), pixmora::ImageForm->Doc.Height()}; }
  pixmora::UDBuffer* Document() override { return &pixmora::ImageForm->Doc; }
  bool DragTimerRuns() const override { return separate; }
  bool separate = true;
};

// The program's tool link, with the click handed to the current tool: the
// image windows' mouse input is not wired to the tools yet.
class ClickingLink : public pixmora::TToolLink {
public:
  explicit ClickingLink(pixmora::TToolLink& base) : base_(base) {}
  void ActiveViewChanged() override { base_.ActiveViewChanged(); }
  void SuspendTool() override { base_.SuspendTool(); }
  void ResumeTool() override { base_.ResumeTool(); }
  void SelectTool(pixmora::P_icon* tool, bool hideFirst, int variant) override {
    base_.SelectTool(tool, hideFirst, variant);
  }
  void ReselectLastTool(bool hideFirst) override { base_.ReselectLastTool(hideFirst); }
  void SetupClipView() override { base_.SetupClipView(); }
  void ShowToolFeedback() override { base_.ShowToolFeedback(); }
  void HideToolFeedback() override { base_.HideToolFeedback(); }
  void UpdateToolFeedback(bool hide, bool show) override { base_.UpdateToolFeedback(hide, show); }
  void RepaintFeedback() override { base_.RepaintFeedback(); }
  void Click() override {
    base_.SetupClipView();  // reads the active window into the tool context
    tools::Context().CurrentTool->Click();
  }
  void ResetDirtyRect() override { tools::ResetDirtyRect(); }
  pixmora::P_icon* CurrentTool() const override { return base_.CurrentTool(); }
  platform::TCursor CurrentToolCursor() const override { return base_.CurrentToolCursor(); }
  pixmora::TToolAttributes CurrentToolAttributes() const override { return base_.CurrentToolAttributes(); }

private:
  pixmora::TToolLink& base_;
};

// The clicking link in place of the program's for as long as it lives: the
// program's comes back however the script ends.
class ClickingScope {
public:
  ClickingScope() : clicking_(pixmora::Tools()), previous_(pixmora::SetToolLink(&clicking_)) {}
  ~ClickingScope() { pixmora::SetToolLink(previous_); }
  ClickingScope(const ClickingScope&) = delete;
  ClickingScope& operator=(const ClickingScope&) = delete;

private:
  ClickingLink clicking_;
  pixmora::TToolLink* previous_;
};

constexpr platform::TShiftState Left{platform::ssLeft};

void Press(ActiveWindowStrokes& w, QPoint p) {
  pixmora::Strokes().StoreMouseCoords(w, Left, p.x(), p.y());
  pixmora::Strokes().ShowBufMouseDown(w, platform::mbLeft, Left, p.x(), p.y());
}
void Release(ActiveWindowStrokes& w) {
  pixmora::Strokes().ShowBufMouseUp(w);
  pixmora::ImageForm->ShowBuf->update();
  Scenario::Pump(30);
}
void Click(ActiveWindowStrokes& w, QPoint p) {
  Press(w, p);
  Release(w);
}

// Two colours in quarters: the tiles show where the pattern starts.
void MakePatternBrush() {
  tools::ToolContext& c = tools::Context();
  c.UserBrush->Alloc({8, 8});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) *c.UserBrush->PixelAt(x, y) = (x < 4) == (y < 4) ? 0xF0C000 : 0x008040;
  c.Brush.Multicolor = 1;
  c.Brush.ColorMode = tools::bmPaint;
  c.Brush.Handle = tools::bhCentre;
  c.PaintBrush->Alloc({8, 8});
  tools::UpdatePaintBrush(false);
}

TEST(FillScenario, RegionsFillToTheirOutlinesAndUndoBringsTheDrawingBack) {
  Scenario scenario;
  const QString png = QString::fromStdString(test_support::DataPath("tools/fill_drawing.png"));
  const int code = scenario.Run({png}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_NE(pixmora::ImageForm, nullptr);
    pixmora::TBuffer* view = pixmora::ImageForm->ShowBuf;
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    Scenario::Pump(200);
    ASSERT_EQ(doc.Width(), 200);
    const std::vector<unsigned> drawing = Pixels(doc);
    const auto at = [&](int x, int y) { return *doc.PixelAt(x, y) & 0xFFFFFF; };
    tools::ToolContext& c = tools::Context();
    ActiveWindowStrokes w;
    const ClickingScope clicking;
    pixmora::TToolLink& link = pixmora::Tools();

    // A solid fill of the first box.
    c.DrawColor = 0xD02020;
    link.SelectTool(&tools::fill_solid_tool, true, -1);
    Click(w, {25, 20});
    EXPECT_EQ(at(25, 20), 0xD02020u);
    EXPECT_EQ(at(6, 34), 0xD02020u);
    EXPECT_EQ(at(50, 20), 0xFFFFFFu);  // outside its outline

    // The gradient with tolerance 30: the columns within 30 of the start's grey.
    c.DrawColor = 0x2040D0;
    tools::SetToolOption(0, 30);  // through the option bar
    Click(w, {56, 20});
    EXPECT_EQ(at(56, 20), 0x2040D0u);
    EXPECT_EQ(at(60, 20), 0x2040D0u);  // grey 52: three times 10 away
    EXPECT_EQ(at(61, 20), 0x373737u);  // grey 55: beyond

    // A tint of the second gradient: reds as light and dark as the greys.
    c.DrawColor = 0xFF0000;
    tools::SetToolOption(0, 400);
    tools::SetToolOption(2, 1);
    Click(w, {170, 20});
    tools::SetToolOption(2, 0);
    tools::SetToolOption(0, 0);
    EXPECT_EQ(at(145, 20), 0x640000u);
    EXPECT_EQ(at(195, 20), 0xDC0000u);

    // The pattern fill after picking its origin.
    MakePatternBrush();
    link.SelectTool(&tools::fill_pattern_tool, true, -1);
    tools::SetToolOption(4, 2);  // the picked point
    EXPECT_EQ(tools::fill_pattern_tool.OriginMode, 2);
    link.SelectTool(&tools::fill_pos_tool, true, -1);
    Click(w, {24, 64});  // the brush's top-left pixel at (20, 60)
    EXPECT_EQ(link.CurrentTool(), &tools::fill_pattern_tool);
    Click(w, {35, 70});
    EXPECT_EQ(at(20, 60), 0xF0C000u);
    EXPECT_EQ(at(24, 60), 0x008040u);
    EXPECT_EQ(at(28, 68), 0xF0C000u);

    // A circle of ten prints of the brush.
    link.SelectTool(&tools::circle_tool, true, -1);
    tools::SetToolOption(0, 2);  // a number of prints
    tools::SetToolOption(1, 10);
    Click(w, {100, 70});
    Click(w, {100, 50});

    // A filled ellipse, a filled freehand shape and a filled polygon, filled
    // by the variant the fill button shows: the solid one again.
    link.SelectTool(&tools::fill_solid_tool, true, -1);
    c.DrawColor = 0x20A020;
    link.SelectTool(&tools::ellipsef_tool, true, -1);
    Click(w, {160, 70});
    Click(w, {175, 80});
    EXPECT_EQ(at(160, 70), 0x20A020u);
    EXPECT_EQ(at(140, 70), 0x20A020u);
    EXPECT_EQ(at(160, 58), 0x20A020u);

    c.DrawColor = 0x8020C0;
    link.SelectTool(&tools::fill_draw_tool, true, -1);
    const std::vector<QPoint> path{{20, 105}, {40, 104}, {58, 110}, {60, 130}, {40, 134}, {22, 128}, {16, 118}};
    w.separate = false;
    Press(w, path[0]);
    for (const QPoint& p : path) pixmora::Strokes().StoreMouseCoords(w, Left, p.x(), p.y());
    Release(w);
    w.separate = true;
    EXPECT_EQ(at(38, 120), 0x8020C0u);
    EXPECT_EQ(at(62, 120), 0xFFFFFFu);

    c.DrawColor = 0xC06000;
    link.SelectTool(&tools::fill_poly_tool, true, -1);
    for (const QPoint p : {QPoint(80, 105), QPoint(125, 105), QPoint(115, 135), QPoint(85, 130), QPoint(80, 105)}) {
      Click(w, p);
    }
    EXPECT_EQ(at(100, 118), 0xC06000u);
    EXPECT_EQ(at(126, 120), 0xFFFFFFu);

    // The idle tool: a pen would leave its brush preview in the image.
    link.SelectTool(&tools::idle_tool, true, -1);
    Scenario::Pump(200);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("filled"));
    for (const std::uint32_t p : Pixels(doc)) ASSERT_EQ(p & 0xFF000000, 0u) << "a mark left behind";

    while (doc.UndoSteps) pixmora::UndoStep(&doc, true);
    view->update();
    Scenario::Pump(200);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("undone"));
    EXPECT_EQ(Pixels(doc), drawing);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

// The program keeps an undone fill's pixels as they are while the user may
// flip back at once, and packs them once the user has paused; the redo after
// the pause gives back every pixel.
TEST(FillScenario, AnUndoneFillIsPackedOnceTheUserPauses) {
  Scenario scenario;
  const int code = scenario.Run({}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_NE(pixmora::ImageForm, nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    Scenario::Pump(200);
    ASSERT_GE(std::size_t(doc.Width()) * std::size_t(doc.Height()) * 4, pixmora::PackStepsFrom());
    const std::vector<unsigned> blank = Pixels(doc);
    tools::ToolContext& c = tools::Context();
    ActiveWindowStrokes w;
    const ClickingScope clicking;
    c.DrawColor = 0x3366CC;
    pixmora::Tools().SelectTool(&tools::fill_solid_tool, true, -1);
    Click(w, {20, 20});
    const std::vector<unsigned> filled = Pixels(doc);
    ASSERT_NE(filled, blank);
    pixmora::Tools().SelectTool(&tools::idle_tool, true, -1);

    pixmora::UndoStep(&doc, true);
    ASSERT_NE(doc.RedoSteps, nullptr);
    EXPECT_TRUE(doc.RedoSteps->packed.Empty()) << "packed before the pause";
    EXPECT_TRUE(Scenario::WaitUntil([&] { return !doc.RedoSteps->packed.Empty(); }, 3000));
    EXPECT_EQ(Pixels(doc), blank);
    pixmora::RedoStep(&doc);
    EXPECT_EQ(Pixels(doc), filled);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

// A file's flag bytes with the program's own marks - the region bit on a blue
// block, the selection bit on a red one - are dropped as it loads: a filled
// circle, a filled rectangle and a solid fill drawn elsewhere leave both
// blocks as they are, and undoing them gives the file's pixels back.
TEST(FillScenario, MarksInAFilesFlagBytesNeitherDrawNorStay) {
  Scenario scenario;
  const QString frm = QString::fromStdString(test_support::DataPath("frm/flag_blocks.frm"));
  const int code = scenario.Run({frm}, [&frm](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_NE(pixmora::ImageForm, nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    Scenario::Pump(200);
    ASSERT_EQ(doc.Width(), 64);
    // The file's colours, without its flag byte.
    rasteron::Buffer file;
    ASSERT_TRUE(rasteron::GFXFile::Load(file, frm.toStdString(), nullptr, 0, nullptr));
    ASSERT_EQ(*file.PixelAt(4, 4), 0x020000FFu);
    ASSERT_EQ(*file.PixelAt(48, 4), 0x04FF0000u);
    std::vector<unsigned> colours;
    for (int y = 0; y < file.Height(); ++y)
      for (int x = 0; x < file.Width(); ++x) colours.push_back(*file.PixelAt(x, y) & 0xFFFFFF);
    EXPECT_EQ(Pixels(doc), colours);

    const auto blocksKept = [&] {
      for (int y = 4; y <= 15; ++y)
        for (int x = 0; x < 12; ++x) {
          EXPECT_EQ(*doc.PixelAt(4 + x, y), 0x0000FFu) << 4 + x << "," << y;
          EXPECT_EQ(*doc.PixelAt(48 + x, y), 0xFF0000u) << 48 + x << "," << y;
        }
    };
    tools::ToolContext& c = tools::Context();
    ActiveWindowStrokes w;
    const ClickingScope clicking;
    pixmora::TToolLink& link = pixmora::Tools();
    link.SelectTool(&tools::fill_solid_tool, true, -1);  // what the fill button shows
    c.DrawColor = 0x20A020;

    // Each figure is read once its tool has gone: the idle tool shows no
    // preview over it.
    link.SelectTool(&tools::circlef_tool, true, -1);
    Click(w, {20, 34});
    Click(w, {25, 34});
    link.SelectTool(&tools::idle_tool, true, -1);
    EXPECT_EQ(*doc.PixelAt(20, 34), 0x20A020u);
    blocksKept();

    link.SelectTool(&tools::box_rectf_tool, true, -1);
    Click(w, {36, 28});
    Click(w, {44, 40});
    link.SelectTool(&tools::idle_tool, true, -1);
    EXPECT_EQ(*doc.PixelAt(40, 34), 0x20A020u);
    blocksKept();

    c.DrawColor = 0xC06000;
    link.SelectTool(&tools::fill_solid_tool, true, -1);
    Click(w, {30, 10});
    link.SelectTool(&tools::idle_tool, true, -1);
    EXPECT_EQ(*doc.PixelAt(30, 10), 0xC06000u);
    EXPECT_EQ(*doc.PixelAt(0, 47), 0xC06000u);
    blocksKept();

    link.SelectTool(&tools::idle_tool, true, -1);
    Scenario::Pump(200);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("flag_blocks_drawn"));
    int steps = 0;
    for (const pixmora::UndoEntry* e = doc.UndoSteps; e; e = e->next) ++steps;
    EXPECT_EQ(steps, 3);
    while (doc.UndoSteps) pixmora::UndoStep(&doc, true);
    pixmora::ImageForm->ShowBuf->update();
    Scenario::Pump(200);
    EXPECT_EQ(Pixels(doc), colours);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace fill_scenario_test
