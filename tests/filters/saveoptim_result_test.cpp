// The end of the dialog: Accept hands the slot's settings to the save panel,
// which shows them; Cancel hands nothing; a dialog without memory cancels.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/commands/format_list.h"
#include "app/forms/save_plus.h"
#include "components/kit/spin_edit.h"
#include "filters/saveoptim/save_optim_install.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tests/filters/saveoptim_fixture.h"

namespace filters::testing::saveoptim_result_test {
namespace {

// Runs the installed optimiser; once its dialog is up, inside runs with it.
bool RunOptimiser(pixmora::TSaveOptimResult& result, const std::function<void(TSaveOptimForm&)>& inside) {
  bool seen = false;
  // The optimiser blocks in its modal loop, so the work is queued beforehand and runs from inside
  // that loop.
  QTimer::singleShot(0, [&] {
    // A failed assertion leaves just this lambda; seen then stays false and is reported after the
    // dialog ends.
    ASSERT_TRUE(QTest::qWaitFor([] { return SaveOptimForm && SaveOptimForm->isVisible(); }));
    seen = true;
    inside(*SaveOptimForm);
  });
  const bool accepted = pixmora::TSavePlus::SaveOptimiser(result);
  EXPECT_TRUE(seen);
  EXPECT_EQ(SaveOptimForm, nullptr);
  return accepted;
}

class ResultTest : public SaveOptimTest {
protected:
  // The old hook is saved first, as installing the optimiser overwrites it.
  ResultTest() : previous(pixmora::TSavePlus::SaveOptimiser) { InstallSaveOptimiser(); }
  ~ResultTest() override { pixmora::TSavePlus::SaveOptimiser = previous; }
  std::function<bool(pixmora::TSaveOptimResult&)> previous;
};

TEST_F(ResultTest, AcceptClosesWithTheSlotsEightValues) {
  pixmora::TSaveOptimResult result;
  const bool accepted = RunOptimiser(result, [&](TSaveOptimForm& form) {
    form.TabControl->SetTabIndex(1);
    form.PageChange(form.TabControl);
    Choose(form, "CompuServe GIF", dc16);
    form.LimitCB->SetChecked(true);
    form.LimitED->SetValue(12);
    form.DitherCB->SetChecked(true);
    form.TranspCB->SetChecked(true);
    form.InterlCB->SetChecked(true);
    // The same button does both jobs: the first click previews the slot, and once the state is
    // ssPreviewed the second click accepts it.
    QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
    ASSERT_EQ(form.SlotState(1), ssPreviewed);
    QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
  });
  ASSERT_TRUE(accepted);
  int gif = 0;
  pixmora::FindSaveFormat("a.gif", &gif);
  // FindSaveFormat's number is one higher than the type the dialog hands back, hence the
  // subtraction.
  EXPECT_EQ(result.Type, gif - 1);
  // The bit depth, not the position in the depth list: dc16 comes back as 4.
  EXPECT_EQ(result.Depth, 4);
  EXPECT_TRUE(result.Limit);
  EXPECT_EQ(result.Colors, 12);
  EXPECT_TRUE(result.Dither);
  EXPECT_TRUE(result.Transparent);
  EXPECT_TRUE(result.MultiPass);
  // Never touched above, so this is the second slot's default.
  EXPECT_EQ(result.Quality, 65);

  pixmora::TSavePlus panel(nullptr);
  panel.SaveDocument = &doc;
  panel.ApplyOptimResult(result);
  // A depth of 4 selects the matching button on the panel; the checks after it follow the
  // remaining values into their controls.
  EXPECT_TRUE(panel.Button(pixmora::B4RB)->Checked());
  EXPECT_TRUE(panel.LimitColsCB->Checked());
  EXPECT_EQ(int(panel.LimitCols->GetValue()), 12);
  EXPECT_TRUE(panel.Dither->Checked());
  EXPECT_TRUE(panel.Transparent->Checked());
  EXPECT_TRUE(panel.MultiPass->Checked());
  EXPECT_EQ(panel.Quality->Position(), 65);
  EXPECT_TRUE(panel.OptimizeBtn->Enabled());
}

TEST_F(ResultTest, CancelHandsNothingBackAndRemovesTheTrials) {
  std::string folder;
  pixmora::TSaveOptimResult result;
  // A marker unlike the slots' defaults; it shows afterwards that cancelling wrote nothing to the
  // result.
  result.Quality = 11;
  const bool accepted = RunOptimiser(result, [&](TSaveOptimForm& form) {
    // Copied while the dialog lives, since the path is needed after it is gone.
    folder = form.TrialFolder()->Path();
    // Makes a preview first, so that there is trial output for the cancel to remove.
    QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Escape);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(result.Quality, 11);
  EXPECT_FALSE(folder.empty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder)));
}

TEST_F(ResultTest, NoMemoryForThePreviewsSaysSoAndCancels) {
  pixmora::TSaveOptimResult result;
  // A stuck dialog would fail the test rather than hang it. The guard goes
  // with the test: left running, it ended the dialog of a later test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (SaveOptimForm) SaveOptimForm->SetModalResult(platform::mrAbort);
  });
  guard.start(5000);
  // Too small for the dialog's preview buffers. The limit applies to all buffers, so it is
  // restored before any check runs.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(1000);
  // Called directly rather than through RunOptimiser, which insists on the dialog becoming
  // visible.
  const bool accepted = pixmora::TSavePlus::SaveOptimiser(result);
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(SaveOptimForm, nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("NoMem"));
}

}  // namespace
}  // namespace filters::testing::saveoptim_result_test
