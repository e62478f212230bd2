// The Formula Filter in pixmora itself: the photograph opened, Ctrl+F,
// "255-c" typed as the red expression, slider 1 named and moved, Preview,
// OK (shots of each), the result saved as PNG; Make writes "negred.pxc"
// into the Comps folder beside the program; pixmora started again runs it
// from the Image menu, and its result saved as PNG equals the first pixel
// for pixel.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "filters/components/component_dialog.h"
#include "filters/formula/ff_filter.h"
#include "filters/formula/ffact_form.h"
#include "platform/dialogs.h"
#include "platform/stdctrls.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/scenario/comps_beside_program.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"

namespace ffact_scenario_test {

using scenario::Pixels;
using scenario::Scenario;

namespace {

// The image saved through File > Save As, read back as 0x00RRGGBB.
std::vector<unsigned> SaveAndRead(Scenario& s, const std::string& path) {
  {
    shell_test::ScriptedSaveDialog save;
    save.answers = {{path, false}};
    EXPECT_TRUE(s.Trigger(QStringLiteral("SaveAs1")));
  }
  const QImage back(QString::fromStdString(path));
  std::vector<unsigned> read;
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) read.push_back(back.pixel(x, y) & 0xFFFFFF);
  return read;
}

TEST(FormulaFilterScenario, AFilterIsTypedKeptMadeIntoAComponentAndRunAgainFromTheImageMenu) {
  scenario::CompsBesideProgram comps({});
  test_support::TempDir dir;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const std::string made = PIXMORA_SCENARIO_PROGRAM_DIR "/Comps/negred.pxc";
  std::vector<unsigned> filtered;

  Scenario first;
  int code = first.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    const std::vector<unsigned> before = Pixels(doc);
    Scenario::Pump(200);
    s.Press(nullptr, Qt::Key_F, Qt::ControlModifier);
    auto* form = static_cast<filters::TFFactForm*>(s.WaitForWindow(QStringLiteral("FFactForm")));
    ASSERT_NE(form, nullptr);
    // Beside the image window, as a user would put it.
    form->SetBounds(pixmora::ImageForm->Left() + pixmora::ImageForm->Width() + 8, pixmora::ImageForm->Top(),
                    form->Width(), form->Height());
    s.Click(form->RedCh, QPoint(20, 10));
    form->RedCh->selectAll();
    s.Type(form->RedCh, QStringLiteral("255-c"));
    EXPECT_EQ(form->RedCh->Text(), "255-c");
    s.Click(form->Title, QPoint(10, 10));
    s.Type(form->Title, QStringLiteral("Negative red"));
    s.Click(form->NameEdits[0], QPoint(10, 10));
    s.Type(form->NameEdits[0], QStringLiteral("Amount"));
    // A click right of the thumb moves it a page.
    s.Click(form->Sliders[0], QPoint(form->Sliders[0]->width() - 20, 6));
    EXPECT_EQ(form->Sliders[0]->Position(), 16);
    EXPECT_EQ(form->ValueLabels[0]->Caption(), "16");
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("ffact-typed")));

    s.Click(form->PreviewBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return !form->Running; }));
    std::vector<unsigned> want = before;
    for (unsigned& p : want) p = (255 - (p >> 16 & 255)) << 16 | (p & 0xFFFF);
    EXPECT_EQ(Pixels(doc), want);
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("ffact-preview")));

    // Make, the save dialog confirmed with the component's name.
    QTimer::singleShot(0, [form, made] {
      platform::TSaveDialog* d = form->PXCSaveDlg;
      ASSERT_TRUE(Scenario::WaitUntil([d] { return d->ShownDialog() && d->ShownDialog()->isVisible(); }));
      d->SetSelFileName(QString::fromStdString(made));
      d->Confirm();
      if (d->ShownDialog()) d->Cancel();
    });
    form->MakeBtn->Click();
    EXPECT_TRUE(std::filesystem::exists(made));

    s.Click(form->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("FFactForm")).empty(); }));
    EXPECT_EQ(Pixels(doc), want);
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "FilterFact");
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("ffact-ok")));
    filtered = SaveAndRead(s, dir / "formula.png");
    EXPECT_EQ(filtered, want);
    EXPECT_TRUE(first.Boxes().empty());
  });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(first.ScriptRan());

  Scenario second;
  code = second.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    Scenario::Pump(200);
    ASSERT_TRUE(s.Trigger(QStringLiteral("Negative red")));
    auto* form = static_cast<filters::TCompForm*>(s.WaitForWindow(QStringLiteral("CompForm")));
    ASSERT_NE(form, nullptr);
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("component-dialog")));
    s.Click(form->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("CompForm")).empty(); }));
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("component-ok")));
    EXPECT_EQ(SaveAndRead(s, dir / "component.png"), filtered);
    EXPECT_TRUE(second.Boxes().empty());
  });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(second.ScriptRan());
}

}  // namespace

}  // namespace ffact_scenario_test
