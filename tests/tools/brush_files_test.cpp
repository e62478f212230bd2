// Brush files through the Brush menu's Save and Open: the file commands with
// the tools behind them, as the program wires them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/file_dialogs.h"
#include "app/document/udbuffer.h"
#include "platform/menus.h"
#include "tests/app/file_test_support.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/brush_commands.h"
#include "tools/core/brush.h"
#include "tools/core/core_link.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools::testing::brush_files_test {
namespace {

constexpr unsigned T = TransparentPixel;

// Passes the file commands' brush calls on to the tools' functions. The tools:: prefix on
// PrepareBrushSave and UpdatePaintBrush is needed: inside the class the bare name finds the member
// itself, which would call itself without end.
class BrushFileLink : public CoreLink {
public:
  void BrushLoaded(const rasteron::GFXtra32& extra) override { BrushFileLoaded(extra); }
  bool PrepareBrushSave(rasteron::GFXtra32& extra) override { return tools::PrepareBrushSave(extra); }
  void UpdatePaintBrush(bool useBackground) override { tools::UpdatePaintBrush(useBackground); }
};

class BrushFilesTest : public shell_test::FileTest {
protected:
  // Keeps the link that was installed before, because SetToolLink hands back the old one and
  // TearDown must put it in place again.
  void SetUp() override {
    FileTest::SetUp();
    context.Host = &host;
    previous_ = pixmora::SetToolLink(&link);
  }
  // The idle tool is selected while the host, link and brushes are still there. The previous link
  // must return before the member link is destroyed, or the program would keep a pointer to a dead
  // object. UserBrush and PaintBrush are globals, so their pixels and undo list are released here,
  // or the next test would find them.
  void TearDown() override {
    SelectTool(&idle_tool, false, -1);
    pixmora::SetToolLink(previous_);
    pixmora::UserBrush.FreeUndoLists();
    pixmora::UserBrush.Free();
    pixmora::PaintBrush.Free();
    context.Brush = BrushInfo{};
    FileTest::TearDown();
  }

  // Four colours and two transparent pixels.
  static std::vector<unsigned> Pixels() { return {0xC01020, T, 0x20C010, 0x1020C0, 0x808080, T}; }
  // Sets up a 3 x 2 multicolour brush in Paint mode. The background colour 0x0000FE is none of the
  // four brush colours, so a transparent pixel that was filled with it can be told apart from a
  // real one.
  void MakeBrush() {
    pixmora::UserBrush.Alloc({3, 2});
    const std::vector<unsigned> p = Pixels();
    std::copy(p.begin(), p.end(), pixmora::UserBrush.pixels);
    context.Brush.Multicolor = 1;
    context.Brush.ColorMode = bmPaint;
    context.Brush.Extra.back_color = 0x0000FE;
    tools::UpdatePaintBrush(false);
  }
  std::vector<unsigned> BrushPixels() const {
    const pixmora::UDBuffer& b = pixmora::UserBrush;
    return std::vector<unsigned>(b.pixels, b.pixels + b.Width() * b.Height());
  }

  // Members are built in the order they are declared: log must come before host, and context
  // before scope, since each later one takes the earlier one.
  Log log;
  FakeToolHost host{log};
  ToolContext context{pixmora::ToolContext()};
  ScopedContext scope{context};
  BrushFileLink link;

private:
  pixmora::TToolLink* previous_ = nullptr;
};

TEST_F(BrushFilesTest, ASavedBrushOpensAgainWithItsPixels) {
  // Each row gives the depth and transparency set in the save dialog and says whether transparent
  // pixels survive the round trip. Of these formats only bmp loses them.
  const struct {
    const char* ext;
    pixmora::TDepthButton depth;
    bool transparent;
    bool storesBackColour;
  } cases[] = {
      {"png", pixmora::TC24RB, false, true},
      {"gif", pixmora::B8RB, true, true},
      {"frm", pixmora::TC24RB, false, true},
      {"bmp", pixmora::TC24RB, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ext);
    MakeBrush();
    const std::string name = dir / (std::string("brush.") + k.ext);
    {
      shell_test::ScriptedSaveDialog save;
      save.answers.push_back({name});
      save.state.Depth = k.depth;
      save.state.Transparent = k.transparent;
      main->SavePictureAs(main->SaveBrush);
      EXPECT_EQ(save.seenDocument, &pixmora::UserBrush);
    }
    EXPECT_TRUE(boxes.shown.empty());
    // The printed brush is the brush again after the save.
    EXPECT_EQ(*pixmora::PaintBrush.PixelAt(1, 0), T);
    // A 1 x 1 grey brush replaces the saved one, so an open that did nothing could not pass the
    // size and pixel checks below.
    pixmora::UserBrush.Alloc({1, 1});
    *pixmora::UserBrush.pixels = 0x777777;
    {
      shell_test::ScriptedOpenDialog open;
      open.answers.push_back(name);
      main->OpenImageClick(main->LoadBrush);
    }
    ASSERT_EQ(pixmora::UserBrush.Width(), 3);
    ASSERT_EQ(pixmora::UserBrush.Height(), 2);
    std::vector<unsigned> expected = Pixels();
    // For bmp the transparent pixels come back in the brush's background colour: entries 1 and 5
    // of the list are expected as 0x0000FE.
    if (!k.storesBackColour)
      for (unsigned& p : expected)
        if (p == T) p = 0x0000FE;
    EXPECT_EQ(BrushPixels(), expected);
    // The open is a brush step of its own: Brush > Undo reads "Undo ".
    ASSERT_NE(pixmora::UserBrush.UndoSteps, nullptr);
    EXPECT_EQ(pixmora::UserBrush.UndoSteps->name, "");
    // The caption is read after Brush1Click. It is the word for Undo, a space and the step's name,
    // which is empty here, so it ends in the space.
    main->Brush1Click(nullptr);
    EXPECT_EQ(main->UndoBrush1->Caption(), QString::fromStdString(pixmora::LangText("Undo")) + " ");
    EXPECT_TRUE(main->UndoBrush1->Enabled());
    EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
    EXPECT_EQ(context.Brush.Multicolor, 1);
  }
}

// The first pixel and the background colour are both 0 here. If transparency were matched by
// colour on the way back, the black pixel would turn transparent. It must stay 0 while pixel (1,
// 0) stays transparent.
TEST_F(BrushFilesTest, ABlackBrushWithABlackTransparentColourSavesOpaque) {
  MakeBrush();
  *pixmora::UserBrush.pixels = 0;
  context.Brush.Extra.back_color = 0;
  const std::string name = dir / "black.png";
  {
    shell_test::ScriptedSaveDialog save;
    save.answers.push_back({name});
    main->SavePictureAs(main->SaveBrush);
  }
  {
    shell_test::ScriptedOpenDialog open;
    open.answers.push_back(name);
    main->OpenImageClick(main->LoadBrush);
  }
  // Stops the test on a wrong size, because PixelAt(1, 0) needs a second column.
  ASSERT_EQ(pixmora::UserBrush.Width(), 3);
  EXPECT_EQ(*pixmora::UserBrush.pixels, 0u);
  EXPECT_EQ(*pixmora::UserBrush.PixelAt(1, 0), T);
}

}  // namespace
}  // namespace tools::testing::brush_files_test
