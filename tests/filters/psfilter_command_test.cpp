// A filter's menu command in the shell: the result copied in with one undo
// step named after the filter, the selection, Cancel, a refused undo step,
// an image too large for the record, a fault inside the filter, and a
// colour request through the colour dialog.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_hooks.h"
#include "app/services/colour_link.h"
#include "components/docking/caption_painter.h"
#include "components/docking/ds_progress.h"
#include "components/kit/speed_button.h"
#include "filters/psfilter/adobe_command.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/ps_run.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/app/shell_fixture.h"
#include "tests/filters/plugins/psf_probe_host.h"
#include "tools/colour/color_sel.h"
#include "tools/colour/colour_hooks.h"
#include "tools/core/tool_context.h"

namespace psfilter_command_test {

using namespace filters;
using test_support::HostFilterKey;
using test_support::ReportedSelectors;
using test_support::SetProbeScript;

namespace {

// The width and height differ, so a swapped pair would show, and both leave a margin around the
// selection test's columns 4 to 12 and rows 2 to 6.
constexpr int W = 20, H = 10;
constexpr unsigned Selected = pixmora::SelectionBit;

// Runs filters through the menu handler on a small open document. The item's tag is the filter's
// index in the list built by SetUp: 0 inverts, 1 follows the script given to SetProbeScript, 2
// faults.
class AdobeCommandTest : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A copy of the hooks shared by the whole program: one test replaces Pushing, and TearDown
    // must put the old one back for the tests that follow.
    undoHooks = pixmora::CurrentUndoHooks();
    window = Open({W, H});
    // The shell tells the tools which image is current.
    tools::Context().CurImage = &window->Doc;
    // The largest factor is 19 + 3 * 9 = 46, whose lowest byte is 138, so no byte carries into the
    // next and the top byte, which holds the selection bit, stays zero.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) *Doc().PixelAt(x, y) = 0x010203u * unsigned(x + 3 * y);
    // Starting from a new list gives the three names appended next the indexes 0, 1 and 2 that
    // Click relies on.
    NewAdobeFilterList();
    for (const char* name : {"Invert", "Probe", "Fault"}) AppendAdobeFilter(HostFilterKey(name), name);
    test_support::ClearFilterReports();
    // ExpectShellRestored compares the whole list of calls, so whatever opening the window
    // recorded must go.
    tools.calls.clear();
  }
  void TearDown() override {
    // The scripts capture the test body's locals by reference, and those are gone by now, so the
    // script must not be called again.
    SetProbeScript(nullptr);
    pixmora::CurrentUndoHooks() = undoHooks;
    NewAdobeFilterList();
    tools::Context().CurImage = nullptr;
    ShellTest::TearDown();
  }
  pixmora::UDBuffer& Doc() { return window->Doc; }
  // Row by row, so index i is column i % width of row i / width. The values include the flag bits
  // above the colour.
  std::vector<unsigned> Pixels() {
    std::vector<unsigned> v;
    for (int y = 0; y < Doc().Height(); ++y)
      for (int x = 0; x < Doc().Width(); ++x) v.push_back(*Doc().PixelAt(x, y));
    return v;
  }
  // Walks the linked list from its newest step, the one whose name the tests read through
  // UndoSteps.
  int Steps() {
    int n = 0;
    for (const pixmora::UndoEntry* e = Doc().UndoSteps; e; e = e->next) ++n;
    return n;
  }
  // The handler learns which filter to run from the sender's tag alone, so an item that belongs to
  // no menu is enough.
  void Click(int index) {
    platform::TMenuItem item(nullptr);
    item.SetTag(index);
    AdobeFilterClick(&item);
  }
  // The shell is back as it was before the command.
  void ExpectShellRestored() {
    EXPECT_TRUE(main->Enabled());
    EXPECT_FALSE(window->CancelProgressBtn->Visible());
    EXPECT_FALSE(pixmora::Progress().Running());
    // The whole list must match: one suspend, then one resume. A test that pushes an undo step
    // first clears the calls before it clicks.
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
  }

  pixmora::TImageForm* window = nullptr;
  pixmora::UndoHooks undoHooks;
};

TEST_F(AdobeCommandTest, SuccessCopiesTheResultInWithOneStepNamedAfterTheFilter) {
  const std::vector<unsigned> before = Pixels();
  const int modified = Doc().Modified;
  Click(0);
  const std::vector<unsigned> after = Pixels();
  // The three colour bytes flip and the top byte stays: pixel (1, 0) goes from 0x010203 to
  // 0xFEFDFC.
  for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], before[i] ^ 0xFFFFFF) << i;
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Doc().UndoSteps->name, "Invert");
  EXPECT_GT(Doc().Modified, modified);
  ExpectShellRestored();
  // Going one step back must give every pixel again, which shows that the step holds the image
  // from before the filter ran.
  pixmora::UndoStep(&Doc(), true);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(AdobeCommandTest, WithASelectionOnlyTheSelectedPixelsChange) {
  // Column 8 is left out inside the box, so a result copied over the whole bounding box instead of
  // the selected pixels would be caught.
  for (int y = 2; y <= 6; ++y)
    for (int x = 4; x <= 12; ++x)
      if (x != 8) *Doc().PixelAt(x, y) |= Selected;
  // The flags were set by hand, so the box has to be worked out from them before the command looks
  // at it.
  pixmora::UpdateSelectionBox(Doc());
  ASSERT_FALSE(Doc().SelectionBoxEmpty());
  const std::vector<unsigned> before = Pixels();
  Click(0);
  const std::vector<unsigned> after = Pixels();
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(after[i], before[i] & Selected ? before[i] ^ 0xFFFFFF : before[i]) << i;
  EXPECT_EQ(Steps(), 1);
}

TEST_F(AdobeCommandTest, CancelStopsTheFilterLeavesTheImageAndAddsNoStep) {
  // With an older step in the list, a cancel that takes back one step too many shows as a missing
  // "Older".
  ASSERT_TRUE(pixmora::PushUndo(&Doc(), "Older", nullptr, -1, 0, 0, 0));
  const std::vector<unsigned> before = Pixels();
  std::vector<int> answers;
  bool cancelShown = false, barShown = false;
  int barMax = 0, barPosition = 0;
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    // The rectangle is top, left, bottom, right: the whole image, planes 0 to 2, as output.
    // Without a request in Start there would be no Continue to cancel.
    if (selector == PSF_SELECTOR_START) {
      r.outRect = {0, 0, H, W};
      r.outHiPlane = 2;
      EXPECT_FALSE(window->CancelProgressBtn->Visible()) << "the first abort test shows it";
      return 0;
    }
    if (selector != PSF_SELECTOR_CONTINUE) return 0;
    // Blackens the whole working buffer, so any write-back after the cancel would change the
    // image.
    std::memset(r.outData, 0, std::size_t(r.outRowBytes) * H);
    r.progressProc(3, 7);
    barShown = window->ProgressBar->Visible();
    barMax = window->ProgressBar->Max();
    barPosition = window->ProgressBar->Position();
    answers.push_back(r.abortProc());
    cancelShown = window->CancelProgressBtn->Visible();
    // The press arrives while the abort test lets the messages through.
    QTimer::singleShot(0, window->CancelProgressBtn, [this] { window->CancelProgressBtn->Click(); });
    // A zero timer fires only when events are processed, so the answer can turn to 1 only if this
    // call lets the queued press through first.
    answers.push_back(r.abortProc());
    return PSF_USER_CANCELED;
  });
  tools.calls.clear();
  Click(1);
  EXPECT_EQ(answers, (std::vector<int>{0, 1}));
  EXPECT_TRUE(cancelShown);
  EXPECT_TRUE(barShown);
  EXPECT_EQ(barMax, 7);
  EXPECT_EQ(barPosition, 3);
  EXPECT_EQ(Pixels(), before);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Doc().UndoSteps->name, "Older");
  ExpectShellRestored();
}

TEST_F(AdobeCommandTest, AFailedRunAfterARefusedStepLeavesTheOlderStepsAlone) {
  // The push is refused, so the failed run has no step of its own to take back; removing the
  // newest one regardless would lose "Older".
  ASSERT_TRUE(pixmora::PushUndo(&Doc(), "Older", nullptr, -1, 0, 0, 0));
  pixmora::CurrentUndoHooks().Pushing = [](pixmora::UDBuffer&, const std::string&, int, int, int, int) {
    return false;
  };
  SetProbeScript([](std::int16_t selector, FilterRecord&, intptr_t&) -> std::int16_t {
    return selector == PSF_SELECTOR_START ? -30 : 0;
  });
  tools.calls.clear();
  Click(1);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Doc().UndoSteps->name, "Older");
  ExpectShellRestored();
}

TEST_F(AdobeCommandTest, AnImageTooWideForTheRecordIsRefusedBeforeTheFilterLoads) {
  // The record's coordinates are 16-bit signed, up to 32767, and 40000 does not fit. The new
  // window replaces the fixture's, so Steps() looks at this document.
  window = Open({40000, 10});
  tools::Context().CurImage = &window->Doc;
  tools.calls.clear();
  Click(0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "AdobeTooBig");
  EXPECT_TRUE(test_support::FilterReports().empty());
  EXPECT_EQ(Steps(), 0);
  // The tool is not even suspended: the size is refused before the command touches the shell.
  EXPECT_TRUE(tools.calls.empty());
}

TEST_F(AdobeCommandTest, AFaultInTheFilterIsReportedAfterTheShellIsRestored) {
  const std::vector<unsigned> before = Pixels();
  try {
    Click(2);
    ADD_FAILURE() << "no exception";
  } catch (const EFilterFault& e) {
    EXPECT_EQ(e.Message(), "AdobeFault Fault: invalid memory access in Fault.8bf");
  }
  // The fault comes in Continue (4), and Finish (5) is not called after it.
  EXPECT_EQ(ReportedSelectors("Fault"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(Steps(), 0);
  ExpectShellRestored();
}

// The colour dialog behind the colour link, answered by the script.
class DialogLink : public pixmora::TColourLink {
public:
  // Takes the place of the current link for as long as it lives; the destructor puts the earlier
  // one back, so the object must outlive each colour request.
  explicit DialogLink(tools::TColorSel* sel) : sel_(sel), previous_(pixmora::SetColourLink(this)) {}
  ~DialogLink() override { pixmora::SetColourLink(previous_); }
  void EditColor(platform::TShape* swatch) override {
    // Queued before the dialog opens, because EditColor below returns only once a button is
    // pressed; the script then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [this] {
      captions.push_back(sel_->Cap->ApplicationName());
      if (pressOk) {
        sel_->RedEdit->SetText("1");
        sel_->GreenEdit->SetText("2");
        sel_->BlueEdit->SetText("3");
        sel_->OkBtn->Click();
      } else {
        sel_->CancelBtn->Click();
      }
    });
    sel_->EditColor(swatch);
  }
  std::vector<QString> captions;
  // Read when the queued answer runs, so set it before asking for a colour.
  bool pressOk = false;

private:
  tools::TColorSel* sel_;
  pixmora::TColourLink* previous_;
};

TEST_F(AdobeCommandTest, AColourRequestOpensTheColourDialogCaptionedWithThePrompt) {
  // The hook points at a swatch of this test's main form, so it is cleared at the end of the test.
  tools::ColourHooks().AdobeCol = main->AdobeCol;
  auto* sel = new tools::TColorSel(main);
  DialogLink link(sel);
  std::vector<int> results;
  std::vector<std::vector<int>> colours;
  // A Pascal string: the first byte, 13, is the length of "Pick the tint".
  static const std::uint8_t prompt[] = "\x0dPick the tint";
  SetProbeScript([&](std::int16_t selector, FilterRecord& r, intptr_t&) -> std::int16_t {
    if (selector != PSF_SELECTOR_PARAMETERS) return 0;
    // The same starting colour is asked for twice: first cancelled, which gives 200, 100, 50 back
    // with result 0, then confirmed with the 1, 2, 3 typed into the edits.
    for (const bool ok : {false, true}) {
      link.pressOk = ok;
      PSColorServicesInfo info{};
      info.infoSize = sizeof info;
      info.selector = PSF_COLOR_CHOOSE;
      info.resultSpace = PSF_SPACE_RGB;
      info.colorComponents[0] = 200;
      info.colorComponents[1] = 100;
      info.colorComponents[2] = 50;
      info.selectorParameter.pickerPrompt = prompt;
      results.push_back(r.colorServices(&info));
      colours.emplace_back(info.colorComponents, info.colorComponents + 3);
    }
    return 0;
  });
  Click(1);
  EXPECT_EQ(link.captions, (std::vector<QString>{"Pick the tint", "Pick the tint"}));
  EXPECT_EQ(results, (std::vector<int>{0, 0}));
  EXPECT_EQ(colours, (std::vector<std::vector<int>>{{200, 100, 50}, {1, 2, 3}})) << "a cancel gives the colour back";
  // Without a prompt the dialog asks for a colour.
  link.pressOk = false;
  EXPECT_EQ(AdobePickColor(0x123456, nullptr), 0x123456u);
  EXPECT_EQ(link.captions.back(), "SelAdobeCol");
  tools::ColourHooks().AdobeCol = nullptr;
}

}  // namespace

}  // namespace psfilter_command_test
