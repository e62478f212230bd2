// The main window's own commands: Crop, the Window menu's items, previous
// and next image, Cascade with minimised windows, the bars and the tip.
#include <algorithm>

#include <QCoreApplication>

#include "app/commands/main_commands.h"
#include "app/document/selection_outline.h"
#include "app/forms/main_dialogs.h"
#include "app/services/lang.h"
#include "components/docking/docktlbr.h"
#include "platform/menus.h"
#include "tests/app/shell_fixture.h"

namespace main_commands_test {

using namespace pixmora;

namespace {

using MainCommandTest = shell_test::ShellTest;

// Written in the pixels' own layout. Its low byte, 0x33, differs from the 0x40 in each source
// pixel, so a filled pixel can't pass for a copied one.
constexpr unsigned Background = 0x112233;

// A 40 x 30 changed image: colours by position, and the pixels of the box
// (5, 6) - (14, 25) selected except where (x + y) % 3 == 0.
TImageForm* SourceWithSelection(MainCommandTest&) {
  TImageForm* w = NewImageForm({40, 30}, {});
  UDBuffer& doc = w->Doc;
  doc.Modified = 1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // The value encodes the position, x in bits 16 to 23 and y in bits 8 to 15, so a pixel
      // copied from the wrong place shows: (5, 6) gives 0x050640.
      unsigned p = 0x010000u * unsigned(x) + 0x000100u * unsigned(y) + 0x40;
      // The holes leave selected pixels on all four edges, so the box keeps its full size although
      // its corner (14, 25) is itself a hole (39 % 3 == 0).
      if (x >= 5 && x <= 14 && y >= 6 && y <= 25 && (x + y) % 3 != 0) p |= SelectionBit;
      *doc.PixelAt(x, y) = p;
    }
  // The selection bits went straight into the pixels, so the box and the outline are brought up to
  // date by hand.
  UpdateSelectionBox(doc);
  TraceSelection(doc, false);
  return w;
}

// A copy, row by row with the selection bits included: comparing two of them finds a changed
// selection as well as a changed colour.
std::vector<unsigned> PixelsOf(const UDBuffer& doc) {
  std::vector<unsigned> out;
  for (int y = 0; y < doc.Height(); ++y)
    for (int x = 0; x < doc.Width(); ++x) out.push_back(*doc.PixelAt(x, y));
  return out;
}

TEST_F(MainCommandTest, CropOpensTheSelectionBoxWithTheUnselectedPixelsInTheBackground) {
  // A TColor holds red in its low byte, the reverse of the pixels: 0x112233 swapped is 0x33221100,
  // and shifted down 0x332211.
  main->SetBackColor(platform::TColor(BSwap(Background) >> 8));
  TImageForm* source = SourceWithSelection(*this);
  ASSERT_EQ(source->Doc.SelLeft, 5);
  ASSERT_EQ(source->Doc.SelBottom, 25);
  const std::vector<unsigned> before = PixelsOf(source->Doc);
  // Opening the source may have called the tools already; only Crop's calls are to count.
  tools.calls.clear();
  main->Crop2Click(nullptr);
  ASSERT_EQ(ImgFormCount, 2);
  const UDBuffer& crop = ImageForm->Doc;
  // Both edges of the box belong to it: 14 - 5 + 1 = 10 columns and 25 - 6 + 1 = 20 rows.
  ASSERT_EQ(crop.Width(), 10);
  ASSERT_EQ(crop.Height(), 20);
  EXPECT_EQ(crop.Modified, 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) {
      // Crop pixel (0, 0) is source pixel (5, 6), sum 11, and is copied; (0, 1) is (5, 7), sum 12,
      // a hole that takes the background. The wanted values carry no SelectionBit.
      const int sx = x + 5, sy = y + 6;
      const unsigned want =
          (sx + sy) % 3 != 0 ? 0x010000u * unsigned(sx) + 0x000100u * unsigned(sy) + 0x40 : Background;
      ASSERT_EQ(*crop.PixelAt(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(PixelsOf(source->Doc), before);
  ASSERT_EQ(std::count(tools.calls.begin(), tools.calls.end(), "SuspendTool"), 1);
  EXPECT_LT(std::find(tools.calls.begin(), tools.calls.end(), "SuspendTool"),
            std::find(tools.calls.begin(), tools.calls.end(), "ResumeTool"));
}

TEST_F(MainCommandTest, CropWithoutASelectionDoesNothing) {
  Open({40, 30});
  tools.calls.clear();
  main->Crop2Click(nullptr);
  EXPECT_EQ(ImgFormCount, 1);
  // Without a selection Crop has to return before it even suspends the tool.
  EXPECT_TRUE(tools.calls.empty());
}

TEST_F(MainCommandTest, CropAtTheWindowLimitSaysNoMemOnceAndLeavesTheSource) {
  TImageForm* source = SourceWithSelection(*this);
  while (ImgFormCount < MaxImageForms) Open({8, 8});
  // The windows opened to reach the limit came after the source, so it is made the active one
  // again for Crop to work on.
  ActivateImageForm(source->WindowIndex);
  const std::vector<unsigned> before = PixelsOf(source->Doc);
  boxes.shown.clear();
  tools.calls.clear();
  main->Crop2Click(nullptr);
  EXPECT_EQ(ImgFormCount, MaxImageForms);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromStdString(LangText("NoMem")));
  EXPECT_EQ(ImageForm, source);
  EXPECT_EQ(PixelsOf(source->Doc), before);
  // The tool has to be resumed on the failing path too, and just once.
  EXPECT_EQ(std::count(tools.calls.begin(), tools.calls.end(), "ResumeTool"), 1);
}

TEST_F(MainCommandTest, TheWindowMenuNumbersTheWindowsAndChecksTheActiveOne) {
  // Ten windows, so that the last number has two digits and the padding of the others is checked.
  for (int i = 0; i < 10; ++i) Open({16, 16});
  ActivateImageForm(3);
  // Stands in for opening the menu: the captions, marks and tags are read only after this handler
  // has run.
  main->WindowMenuClick(main->Window1);
  const char* const numbers[] = {"[ 1] ", "[ 2] ", "[ 3] ", "[ 4] ", "[ 5] ",
                                 "[ 6] ", "[ 7] ", "[ 8] ", "[ 9] ", "[10] "};
  // Positions and tags count from 0, the captions from 1: item 7 reads "[ 8] " and activates
  // ImgForms[7].
  for (int n = 0; n < 10; ++n) {
    platform::TMenuItem* item = main->Window1->Items(n);
    EXPECT_EQ(item->Caption(), QLatin1String(numbers[n]) + QString::fromStdString(DisplayName(ImgForms[n]->Doc)));
    EXPECT_EQ(item->Checked(), n == 3) << n;
    EXPECT_EQ(item->Tag(), n);
  }
  main->Window1->Items(7)->Click();
  EXPECT_EQ(ImageForm, ImgForms[7]);
}

TEST_F(MainCommandTest, PreviousAndNextWrapAround) {
  for (int i = 0; i < 3; ++i) Open({16, 16});
  ActivateImageForm(0);
  main->PrevImage1Click(nullptr);
  EXPECT_EQ(ImageForm, ImgForms[2]);
  main->NextImage1Click(nullptr);
  EXPECT_EQ(ImageForm, ImgForms[0]);
  main->NextImage1Click(nullptr);
  EXPECT_EQ(ImageForm, ImgForms[1]);
}

TEST_F(MainCommandTest, CascadeWithEveryWindowMinimisedMovesNoneAndPutsTheActiveOneAtTheStart) {
  for (int i = 0; i < 3; ++i) Open({16, 16});
  for (int i = 0; i < 3; ++i) ImgForms[i]->ShowWindow(platform::SW_MINIMIZE);
  // No events in between: the offscreen platform does not keep a window minimised.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ImgForms[i]->IsIconic()) << i;
  // The places are compared by NormalBounds, the bounds for the restored state, because the
  // windows are minimised.
  const QPoint first = ImgForms[0]->NormalBounds().topLeft(), second = ImgForms[1]->NormalBounds().topLeft();
  TImageForm* active = ImageForm;
  ASSERT_EQ(active, ImgForms[2]);
  main->Cascade1Click(nullptr);
  EXPECT_EQ(ImgForms[0]->NormalBounds().topLeft(), first);
  EXPECT_EQ(ImgForms[1]->NormalBounds().topLeft(), second);
  EXPECT_EQ(ImageForm, active);
  const QRect m = main->WindowRect();
  // The start of the cascade is the main window's bottom row, overlapping it by one: with top 0
  // and height 62 it is row 61.
  EXPECT_EQ(active->NormalBounds().topLeft(), QPoint(m.left(), m.top() + m.height() - 1));
}

TEST_F(MainCommandTest, TheBarsCommandsToggleVisibilityAndCheckMarks) {
  main->Toolbar->SetVisible(true);
  main->ToolbarVisibClick(nullptr);
  EXPECT_FALSE(main->Toolbar->Visible());
  EXPECT_FALSE(main->ToolbarVisib->Checked());
  main->ToolbarVisibClick(nullptr);
  EXPECT_TRUE(main->Toolbar->Visible());
  EXPECT_TRUE(main->ToolbarVisib->Checked());
  main->PalettebarClose(nullptr);  // the close box only clears the mark
  EXPECT_FALSE(main->PaletteVisib->Checked());

  // Fitted first, so that the height noted is the one with the function bar showing. The test
  // doesn't fit again, so each click has to change the height itself.
  main->FitToolbars();
  const int height = main->ClientHeight();
  main->StdFuncVisibClick(nullptr);
  EXPECT_FALSE(main->StdFuncVisib->Checked());
  EXPECT_LT(main->ClientHeight(), height);
  main->StdFuncVisibClick(nullptr);
  EXPECT_EQ(main->ClientHeight(), height);
}

TEST_F(MainCommandTest, ABarThatFloatedOnAClosedWindowFloatsOnTheMainWindowWhenToggledOrUndocked) {
  using Toggle = void (TMainForm::*)(platform::TComponent*);
  const struct {
    const char* name;
    // Pointers to members let one loop drive both bars; a null toggle selects UndockBars instead.
    docking::TToolbarEx* TMainForm::*bar;
    Toggle toggle;
  } cases[] = {{"tools bar", &TMainForm::Toolbar, &TMainForm::ToolbarVisibClick},
               {"palette", &TMainForm::Palettebar, &TMainForm::PaletteVisibClick},
               {"undock", &TMainForm::Toolbar, nullptr}};
  for (const auto& c : cases) {
    docking::TToolbarEx* bar = main->*c.bar;
    auto* other = new platform::TForm(nullptr);
    bar->SetParentComponent(other);
    ASSERT_EQ(docking::GetToolWindowParentForm(bar), other) << c.name;
    // The window goes while the bar is still on it. The bar must outlive it and forget it, as the
    // commands below use the bar again.
    delete other;
    ASSERT_EQ(docking::GetToolWindowParentForm(bar), nullptr) << c.name << ": the bar kept its window";
    if (c.toggle) EXPECT_NO_THROW((main->*c.toggle)(nullptr)) << c.name;
    else EXPECT_NO_THROW(main->UndockBars()) << c.name;
    EXPECT_EQ(docking::GetToolWindowParentForm(bar), main) << c.name;
  }
}

TEST_F(MainCommandTest, TheTipOfTheDayIsCreatedShownAndFreed) {
  // The results go through references to the test's locals, since the dialog itself is gone by the
  // time they are checked.
  struct Tip : TTipDialog {
    explicit Tip(int& shown, bool& freed) : shown_(shown), freed_(freed) {}
    ~Tip() override { freed_ = true; }
    // Only counts, so the test doesn't wait in a modal loop.
    void ShowModal() override { ++shown_; }
    int& shown_;
    bool& freed_;
  };
  int shown = 0;
  bool freed = false;
  main->Tod1Click(nullptr);  // none installed: nothing
  const TTipDialogFactory previous =
      SetTipDialogFactory([&](TMainForm&) { return std::make_unique<Tip>(shown, freed); });
  main->Tod1Click(nullptr);
  // Put back before the checks, because the factory's lambda refers to this test's locals.
  SetTipDialogFactory(previous);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(freed);
}

}  // namespace

}  // namespace main_commands_test
