// The text tool through the image window's mouse sequencing and a fake
// dialog: the block arithmetic on exact fake metrics (each character a
// filled cell), the preview, OK with its undo step and selection, picking
// the shadow colour, suspension, and writes that cannot be made. The real
// dialog and faces: text_form_test.cpp.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/services/preference_values.h"
#include "app/shell.h"
#include "imaging/buffer.h"
#include "tests/tools/text_fixture.h"
#include "tools/core/tool_manager.h"
#include "tools/text.h"

namespace tools::testing::text_test {
namespace {

using rasteron::Pair;
using rasteron::Rect;
using Rows = std::vector<std::string>;

// Writes the edges in the order left, top, right, bottom, so that a failed comparison prints
// readable numbers. Right and bottom are inclusive throughout: a block 10 wide from x 20 ends at
// 29.
std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The anchors count row by row through three columns: anchor % 3 moves the block left by 0, 4 or
// 8, and anchor / 3 moves it up by 0, 2 or 4. Anchor 4 gives left = 20 - 10 / 2 + 1 = 16 and top =
// 15 - 6 / 2 + 1 = 13; anchor 8 gives 20 - 10 + 2 = 12 and 15 - 6 + 2 = 11.
TEST(TextBlock, RectanglePerAnchor) {
  // W 10, H 6 at (20, 15).
  const struct {
    int anchor;
    Rect rect;
  } cases[] = {
      {0, Rect(20, 15, 29, 20)}, {1, Rect(16, 15, 25, 20)}, {2, Rect(12, 15, 21, 20)},
      {3, Rect(20, 13, 29, 18)}, {4, Rect(16, 13, 25, 18)}, {5, Rect(12, 13, 21, 18)},
      {6, Rect(20, 11, 29, 16)}, {7, Rect(16, 11, 25, 16)}, {8, Rect(12, 11, 21, 16)},
  };
  for (const auto& c : cases) {
    const Rect r = TextBlockRect(c.anchor, 20, 15, 10, 6);
    EXPECT_EQ(RectText(r), RectText(c.rect)) << "anchor " << c.anchor;
  }
}

TEST(TextBlock, LinesWordsAndLanguages) {
  // A CR LF pair ends one line just as a lone LF does, and no CR stays in the text.
  EXPECT_EQ(TextLines("ab\r\ncd\ne"), (std::vector<std::string>{"ab", "cd", "e"}));
  // An empty text is still one line, so a caller that goes line by line has at least one.
  EXPECT_EQ(TextLines(""), (std::vector<std::string>{""}));
  // A word takes one following space with it and a further space is a word of its own, so the
  // pieces joined again give the line unchanged.
  EXPECT_EQ(TextWords("ab  cd"), (std::vector<std::string>{"ab ", " ", "cd"}));
  EXPECT_EQ(TextWords("abc"), (std::vector<std::string>{"abc"}));
  const struct {
    const char* code;
    int charset;
  } cases[] = {{"ru", 204}, {"sr", 204}, {"pl", 238}, {"sq", 238}, {"el", 161},
               {"tr", 162}, {"lv", 186}, {"en", 0},   {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(CharsetOfLanguage(c.code), c.charset) << c.code;
}

TEST_F(TextTest, FirstActivationPutsThePositionAtTheImageCentre) {
  Select(&text_tool);
  ASSERT_EQ(dialogs.size(), 1u);
  // Half of the 40 x 30 image.
  EXPECT_EQ(Dialog().c.PosX, 20);
  EXPECT_EQ(Dialog().c.PosY, 15);
  // The line pitch follows the font: "X" is 6 high, plus one.
  EXPECT_EQ(Dialog().c.Spacing, 7);
  EXPECT_EQ(text_tool.StatusHint, "<TextIP>");
}

TEST_F(TextTest, AnchorsPlaceTheBlock) {
  Open("AB", 4, 20, 15);  // 8 x 8 (the pitch adds a row): centred on the position
  EXPECT_EQ(text_tool.BlockW, 8);
  EXPECT_EQ(text_tool.BlockH, 8);
  // The picture starts one pixel up and left of the block, which lies from 17,12 to 24,19: the ink
  // fills 6 of its 8 rows and the last 2 stay empty.
  EXPECT_EQ(Picture(16, 11, 10, 9), (Rows{"..........", ".########.", ".########.", ".########.", ".########.",
                                          ".########.", ".########.", "..........", ".........."}));
  // Anchor 8: the block's last column and row are at the position + 1.
  Edit([](TextControls& c) { c.Anchor = 8; });
  EXPECT_EQ(Picture(13, 8, 10, 8), (Rows{"..........", ".########.", ".########.", ".########.", ".########.",
                                         ".########.", ".########.", ".........."}));
}

TEST_F(TextTest, SecondLineLiesOneSpacingLower) {
  Open("AB\nC");
  // The change is named as Spacing because the value set by hand has to stay at 20, not go back to
  // the 7 that follows from the font.
  Edit([](TextControls& c) { c.Spacing = 20; }, TextChange::Spacing);
  EXPECT_EQ(Dialog().c.Spacing, 20);
  // The first line covers rows 2 to 7 and the second starts at 2 + 20 = 22, so these probes sit on
  // both sides of each edge.
  EXPECT_EQ(At(2, 7), Ink);
  EXPECT_EQ(At(2, 8), White);
  EXPECT_EQ(At(2, 21), White);
  EXPECT_EQ(At(2, 22), Ink);
  EXPECT_EQ(At(5, 27), Ink);
  EXPECT_EQ(At(6, 22), White);
  // AB gives 48 pixels and C gives 24. The exact total of 72 also shows that nothing is left of
  // the preview at the old spacing.
  EXPECT_EQ(Count(Ink), 8 * 6 + 4 * 6);
}

TEST_F(TextTest, OkWritesOneStepMovesDownAndUndoRemovesIt) {
  Open("AB\nC");
  Edit([](TextControls& c) { c.Spacing = 20; }, TextChange::Spacing);
  const int steps = StepCount();
  text_tool.WriteText();
  EXPECT_EQ(StepCount(), steps + 1);
  EXPECT_EQ(NewestStepName(), "TextIcon");
  // The step covers the whole block, 8 x 28 from 2,2, and not just the ink, whose last row is 27.
  EXPECT_EQ(NewestStepRect(), "2,2,9,29");
  // L 7: H = 7 - 20 + 1 + 2 * 20 = 28.
  EXPECT_EQ(Dialog().c.PosY, 2 + 28);
  EXPECT_EQ(Dialog().c.PosX, 2);
  EXPECT_EQ(Dialog().c.Text, "");
  EXPECT_EQ(image.Modified, 1);
  // The written pixels carry the selection bit as well, so only the colour bits are compared.
  EXPECT_EQ(At(2, 2) & 0xFFFFFF, Ink);
  EXPECT_EQ(At(2, 22) & 0xFFFFFF, Ink);
  // The dialog stays open; the next change previews an empty text only.
  EXPECT_FALSE(Dialog().closed);
  pixmora::UndoStep(&image, false);
  // ASSERT ends the test at the first wrong pixel instead of reporting up to 1200 of them.
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) ASSERT_EQ(At(x, y) & 0xFFFFFF, White) << x << "," << y;
}

TEST_F(TextTest, OkSelectsTheChangedPixelsInABoxCutToTheImage) {
  Open("ABC\nD", 0, 32, 25);  // 12 x 14 from (32, 25): cut at 39, 29
  text_tool.WriteText();
  // Uncut, the box would reach x = 32 + 12 - 1 = 43. D would start at row 25 + 7 = 32, below the
  // image, so only the first 5 rows of ABC are written.
  EXPECT_EQ(image.SelLeft, 32);
  EXPECT_EQ(image.SelTop, 25);
  EXPECT_EQ(image.SelRight, 39);
  EXPECT_EQ(image.SelBottom, 29);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const unsigned p = At(x, y);
      // This checks both directions: a selected pixel must have changed, and a changed pixel must
      // be selected.
      EXPECT_EQ((p & pixmora::SelectionBit) != 0, (p & 0xFFFFFF) != White) << x << "," << y;
    }
  // An untouched image would also pass the loop above; ink in the last corner shows that the text
  // was written right up to the cut.
  EXPECT_EQ(At(39, 29) & 0xFFFFFF, Ink);
}

TEST_F(TextTest, OkWithInstantBrushSelectsNothing) {
  pixmora::InstBrush = true;
  Open("AB");
  text_tool.WriteText();
  EXPECT_TRUE(image.SelectionBoxEmpty());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) ASSERT_EQ(At(x, y) & pixmora::SelectionBit, 0u);
  // No mask is needed here, since without a selection the pixel is exactly the ink value.
  EXPECT_EQ(At(2, 2), Ink);
}

TEST_F(TextTest, AntiAliasDoublesTheFontNotTheBlock) {
  Open("AB\nCDE");
  const int w = text_tool.BlockW, h = text_tool.BlockH;
  pixmora::AntiAlias = true;
  // The font has to be made again after the flag changes; the size of 32 below is the doubled one.
  text_tool.FontChanged(TextChange::Other);
  EXPECT_EQ(TextFont->GetSize(), 32);
  EXPECT_EQ(text_tool.BlockW, w);
  EXPECT_EQ(text_tool.BlockH, h);
  // Averaged down from double size, the cells come out as before.
  EXPECT_EQ(Picture(2, 2, 13, 1), (Rows{"########....."}));
}

TEST_F(TextTest, ShadowAndOutlineWidenTheBlockAndThickenTheShadow) {
  Open("A");
  Edit([](TextControls& c) {
    c.Style = tsOutline | tsShadow;
    c.ShadowDepth = 2;
    c.ShadowPixel = TextShadow;
  });
  // The cell is 4 wide, the outline adds a pixel on either side and the shadow its depth of 2.
  EXPECT_EQ(text_tool.BlockW, 4 + 2 + 2);
  EXPECT_EQ(text_tool.BlockH, 9 + 1 + 2);  // L 6 + 2 + 1
  // The shadow copies the outlined shape of 6 x 8, not the bare 4 x 6 cell, and lies 2 to the
  // right and 2 down. Where the two overlap, the letter and its outline cover it.
  EXPECT_EQ(Picture(2, 2, 9, 11), (Rows{
                                      "oooooo...",
                                      "o####o...",
                                      "o####oss.",
                                      "o####oss.",
                                      "o####oss.",
                                      "o####oss.",
                                      "o####oss.",
                                      "ooooooss.",
                                      "..ssssss.",
                                      "..ssssss.",
                                      ".........",
                                  }));
}

TEST_F(TextTest, JustifiedTextFillsTheLine) {
  Open("A B\nCDEFG");
  Edit([](TextControls& c) { c.Alignment = taJustified; });
  // Block 20 wide: "A " then "B" pushed to the right end.
  EXPECT_EQ(Picture(2, 2, 21, 1), (Rows{"####............####."}));
  // Row 9 is the second line, 2 + 7. Its five cells set the block's width of 20, so it has no room
  // to spread.
  EXPECT_EQ(Picture(2, 9, 21, 1), (Rows{"####################."}));
  // Without a space the line is drawn as left-aligned.
  Edit([](TextControls& c) { c.Text = "AB\nCDEFG"; });
  EXPECT_EQ(Picture(2, 2, 21, 1), (Rows{"########............."}));
}

TEST_F(TextTest, CentredAndRightLines) {
  Open("A\nCDE");
  Edit([](TextControls& c) { c.Alignment = taCentre; });
  // The longest line is 12 wide, so A starts (12 - 4) / 2 = 4 pixels in; right-aligned below, it
  // starts 12 - 4 = 8 in.
  EXPECT_EQ(Picture(2, 2, 13, 1), (Rows{"....####....."}));
  Edit([](TextControls& c) { c.Alignment = taRight; });
  EXPECT_EQ(Picture(2, 2, 13, 1), (Rows{"........####."}));
}

TEST_F(TextTest, DragMovesThePreviewAndLeavesNothingBehind) {
  Open("AB", 0, 2, 2);
  // The position becomes the pointer's last point itself. It is not moved by the distance dragged,
  // which would give 2 + 15 = 17.
  Drag({{5, 5}, {10, 12}, {20, 20}});
  EXPECT_EQ(Dialog().c.PosX, 20);
  EXPECT_EQ(Dialog().c.PosY, 20);
  EXPECT_EQ(At(20, 20), Ink);
  EXPECT_EQ(At(2, 2), White);
  EXPECT_EQ(At(10, 12), White);
  EXPECT_EQ(Count(Ink), 8 * 6);
  // Leaving the tool takes the preview away.
  Select(&idle_tool);
  EXPECT_TRUE(AllWhite());
  EXPECT_TRUE(Dialog().closed);
}

TEST_F(TextTest, PickFromImageFillsTheShadowSwatch) {
  // The box is painted before the tool opens, so it belongs to the image and not to the preview.
  image.Box(Rect(30, 20, 39, 29), 0x123456);
  Open("AB");
  text_tool.StartPicking();
  EXPECT_EQ(text_tool.StatusHint, "<TextPC>");
  Move(31, 21);
  ASSERT_FALSE(host.panel2.empty());
  // 0x123456 splits into 0x12 = 18, 0x34 = 52 and 0x56 = 86.
  EXPECT_EQ(host.panel2.back(), "r:18 g:52 b:86");
  pixmora::ColorInHex = true;
  Move(32, 21);
  EXPECT_EQ(host.panel2.back(), "r:12 g:34 b:56");
  // The flag is global, so it is put back before anything else reads it.
  pixmora::ColorInHex = false;
  ClickAt(32, 21);
  EXPECT_EQ(Dialog().c.ShadowPixel, 0x123456u);
  EXPECT_EQ(host.panel2.back(), "");
  EXPECT_EQ(text_tool.Ready, 1);
  EXPECT_EQ(text_tool.StatusHint, "<TextIP>");
  // No read-out once the colour is taken.
  const std::size_t shown = host.panel2.size();
  // The number of read-outs is compared because the last one is already empty, and another empty
  // one would not show otherwise.
  Move(33, 22);
  EXPECT_EQ(host.panel2.size(), shown);
}

TEST_F(TextTest, SuspensionClosesTheDialogAndResumeReopensIt) {
  Open("AB");
  Edit(
      [](TextControls& c) {
        c.Style = tsBold | tsShadow;
        c.Alignment = taRight;
        c.Spacing = 30;
      },
      TextChange::Spacing);
  SuspendTool();
  EXPECT_TRUE(Dialog().closed);
  EXPECT_TRUE(AllWhite());
  ResumeTool();
  // Resuming makes a second dialog, so the values checked below must have been carried over from
  // the closed one.
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_FALSE(Dialog().closed);
  EXPECT_EQ(Context().CurrentTool, &text_tool);
  EXPECT_EQ(Dialog().c.Text, "AB");
  EXPECT_EQ(Dialog().c.Style, tsBold | tsShadow);
  EXPECT_EQ(Dialog().c.Alignment, taRight);
  // The spacing set by hand survives too; a dialog that took the font's pitch would show 7.
  EXPECT_EQ(Dialog().c.Spacing, 30);
  EXPECT_EQ(Dialog().c.PosX, 2);
}

TEST_F(TextTest, ClosingTheDialogReturnsToTheLastTool) {
  Open("AB");
  Dialog().Close();
  EXPECT_EQ(Context().CurrentTool, &pen_cont_tool);
  EXPECT_TRUE(AllWhite());
}

TEST_F(TextTest, NoUndoStepWritesNothing) {
  Open("AB");
  const int steps = StepCount();
  {
    // Steps are refused only while this object lives, so the block ends before the results are
    // checked.
    testing::RefusedUndoSteps refused;
    text_tool.WriteText();
  }
  EXPECT_EQ(StepCount(), steps);
  // Only the preview is there again, unselected; the text stays for another try.
  EXPECT_EQ(Count(Ink), 8 * 6);
  EXPECT_EQ(At(2, 2), Ink);
  EXPECT_EQ(Dialog().c.Text, "AB");
  EXPECT_EQ(image.Modified, 0);
}

TEST_F(TextTest, ABlockTooLargeForMemoryDrawsNothingAndOkSaysSo) {
  // The limit is 9600 bytes, two images of 40 x 30 at 4 bytes a pixel. The call returns the former
  // limit, which is needed to restore it.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(40 * 30 * 4 * 2);
  Open("ABCDEFGHIJ");
  Edit([](TextControls& c) { c.SizeX = c.SizeY = 999.99; });
  EXPECT_TRUE(AllWhite());
  const int steps = StepCount();
  text_tool.WriteText();
  // The limit holds for the whole program. No ASSERT stands between setting and restoring it,
  // since that would leave the test early with the limit still low.
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(StepCount(), steps);
  EXPECT_TRUE(AllWhite());
  Log boxes;
  for (const std::string& line : log)
    if (line.rfind("MessageBox", 0) == 0) boxes.push_back(line);
  // Exactly one box: the failed preview stays silent and only OK reports the lack of memory.
  EXPECT_EQ(boxes, (Log{"MessageBox(NoMem,Err,16)"}));
  EXPECT_EQ(Dialog().c.Text, "ABCDEFGHIJ");
  EXPECT_EQ(image.Modified, 0);
}

}  // namespace
}  // namespace tools::testing::text_test
