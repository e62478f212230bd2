// The registry of flat-style control classes and the flat edit's frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "components/docking/flat_edit.h"
#include "components/docking/toolbar_button.h"
#include "platform/forms.h"
#include "platform/properties.h"

namespace flat_edit_test {

using namespace platform;
using namespace docking;

namespace {

// A class of its own derived from the flat edit.
class TNumberEdit : public TFlatEdit {
public:
  using TFlatEdit::TFlatEdit;
};

// The registry holds a class once, however many instances live: a TFlatEdit and a derived
// TNumberEdit leave its size at 1. The derived class counts as flat through its base. Freeing the
// first edit must keep the entry, because the second still needs it, and the pointer returns to
// null once both are gone. The opening assertion needs a registry that earlier tests left empty.
TEST(FlatControls, TheFirstFlatEditRegistersItsClassAndTheLastRemovesIt) {
  ASSERT_EQ(FlatControlClasses(), nullptr);
  EXPECT_FALSE(ControlIsFlatControl(nullptr));
  auto first = std::make_unique<TFlatEdit>(nullptr);
  auto second = std::make_unique<TNumberEdit>(nullptr);
  TEdit plain(nullptr);
  ASSERT_NE(FlatControlClasses(), nullptr);
  EXPECT_EQ(FlatControlClasses()->size(), 1u);
  EXPECT_TRUE(ControlIsFlatControl(first.get()));
  EXPECT_TRUE(ControlIsFlatControl(second.get()));
  EXPECT_FALSE(ControlIsFlatControl(&plain));
  first.reset();
  EXPECT_TRUE(ControlIsFlatControl(second.get()));
  second.reset();
  EXPECT_EQ(FlatControlClasses(), nullptr);
}

TEST(FlatControls, ARegisteredBaseClassCoversItsDerivedClasses) {
  TToolbarButtonEx button(nullptr);
  TEdit plain(nullptr);
  RegisterFlatControlClass(&TGraphicControl::staticMetaObject);
  EXPECT_TRUE(ControlIsFlatControl(&button));
  EXPECT_FALSE(ControlIsFlatControl(&plain));
  // The registration made by hand has to be taken back here, or the list would stay non-null for
  // tests that expect it empty.
  UnregisterFlatControlClass(&TGraphicControl::staticMetaObject);
  EXPECT_FALSE(ControlIsFlatControl(&button));
  EXPECT_EQ(FlatControlClasses(), nullptr);
}

TEST(FlatEdit, HeightFollowsTheFontOnceLoaded) {
  TFlatEdit edit(nullptr);
  EXPECT_EQ(edit.Height(), 19);
  edit.BeginLoad();
  edit.Font()->SetHeight(-20);
  EXPECT_EQ(edit.Height(), 19);  // not while loading
  edit.EndLoad();
  // The height is the font's line height plus 6. The font change made during loading is applied by
  // EndLoad, and a later change takes effect at once.
  EXPECT_EQ(edit.Height(), QFontMetrics(edit.Font()->ToQFont()).height() + 6);
  edit.Font()->SetHeight(-11);
  EXPECT_EQ(edit.Height(), QFontMetrics(edit.Font()->ToQFont()).height() + 6);
  EXPECT_EQ(GetPropertyByName(&edit, "Version").toString(), "Dockbar version 1.0");
}

TEST(FlatEdit, FlatAtRestSunkenUnderTheMouse) {
  TForm form(nullptr);
  form.SetBounds(20, 20, 200, 80);
  auto* edit = new TFlatEdit(&form, &form);
  edit->SetBounds(10, 10, 80, 21);
  form.Show();
  QApplication::processEvents();
  edit->clearFocus();  // the window gave it the focus
  // The control is rendered into an image of its own size, so pixel (79, 20) is the last one of
  // the 80 by 21 edit.
  auto frame = [&] {
    QImage image(edit->size(), QImage::Format_RGB32);
    edit->render(&image);
    return image;
  };
  const QRgb face = 0xFFC0C0C0, white = 0xFFFFFFFF, grey = 0xFF808080;
  QImage idle = frame();
  EXPECT_EQ(idle.pixel(0, 0), face);
  EXPECT_EQ(idle.pixel(79, 20), face);
  EXPECT_EQ(idle.pixel(1, 1), face);
  EXPECT_EQ(idle.pixel(2, 2), white);
  EXPECT_FALSE(edit->FrameHot());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(edit, &enter);
  EXPECT_TRUE(edit->FrameHot());
  QImage hot = frame();
  // Only the outer ring changes when hot: grey at the top left and white at the bottom right look
  // sunken, while the ring inside it keeps the face colour.
  EXPECT_EQ(hot.pixel(0, 0), grey);
  EXPECT_EQ(hot.pixel(79, 20), white);
  EXPECT_EQ(hot.pixel(1, 1), face);
  EXPECT_EQ(hot.pixel(2, 2), white);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(edit, &leave);
  EXPECT_FALSE(edit->FrameHot());
}

TEST(FlatEdit, DisabledItTakesTheButtonFace) {
  TFlatEdit edit(nullptr);
  EXPECT_EQ(edit.Color(), clWindow);
  edit.SetEnabled(false);
  EXPECT_EQ(edit.Color(), clBtnFace);
  edit.SetEnabled(true);
  EXPECT_EQ(edit.Color(), clWindow);
}

}  // namespace

}  // namespace flat_edit_test
