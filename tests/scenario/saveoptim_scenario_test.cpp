// The save optimiser in pixmora itself: the photograph opened from the
// command line, File > Save As > Optimize..., slot 2 previewed and accepted;
// the save panel then shows JPEG at quality 65, and the file it writes has
// exactly the size the slot reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFileDialog>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "app/commands/format_list.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/save_plus.h"
#include "filters/saveoptim/save_optim_form.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"

namespace saveoptim_scenario_test {

using scenario::Scenario;

namespace {

TEST(SaveOptimScenario, PreviewSlotTwoAcceptItAndSaveWhatItReported) {
  const std::string photo = test_support::DataPath("tools/photo.jpg");
  test_support::TempDir dir;
  const std::string out = dir / "optimised.jpg";
  std::int32_t reported = -1;
  Scenario scenario;
  const int code = scenario.Run({QString::fromStdString(photo)}, [&](Scenario& s) {
    ASSERT_NE(pixmora::SavePlus, nullptr);
    pixmora::TSavePlus& save = *pixmora::SavePlus;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(Scenario::WaitUntil(
          [&] { return save.SavePicDlg->ShownDialog() && save.SavePicDlg->ShownDialog()->isVisible(); }));
      ASSERT_TRUE(save.OptimizeBtn->isEnabled());
      // The save dialog is modal already: the optimiser is found by itself,
      // by polling, since a wait would hold the click that opens it.
      bool came = false;
      QTimer poll;
      poll.setInterval(50);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!filters::SaveOptimForm || !filters::SaveOptimForm->isVisible()) return;
        poll.stop();
        came = true;
        filters::TSaveOptimForm& form = *filters::SaveOptimForm;
        Scenario::Pump(50);
        QTabBar* tabs = form.TabControl->TabBar();
        s.Click(tabs, tabs->tabRect(1).center());
        EXPECT_EQ(form.CurrentSlot(), 1);
        EXPECT_EQ(form.QScbar->Position(), 65);
        s.Click(form.PrevBtn, form.PrevBtn->rect().center());
        if (!Scenario::WaitUntil([&] { return form.SlotState(1) == filters::ssPreviewed; })) {
          ADD_FAILURE() << "slot 2 was not previewed";
          form.SetModalResult(platform::mrCancel);
          return;
        }
        reported = form.SlotSize(1);
        Scenario::Pump(100);
        s.ShootWindow(&form, QStringLiteral("optimiser-slot-2-previewed"));
        s.Click(form.PrevBtn, form.PrevBtn->rect().center());
      });
      poll.start();
      s.Click(save.OptimizeBtn, save.OptimizeBtn->rect().center());
      ASSERT_TRUE(came);
      int jpeg = 0;
      pixmora::FindSaveFormat("a.jpg", &jpeg);
      EXPECT_EQ(save.SavePicDlg->SelFilterIndex(), jpeg);
      EXPECT_EQ(save.Quality->Position(), 65);
      EXPECT_EQ(save.QualityVal->Caption(), QStringLiteral("65"));
      EXPECT_TRUE(save.Button(pixmora::TC24RB)->Checked());
      save.SavePicDlg->SetSelFileName(QString::fromStdString(out));
      Scenario::Pump(100);
      s.ShootWindow(save.SavePicDlg->ShownDialog(), QStringLiteral("save-panel-jpeg-65"));
      save.SavePicDlg->Confirm();
    });
    ASSERT_TRUE(s.Trigger(QStringLiteral("SaveAs1")));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_GT(reported, 0);
  EXPECT_EQ(std::int64_t(st.st_size), std::int64_t(reported));
}

}  // namespace

}  // namespace saveoptim_scenario_test
