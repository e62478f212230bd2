// The tool core in pixmora itself: a tool's feedback shown through the Qt
// host on a view at zoom 2, the pointer warp, and the tools' cursors.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QWidget>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "platform/comctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tool_feedback_scenario_test {

using scenario::Scenario;

namespace {

// Shows the three kinds of feedback at once: the brush preview and an XOR
// rectangle written into the image, and a rectangle on the view's canvas.
class ShowcaseTool : public tools::P_icon {
public:
  ShowcaseTool() : P_icon({.IconName = "ShowcaseTool"}) {}
  void ShowFeedback() override {
    tools::PrintBrush(3, 3);
    tools::FeedbackRectangle(9, 1, 15, 6);
    pixmora::ToolContext().FeedbackOnCanvas = true;
    tools::CanvasRectangle(2, 8, 12, 11);
  }
  void RepaintFeedback() override { tools::CanvasRectangle(2, 8, 12, 11); }
  void HideFeedback() override {
    tools::EraseBrushPreview(3, 3);
    tools::FeedbackRectangle(9, 1, 15, 6);
    pixmora::ToolContext().FeedbackOnCanvas = false;
    tools::InvalidateFrame(2, 8, 12, 11);
  }
};

TEST(ToolFeedbackScenario, ATestToolShowsItsFeedbackThroughTheQtHost) {
  Scenario scenario;
  const QString png = QString::fromStdString(test_support::DataPath("png/good/rgb8.png"));
  const int code = scenario.Run({png}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_NE(pixmora::ImageForm, nullptr);
    pixmora::TBuffer* view = pixmora::ImageForm->ShowBuf;
    pixmora::MainForm->Zoom->SetPosition(2);
    pixmora::ApplyZoom();
    Scenario::Pump(200);
    ASSERT_EQ(view->size(), QSize(38, 26));
    const QImage plain = view->grab().toImage();

    static ShowcaseTool tool;
    pixmora::ToolContext().ImageCursor = {5, 5};
    pixmora::Tools().SelectTool(&tool, true, -1);
    Scenario::Pump(200);
    const QImage shown = view->grab().toImage();
    EXPECT_NE(shown, plain);
    // The canvas rectangle's top edge runs along view row 16 (image row 8 at zoom 2).
    EXPECT_NE(shown.pixel(10, 16), plain.pixel(10, 16));
    // The XOR rectangle's corner at image (9, 1).
    EXPECT_NE(shown.pixel(18, 2), plain.pixel(18, 2));
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("feedback"));

    // Hidden, the view is as it was.
    // The pointer away first: the pen shows its brush preview under it.
    pixmora::ToolContext().ImageCursor = {-32768, -32768};
    pixmora::Tools().SelectTool(&tools::pen_cont_tool, true, -1);
    Scenario::Pump(200);
    EXPECT_EQ(view->grab().toImage(), plain);

    // The pointer warp lands on the view pixel of the image pixel.
    tools::MoveCursorTo(10, 7);
    Scenario::Pump(100);
    EXPECT_EQ(view->mapFromGlobal(QCursor::pos()), QPoint(20, 14));

    // Every view takes the fill tool's cursor.
    pixmora::Tools().SelectTool(&tools::fill_solid_tool, true, -1);
    for (int i = 0; i < pixmora::ImgFormCount; ++i) EXPECT_EQ(pixmora::ImgForms[i]->ShowBuf->Cursor(), tools::crFill);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace tool_feedback_scenario_test
