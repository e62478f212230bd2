// The secret panel: where the scroll starts, stopping or cycling at the
// end, the children it hides and shows again, and a panel too small.
#include <gtest/gtest.h>

#include "components/kit/secret_panel.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace secret_panel_test {

using namespace platform;
using namespace kit;

namespace {

// Scrolling is driven by hand through Tick, so no test waits for the real timer.
class SecretPanelTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    panel = new TSecretPanel(form, form);
    panel->SetBounds(0, 0, 200, 100);
    panel->SetColor(clWhite);
    // One empty line and one of spaces come first, so the scroll should start at index 2 with two
    // lines left to show.
    panel->SetLines({"", "   ", "Hello", "World"});
  }
  void TearDown() override { delete form; }
  void Tick(int n) {
    for (int i = 0; i < n; ++i) panel->TimerExpired(nullptr);
  }
  // Rows [from, to) of the memory image hold a pixel other than white.
  bool Inked(int from, int to) const {
    // The image is null once the scroll has stopped, so call this while the panel is active.
    const QImage& img = *panel->MemoryImage();
    // Rows outside the image are cut off, and an empty range gives false. The mask drops the alpha
    // byte before comparing with white.
    for (int y = std::max(0, from); y < std::min(to, img.height()); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  }

  TForm* form = nullptr;
  TSecretPanel* panel = nullptr;
};

}  // namespace

TEST_F(SecretPanelTest, ScrollStartsWithTheFirstNonBlankLine) {
  EXPECT_EQ(panel->Interval(), 30);
  panel->SetActive(true);
  EXPECT_TRUE(panel->Timer()->Enabled());
  EXPECT_EQ(panel->FirstLine(), 2);
  const int lh = panel->LineHeight();
  // Bevel 1 and 3 more on each side.
  EXPECT_EQ(panel->PaintRect(), QRect(4, 4, 192, 92));
  // The text travels until its last line has left at the top: the height of 92 plus two lines, so
  // 124 for a line height of 16.
  EXPECT_EQ(panel->ScrollLength(), 92 + 2 * lh);
  const int H = panel->MemoryImage()->height();
  Tick(lh);
  // The first line has come in at the bottom; nothing above it.
  EXPECT_TRUE(Inked(H - lh, H));
  EXPECT_FALSE(Inked(0, H - lh));
  Tick(H);
  EXPECT_TRUE(Inked(0, H));
}

TEST_F(SecretPanelTest, NonCycledStopsItselfCycledRestarts) {
  int starts = 0, stops = 0;
  panel->OnStartPlay = [&](TComponent*) { ++starts; };
  panel->OnStopPlay = [&](TComponent*) { ++stops; };
  panel->SetActive(true);
  EXPECT_EQ(starts, 1);
  // After the whole length the panel still runs; the tick after it stops the scroll.
  Tick(panel->ScrollLength());
  EXPECT_TRUE(panel->Active());
  Tick(1);
  EXPECT_FALSE(panel->Active());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(panel->MemoryImage(), nullptr);
  EXPECT_FALSE(panel->Timer()->Enabled());

  panel->SetCycled(true);
  panel->SetActive(true);
  // When cycled, the tick that would have stopped the panel sets the count back to 0 and leaves
  // OnStopPlay uncalled, so stops is still 1 at the end.
  Tick(panel->ScrollLength() + 1);
  EXPECT_TRUE(panel->Active());
  EXPECT_EQ(panel->ScrollCount(), 0);
  Tick(3);
  EXPECT_EQ(panel->ScrollCount(), 3);
  panel->SetLines({"New"});  // restarts the scroll
  EXPECT_EQ(panel->ScrollCount(), 0);
  EXPECT_EQ(stops, 1);
}

TEST_F(SecretPanelTest, ChildrenVisibleBeforeComeBack) {
  auto* shown = new TButton(form, panel);
  auto* hidden = new TButton(form, panel);
  hidden->SetVisible(false);
  panel->SetActive(true);
  EXPECT_FALSE(shown->Visible());
  EXPECT_FALSE(hidden->Visible());
  panel->SetActive(false);
  EXPECT_TRUE(shown->Visible());
  EXPECT_FALSE(hidden->Visible());
}

TEST_F(SecretPanelTest, TooSmallShowsNoText) {
  TBitmap glyph;
  glyph.SetSize(14, 12);
  panel->SetGlyph(&glyph);
  // The text would begin at 4 + 3 + 14 + 1 + 3 = 25, past the width of 24, so the paint rectangle
  // comes out empty.
  panel->SetBounds(0, 0, 24, 100);
  panel->SetActive(true);
  EXPECT_EQ(panel->PaintRect(), QRect(0, 0, 0, 0));
  Tick(20);
  EXPECT_FALSE(Inked(0, 100));
}

TEST_F(SecretPanelTest, GlyphLayoutsMoveThePaintRectangle) {
  TBitmap glyph;
  glyph.SetSize(14, 12);
  panel->SetGlyph(&glyph);
  panel->SetActive(true);
  // Left: the glyph 3 in from the paint rectangle, the text after it.
  EXPECT_EQ(panel->GlyphOrigin(), QPoint(7, 4 + (92 - 12) / 2));
  EXPECT_EQ(panel->PaintRect().left(), 7 + 14 + 1 + 3);
  panel->SetGlyphLayout(glGlyphRight);
  EXPECT_EQ(panel->GlyphOrigin().x(), 196 - 14 - 3);
  // QRect::right() is the last column inside, hence the + 1; 179 is the glyph's x, 196 - 14 - 3.
  EXPECT_EQ(panel->PaintRect().right() + 1, 179 - 1 - 3);
  panel->SetGlyphLayout(glGlyphTop);
  EXPECT_EQ(panel->GlyphOrigin(), QPoint(4 + (192 - 14) / 2, 7));
  EXPECT_EQ(panel->PaintRect().top(), 7 + 12 + 1 + 3);
}

TEST_F(SecretPanelTest, HorizontalScrollCentresTheBlock) {
  panel->SetScrollDirection(sdHorizontal);
  panel->SetActive(true);
  const int lh = panel->LineHeight();
  // For a line height of 16 the margin is (92 - 32) / 2 = 30 above and below, which leaves 32,
  // just the two lines.
  EXPECT_EQ(panel->PaintRect().height(), 92 - 2 * ((92 - 2 * lh) / 2));
  EXPECT_GT(panel->ScrollLength(), panel->PaintRect().width());
}

}  // namespace secret_panel_test
