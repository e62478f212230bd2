// pixmora with two pictures: one window dragged by its caption snaps against
// the other, the two are glued, and dragging the shared edge narrows the
// neighbour; then the picture goes out as the start-up screen and comes back
// at twice its width. And the tip of the day at start-up.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tip_form.h"
#include "app/services/preferences.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/temp_dir.h"

namespace snap_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

// A w x h picture: a colour ramp across, bands down.
void WritePicture(const std::string& path, int w, int h, std::uint32_t tint) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = std::uint32_t(255 * x / w) << 16 | ((y / 20) % 2 ? tint : 0x40);
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, nullptr)) << path;
}

TEST(SnapScenario, WindowsSnapAndGlueAndTheStartUpScreenGoesOutAndComesBack) {
  test_support::TempDir dir;
  const std::string first = dir / "first.png", second = dir / "second.png";
  WritePicture(first, 360, 240, 0xC0);
  WritePicture(second, 360, 240, 0x80);

  Scenario scenario;
  const int code = scenario.Run({QString::fromStdString(first), QString::fromStdString(second)}, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 2 && ImgForms[1]->isVisible(); }));
    TImageForm* left = ImgForms[0];
    TImageForm* right = ImgForms[1];
    // Taller than the least height the docked bars give a window, wherever
    // they dock.
    left->SetBounds(100, 300, 400, 400);
    right->SetBounds(700, 320, 400, 400);
    // A loaded machine places the windows late: each step waits for its result.
    const auto placed = [](TImageForm* w, QRect r) {
      return Scenario::WaitUntil([=] { return w->WindowRect() == r; }, 3000);
    };
    placed(left, QRect(100, 300, 400, 400));
    placed(right, QRect(700, 320, 400, 400));
    Scenario::Pump(200);

    // The right one by its caption until its left edge is 2 pixels right of
    // the left one's last column (499): it snaps against it.
    const QPoint caption(150, 10);
    s.RealDrag(right, caption, caption + QPoint(501 - 700, -20));
    placed(right, QRect(500, 300, 400, 400));
    EXPECT_EQ(right->WindowRect(), QRect(500, 300, 400, 400));
    s.Shoot(QStringLiteral("touching"));

    // The next activity tick glues them.
    ASSERT_TRUE(Scenario::WaitUntil([&] { return !left->GlueList.empty(); }, 2000));
    EXPECT_EQ(left->GlueList, (std::vector<NDesc>{{geRight, 1}}));

    // The left one's right edge 50 pixels to the right: the right one follows.
    s.RealDrag(left, QPoint(398, 150), QPoint(448, 150));
    placed(left, QRect(100, 300, 450, 400));
    placed(right, QRect(550, 300, 350, 400));
    EXPECT_EQ(left->WindowRect(), QRect(100, 300, 450, 400));
    EXPECT_EQ(right->WindowRect(), QRect(550, 300, 350, 400));
    s.Shoot(QStringLiteral("resized"));

    // The active picture out as the start-up screen, and back.
    ASSERT_NE(CurImage, nullptr);
    s.BoxAnswer = platform::IDYES;
    ASSERT_TRUE(s.Trigger(QStringLiteral("Export2")));
    ASSERT_EQ(s.Boxes().size(), 1u);
    const std::string logo = s.SettingsDir().toStdString() + "/logo.sys";
    rasteron::GFXFileDesc desc;
    ASSERT_TRUE(rasteron::GFXFile::Test(logo, &desc));
    EXPECT_EQ(desc.width, 320);
    EXPECT_EQ(desc.height, 400);
    EXPECT_EQ(int(desc.bits), 8);

    MainForm->Desktop1->SubMenu()->aboutToShow();
    EXPECT_TRUE(MainForm->Import2->Enabled());
    ASSERT_TRUE(s.Trigger(QStringLiteral("Import2")));
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 3 && ImgForms[2]->isVisible(); }));
    TImageForm* screen = ImgForms[2];
    EXPECT_EQ(screen->Doc.Width(), 640);
    EXPECT_EQ(screen->Doc.Height(), 400);
    EXPECT_EQ(screen->Doc.FileName, logo);
    Scenario::Pump(300);
    s.Shoot(QStringLiteral("imported"));
    EXPECT_EQ(s.Boxes().size(), 1u);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

TEST(SnapScenario, TheTipOfTheDayOpensAfterStartUp) {
  Scenario scenario;
  scenario.ShowTipAtStart = true;
  scenario.Run({}, [&](Scenario& s) {
    QWidget* tip = s.WaitForWindow(QStringLiteral("TipForm"));
    ASSERT_NE(tip, nullptr);
    auto* form = static_cast<TTipForm*>(tip);
    EXPECT_FALSE(form->TipText->Caption().isEmpty());
    EXPECT_TRUE(form->HelpBtn->isEnabled());
    EXPECT_EQ(TODIndex, 1);
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("tip"));
    // Escape closes it as Close does (its loop ends once the script returns).
    s.Press(nullptr, Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), platform::mrOk);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_TRUE(scenario.Boxes().empty());
}

}  // namespace

}  // namespace snap_scenario_test
