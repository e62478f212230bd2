// The shared view of the previews: the first zoom, the keypad's steps, the
// point kept under box 1's centre, the clamped pan, and two slots for four.
#include <gtest/gtest.h>

#include "app/forms/view.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tests/filters/saveoptim_fixture.h"

namespace filters::testing::saveoptim_view_test {
namespace {

using ViewTest = SaveOptimTest;

// The cases agree with a box of 178 x 189. The fitting percentage is rounded down, to tens below
// 100 and to hundreds above: 178 / 210 is 84.8%, giving 80, and 178 / 50 is 356%, giving 300. The
// result stays within 10 and 3200.
TEST(SaveOptimZoom, InitialZoomFitsTheBoxInRoundSteps) {
  const struct {
    int w, h, zoom;
  } cases[] = {{640, 480, 20}, {2, 2, 3200},  {210, 138, 80},  {178, 189, 100},
               {100, 60, 100}, {50, 50, 300}, {10000, 10, 10}, {89, 189, 100}};
  for (const auto& c : cases) EXPECT_EQ(InitialZoom(c.w, c.h), c.zoom) << c.w << " x " << c.h;
}

// Steps are 10 below 100% and 100 above it. At 100 itself the direction decides: plus gives 200,
// minus gives 90.
TEST_F(ViewTest, KeypadStepsTheZoomWithinItsBounds) {
  auto form = MakeForm();
  const struct {
    int from;
    std::uint16_t key;
    int to;
  } cases[] = {{90, platform::VK_ADD, 100},       {100, platform::VK_ADD, 200},   {100, platform::VK_SUBTRACT, 90},
               {200, platform::VK_SUBTRACT, 100}, {3200, platform::VK_ADD, 3200}, {10, platform::VK_SUBTRACT, 10},
               {3100, platform::VK_ADD, 3200},    {20, platform::VK_SUBTRACT, 10}};
  for (const auto& c : cases) {
    form->SetZoom(c.from);
    form->ApplyPreviewZoom();
    // The handler takes the key by reference and may change it, so it gets a copy of the constant
    // case.
    std::uint16_t key = c.key;
    form->FormKeyDown(form.get(), key, {});
    EXPECT_EQ(form->Zoom(), c.to) << c.from;
    EXPECT_EQ(form->ZoomLab->Caption(), QStringLiteral("Mag: %1 %").arg(c.to));
  }
}

TEST_F(ViewTest, TinyImageOpensAtFullZoom) {
  // The document must be replaced before the form is made, because the opening zoom depends on its
  // size.
  doc.Alloc({2, 2});
  auto form = MakeForm();
  EXPECT_EQ(form->Zoom(), 3200);
  form->SetZoom(10);
  form->ApplyPreviewZoom();
  EXPECT_EQ(form->Zoom(), 100) << "never below 100% for an image under 4 pixels";
}

TEST_F(ViewTest, ZoomKeepsThePointUnderBoxOnesCentre) {
  auto form = MakeForm();
  form->SetZoom(200);
  form->ApplyPreviewZoom();
  // Moves the image off its starting place so that the point under the centre is not simply the
  // image's middle.
  form->PanPreviews(-100, -50);
  pixmora::TBuffer* view = form->PreviewBuf[0];
  const int cx = form->SBox[0]->ClientWidth() / 2, cy = form->SBox[0]->ClientHeight() / 2;
  // Turns a box position into image pixels: the distance from the view's edge divided by the zoom.
  // With the view at -100 and a centre of 89, 189 box pixels at 200% are image column 94.5.
  const double x0 = (cx - view->Left()) * 100.0 / 200, y0 = (cy - view->Top()) * 100.0 / 200;
  form->SetZoom(400);
  form->ApplyPreviewZoom();
  // The 210 x 138 document at 400% is 840 x 552.
  EXPECT_EQ(view->Width(), 840);
  EXPECT_EQ(view->Height(), 552);
  // Views sit on whole pixels, so a small shift is allowed: half an image pixel, or two box pixels
  // at 400%.
  EXPECT_NEAR((cx - view->Left()) * 100.0 / 400, x0, 0.5);
  EXPECT_NEAR((cy - view->Top()) * 100.0 / 400, y0, 0.5);
  for (pixmora::TBuffer* other : form->PreviewBuf) {
    EXPECT_EQ(other->geometry(), view->geometry());
    EXPECT_EQ(other->GetZoom(), pixmora::ReduceZoom(pixmora::MakeZoom(400, 100)));
  }
}

TEST_F(ViewTest, PanClampsAndMovesAllFourViews) {
  auto form = MakeForm();
  form->SetZoom(200);
  form->ApplyPreviewZoom();
  pixmora::TBuffer* view = form->PreviewBuf[0];
  form->PanPreviews(-5000, -5000);
  // At 200% the view is 420 x 276. It may move left only until its right edge meets the box's
  // right edge, hence box width minus view width; the top follows the same rule.
  EXPECT_EQ(view->Left(), BoxWidth4 - 420);
  EXPECT_EQ(view->Top(), BoxHeight - 276);
  for (pixmora::TBuffer* other : form->PreviewBuf) EXPECT_EQ(other->pos(), view->pos());
  // Panning back starts from the clamped position. The excess of the earlier -5000 is not
  // remembered, so the view moves at once.
  form->PanPreviews(30, 20);
  EXPECT_EQ(view->Left(), BoxWidth4 - 420 + 30);
  form->PanPreviews(5000, 5000);
  EXPECT_EQ(view->Left(), 0);
  EXPECT_EQ(view->Top(), 0);
  std::uint16_t left = platform::VK_RIGHT;
  // The right arrow uncovers more of the image's right side, so the view itself moves 16 pixels to
  // the left.
  form->FormKeyDown(form.get(), left, {});
  EXPECT_EQ(left, 0) << "handled keys are consumed";
  EXPECT_EQ(view->Left(), -16);
  // At 50% the view is 105 x 69 and fits the box, so there is nothing to pan and the 40 pixels are
  // ignored.
  form->SetZoom(50);
  form->ApplyPreviewZoom();
  form->PanPreviews(40, 40);
  EXPECT_EQ(view->Left(), (BoxWidth4 - 105) / 2) << "a view smaller than its box stays centred";
  EXPECT_EQ(view->Top(), (BoxHeight - 69) / 2);
}

TEST_F(ViewTest, DraggingAViewSelectsItsSlotAndPans) {
  auto form = MakeForm();
  form->SetZoom(200);
  form->ApplyPreviewZoom();
  form->PanPreviews(-40, -40);
  pixmora::TBuffer* third = form->PreviewBuf[2];
  const QPoint before = third->pos();
  EXPECT_EQ(third->Tag(), 350);
  form->PreviewBufMouseDown(third, platform::mbLeft, {}, 50, 50);
  EXPECT_EQ(form->CurrentSlot(), 2);
  EXPECT_EQ(form->TabControl->TabIndex(), 2);
  // The drag went from (50, 50) to (40, 45), so every view moves by (-10, -5). View 1 is checked
  // against the third view's old place because all views share one position.
  form->PreviewBufMouseMove(third, {}, 40, 45);
  EXPECT_EQ(form->PreviewBuf[0]->pos(), before + QPoint(-10, -5));
  form->PreviewBufMouseUp(third, platform::mbLeft, {}, 40, 45);
  // Would pan much further if the release had not ended the drag.
  form->PreviewBufMouseMove(third, {}, 0, 0);
  EXPECT_EQ(form->PreviewBuf[0]->pos(), before + QPoint(-10, -5)) << "no pan after the release";
}

TEST_F(ViewTest, TwoSlotModeDropsTabsThreeAndFour) {
  auto form = MakeForm();
  form->TabControl->SetTabIndex(2);
  form->PageChange(form->TabControl);
  // Changes slot 3's quality just before its tab disappears; the value must be kept in
  // SaveOptimSlot[2].
  form->QScbar->SetPosition(21);
  form->ExpandBtnClick(form->ExpandBtn);
  EXPECT_FALSE(form->Expanded());
  EXPECT_EQ(form->TabControl->TabCount(), 2);
  EXPECT_EQ(form->CurrentSlot(), 1) << "slot 3 moves to slot 2";
  // The control now shows slot 2's own quality, not the 21 just set for slot 3.
  EXPECT_EQ(form->QScbar->Position(), 65);
  EXPECT_EQ(SaveOptimSlot[2].Quality, 21);
  EXPECT_EQ(form->ExpandBtn->Caption(), QStringLiteral(">>"));
  EXPECT_FALSE(form->SBox[2]->Visible());
  EXPECT_FALSE(form->SBox[3]->Visible());
  EXPECT_EQ(form->SBox[0]->Width(), BoxWidth2);
  EXPECT_EQ(form->SBox[1]->Width(), BoxWidth2);
  // The second click brings back all four tabs and the narrower boxes.
  form->ExpandBtnClick(form->ExpandBtn);
  EXPECT_EQ(form->TabControl->Tabs(),
            QStringList({QStringLiteral("&1"), QStringLiteral("&2"), QStringLiteral("&3"), QStringLiteral("&4")}));
  EXPECT_TRUE(form->SBox[3]->Visible());
  EXPECT_EQ(form->SBox[0]->Width(), BoxWidth4);
}

}  // namespace
}  // namespace filters::testing::saveoptim_view_test
