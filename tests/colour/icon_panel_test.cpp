/*
 * Drives the pop-up panel of tool variants without the real tool bar: the panel reaches its
 * surroundings through IconPanelLink and the tool link, and the fixture replaces both. A click
 * must travel from the button's index to a variant number, then to the group button's glyph, the
 * current variant and the selected tool. Escape and loss of focus must close the panel and leave
 * those alone. IconPanelState, IconPanel and the link are globals, so each test starts from what
 * SetUp puts there.
 */
#include "tools/colour/icon_panel.h"

#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/bitmaps.h"
#include "platform/extctrls.h"
#include "tests/colour/colour_fixture.h"

namespace icon_panel_test {

using namespace platform;
using namespace tools;

namespace {

// One solid 16 x 16 picture per variant, so a glyph tells its variant.
QImage VariantPicture(int variant) {
  QImage image(16, 16, QImage::Format_RGB32);
  // Ten steps of red per variant keep the pictures apart; ButtonGlyph divides by ten again. The
  // highest, 19, gives 190, which still fits a byte.
  image.fill(qRgb(variant * 10, 0, 0));
  return image;
}

class IconPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved = IconPanelLink();
    groupButton = std::make_unique<docking::TToolbarButtonEx>(nullptr);
    // The tag is the group number that the link functions receive.
    groupButton->SetTag(3);
    for (int i = 0; i < 20; ++i) {
      glyphs[i].SetImage(VariantPicture(i));
      // The recorder only stores and compares tools, so the address of a bitmap serves as a
      // distinct mark. It must not be dereferenced as a P_icon.
      tools[i] = reinterpret_cast<pixmora::P_icon*>(&glyphs[i]);
    }
    groupButton->SetGlyph(&glyphs[10]);
    // Group 3 starts at variant 10, so button 2 of the panel stands for variant 12.
    IconPanelLink().FirstVariant = [](int group) { return group == 3 ? 10 : 0; };
    IconPanelLink().SetCurrentVariant = [this](int group, int variant) {
      currentGroup = group;
      current = variant;
    };
    IconPanelLink().VariantGlyph = [this](int variant) { return &glyphs[variant]; };
    IconPanelLink().VariantTool = [this](int variant) { return tools[variant]; };
    panel = new TIconPanel(Application());
    panel->SetGroupButton(groupButton.get());
    IconPanelState[1] = 1;  // as the opener sets it
  }
  void TearDown() override {
    // A panel that has freed itself leaves the pointer null, and deleting null does nothing. The
    // members it uses are still alive here, as they go only after TearDown.
    delete panel.data();
    IconPanelLink() = saved;
  }
  // Lets the closed panel free itself.
  void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // The variant whose picture the group button shows.
  int ButtonGlyph() const { return qRed(groupButton->Glyph()->Image().pixel(0, 0)) / 10; }

  TIconPanelLink saved;
  colour_test::RecordingTools recorder;
  std::unique_ptr<docking::TToolbarButtonEx> groupButton;
  TBitmap glyphs[20];
  pixmora::P_icon* tools[20];
  // Turns null when the panel is destroyed, which is how the tests see that it has gone.
  QPointer<TIconPanel> panel;
  // -1 means that SetCurrentVariant was not called.
  int currentGroup = -1, current = -1;
};

TEST_F(IconPanelTest, HasThirtyTwoNumberedButtonsAndSetsItsState) {
  // Cleared first, so that the 1 below must come from the constructor.
  IconPanelState[0] = 0;
  auto* other = new TIconPanel(Application());
  EXPECT_EQ(IconPanelState[0], 1);
  EXPECT_EQ(IconPanel, other);
  for (int i = 0; i < IconPanelButtonCount; ++i) {
    EXPECT_EQ(other->IconPanelButtons[i]->Tag(), i);
    EXPECT_EQ(other->IconPanelButtons[i]->Width(), 32);
    EXPECT_EQ(other->IconPanelButtons[i]->Height(), 32);
  }
  EXPECT_EQ(other->IconBevel->Style(), bsRaised);
  EXPECT_TRUE(other->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(other->windowType(), Qt::Tool);  // not a pop-up, which any outside click would close
  delete other;
  EXPECT_EQ(IconPanel, nullptr);
}

TEST_F(IconPanelTest, ChoosingTheThirdVariantSetsGlyphCurrentVariantAndTool) {
  panel->Show();
  panel->IconPanelButtons[2]->Click();
  EXPECT_EQ(ButtonGlyph(), 12);
  EXPECT_EQ(currentGroup, 3);
  EXPECT_EQ(current, 12);
  ASSERT_EQ(recorder.calls, std::vector<std::string>{"SelectTool"});
  EXPECT_EQ(recorder.selected, tools[12]);
  EXPECT_TRUE(recorder.selectedHideFirst);
  EXPECT_EQ(recorder.selectedVariant, 12);
  EXPECT_EQ(IconPanelState[1], 0);
  // With no event loop running, a deferred deletion has to be delivered by hand before the pointer
  // can turn null.
  Settle();
  EXPECT_TRUE(panel.isNull());
}

TEST_F(IconPanelTest, EscapeClosesAndKeepsToolAndGlyph) {
  panel->Show();
  char16_t other = u'a';
  panel->CloseForm2(panel, other);
  EXPECT_TRUE(panel->isVisible());
  char16_t escape = 27;
  panel->OnKeyPress(panel, escape);
  EXPECT_EQ(IconPanelState[1], 0);
  Settle();
  EXPECT_TRUE(panel.isNull());
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(current, -1);
  EXPECT_EQ(ButtonGlyph(), 10);
}

TEST_F(IconPanelTest, DeactivationClosesUnlessTheFirstStateByteIsClear) {
  panel->Show();
  IconPanelState[0] = 0;
  panel->OnDeactivate(panel);
  // Settling before the check matters: a deletion wrongly asked for would otherwise still be
  // pending and the panel would look alive.
  Settle();
  ASSERT_FALSE(panel.isNull());
  EXPECT_EQ(IconPanelState[1], 1);
  IconPanelState[0] = 1;
  panel->OnDeactivate(panel);
  Settle();
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(IconPanelState[1], 0);
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace

}  // namespace icon_panel_test
