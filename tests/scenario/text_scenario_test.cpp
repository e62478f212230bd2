// The text tool in pixmora itself: the Write Text dialog opens with the
// tool, two lines are typed, made bold with shadow and outline, centred and
// anchored at their bottom-right corner, the preview is dragged, and OK
// writes them selected while the dialog stays open for the next text.
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "app/document/stroke_driver.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/kit/spin_edit.h"
#include "platform/buttons.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "program/tool_wiring.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/temp_dir.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/text.h"
#include "tools/text_form.h"
#include "tools/tool_table.h"

namespace text_scenario_test {

using scenario::Scenario;

namespace {

using scenario::ClickingLink;
using scenario::FormWindow;

constexpr unsigned White = 0xFFFFFF;

TEST(TextScenario, TwoOutlinedShadowedLinesAreWrittenSelectedAndTheDialogStaysOpen) {
  test_support::TempDir dir;
  const QString file = QString::fromStdString(dir.path()) + QStringLiteral("/white.png");
  QImage white(480, 320, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(file));

  Scenario scenario;
  const int code = scenario.Run({file}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    ASSERT_EQ(doc.Width(), 480);
    tools::ToolContext& c = tools::Context();
    c.DrawColor = 0x2040C0;
    c.BackColor = 0xFFE000;

    // The expert level shows the outline and shadow buttons and the boxes.
    pixmora::Level = 1;
    ClickingLink link(pixmora::Tools());
    pixmora::TToolLink* const installed = pixmora::SetToolLink(&link);
    pixmora::Tools().SelectTool(&tools::text_tool, true, -1);
    auto* form = static_cast<tools::TTextForm*>(s.WaitForWindow(QStringLiteral("TextForm")));
    ASSERT_NE(form, nullptr);
    // The first opening puts the position at the image's centre.
    EXPECT_EQ(form->TextXPos->GetAsInteger(), 240);
    EXPECT_EQ(form->TextYPos->GetAsInteger(), 160);

    form->FontSize->SetAsInteger(28);
    s.Click(form->TextBox, {20, 20});
    s.Type(form->TextBox, QStringLiteral("Pixmora"));
    s.Press(form->TextBox, Qt::Key_Return);
    s.Type(form->TextBox, QStringLiteral("writes text"));
    for (platform::TSpeedButton* b : {form->BoldBtn, form->ShadowBtn, form->OutlineBtn, form->CenterAlBtn})
      s.Click(b, {8, 8});
    form->ShDepth->SetAsInteger(3);
    // The bottom-right anchor cell.
    s.Click(form->HandleImg, {40, 40});
    EXPECT_EQ(form->AnchorCell(), 8);
    Scenario::Pump(100);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("preview"));

    // The preview dragged, its bottom-right corner to (400, 250).
    FormWindow window;
    pixmora::StrokeDriver driver;
    driver.StoreMouseCoords(window, {}, 300, 200);
    driver.ShowBufMouseDown(window, platform::mbLeft, platform::ssLeft, 300, 200);
    window.dragTimer = false;
    for (const QPoint p : {QPoint(330, 220), QPoint(370, 240), QPoint(400, 250)}) {
      driver.StoreMouseCoords(window, platform::ssLeft, p.x(), p.y());
      Scenario::Pump(20);
    }
    driver.ShowBufMouseUp(window);
    Scenario::Pump(50);
    EXPECT_EQ(form->TextXPos->GetAsInteger(), 400);
    EXPECT_EQ(form->TextYPos->GetAsInteger(), 250);

    s.Click(form->OkBtn, {10, 10});
    Scenario::Pump(300);
    const int blockH = tools::text_tool.BlockH;

    // The text is there, selected in a box ending at the position + 1.
    EXPECT_FALSE(doc.SelectionBoxEmpty());
    EXPECT_EQ(doc.SelRight, 401);
    EXPECT_EQ(doc.SelBottom, 251);
    int ink = 0, outline = 0, shadow = 0, selected = 0;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) {
        const unsigned p = *doc.PixelAt(x, y);
        ink += (p & 0xFFFFFF) == c.DrawColor;
        outline += (p & 0xFFFFFF) == c.BackColor;
        shadow += (p & 0xFFFFFF) == 0x808080;
        if (p & pixmora::SelectionBit) {
          ++selected;
          EXPECT_NE(p & 0xFFFFFF, White);
        }
      }
    EXPECT_GT(ink, 100);
    EXPECT_GT(outline, 100);
    EXPECT_GT(shadow, 100);
    EXPECT_GT(selected, ink);
    // The dialog stays, empty, the position below the written block.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->TextBox->toPlainText().isEmpty());
    EXPECT_EQ(form->TextYPos->GetAsInteger(), 250 + blockH);
    EXPECT_EQ(doc.Modified, 1);
    pixmora::ImageForm->ShowBuf->update();
    Scenario::Pump(400);
    s.Shoot(QStringLiteral("written"));
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("written_image"));

    pixmora::Tools().SelectTool(&tools::pen_cont_tool, true, -1);
    Scenario::Pump(50);
    pixmora::SetToolLink(installed);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

// Closing another window saves it first (Yes to the question), which makes
// that window the current one for the save and then gives the focus back
// without telling the tools. The preview must come out of the picture it is
// in, never be restored into the saved one, and the tools must not keep the
// closed window's image: typing on draws into the remaining window.
TEST(TextScenario, ClosingAnotherWindowWithASaveKeepsThePreviewInItsOwnPicture) {
  test_support::TempDir dir;
  const QString first = QString::fromStdString(dir.path()) + QStringLiteral("/black.png");
  const QString second = QString::fromStdString(dir.path()) + QStringLiteral("/white.png");
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(first));
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(second));

  Scenario scenario;
  const int code = scenario.Run({first, second}, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return pixmora::ImgFormCount == 2; }));
    pixmora::TImageForm* black = pixmora::ImgForms[0];
    pixmora::TImageForm* white = pixmora::ImgForms[1];
    ASSERT_EQ(black->Doc.FileName.substr(black->Doc.FileName.size() - 9), "black.png");
    pixmora::ActivateImageForm(1);
    tools::ToolContext& c = tools::Context();
    c.DrawColor = 0x2040C0;
    const auto count = [](const pixmora::UDBuffer& doc, unsigned colour) {
      int n = 0;
      for (int y = 0; y < doc.Height(); ++y)
        for (int x = 0; x < doc.Width(); ++x) n += (*doc.PixelAt(x, y) & 0xFFFFFF) == colour;
      return n;
    };
    const auto type = [&](const QString& text) {
      auto* form = static_cast<tools::TTextForm*>(s.WaitForWindow(QStringLiteral("TextForm")));
      ASSERT_NE(form, nullptr);
      form->FontSize->SetAsInteger(28);
      s.Click(form->TextBox, {20, 20});
      s.Type(form->TextBox, text);
      Scenario::Pump(50);
    };

    pixmora::Tools().SelectTool(&tools::text_tool, true, -1);
    type(QStringLiteral("Pix"));
    ASSERT_GT(count(white->Doc, c.DrawColor), 0) << "the preview shows in the white picture";

    black->Doc.Modified = 1;
    s.BoxAnswer = platform::IDYES;
    pixmora::UDBuffer* const closed = &black->Doc;
    black->Close();
    // The window is freed once the loop gets to it, as its close box does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Scenario::Pump(50);
    ASSERT_EQ(pixmora::ImgFormCount, 1);
    EXPECT_NE(c.CurImage, closed);
    EXPECT_EQ(c.CurImage, &white->Doc);

    const QImage saved(first);
    ASSERT_FALSE(saved.isNull());
    int notBlack = 0;
    for (int y = 0; y < saved.height(); ++y)
      for (int x = 0; x < saved.width(); ++x) notBlack += (saved.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(notBlack, 0) << "the saved picture got pieces of the other one";

    type(QStringLiteral("mora"));
    EXPECT_GT(count(white->Doc, c.DrawColor), 0) << "typing on shows in the remaining picture";
    // Leaving the tool takes its preview away: nothing of it stays behind.
    pixmora::Tools().SelectTool(&tools::pen_cont_tool, true, -1);
    Scenario::Pump(50);
    EXPECT_EQ(count(white->Doc, White), white->Doc.Width() * white->Doc.Height());
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace text_scenario_test
