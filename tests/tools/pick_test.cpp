// The colour picker and the colour replacer through the image window's mouse
// sequencing: the readout, the swatch a click sets, the global replacement
// with its undo step, the selection rule, and clicks that read nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/selection_outline.h"
#include "app/services/preference_values.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/core/option_bar_model.h"
#include "tools/pick.h"

namespace tools::testing::pick_test {
namespace {

using Rows = std::vector<std::string>;

// Fixture for the picker and the replacer. Both read program-wide settings, and the tool objects
// are shared between tests, so the fixture pins the settings before each test and puts settings
// and tool state back afterwards.
class PickTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    pixmora::ColorInHex = false;
    pixmora::Clipping = false;
  }
  // The tolerance and the hints live in the tool objects and would otherwise carry over into the
  // next test; the tolerance tests in particular leave a nonzero value behind.
  void TearDown() override {
    pixmora::ColorInHex = hex_;
    pixmora::Clipping = clipping_;
    ch_col_tool.Tolerance = 0;
    get_col_tool.StatusHint.clear();
    ch_col_tool.StatusHint.clear();
    StrokeTest::TearDown();
  }

  // Rows of characters from the top-left corner, each a colour of the table.
  void Paint(const Rows& rows) {
    // Only the pixels the rows cover are written, so the rest of the picture keeps its colour. The
    // rows must fit inside the image.
    for (int y = 0; y < int(rows.size()); ++y)
      for (int x = 0; x < int(rows[y].size()); ++x) *image.PixelAt(x, y) = Colour(rows[y][x]);
  }
  // The distances from a are chosen to sit on either side of the tolerances tested. Any other
  // character, such as a dot, gives White.
  static std::uint32_t Colour(char ch) {
    switch (ch) {
      case 'a': return 0x808080;
      case 'b': return 0x818080;  // 1 from a
      case 'c': return 0x7E8383;  // 2 + 3 + 3 = 8 from a
      default: return White;
    }
  }
  // Keeps only the host log entries that begin with the swatch call, in their order, so that other
  // logged calls do not disturb the comparison.
  Log Swatches() const {
    Log out;
    for (const std::string& s : log)
      if (s.rfind("Swatch(", 0) == 0) out.push_back(s);
    return out;
  }

private:
  // These initialisers run when the fixture is constructed, before SetUp overwrites the settings,
  // so they hold the values to restore.
  bool hex_ = pixmora::ColorInHex;
  bool clipping_ = pixmora::Clipping;
};

TEST_F(PickTest, TheReadoutShowsTheColourBytesInDecimalOrHexadecimal) {
  *image.PixelAt(3, 4) = 0x0A0B0C | pixmora::SelectionBit;
  struct Case {
    P_icon* tool;
    bool hex;
    const char* text;
  };
  // The seeded pixel also carries the selection bit, which must not reach the text. Hexadecimal
  // bytes are padded to two digits, decimal ones are not: 0x0A reads 0A or 10.
  for (const Case k : {Case{&get_col_tool, true, "r:0A g:0B b:0C"}, Case{&get_col_tool, false, "r:10 g:11 b:12"},
                       Case{&ch_col_tool, true, "r:0A g:0B b:0C"}, Case{&ch_col_tool, false, "r:10 g:11 b:12"}}) {
    pixmora::ColorInHex = k.hex;
    Select(k.tool);
    host.panel2.clear();
    Move(3, 4);
    ASSERT_FALSE(host.panel2.empty()) << k.text;
    EXPECT_EQ(host.panel2.back(), k.text);
    // Off the image the panel keeps what it shows, and nothing is read.
    host.panel2.clear();
    // The image is 40 by 30, so the first point lies to its right and the second below it.
    Move(45, 4);
    Move(3, 35);
    EXPECT_TRUE(host.panel2.empty()) << k.text;
    Select(&idle_tool);
  }
}

TEST_F(PickTest, ThePickerSetsOneSwatchAndGivesWayToThePreviousTool) {
  *image.PixelAt(5, 6) = 0x123456 | pixmora::SelectionBit;
  *image.PixelAt(7, 6) = 0xA0B0C0;
  // A pen is chosen first so that the picker has a tool to return to. Each pick needs the picker
  // selected again, because the click has already switched back.
  Select(&pen_cont_tool);
  Select(&get_col_tool);
  EXPECT_EQ(context.CurrentTool, &get_col_tool);
  ClickAt(5, 6);
  EXPECT_EQ(Swatches(), Log{"Swatch(draw,123456)"});
  EXPECT_EQ(context.DrawColor, 0x123456u);
  EXPECT_EQ(context.BackColor, Paper);
  EXPECT_EQ(context.CurrentTool, &pen_cont_tool);

  // The right button sets only the background colour.
  log.clear();
  Select(&get_col_tool);
  ClickAt(7, 6, true);
  EXPECT_EQ(Swatches(), Log{"Swatch(back,A0B0C0)"});
  EXPECT_EQ(context.DrawColor, 0x123456u);
  EXPECT_EQ(context.BackColor, 0xA0B0C0u);
  EXPECT_EQ(context.CurrentTool, &pen_cont_tool);
  // The picker neither paints nor opens a step.
  EXPECT_EQ(Count(White), 40 * 30 - 2);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(PickTest, AClickOffTheImageReadsNothing) {
  struct Case {
    P_icon* tool;
    int x, y;
  };
  // Column 40 and row 30 are the first ones outside the 40 by 30 image, so these cases test the
  // exact edge.
  for (const Case k : {Case{&get_col_tool, 40, 3}, Case{&get_col_tool, 3, 30}, Case{&ch_col_tool, 40, 3},
                       Case{&ch_col_tool, 55, 45}}) {
    Select(&pen_cont_tool);
    Select(k.tool);
    // Cleared after the selections, so that only what the click itself logs is compared.
    log.clear();
    ClickAt(k.x, k.y);
    EXPECT_EQ(Swatches(), Log{}) << k.x << "," << k.y;
    EXPECT_EQ(Count(White), 40 * 30) << k.x << "," << k.y;
    EXPECT_EQ(StepCount(), 0) << k.x << "," << k.y;
    EXPECT_EQ(image.Modified, 0) << k.x << "," << k.y;
  }
}

TEST_F(PickTest, ToleranceZeroReplacesThatColourEverywhereAndTheStepUndoesIt) {
  NewImage(10, 5);
  Paint({
      "..........",
      ".aa....a..",
      ".ab.......",
      "......c...",
      "a........a",
  });
  Select(&ch_col_tool);
  // Marks is given Ink as its blank colour, so in the picture below a dot is a replaced pixel and
  // a hash is one left alone. The six dots are the six a pixels.
  ClickAt(1, 1);
  // Every pixel of exactly that colour, connected or not, and no other.
  EXPECT_EQ(Marks(Ink), (Rows{
                            "##########",
                            "#..####.##",
                            "#.########",
                            "##########",
                            ".########.",
                        }));
  // At tolerance zero even b, one step away in a single byte, stays as it was.
  EXPECT_EQ(At(2, 2), Colour('b'));
  EXPECT_EQ(At(6, 3), Colour('c'));
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "ChangeColIcon");
  // The step's rectangle bounds the replaced pixels only: columns 0 to 9 come from the last row,
  // and row 1 is the first with a match.
  EXPECT_EQ(NewestStepRect(), "0,1,9,4");
  EXPECT_EQ(image.Modified, 1);
  UndoAll();
  EXPECT_EQ(At(1, 1), Colour('a'));
  EXPECT_EQ(At(9, 4), Colour('a'));
  EXPECT_EQ(Count(Ink), 0);
}

TEST_F(PickTest, TheToleranceIsTheSumOfTheThreeByteDifferences) {
  struct Case {
    int tolerance;
    bool bReplaced, cReplaced;
  };
  // The limit is inclusive. From a to c the bytes differ by 2, 3 and 3, so 7 leaves c alone and 8
  // takes it; b, at distance 1, goes from tolerance 1 on.
  for (const Case k : {Case{0, false, false}, Case{1, true, false}, Case{7, true, false}, Case{8, true, true}}) {
    NewImage(10, 5);
    Paint({"abc"});
    ch_col_tool.Tolerance = k.tolerance;
    Select(&ch_col_tool);
    ClickAt(0, 0);
    EXPECT_EQ(At(0, 0), Ink) << k.tolerance;
    EXPECT_EQ(At(1, 0) == Ink, k.bReplaced) << k.tolerance;
    EXPECT_EQ(At(2, 0) == Ink, k.cReplaced) << k.tolerance;
    EXPECT_EQ(At(5, 3), White) << k.tolerance;
    // Leaving the tool here means that each round chooses it again after setting its own
    // tolerance.
    Select(&idle_tool);
  }
}

TEST_F(PickTest, TheRightButtonReplacesWithTheBackgroundColour) {
  Paint({"a.a"});
  Select(&ch_col_tool);
  ClickAt(2, 0, true);
  EXPECT_EQ(At(0, 0), Paper);
  EXPECT_EQ(At(2, 0), Paper);
  EXPECT_EQ(Count(Ink), 0);
}

TEST_F(PickTest, WithASelectionOnlySelectedPixelsChangeAndStaySelected) {
  Paint({
      "aaaa",
      "aaaa",
      "aaaa",
  });
  // The middle two columns are selected; a pasted pixel's transparency flag
  // at (0, 2) does not make it part of the selection.
  for (int y = 0; y < 3; ++y)
    for (int x = 1; x <= 2; ++x) *image.PixelAt(x, y) |= pixmora::SelectionBit;
  *image.PixelAt(0, 2) |= TransparentPixel;
  // The flags alone do not make a selection: the box and the outline are built from them, and the
  // replacer goes by the outline.
  pixmora::UpdateSelectionBox(image);
  pixmora::TraceSelection(image, false);
  ASSERT_TRUE(image.Outline);
  Select(&ch_col_tool);
  // The click lands on an unselected pixel. Its colour is still the one looked for, but only
  // selected pixels are replaced.
  ClickAt(0, 0);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(At(0, y), Colour('a') | (y == 2 ? TransparentPixel : 0u)) << y;
    EXPECT_EQ(At(1, y), Ink | pixmora::SelectionBit) << y;
    EXPECT_EQ(At(2, y), Ink | pixmora::SelectionBit) << y;
    EXPECT_EQ(At(3, y), Colour('a')) << y;
  }
  EXPECT_EQ(NewestStepRect(), "1,0,2,2");
  EXPECT_TRUE(image.Outline);
}

TEST_F(PickTest, WithoutASelectionReplacedPixelsLoseTheirFlags) {
  Paint({"aa"});
  *image.PixelAt(1, 0) |= pixmora::SelectionBit;  // a stray flag, no outline
  // The flagged pixel still matches the clicked colour, so flags take no part in the comparison,
  // and the new colour is written without them.
  Select(&ch_col_tool);
  ClickAt(0, 0);
  EXPECT_EQ(At(0, 0), Ink);
  EXPECT_EQ(At(1, 0), Ink);
}

TEST_F(PickTest, AReplacementThatChangesNothingTakesItsStepBack) {
  struct Case {
    const char* name;
    std::uint32_t drawColour;
    bool selection;
  };
  // Clicking the drawing colour itself; or a colour found only outside the
  // selection.
  for (const Case k : {Case{"own colour", White, false}, Case{"unselected", Ink, true}}) {
    NewImage(10, 5);
    if (k.selection) {
      *image.PixelAt(8, 4) = Colour('a') | pixmora::SelectionBit;
      pixmora::UpdateSelectionBox(image);
      pixmora::TraceSelection(image, false);
    }
    context.DrawColor = k.drawColour;
    Select(&ch_col_tool);
    ClickAt(2, 2);
    EXPECT_EQ(StepCount(), 0) << k.name;
    EXPECT_EQ(image.Modified, 0) << k.name;
    EXPECT_EQ(Count(White), k.selection ? 49 : 50) << k.name;
    image.Outline.Free();
    Select(&idle_tool);
  }
}

TEST_F(PickTest, WithClippingOnlyTheVisiblePartIsReplaced) {
  pixmora::Clipping = true;
  // At zoom 1 the view shows 8 by 4 pixels from (10, 5), that is columns 10 to 17 and rows 5 to 8.
  context.View = ViewGeometry{.Zoom = 1, .ScrollX = 10, .ScrollY = 5, .ClientWidth = 8, .ClientHeight = 4};
  Select(&ch_col_tool);
  ClickAt(12, 6);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool visible = x >= 10 && x <= 17 && y >= 5 && y <= 8;
      ASSERT_EQ(At(x, y), visible ? Ink : White) << x << "," << y;
    }
  EXPECT_EQ(NewestStepRect(), "10,5,17,8");
  // Inside the image but outside the visible part nothing is read.
  ClickAt(30, 20);
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(PickTest, TheToleranceGoesThroughOptionZero) {
  context.Options.Build("Replace Colour,I,Tolerance:,0,765,0,hint");
  // The bar is built with 0 as its value, so reading 12 after the selection shows that choosing
  // the tool puts its own tolerance into the bar.
  ch_col_tool.Tolerance = 12;
  Select(&ch_col_tool);
  EXPECT_EQ(double(GetToolOption(0)), 12.0);
  EXPECT_EQ(ch_col_tool.StatusHint, "<ChangeColor>");
  SetToolOption(0, 40);
  // The new value is checked in the tool after it has been left, so it must outlast the selection.
  Select(&idle_tool);
  EXPECT_EQ(ch_col_tool.Tolerance, 40);
}

}  // namespace
}  // namespace tools::testing::pick_test
