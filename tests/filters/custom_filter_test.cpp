// The custom filter as a tool: what its dialog opens with, Preview and when
// it runs again, OK's one undo step, every other way out restoring the image
// (flags too), the selection, Stop, the cells' keys and texts, and *.ACF
// files through the file dialogs.
#include "filters/convolution/custom_filter.h"

#include <functional>
#include <random>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/services/preference_values.h"
#include "components/kit/spin_edit.h"
#include "filters/convolution/cfilter_form.h"
#include "filters/convolution/convolution_rows.h"
#include "filters/filter_hosts.h"
#include "platform/dialogs.h"
#include "platform/stdctrls.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_manager.h"

namespace filters::custom_filter_test {
namespace {

using tools::testing::ToolTestContext;

// Width and height differ, so pixels indexed with x and y swapped would not match in the
// comparisons.
constexpr int W = 24, H = 16;

// Drives the real tool and its dialog on a small in-memory image. The tool, CFState, Clipping and
// ClipView are globals that outlive a test, so the constructor sets a known start and the
// destructor puts things back. The usual path is Open, a change of the fields, a click, then a
// comparison of Pixels with Filtered or original.
class CustomFilterTest : public ::testing::Test {
protected:
  CustomFilterTest() {
    // The last kernel is kept here between openings. Without the reset, a kernel left by an
    // earlier test would be the one the dialog opens with.
    CFState = {};
    pixmora::Clipping = false;
    t.image.Alloc({W, H});
    // The fixed seed gives the same picture on every run. The mask below leaves the top byte 0,
    // which is where the tests put selection and other flag bits.
    std::mt19937 random(75);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) *t.image.PixelAt(x, y) = random() & 0xFFFFFF;
    // Has to follow the filling, since Filtered reads its source from this copy. A test that
    // changes the image before opening the dialog must update the copy too.
    original = Pixels();
    tools::SetupClipView();
    // The pen is the tool the tests expect to find current again once the dialog has closed.
    c.LastTool = &pen;
    c.CurrentTool = &pen;
  }
  // Many tests end with the dialog still open. Switching to the pen closes it while the image, the
  // context and the pen still exist, as members are destroyed after this body.
  ~CustomFilterTest() override {
    if (c.CurrentTool == &custom_filter_tool) tools::SelectTool(&pen, false, -1);
    QApplication::processEvents();  // the closed dialogs go
    pixmora::ClipView.Free();
    pixmora::Clipping = false;
  }

  // Row by row, so pixel (x, y) is at y * W + x. Values are raw, flag bits included.
  std::vector<unsigned> Pixels() const {
    std::vector<unsigned> v;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) v.push_back(*t.image.PixelAt(x, y));
    return v;
  }
  // What the kernel makes of the original image, row by row.
  std::vector<unsigned> Filtered(const TKernelCells& cells, int divisor, int bias) const {
    // Reads the saved original and not the image, so the result stays right after a preview has
    // changed the pixels. Columns run from 0 to W - 1 inclusive, and the last W is the row stride
    // of the source.
    TConvolver conv(PrepareWeights(cells, divisor, bias), original.data(), W, H, W);
    std::vector<unsigned> out(original.size());
    for (int y = 0; y < H; ++y) conv.Row(y, 0, W - 1, out.data() + y * W);
    return out;
  }
  static TKernelCells Box() {
    // The braces zero the cells outside InnerCells.
    TKernelCells k{};
    for (int i : InnerCells) k[i] = 1;
    return k;
  }

  // Selects the tool as a user would and returns its dialog, or null if none came up, which
  // callers check before going on.
  TCFilterForm* Open() {
    tools::SelectTool(&custom_filter_tool, true, -1);
    TCFilterForm* form = custom_filter_tool.Form();
    if (form) {
      form->activateWindow();
      // Keyboard focus works only in an active window, and the tests that send keys or read
      // focusWidget depend on it.
      EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    return form;
  }
  // Runs action with a stop asked for from inside the run's first pumping.
  static void WithStop(const std::function<void()>& stop, const std::function<void()>& action) {
    // Queued before the action, because the action returns only when the run is over. The timer
    // can fire no sooner than the next time events are processed, which is inside the run.
    QTimer::singleShot(0, stop);
    action();
  }
  std::vector<std::string> Boxes() const { return t.Calls("MessageBox"); }

  // The order of these members matters: c refers into t and pen is built with t.log, so t has to
  // come first.
  ToolTestContext t;
  tools::ToolContext& c = t.context;
  tools::testing::RecordingTool pen{t.log, {.IconName = "Pen"}};
  std::vector<unsigned> original;
};

TEST_F(CustomFilterTest, FirstOpeningIsABoxBlurTheNextTheLastKernelWithDivisorNineAndBiasZero) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Kernel(), Box());
  // A cell of value 0 is shown as empty text, not as "0".
  for (int i = 0; i < KernelCells; ++i) EXPECT_EQ(form->Cells[i]->Text(), form->KernelCell(i) ? "1" : "") << i;
  EXPECT_EQ(form->Divisor(), 9);
  EXPECT_EQ(form->BiasValue(), 0);
  EXPECT_EQ(form->windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->parentWidget(), nullptr);
  // These changes are followed by Cancel. The kernel is still remembered for the next opening,
  // while divisor and bias go back to 9 and 0.
  form->Cells[0]->SetText("-7");
  form->Cells[12]->SetText("");
  form->DivFactor->SetValue(5);
  form->Bias->SetValue(3);
  form->CancelBtn->Click();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(custom_filter_tool.Form(), nullptr);
  // The tool has already let go of its form. Processing events lets the closed window finish
  // before another opens.
  QApplication::processEvents();

  form = Open();
  ASSERT_NE(form, nullptr);
  TKernelCells last = Box();
  last[0] = -7;
  last[12] = 0;
  EXPECT_EQ(form->Kernel(), last);
  EXPECT_EQ(form->Cells[12]->Text(), "");
  EXPECT_EQ(form->Divisor(), 9);
  EXPECT_EQ(form->BiasValue(), 0);
}

TEST_F(CustomFilterTest, PreviewRunsOnceUntilClippingOrTheVisiblePartChanges) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  const std::vector<unsigned> want = Filtered(Box(), 9, 0);
  // A direct write here is a change the tool is not told about. If a later Preview runs, it
  // overwrites the mark with want[5 * 24 + 5], element 125; if it is skipped, the mark stays.
  unsigned& probe = *t.image.PixelAt(5, 5);
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), want);
  EXPECT_EQ(form->PreviewBtn->Caption(), "<&Preview>");
  probe = 0x123456;
  form->PreviewBtn->Click();
  EXPECT_EQ(probe, 0x123456u) << "ran twice";

  pixmora::Clipping = true;  // the view covers the whole image: the same area
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), want);
  probe = 0x123456;
  // Called on a temporary host object, yet it reaches the open dialog's tool, so the stale mark is
  // not held in that object.
  TFilterHosts().MarkPreviewsStale();
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), want);
  probe = 0x123456;
  // The cell was empty, which already counts as 0. The kernel is therefore the same and want still
  // holds, but the edit alone is enough to make Preview run again.
  form->Cells[0]->SetText("0");  // any change of a value
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), want);
}

TEST_F(CustomFilterTest, OkLeavesOneStepOverTheWholeImageThatUndoesBitForBit) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->Cells[12]->SetText("-8");
  form->DivFactor->SetValue(1);
  form->Bias->SetValue(40);
  TKernelCells edge = Box();
  edge[12] = -8;
  form->PreviewBtn->Click();
  // Taken after Preview, so the difference of 1 checked below belongs to OK alone.
  const std::int32_t modified = t.image.Modified;
  form->OkBtn->Click();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Pixels(), Filtered(edge, 1, 40));
  EXPECT_EQ(t.image.Modified, modified + 1);
  ASSERT_NE(t.image.UndoSteps, nullptr);
  // Preview and OK together leave a single step, with none behind it.
  EXPECT_EQ(t.image.UndoSteps->next, nullptr);
  EXPECT_EQ(t.image.UndoSteps->name, "CustFilt");
  EXPECT_EQ(t.image.UndoSteps->left, 0);
  EXPECT_EQ(t.image.UndoSteps->top, 0);
  // The bounds are inclusive: 23 and 15 for the 24 x 16 image.
  EXPECT_EQ(t.image.UndoSteps->right, W - 1);
  EXPECT_EQ(t.image.UndoSteps->bottom, H - 1);
  // Getting the original back shows that the step holds the pixels from before the preview, not
  // the previewed ones.
  pixmora::UndoStep(&t.image, true);
  EXPECT_EQ(Pixels(), original);
  // Undo changes the picture but not the remembered kernel.
  EXPECT_EQ(CFState.Kernel[12], -8);
}

TEST_F(CustomFilterTest, OkWithoutPreviewRunsItself) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  // With no result at hand, OK has to do the run before it closes the dialog.
  form->OkBtn->Click();
  EXPECT_EQ(Pixels(), Filtered(Box(), 9, 0));
  ASSERT_NE(t.image.UndoSteps, nullptr);
}

TEST_F(CustomFilterTest, EveryOtherWayOutRestoresTheImageFlagsToo) {
  // Sets bits 24 and 26 in each pixel, so a restore that brought back just the colours would fail
  // the comparison.
  for (auto& p : original) p |= 0x5000000;
  // Turns the flat index back into a position: i = 30 gives x = 6, y = 1.
  for (int i = 0; i < W * H; ++i) *t.image.PixelAt(i % W, i / W) = original[i];
  const std::function<void(TCFilterForm*)> ways[] = {
      [](TCFilterForm* f) { f->CancelBtn->Click(); },
      [](TCFilterForm* f) { f->Close(); },  // the close box
      [this](TCFilterForm*) { tools::SelectTool(&pen, true, -1); },
  };
  for (const auto& leave : ways) {
    TCFilterForm* form = Open();
    ASSERT_NE(form, nullptr);
    form->PreviewBtn->Click();
    // Makes sure the preview did change something, or the check for the restored image would prove
    // nothing.
    ASSERT_NE(Pixels(), original);
    leave(form);
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(custom_filter_tool.Form(), nullptr);
    EXPECT_EQ(Pixels(), original);
    EXPECT_EQ(t.image.UndoSteps, nullptr);
    QApplication::processEvents();
  }
}

TEST_F(CustomFilterTest, WithASelectionOnlySelectedPixelsOfItsBoxAreFiltered) {
  // Selected: a 6 x 4 block at (8, 5), one pixel of it left out.
  for (int y = 5; y < 9; ++y)
    for (int x = 8; x < 14; ++x) *t.image.PixelAt(x, y) |= pixmora::SelectionBit;
  *t.image.PixelAt(10, 6) &= 0xFFFFFF;
  // The selection box is inclusive, so it ends at 13 and 8 where the loops above stop before 14
  // and 9.
  t.image.SelLeft = 8, t.image.SelTop = 5, t.image.SelRight = 13, t.image.SelBottom = 8;
  ASSERT_TRUE(t.image.Outline.Start());
  // Taken with the selection bits set, as whole values are compared later, flags included.
  const std::vector<unsigned> before = Pixels();
  // The kernel reads neighbours from the copy, selected or not.
  original = before;
  const std::vector<unsigned> want = Filtered(Box(), 9, 0);
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->PreviewBtn->Click();
  const std::vector<unsigned> after = Pixels();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // A nonzero top byte means selected here, because the fixture filled that byte with 0. Pixel
      // (10, 6), index 154, lies inside the box but is unselected and must stay as it was.
      const bool selected = before[y * W + x] >> 24;
      EXPECT_EQ(after[y * W + x], selected ? want[y * W + x] : before[y * W + x]) << x << "," << y;
    }
  form->CancelBtn->Click();
  EXPECT_EQ(Pixels(), before);
  t.image.Outline.Free();
}

TEST_F(CustomFilterTest, StopLeavesAPartThatTheNextPreviewRedoesWhole) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  const std::vector<unsigned> want = Filtered(Box(), 9, 0);
  // Both clicks go to the same button: the outer one starts the run, and the inner one, arriving
  // during it, stops it.
  WithStop([form] { form->PreviewBtn->Click(); }, [form] { form->PreviewBtn->Click(); });
  // While this is 0 the next Preview runs instead of being skipped as already done.
  EXPECT_EQ(custom_filter_tool.ResultCurrent, 0);
  EXPECT_EQ(form->Running, 0);
  EXPECT_TRUE(form->OkBtn->Enabled());
  // Differing from both want and original means that some pixels were filtered and some were not.
  // The last Preview must start from the untouched copy, as filtering the partial result again
  // would not give want.
  const std::vector<unsigned> part = Pixels();
  EXPECT_NE(part, want);
  EXPECT_NE(part, original);
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), want);
}

TEST_F(CustomFilterTest, EscOrEnterStopARunAndAStoppedOkKeepsTheDialog) {
  // Outside a run Esc cancels and Enter means OK. During one, both do no more than stop it.
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    TCFilterForm* form = Open();
    ASSERT_NE(form, nullptr);
    WithStop(
        [form, key] {
          EXPECT_EQ(form->Running, 1);
          EXPECT_EQ(form->PreviewBtn->Caption(), "<&Stop>");
          EXPECT_FALSE(form->CancelBtn->Enabled());
          // There may be no focused widget during the run, so the key then goes to the form
          // itself.
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key(key));
        },
        [form] { form->OkBtn->Click(); });
    EXPECT_EQ(c.CurrentTool, &custom_filter_tool) << key;
    EXPECT_EQ(custom_filter_tool.Form(), form);
    // The stopped run has left changed pixels behind, so the tool must still know to restore them
    // when Cancel follows.
    EXPECT_EQ(custom_filter_tool.RestoreOnExit, 1);
    EXPECT_EQ(t.image.UndoSteps, nullptr);
    form->CancelBtn->Click();
    EXPECT_EQ(Pixels(), original);
    QApplication::processEvents();
  }
}

TEST_F(CustomFilterTest, CellsKeepDigitsAndOneLeadingSign) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  platform::TEdit* cell = form->Cells[0];
  cell->setFocus();
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"1a", "1"}, {"-5", "-5"}, {"+5", "+5"}, {"5-", "5"}, {"--3", "-3"}, {"7+1", "71"}};
  for (const auto& k : cases) {
    cell->SetText("");
    // Sends one character at a time, so the filter works on each keystroke. In "5-" the sign comes
    // after a digit and is dropped; in "--3" the second sign is.
    QTest::keyClicks(cell, k.typed);
    EXPECT_EQ(cell->Text(), k.shown) << k.typed;
  }
  cell->SetText("");
  // Arrives as one piece of text rather than key by key, and the letters are still removed.
  cell->insert("12ab");  // as pasted
  EXPECT_EQ(cell->Text(), "12");
  cell->SetText("3");
  cell->setCursorPosition(0);
  // The raw text would be "x-3". The sign stands second there, so it goes along with the x,
  // although it would lead once the x is gone.
  cell->insert("x-");
  EXPECT_EQ(cell->Text(), "3");
}

TEST_F(CustomFilterTest, LeavingACellLimitsItsNumber) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  const struct {
    const char* typed;
    const char* shown;
    int value;
  } cases[] = {{"1234", "999", 999}, {"-1000", "-999", -999}, {"0", "", 0},   {"-", "", 0},
               {"+", "", 0},         {"+12", "12", 12},       {"007", "7", 7}};
  for (const auto& k : cases) {
    form->Cells[7]->setFocus();
    form->Cells[7]->SetText(k.typed);
    // The value is limited even while the text is not: "1234" already reads as 999 before the
    // focus moves.
    EXPECT_EQ(form->KernelCell(7), k.value) << k.typed;  // also before leaving
    // Moving the focus away is what rewrites the text. Zero and a lone sign become an empty cell,
    // and a plus or leading zeros disappear.
    form->Cells[8]->setFocus();
    EXPECT_EQ(form->Cells[7]->Text(), k.shown) << k.typed;
  }
}

// The cells form rows of five, so Down adds 5 and Up subtracts 5: from 12, Up goes to 7. From 2 or
// 22 the target would be -3 or 27, outside 0 to 24, and the focus stays.
TEST_F(CustomFilterTest, UpAndDownMoveBetweenRowsOfCells) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  const struct {
    int from, key, to;
  } cases[] = {{0, Qt::Key_Down, 5}, {5, Qt::Key_Down, 10},  {12, Qt::Key_Up, 7},
               {2, Qt::Key_Up, 2},   {22, Qt::Key_Down, 22}, {24, Qt::Key_Up, 19}};
  for (const auto& k : cases) {
    form->Cells[k.from]->setFocus();
    QTest::keyClick(form->Cells[k.from], Qt::Key(k.key));
    EXPECT_EQ(QApplication::focusWidget(), form->Cells[k.to]) << k.from;
  }
}

TEST_F(CustomFilterTest, EscDropsTheFocusThenCancels) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  // Changes the image first, so that the last check shows the second Esc restoring it.
  form->PreviewBtn->Click();
  form->Cells[3]->setFocus();
  form->Cells[3]->SetText("1234");
  // The first Esc counts as leaving the cell: the number is limited to 999 and the dialog stays
  // open.
  QTest::keyClick(form->Cells[3], Qt::Key_Escape);
  EXPECT_EQ(c.CurrentTool, &custom_filter_tool);
  EXPECT_FALSE(form->Cells[3]->hasFocus());
  EXPECT_EQ(form->Cells[3]->Text(), "999");
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Pixels(), original);
}

TEST_F(CustomFilterTest, EnterIsOk) {
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->Cells[3]->setFocus();
  // Unlike Esc, Enter in a cell acts on the dialog at the first press.
  QTest::keyClick(form->Cells[3], Qt::Key_Return);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Pixels(), Filtered(Box(), 9, 0));
}

TEST_F(CustomFilterTest, KernelsSaveAndLoadThroughTheFileDialogs) {
  test_support::TempDir dir;
  QString chosen;
  QString startedIn;
  // Stands in for the real file dialogs: it notes the starting folder, fills in the chosen name
  // and answers true unless that name is empty. It holds references to the locals above, so the
  // old runner has to be put back before they go.
  const platform::TDialogRunner old = platform::SetDialogRunner([&](platform::TCommonDialog* d) {
    auto* f = static_cast<platform::TOpenDialog*>(d);
    startedIn = f->InitialDir();
    f->SetFileName(chosen);
    return !chosen.isEmpty();
  });
  TCFilterForm* form = Open();
  ASSERT_NE(form, nullptr);
  TKernelCells golden;
  // Gives -1, 2, -3, 4 and so on to -25, so a swapped cell or lost sign would show. The middle
  // cell then gets 999, the largest value a cell keeps.
  for (int k = 0; k < 25; ++k) golden[k] = (k % 2 ? 1 : -1) * (k + 1);
  golden[12] = 999;
  form->SetCells(golden);
  form->DivFactor->SetValue(9999);
  form->Bias->SetValue(-9999);
  chosen = QString::fromStdString(dir / "saved.acf");
  form->SaveBtn->Click();
  // Compares the whole contents of the two files, not just the numbers in them.
  EXPECT_EQ(test_support::ReadFile(dir / "saved.acf"),
            test_support::ReadFile(test_support::DataPath("convolution/golden.acf")));
  // Saving remembers the folder, and the next dialog, the Load below, has to start there.
  EXPECT_EQ(CFState.Folder, dir.path());

  chosen = QString::fromStdString(test_support::DataPath("convolution/divisor0.acf"));
  form->LoadBtn->Click();
  EXPECT_EQ(startedIn.toStdString(), dir.path());
  TKernelCells identity{};
  identity[12] = 1;
  EXPECT_EQ(form->Kernel(), identity);
  EXPECT_EQ(form->Cells[0]->Text(), "");
  EXPECT_EQ(form->Divisor(), 1);
  EXPECT_EQ(form->BiasValue(), 5);

  chosen = QString::fromStdString(test_support::DataPath("convolution/short53.acf"));
  form->LoadBtn->Click();
  // Comparing the full list also shows that the save and the load before this one raised no box.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox(CantOpenFilter,Err,48)"});
  // A failed load leaves the kernel and bias of the previous load in place.
  EXPECT_EQ(form->Kernel(), identity);
  EXPECT_EQ(form->BiasValue(), 5);

  // The folder "missing" was not created in the temporary directory, so the file cannot be
  // written.
  chosen = QString::fromStdString(dir / "missing/saved.acf");
  form->SaveBtn->Click();
  EXPECT_EQ(Boxes().back(), "MessageBox(CantSaveFilter,Err,48)");

  chosen = QString::fromStdString(test_support::DataPath("convolution/golden.acf"));
  // The dialog still holds the identity kernel here, so getting golden back shows that the load
  // replaced it.
  form->LoadBtn->Click();
  EXPECT_EQ(form->Kernel(), golden);
  EXPECT_EQ(form->Divisor(), 9999);
  platform::SetDialogRunner(old);
}

TEST_F(CustomFilterTest, TheHostsAnswerForTheTool) {
  TFilterHosts hosts;
  EXPECT_EQ(hosts.CustomFilterTool(), &custom_filter_tool);
  EXPECT_TRUE(hosts.IsFilterTool(&custom_filter_tool));
  EXPECT_FALSE(hosts.IsFilterTool(&pen));
  EXPECT_EQ(custom_filter_tool.IconName, "CustFilt");
  EXPECT_EQ(custom_filter_tool.HelpContext, 4000);
  EXPECT_EQ(custom_filter_tool.Flags, tools::tfTemporary);
  // A click into the image does nothing but end the sequence.
  Open();
  // Any stage other than csNone would do as a start; the click must bring it back to csNone.
  c.ClickStage = 1;
  custom_filter_tool.Click();
  EXPECT_EQ(c.ClickStage, tools::csNone);
}

}  // namespace
}  // namespace filters::custom_filter_test
