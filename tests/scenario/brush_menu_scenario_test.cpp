// The Brush menu in pixmora itself, on a photograph: a rectangle selection
// taken as the brush with Ctrl+G, then outlined, doubled, mirrored, turned
// and given a shadow through its dialog, each brush stamped with the dotted
// pen; the brush opened as an
// image; the menu's Undo walking the brush back; the brush saved as PNG and
// opened again.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QTimer>

#include "app/document/stroke_driver.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "components/kit/spin_edit.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"
#include "tools/core/tool_context.h"
#include "tools/drop_shadow_form.h"
#include "tools/tool_table.h"

namespace brush_menu_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Repaint;

using scenario::FormWindow;

struct Brush {
  int w = 0, h = 0;
  std::vector<unsigned> px;
  bool operator==(const Brush&) const = default;
};

Brush CurrentBrush() {
  const pixmora::UDBuffer& b = pixmora::UserBrush;
  return {b.Width(), b.Height(), std::vector<unsigned>(b.pixels, b.pixels + b.Width() * b.Height())};
}

void Stamp(QPoint at) {
  FormWindow window;
  pixmora::StrokeDriver driver;
  driver.StoreMouseCoords(window, {}, at.x(), at.y());
  driver.ShowBufMouseDown(window, platform::mbLeft, platform::ssLeft, at.x(), at.y());
  driver.ShowBufMouseUp(window);
  // The pointer leaves, so no preview stands in the picture.
  driver.ClearMouseCoords(window);
  Scenario::Pump(30);
}

// The menu's items are named as the Brush menu opens.
bool Choose(Scenario& s, const char* item) {
  pixmora::MainForm->Brush1Click(pixmora::MainForm->Brush1);
  return s.Trigger(QString::fromLatin1(item));
}

TEST(BrushMenuScenario, TakeReshapeStampUndoSaveAndOpenTheBrush) {
  test_support::TempDir dir;
  const std::string saved = dir / "brush.png";
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TImageForm* photoWindow = pixmora::ImageForm;
    ASSERT_EQ(photoWindow->Doc.Width(), 210);

    // A rectangle of the picture selected, then Ctrl+G.
    {
      FormWindow window;
      pixmora::StrokeDriver driver;
      pixmora::Tools().SelectTool(&tools::cut_box_tool, true, -1);
      driver.StoreMouseCoords(window, {}, 120, 20);
      driver.ShowBufMouseDown(window, platform::mbLeft, platform::ssLeft, 120, 20);
      window.dragTimer = false;
      driver.StoreMouseCoords(window, platform::ssLeft, 130, 26);
      driver.StoreMouseCoords(window, platform::ssLeft, 135, 31);
      driver.ShowBufMouseUp(window);
      driver.ClearMouseCoords(window);
    }
    ASSERT_TRUE(photoWindow->Doc.Outline);
    photoWindow->activateWindow();
    Scenario::WaitUntil([photoWindow] { return photoWindow->isActiveWindow(); }, 2000);
    s.Press(nullptr, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(pixmora::UserBrush.UndoSteps);
    EXPECT_EQ(pixmora::UserBrush.UndoSteps->name, "GetCompSelBr");
    EXPECT_EQ(tools::Context().CurrentTool, &tools::pen_disc_tool);
    std::vector<Brush> shapes{CurrentBrush()};
    ASSERT_EQ(shapes[0].w, 16);
    ASSERT_EQ(shapes[0].h, 12);
    EXPECT_EQ(shapes[0].px[0], *photoWindow->Doc.PixelAt(120, 20) & 0xFFFFFF);

    // Each change stamped beside the last, along the lower half.
    const QPoint stamps[] = {{15, 100}, {40, 100}, {75, 100}, {120, 100}, {166, 100}};
    Stamp(stamps[0]);
    for (const char* item : {"Outline1", "Both2", "LefttoRight1", "N90Degrees1"}) {
      SCOPED_TRACE(item);
      ASSERT_TRUE(Choose(s, item));
      shapes.push_back(CurrentBrush());
      Stamp(stamps[shapes.size() - 1]);
    }
    EXPECT_EQ(shapes[1].w, 18);
    EXPECT_EQ(shapes[2].w, 36);
    EXPECT_EQ(shapes[3].h, 28);
    EXPECT_EQ(shapes[4].w, 28);
    EXPECT_EQ(shapes[4].h, 36);

    // A South-East shadow three pixels deep, chosen in the dialog.
    bool answered = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(
          Scenario::WaitUntil([] { return qobject_cast<tools::TDropShForm*>(QApplication::activeModalWidget()); }));
      auto* f = qobject_cast<tools::TDropShForm*>(QApplication::activeModalWidget());
      f->ShDir->SetItemIndex(1);  // South-East
      f->ShDepth->setText(QStringLiteral("3"));
      Scenario::Pump(100);
      answered = true;
      s.Click(f->OkBtn, f->OkBtn->rect().center());
    });
    ASSERT_TRUE(Choose(s, "DropShadow1"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(pixmora::UserBrush.UndoSteps->name, "ShadBr");
    EXPECT_EQ(tools::Context().CurrentTool, &tools::pen_disc_tool);
    shapes.push_back(CurrentBrush());
    EXPECT_EQ(shapes[5].w, 31);
    EXPECT_EQ(shapes[5].h, 39);
    Stamp({45, 35});
    pixmora::Tools().SelectTool(&tools::idle_tool, true, -1);
    Repaint();
    s.ShootWindow(photoWindow, QStringLiteral("stamps"));
    // The first stamp is the cut pixels, centred on the press.
    EXPECT_EQ(*photoWindow->Doc.PixelAt(15 - 8, 100 - 6) & 0xFFFFFF, shapes[0].px[0]);

    // The brush as an image of its own.
    ASSERT_TRUE(Choose(s, "Conv2Image1"));
    ASSERT_NE(pixmora::ImageForm, photoWindow);
    const pixmora::UDBuffer& made = pixmora::ImageForm->Doc;
    ASSERT_EQ(made.Width(), 31);
    ASSERT_EQ(made.Height(), 39);
    EXPECT_EQ(made.Modified, 1);
    Repaint();
    s.Shoot(QStringLiteral("brush-image"));
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("brush-image-window"));

    // The menu's Undo walks the brush back, step by step.
    for (int i = int(shapes.size()) - 2; i >= 0; --i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(Choose(s, "UndoBrush1"));
      EXPECT_TRUE(CurrentBrush() == shapes[std::size_t(i)]);
    }
    ASSERT_TRUE(Choose(s, "RedoBrush1"));
    ASSERT_TRUE(CurrentBrush() == shapes[1]);  // the outlined brush, with transparent corners

    // Saved as PNG and opened again: the same brush.
    shell_test::ScriptedSaveDialog save;
    shell_test::ScriptedOpenDialog open;
    save.answers.push_back({saved});
    ASSERT_TRUE(Choose(s, "SaveBrush"));
    EXPECT_EQ(save.seenDocument, &pixmora::UserBrush);
    ASSERT_TRUE(Choose(s, "N180Degrees1"));
    ASSERT_FALSE(CurrentBrush() == shapes[1]);
    open.answers.push_back(saved);
    ASSERT_TRUE(Choose(s, "LoadBrush"));
    EXPECT_TRUE(CurrentBrush() == shapes[1]);
    // The open is a brush step of its own, unnamed: Undo gives the turned
    // brush back.
    pixmora::MainForm->Brush1Click(pixmora::MainForm->Brush1);
    EXPECT_TRUE(pixmora::MainForm->UndoBrush1->Enabled());
    EXPECT_EQ(pixmora::MainForm->UndoBrush1->Caption(), QString::fromStdString(pixmora::LangText("Undo")) + " ");
    ASSERT_TRUE(Choose(s, "UndoBrush1"));
    EXPECT_FALSE(CurrentBrush() == shapes[1]);
    ASSERT_TRUE(Choose(s, "RedoBrush1"));
    EXPECT_TRUE(CurrentBrush() == shapes[1]);
    // Only the close questions for the painted windows come after this.
    EXPECT_TRUE(s.Boxes().empty());
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace brush_menu_scenario_test
