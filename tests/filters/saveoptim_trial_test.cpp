// The trial saves behind the slot button: what is saved, what is read back
// and shown, the size reported, failures and stops, the progress hooks, and
// the private folder the trial files live in.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "app/forms/view.h"
#include "app/services/progress.h"
#include "components/docking/ds_progress.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "platform/ticks.h"
#include "tests/filters/saveoptim_fixture.h"

namespace filters::testing::saveoptim_trial_test {
namespace {

// Gives -1 for a file that is not there, so a test can tell a deleted trial file from an empty
// one.
std::int64_t FileSize(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? std::int64_t(st.st_size) : -1;
}

// Compares the low 24 bits of each pixel and ignores the top byte. A buffer without pixels equals
// nothing, not even another empty one.
bool SamePixels(const rasteron::Buffer& a, const rasteron::Buffer& b) {
  if (!a.pixels || !b.pixels || a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((*a.PixelAt(x, y) & 0xFFFFFF) != (*b.PixelAt(x, y) & 0xFFFFFF)) return false;
  return true;
}

using TrialTest = SaveOptimTest;

// With nothing read back, the picture in the slot has to come from the document itself, which is
// why it is compared with doc.
TEST_F(TrialTest, TrueColourLosslessSlotShowsACopyWithTheTrialFilesSize) {
  auto form = MakeForm();
  Choose(*form, "Windows Bitmap", dcTrueColor);
  form->PreviewBtnClick(form->PrevBtn);
  ASSERT_EQ(form->SlotState(0), ssPreviewed);
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_TRUE(files.loads.empty()) << "a 24-bit lossless file is not read back";
  EXPECT_EQ(files.params[0].bits, 24);
  EXPECT_FALSE(files.params[0].grey);
  EXPECT_TRUE(SamePixels(*form->SlotBuffer(0), doc));
  const std::string& name = form->TrialName(0);
  EXPECT_EQ(name.substr(name.rfind('/') + 1), "0.BMP");
  EXPECT_EQ(form->SlotSize(0), FileSize(name));
  // The document is 210 x 138, so 24-bit pixels alone take 86940 bytes. The headers and the
  // padding of each row from 630 to 632 bytes make the file larger.
  EXPECT_GT(form->SlotSize(0), 210 * 138 * 3);
  EXPECT_EQ(form->SizeValue->Caption(), QStringLiteral("SOSize: %1").arg(FileSize(name)));
  EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOAccept"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TrialTest, LossySlotShowsWhatAReaderOfTheTrialFileSees) {
  auto form = MakeForm();
  // The quality the form opens with; the same 75 must reach the save parameters below.
  ASSERT_EQ(form->QScbar->Position(), 75);
  form->PreviewBtnClick(form->PrevBtn);
  ASSERT_EQ(form->SlotState(0), ssPreviewed);
  ASSERT_EQ(files.loads.size(), 1u);
  EXPECT_EQ(files.loads[0], form->TrialName(0));
  EXPECT_EQ(files.params[0].quality, 75);
  EXPECT_TRUE(files.params[0].interlaced);
  rasteron::Buffer decoded;
  // Decodes the trial file a second time, apart from the form, to have something to hold the
  // slot's picture against.
  ASSERT_TRUE(rasteron::GFXFile::Load(decoded, form->TrialName(0), nullptr, 0, nullptr));
  EXPECT_TRUE(SamePixels(*form->SlotBuffer(0), decoded));
  // Without this difference the comparison above would also pass for a slot that merely showed the
  // document.
  EXPECT_FALSE(SamePixels(decoded, doc)) << "quality 75 changes pixels";
  // The view shows the slot's own buffer, not a second copy of it.
  EXPECT_EQ(form->PreviewBuf[0]->GetBuffer(), form->SlotBuffer(0));
  EXPECT_EQ(form->SlotSize(0), FileSize(form->TrialName(0)));
}

TEST_F(TrialTest, GreyDepthSavesEightBitGrey) {
  auto form = MakeForm();
  Choose(*form, "JPEG", dcGrey);
  form->PreviewBtnClick(form->PrevBtn);
  ASSERT_EQ(files.params.size(), 1u);
  EXPECT_EQ(files.params[0].bits, 8);
  EXPECT_TRUE(files.params[0].grey);
  EXPECT_EQ(form->SlotState(0), ssPreviewed);
}

// Both ways out of a save must end alike: slot not previewed, no size, no read-back, no message
// box, and the controls and hooks as they were before.
TEST_F(TrialTest, FailingOrStoppedSaveReturnsTheSlotToPreviewSilently) {
  struct Case {
    const char* what;
    int fail;
    bool stop;
  };
  for (const Case& c : {Case{"failing", 3, false}, Case{"stopped", 0, true}}) {
    SCOPED_TRACE(c.what);
    auto form = MakeForm();
    files.failSave = c.fail;
    // Runs inside the PreviewBtnClick call below, while the slot is still saving, so these checks
    // see the form in the middle of a trial.
    files.duringSave = [&] {
      EXPECT_EQ(form->SlotState(0), ssSaving);
      EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOCancel"));
      EXPECT_TRUE(form->PrevBtn->Enabled());
      // The tabs stay usable during a save so that another slot can be looked at; the settings and
      // the dialog's own Cancel do not.
      EXPECT_TRUE(form->TabControl->Enabled());
      EXPECT_FALSE(form->Type->Enabled());
      EXPECT_FALSE(form->CancelBtn->Enabled());
      // The slot button is Cancel now: pressing it stops the save.
      if (c.stop) form->PreviewBtnClick(form->PrevBtn);
    };
    form->PreviewBtnClick(form->PrevBtn);
    // The lambda refers to this pass's form and case, so it is dropped before they go out of
    // scope.
    files.duringSave = nullptr;
    files.failSave = 0;
    EXPECT_EQ(form->SlotState(0), ssNotPreviewed);
    EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOPreview"));
    EXPECT_TRUE(form->SizeValue->Caption().isEmpty());
    // A save that did not finish must not be read back, even for the lossy default type.
    EXPECT_TRUE(files.loads.empty());
    EXPECT_TRUE(form->Type->Enabled()) << "the controls come back";
    EXPECT_TRUE(form->CancelBtn->Enabled());
    // Restoring means returning to the earlier state, not enabling everything: this box was
    // already disabled before the trial.
    EXPECT_FALSE(form->DitherCB->Enabled()) << "a control that was disabled stays so";
    // The hook is a static of GFXFile, shared by all its users, so a trial that ended early must
    // still put it back.
    EXPECT_EQ(rasteron::GFXFile::PrStep, &pixmora::ProgressStepProc) << "the standard hooks are back";
    files.loads.clear();
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TrialTest, StepHookMovesTheBarAtMostEvery100MsAndStopsAfterCancel) {
  // Time moves only through Advance, which makes the 100 ms limit exact. The clock starts at 5000,
  // and the bar may first move at 5100.
  platform::TManualTickSource ticks(5000);
  platform::TScopedTickSource scoped(&ticks);
  auto form = MakeForm();
  files.duringSave = [&] {
    // The hooks are static and take no form, so they are called here while a trial of this form is
    // running.
    TSaveOptimForm::SaveOptimProgressStart();
    EXPECT_TRUE(form->ProgressBar->Visible());
    EXPECT_TRUE(TSaveOptimForm::SaveOptimProgressStep(10));
    EXPECT_EQ(form->ProgressBar->Position(), 0) << "no 100 ms since the start";
    ticks.Advance(99);
    TSaveOptimForm::SaveOptimProgressStep(20);
    EXPECT_EQ(form->ProgressBar->Position(), 0);
    // 5099 was too early; at 5100 the full 100 ms have passed and the bar takes the value of this
    // call, 30. The skipped 10 and 20 are not made up for.
    ticks.Advance(1);
    TSaveOptimForm::SaveOptimProgressStep(30);
    EXPECT_EQ(form->ProgressBar->Position(), 30);
    // The interval now counts from the last move: 5150 is only 50 ms after 5100, so 40 is not
    // shown.
    ticks.Advance(50);
    TSaveOptimForm::SaveOptimProgressStep(40);
    EXPECT_EQ(form->ProgressBar->Position(), 30);
    form->PreviewBtnClick(form->PrevBtn);  // Cancel
    // False tells the saver to stop. Before the cancel the same hook returned true.
    EXPECT_FALSE(TSaveOptimForm::SaveOptimProgressStep(50));
    TSaveOptimForm::SaveOptimProgressEnd();
    EXPECT_FALSE(form->ProgressBar->Visible());
  };
  // The trial started here is cancelled from within its own save, so the slot ends up not
  // previewed.
  form->PreviewBtnClick(form->PrevBtn);
  EXPECT_EQ(form->SlotState(0), ssNotPreviewed);
}

TEST_F(TrialTest, AnotherSlotsPreviewWaitsForTheRunningTrial) {
  auto form = MakeForm();
  files.duringSave = [&] {
    form->TabControl->SetTabIndex(1);
    form->PageChange(form->TabControl);
    EXPECT_FALSE(form->PrevBtn->Enabled()) << "slot 2 waits";
    EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOPreview"));
    // Calls the handler directly although the button is disabled: the handler itself must refuse a
    // second trial while one is running.
    form->PreviewBtnClick(form->PrevBtn);
    EXPECT_EQ(form->SlotState(1), ssNotPreviewed);
  };
  form->PreviewBtnClick(form->PrevBtn);
  EXPECT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(form->SlotState(0), ssPreviewed) << "the result goes to the slot that started it";
  EXPECT_EQ(form->SlotState(1), ssNotPreviewed);
  // The finished trial does not pull the user back to slot 1. The button and the size shown
  // afterwards belong to slot 2, which has no preview yet.
  EXPECT_EQ(form->CurrentSlot(), 1);
  EXPECT_TRUE(form->PrevBtn->Enabled());
  EXPECT_EQ(form->PrevBtn->Caption(), QStringLiteral("SOPreview"));
  EXPECT_TRUE(form->SizeValue->Caption().isEmpty());
}

TEST_F(TrialTest, TrialFilesLiveInAPrivateFolderAndGoWithIt) {
  // Declared outside the block so that the paths can still be checked once the form is destroyed.
  std::string folder, first, second;
  {
    auto form = MakeForm();
    ASSERT_NE(form->TrialFolder(), nullptr);
    folder = form->TrialFolder()->Path();
    // The folder's path has to begin with the test's temporary directory.
    EXPECT_EQ(folder.compare(0, temp.path().size(), temp.path()), 0);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // Only the owner may read, write or enter the folder; the mask drops the file type bits from
    // the mode.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Choose(*form, "Portable Network Graphics", dcTrueColor);
    form->PreviewBtnClick(form->PrevBtn);
    first = form->TrialName(0);
    EXPECT_GT(FileSize(first), 0);
    Choose(*form, "JPEG", dcTrueColor);
    form->PreviewBtnClick(form->PrevBtn);
    second = form->TrialName(0);
    // The folder's path ends in a slash, so the file name is appended directly.
    EXPECT_EQ(second, folder + "0.JPG");
    // PNG and JPEG trials have different extensions, so the new file does not overwrite the old
    // one; it has to be removed on purpose.
    EXPECT_EQ(FileSize(first), -1) << "the slot's last trial file is replaced";
    EXPECT_GT(FileSize(second), 0);
    platform::TCloseAction action = platform::caHide;
    // Closing the form already removes the last trial file. The folder is checked after the block,
    // when the form is gone too.
    form->FormClose(form.get(), action);
    EXPECT_EQ(FileSize(second), -1);
  }
  EXPECT_EQ(access(folder.c_str(), F_OK), -1) << "the folder is gone";
}

TEST_F(TrialTest, LinkPlantedInTheTemporaryFolderStaysUntouched) {
  const std::string victim = temp / "victim.txt";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // trial starts.
  std::ofstream(victim) << "keep me";
  // The link bears the name a JPEG trial of slot 0 uses. A trial written straight into the
  // temporary folder would follow it and overwrite the victim.
  ASSERT_EQ(symlink(victim.c_str(), (temp / "0.JPG").c_str()), 0);
  {
    auto form = MakeForm();
    form->PreviewBtnClick(form->PrevBtn);
    EXPECT_EQ(form->SlotState(0), ssPreviewed);
  }
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it to the victim.
  ASSERT_EQ(lstat((temp / "0.JPG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::ifstream in(victim);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
}

}  // namespace
}  // namespace filters::testing::saveoptim_trial_test
