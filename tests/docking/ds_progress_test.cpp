// The progress bar: what it computes, when it paints, and what it draws.
#include <gtest/gtest.h>

#include <QApplication>

#include "components/docking/ds_progress.h"
#include "platform/forms.h"
#include "platform/properties.h"

namespace ds_progress_test {

using namespace platform;
using namespace docking;

namespace {

// Counts the paints that reach the control.
class CountingProgress : public TDSProgress {
public:
  using TDSProgress::TDSProgress;
  int paints = 0;

protected:
  // Counts before drawing, then lets the base class paint as usual, so the counter doesn't change
  // what appears.
  void Paint() override {
    ++paints;
    TDSProgress::Paint();
  }
};

class DSProgressTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 100);
    bar = new CountingProgress(form, form);
    form->Show();
    // Delivers the paints that showing the form queues, so the reset below leaves only those a
    // test itself causes.
    QApplication::processEvents();
    bar->paints = 0;
  }
  // The form owns the bar, so deleting the form is enough; a separate delete of the bar would free
  // it twice.
  void TearDown() override { delete form; }
  TForm* form = nullptr;
  CountingProgress* bar = nullptr;
};

TEST_F(DSProgressTest, HalfwayIs74PixelsAnd50Percent) {
  EXPECT_EQ(bar->Width(), 150);
  bar->SetPosition(50);
  // The 74.5 is 149 * 50 / 100, with 149 one less than the width.
  EXPECT_EQ(bar->BarLength(), 74);  // 74.5 to the even neighbour
  EXPECT_EQ(bar->Percentage(), 50);
  EXPECT_EQ(bar->ProgressText(), "50%");
  bar->SetCaption("Processing...");
  EXPECT_EQ(bar->ProgressText(), "Processing...   50%");
}

TEST_F(DSProgressTest, PaintsAtOnceOnlyWhenTheBarOrPercentMoves) {
  bar->SetMax(1000);
  // A new maximum only queues a paint; it must be delivered here or it could blur the counts
  // below.
  QApplication::processEvents();
  bar->paints = 0;
  bar->SetPosition(1);  // 0 % and 0 pixels still
  EXPECT_EQ(bar->paints, 0);
  bar->SetPosition(1);
  // 149 * 10 / 1000 is 1.49, so the bar grows to 1 pixel as the percentage reaches 1.
  bar->SetPosition(10);       // 1 %
  EXPECT_EQ(bar->paints, 1);  // synchronously, no events pumped
  bar->SetPColor(clRed);
  bar->SetCaption("x");
  bar->SetCaption("x");
  // One paint from the position, one from the colour and one from the first caption; repeating the
  // caption adds none.
  EXPECT_EQ(bar->paints, 3);
}

TEST_F(DSProgressTest, MaxOnlyInvalidates) {
  bar->SetPosition(50);
  bar->paints = 0;
  bar->SetMax(100);  // unchanged: nothing
  bar->SetMax(200);
  // The new percentage, 50 of 200, can be read before any repaint.
  EXPECT_EQ(bar->Percentage(), 25);
  EXPECT_EQ(bar->paints, 0);
  QApplication::processEvents();
  EXPECT_EQ(bar->paints, 1);
}

TEST_F(DSProgressTest, AMaximumOfZeroOrBelowShowsNoBar) {
  bar->SetPosition(50);
  // The position stays at 50, so the zeros come from the maximum alone.
  for (int max : {0, -10}) {
    bar->SetMax(max);
    EXPECT_EQ(bar->Percentage(), 0) << max;
    EXPECT_EQ(bar->BarLength(), 0) << max;
  }
  bar->SetMax(100);
  bar->SetPosition(-20);
  EXPECT_EQ(bar->Percentage(), -20);
  // 149 * -20 / 100 is -29.8, rounded to -30: a negative position is not clamped.
  EXPECT_EQ(bar->BarLength(), -30);
}

TEST_F(DSProgressTest, DrawsFrameBarAndText) {
  bar->SetPColor(clBlue);
  bar->SetPosition(50);
  // RGB32 makes each pixel opaque, so it compares equal to the value from rgb().
  const QImage img = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int H = bar->Height(), W = bar->Width();
  EXPECT_EQ(img.pixel(0, 5), ColorToQColor(clBtnShadow).rgb());
  EXPECT_EQ(img.pixel(10, 0), ColorToQColor(clBtnShadow).rgb());
  EXPECT_EQ(img.pixel(W - 1, 5), ColorToQColor(clBtnHighlight).rgb());
  EXPECT_EQ(img.pixel(10, H - 1), ColorToQColor(clBtnHighlight).rgb());
  EXPECT_EQ(img.pixel(W - 2, 5), ColorToQColor(clBtnFace).rgb());
  // A length of 74 ends at column 73, and column 74 is already background. The row is near the
  // bottom because text over these pixels would spoil the comparison.
  EXPECT_EQ(img.pixel(73, H - 3), ColorToQColor(clBlue).rgb());
  EXPECT_EQ(img.pixel(74, H - 3), ColorToQColor(clWindow).rgb());
}

TEST(DSProgress, PublishesItsDefaults) {
  TDSProgress bar(nullptr);
  EXPECT_EQ(GetPropertyByName(&bar, "Max").toInt(), 100);
  EXPECT_EQ(GetPropertyByName(&bar, "Position").toInt(), 0);
  EXPECT_EQ(GetPropertyByName(&bar, "ProgressColor").toInt(), clWhite);
  EXPECT_EQ(GetPropertyByName(&bar, "Caption").toString(), "");
  EXPECT_EQ(GetPropertyByName(&bar, "Color").toInt(), clWindow);
  EXPECT_EQ(bar.Height(), 17);
}

}  // namespace

}  // namespace ds_progress_test
