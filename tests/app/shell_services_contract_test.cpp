// What the filters, plug-in hosts and their dialogs use of the shell, as
// they use it: the names with their signatures, and the behaviour they rely
// on. A change here breaks the plug-in side before it shows there.
#include <fstream>
#include <type_traits>

#include "app/commands/file_io.h"
#include "app/commands/format_list.h"
#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "components/docking/ds_progress.h"
#include "components/docking/tree_scanner.h"
#include "components/kit/speed_button.h"
#include "components/kit/timerlist.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace shell_services_contract_test {

using namespace pixmora;

namespace {

// The signatures the other side calls.
static_assert(std::is_same_v<decltype(&CopyDocState), void (*)(UDBuffer&, const UDBuffer&)>);
// Taking the address with decltype compiles only while the name has a single overload, so adding
// an overload breaks these checks just as a changed parameter does. Default arguments are no part
// of the type and can change unnoticed here.
static_assert(
    std::is_same_v<decltype(&PushUndo), bool (*)(UDBuffer*, const std::string&, UDBuffer*, int, int, int, int)>);
static_assert(std::is_same_v<decltype(&TrimUndo), void (*)(UDBuffer*, int, int, int, int)>);
static_assert(std::is_same_v<decltype(&UndoStep), void (*)(UDBuffer*, bool)>);
static_assert(std::is_same_v<decltype(&DropUndo), void (*)(UDBuffer*)>);
static_assert(std::is_same_v<decltype(&ClearSelection), void (*)(UDBuffer&, bool)>);
static_assert(std::is_same_v<decltype(&UpdateSelectionBox), void (*)(UDBuffer&)>);
static_assert(std::is_same_v<decltype(&TraceSelection), void (*)(UDBuffer&, bool)>);
static_assert(std::is_same_v<decltype(&ApplyZoom), void (*)()>);
static_assert(std::is_same_v<decltype(&ProgressStartProc), void (*)()>);
static_assert(std::is_same_v<decltype(&ProgressStepProc), bool (*)(int)>);
static_assert(std::is_same_v<decltype(&LoadImageFile), int (*)(UDBuffer*, const std::string&, int, bool)>);
static_assert(
    std::is_same_v<decltype(&SaveImageFile), int (*)(const std::string&, UDBuffer&, rasteron::GFXSaveParams&, bool)>);
static_assert(std::is_same_v<decltype(&BuildFormatFilter), int (*)(std::string&, bool)>);
static_assert(std::is_same_v<decltype(&LangMessageBox), int (*)(const std::string&, const std::string&, unsigned)>);
// A member pointer's type names the class that declares the member. Moving the method up into a
// base class fails this check, even though calls through the palette would still compile.
static_assert(std::is_same_v<decltype(&TToolPalette::AddToolButton),
                             int (TToolPalette::*)(const QString&, P_icon*, int, int, platform::HINSTANCE, int)>);
static_assert(std::is_same_v<decltype(&TMainForm::SetToolbarsFloatingMode), void (TMainForm::*)(bool)>);
static_assert(std::is_same_v<decltype(&TMainForm::HotKeys),
                             void (TMainForm::*)(platform::TComponent*, std::uint16_t&, platform::TShiftState)>);
static_assert(std::is_same_v<decltype(&TMainForm::ComponentMessage), void (TMainForm::*)(platform::TMessage&)>);
static_assert(std::is_same_v<decltype(&TMainForm::BrowseEffectsClick), void (TMainForm::*)(platform::TComponent*)>);
// The main window's fields, with the browser's mode under its fixed name.
static_assert(std::is_same_v<decltype(TMainForm::BrowserEffectMode), int>);
// The type must match exactly: a field changed to a pointer to a derived class fails here,
// although most uses of it would still build.
static_assert(std::is_same_v<decltype(TMainForm::BrowserItem), platform::TMenuItem*>);
static_assert(std::is_same_v<decltype(TMainForm::TreeScanner), docking::TTreeScanner*>);
static_assert(std::is_same_v<decltype(TMainForm::ActivityTimer), kit::TKitTimerEvent*>);
static_assert(std::is_same_v<decltype(TMainForm::AdobeCol), platform::TShape*>);
static_assert(std::is_same_v<decltype(TImageForm::ProgressBar), docking::TDSProgress*>);
static_assert(std::is_same_v<decltype(TImageForm::CancelProgressBtn), kit::TKitSpeedButton*>);
static_assert(std::is_same_v<decltype(TImageForm::ShowBuf), TBuffer*>);
// The file commands' result codes hold on both sides.
static_assert(lrLoaded == 0 && lrPartial == 1 && lrNoFormat == 2 && lrReadError == 3 && lrOtherError == 4 &&
              lrStopped == 6);
// Zero means success here as lrLoaded does for loading, so a caller can test either result against
// zero.
static_assert(srWritten == 0);

using ShellContract = shell_test::ShellTest;

// The fixture builds the main window but does not call StartUp, so these are the values that
// construction alone leaves. BrowserItem is still null at that point, while the scanner and the
// hidden AdobeCol already exist.
TEST_F(ShellContract, TheMainWindowsFieldsAreThereAsTheHostsFindThem) {
  EXPECT_EQ(main->BrowserEffectMode, 0);
  EXPECT_EQ(main->BrowserItem, nullptr);
  ASSERT_NE(main->TreeScanner, nullptr);
  ASSERT_NE(main->AdobeCol, nullptr);
  EXPECT_FALSE(main->AdobeCol->Visible());
  // The fixed items of the Image menu carry Tag -1; the scans add after them.
  ASSERT_GT(main->Image1->Count(), 0);
  // The count check above keeps this loop from passing on an empty menu. A fixed item added with
  // another tag fails here and reports its index.
  for (int i = 0; i < main->Image1->Count(); ++i) EXPECT_EQ(main->Image1->Items(i)->Tag(), -1) << i;
}

TEST_F(ShellContract, ADocumentsRowsLieBackToBackAndItsStateCopies) {
  TImageForm* w = Open({12, 7});
  ASSERT_EQ(CurImage, &w->Doc);
  // The stride counts pixels, not bytes. With a width of 12, row 1 starts at pixels + 12, so code
  // may walk the whole image with one pointer and no gap between rows.
  EXPECT_EQ(CurImage->stride, CurImage->Width());
  EXPECT_EQ(CurImage->PixelAt(0, 1), CurImage->pixels + 12);
  // WindowIndex is the window's own place in ImgForms.
  EXPECT_EQ(ImgForms[ImageForm->WindowIndex], ImageForm);

  UDBuffer other;
  CurImage->FileName = "/pictures/a.png";
  CurImage->Modified = 3;
  CurImage->SelLeft = 1;
  CurImage->SelTop = 2;
  CurImage->SelRight = 4;
  CurImage->SelBottom = 5;
  // The target comes first, the source second. The target was never given a size, so the state
  // must copy without one, and the four edges differ so that a mixed-up pair shows.
  CopyDocState(other, *CurImage);
  EXPECT_EQ(other.FileName, "/pictures/a.png");
  EXPECT_EQ(other.Modified, 3);
  EXPECT_EQ(other.SelLeft, 1);
  EXPECT_EQ(other.SelBottom, 5);
}

TEST_F(ShellContract, ASelectionIsBuiltBoxedAndDroppedWithAnUndoStep) {
  TImageForm* w = Open({10, 10});
  UDBuffer& doc = w->Doc;
  EXPECT_FALSE(doc.Outline);
  // Or-ing the bit in keeps each pixel's colour. It marks 4 columns by 3 rows.
  for (int y = 2; y <= 4; ++y)
    for (int x = 3; x <= 6; ++x) *doc.PixelAt(x, y) |= SelectionBit;
  // Writing bits straight into the pixels updates neither the box nor the outline, so both have to
  // be brought up to date by hand afterwards.
  UpdateSelectionBox(doc);
  TraceSelection(doc, false);
  EXPECT_TRUE(doc.Outline);
  EXPECT_EQ(doc.SelLeft, 3);
  EXPECT_EQ(doc.SelTop, 2);
  // Right and bottom are inclusive: columns 3 to 6 give a width of 6 - 3 + 1 = 4.
  EXPECT_EQ(doc.SelRight, 6);
  EXPECT_EQ(doc.SelBottom, 4);

  ClearSelection(doc, true);
  EXPECT_FALSE(doc.Outline);
  EXPECT_EQ(*doc.PixelAt(4, 3) & SelectionBit, 0u);
  // With inclusive edges, left equal to right is still one column wide, so an empty selection
  // needs left greater than right.
  EXPECT_GT(doc.SelLeft, doc.SelRight);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "DelSel");
  // Taken back with false, the step restores the selection bits and leaves nothing to redo.
  UndoStep(&doc, false);
  EXPECT_NE(*doc.PixelAt(4, 3) & SelectionBit, 0u);
  EXPECT_EQ(doc.RedoSteps, nullptr);
}

TEST_F(ShellContract, AFilterStepIsOpenedTrimmedAndTakenBack) {
  TImageForm* w = Open({16, 16});
  UDBuffer& doc = w->Doc;
  const unsigned before = *doc.PixelAt(5, 5);
  // The step has to be opened before the pixel changes, because it is what brings the old value
  // back. Opened with -1 and zeros, it still covers pixel (5, 5).
  ASSERT_TRUE(PushUndo(&doc, "Filter", nullptr, -1, 0, 0, 0));
  *doc.PixelAt(5, 5) = 0x123456;
  // The trim takes inclusive edges too, so 5 to 5 is one column and right - left is 0. The changed
  // pixel must stay inside the trimmed area for the undo below to restore it.
  TrimUndo(&doc, 5, 5, 5, 5);
  EXPECT_EQ(doc.UndoSteps->right - doc.UndoSteps->left, 0);
  UndoStep(&doc, false);
  EXPECT_EQ(*doc.PixelAt(5, 5), before);
  // A null list also shows that opening the window left no step of its own.
  EXPECT_EQ(doc.UndoSteps, nullptr);

  ASSERT_TRUE(PushUndo(&doc, "Filter", nullptr, 2, 2, 6, 6));
  // Dropping removes the step just opened, as a filter that gives up needs.
  DropUndo(&doc);
  EXPECT_EQ(doc.UndoSteps, nullptr);
}

TEST_F(ShellContract, ProgressStopIsSetExceptWhileAnOperationRuns) {
  Open();
  // The flag reads 1 while idle, 0 between BeginProgress and EndProgress, then 1 again. A loop
  // that polls it to learn whether to stop must therefore run between the two calls, or it would
  // stop at once.
  EXPECT_EQ(Progress().ProgressStop(), 1);
  Progress().BeginProgress(10);
  EXPECT_EQ(Progress().ProgressStop(), 0);
  Progress().SetProgressText("Filter");
  Progress().StepProgress(5);
  Progress().EndProgress();
  EXPECT_EQ(Progress().ProgressStop(), 1);
}

TEST_F(ShellContract, QuietLoadsShowNothingAndReportTheirCodes) {
  test_support::TempDir dir;
  const std::string junk = dir / "junk.png";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the load reads it.
  std::ofstream(junk) << "no picture in here";
  UDBuffer target;
  EXPECT_EQ(LoadImageFile(&target, dir / "missing.png", 0, true), lrOtherError);
  // Junk under a .png name counts as an unknown format, not as a read error, so the extension
  // alone does not decide.
  EXPECT_EQ(LoadImageFile(&target, junk, 0, true), lrNoFormat);
  EXPECT_TRUE(boxes.shown.empty());

  TImageForm* w = Open({8, 8});
  // A copy, so that setting 24 bits leaves the document's own parameters alone. SaveImageFile
  // takes a non-const reference and needs a variable to work on.
  rasteron::GFXSaveParams params = w->Doc.SaveParams;
  params.bits = 24;
  const std::string saved = dir / "saved.png";
  EXPECT_EQ(SaveImageFile(saved, w->Doc, params, true), srWritten);
  // The same target has already been through two failed loads and must still accept a good one.
  EXPECT_EQ(LoadImageFile(&target, saved, 0, true), lrLoaded);
  EXPECT_EQ(target.Width(), 8);
}

TEST_F(ShellContract, TheViewKeepsItsZoomReduced) {
  TImageForm* w = Open({8, 8});
  // The numerator sits in the low 16 bits and the denominator in the high ones. 2 : 4 is stored as
  // 1 : 2, so compare zooms in their reduced form.
  w->ShowBuf->SetZoom(2u | 4u << 16);
  EXPECT_EQ(w->ShowBuf->GetZoom(), 1u | 2u << 16);
  // An unknown key comes back as its own text, not as an empty string.
  EXPECT_EQ(LangText("NoSuchKeyAnywhere"), "NoSuchKeyAnywhere");
}

}  // namespace

}  // namespace shell_services_contract_test
