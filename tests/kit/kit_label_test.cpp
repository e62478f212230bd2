// The shadow label: sizes with its shadow and margins, the disabled look,
// the right edge kept, mouse tracking and the accelerator.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>

#include "components/kit/kit_label.h"
#include "platform/forms.h"
#include "platform/properties.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/support/published_defaults.h"

namespace kit_label_test {

using namespace platform;
using namespace kit;

namespace {

// Measures the text in the label's own font but without the label's sizing code, so the expected
// widths do not depend on what is being tested.
int PlainWidth(const TKitLabel& label, const QString& text) {
  return QFontMetrics(label.Font()->ToQFont()).horizontalAdvance(text);
}

// RGB32 has no transparency, so each pixel reads as fully opaque and can be compared directly with
// the value of an opaque QColor.
QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The match is exact. Blended pixels at smoothed glyph edges do not count, so the colour must
// appear pure at least once.
bool HasColor(const QImage& image, TColor color) {
  const QRgb c = ColorToQColor(color).rgb();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == c) return true;
  return false;
}

TEST(KitLabel, AutoSizesToTextShadowAndMargins) {
  TKitLabel label(nullptr);
  label.SetShadowSize(0);
  label.SetCaption("Sample");
  const int w = PlainWidth(label, "Sample"), h = QFontMetrics(label.Font()->ToQFont()).height();
  // Without a shadow the label is 2 pixels larger than the text each way. A shadow of 2 adds 2
  // more, which makes the 4 further down.
  EXPECT_EQ(label.Width(), w + 2);
  EXPECT_EQ(label.Height(), h + 2);
  label.SetShadowPos(spRightBottom);
  label.SetShadowSize(2);
  EXPECT_EQ(label.Width(), w + 4);
  EXPECT_EQ(label.Height(), h + 4);
  // A negative margin is stored as 0 and must not shrink the label.
  label.SetLeftMargin(-5);
  EXPECT_EQ(label.LeftMargin(), 0);
  label.SetLeftMargin(3);
  label.SetRightMargin(4);
  // The 4 is the border and shadow from before, the 7 is the two margins, 3 + 4.
  EXPECT_EQ(label.Width(), w + 4 + 7);
  label.SetCaption("");
  EXPECT_EQ(label.Height(), h + 4);  // one line still
}

TEST(KitLabel, RightAlignedKeepsItsRightEdge) {
  TKitLabel label(nullptr);
  label.SetAlignment(taRightJustify);
  label.SetLeft(200);
  label.SetCaption("ab");
  // Taken after the first caption has sized the label, so it is the edge that the longer caption
  // must keep by moving Left.
  const int right = label.Left() + label.Width();
  label.SetCaption("a much longer caption");
  EXPECT_EQ(label.Left() + label.Width(), right);
  EXPECT_LT(label.Left(), 200);
}

TEST(KitLabel, ShadowSizeZeroDrawsOnceAndDisabledEmbosses) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* label = new TKitLabel(&form, &form);
  label->SetColor(clBtnFace);
  // Red is used nowhere else in this form, so a single red pixel would prove that the shadow shows
  // beside the black text.
  label->SetShadowColor(clRed);
  label->SetShadowSize(0);
  label->Font()->SetColor(clBlack);
  label->SetCaption("Wide");
  EXPECT_FALSE(HasColor(Grab(label), clRed));  // the shadow lies under the text
  label->SetEnabled(false);
  const QImage disabled = Grab(label);
  EXPECT_TRUE(HasColor(disabled, clGrayText));
  EXPECT_TRUE(HasColor(disabled, clBtnHighlight));
  // The font's own colour must vanish: a disabled caption is drawn in the two system colours in
  // place of it.
  EXPECT_FALSE(HasColor(disabled, clBlack));
  // The white lies one pixel right of and below the grey.
  const QRgb grey = ColorToQColor(clGrayText).rgb(), white = ColorToQColor(clBtnHighlight).rgb();
  bool lowerRight = false;
  // The loops end one short of the last row and column so that the pixel at x + 1, y + 1 stays
  // inside the image. One such pair is enough.
  for (int y = 0; y + 1 < disabled.height(); ++y)
    for (int x = 0; x + 1 < disabled.width(); ++x)
      if (disabled.pixel(x, y) == grey && disabled.pixel(x + 1, y + 1) == white) lowerRight = true;
  EXPECT_TRUE(lowerRight);
}

TEST(KitLabel, TransparentLeavesTheParentUnderTheText) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  form.SetColor(clYellow);
  auto* label = new TKitLabel(&form, &form);
  label->SetColor(clBlue);
  label->SetCaption("Text");
  form.Show();
  // Grabs the parent over the label's rectangle, not the label itself, because only the parent's
  // picture can show yellow coming through from behind.
  auto under = [&] {
    return label->parentWidget()->grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_TRUE(HasColor(under(), clBlue));
  label->SetTransparent(true);
  // The style flag has to go along with the blue fill, since it declares that the control covers
  // its whole area.
  EXPECT_FALSE(label->ControlStyle().testFlag(csOpaque));
  EXPECT_FALSE(HasColor(under(), clBlue));
  EXPECT_TRUE(HasColor(under(), clYellow));
}

TEST(KitLabel, AltAcceleratorFocusesTheFocusControl) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  auto* first = new TEdit(&form, &form);
  first->SetBounds(100, 10, 80, 21);
  auto* second = new TEdit(&form, &form);
  second->SetBounds(100, 40, 80, 21);
  auto* label = new TKitLabel(&form, &form);
  label->SetCaption("Size &X");
  label->SetFocusControl(second);
  form.Show();
  form.activateWindow();
  // Keyboard focus takes effect only in an active window, so the test stops here if the window
  // never becomes active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  first->SetFocus();
  // The key goes to the first edit, not to the label, so the accelerator has to be found through
  // the window. The edit must stay empty, or the key was also taken as typing.
  QTest::keyClick(first, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(first->text(), "");
  // Deleting a child also removes it from its parent, so the form does not free it a second time.
  delete second;  // the label lets go of a freed focus control
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(KitLabel, ReportsEnterOnlyInTheForegroundAndLeaveAfterADrag) {
  // Replaces the check for being in the foreground and keeps the old one, which must be put back
  // before the test ends because it is shared by the whole program.
  const TForegroundSource old = SetForegroundSource([] { return false; });
  TKitLabel label(nullptr);
  int enters = 0, leaves = 0;
  label.OnMouseEnter = [&](TComponent*) { ++enters; };
  label.OnMouseLeave = [&](TComponent*) { ++leaves; };
  // Sent by address with sendEvent, which does not take ownership, so these events can live on the
  // stack and be sent more than once.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&label, &enter);
  EXPECT_EQ(enters, 0);
  SetForegroundSource([] { return true; });
  QApplication::sendEvent(&label, &enter);
  EXPECT_TRUE(label.MouseInside());
  EXPECT_EQ(enters, 1);
  QTest::mousePress(&label, Qt::LeftButton);
  QApplication::sendEvent(&label, &leave);
  EXPECT_EQ(leaves, 0);  // held: reported at the release
  QApplication::sendEvent(&label, &leave);
  SetForegroundSource(old);
  label.SetEnabled(false);
  // Disabling ends the tracking. The second leave event and the disabling together must add up to
  // one report, not two.
  EXPECT_FALSE(label.MouseInside());
  EXPECT_EQ(leaves, 1);
}

TEST(KitLabel, PublishesItsDefaults) {
  TKitLabel label(nullptr);
  // The names are looked up as text, so renaming a property means changing it here by hand; the
  // compiler will not notice.
  const test_support::TPublishedDefault defaults[] = {{"Align", int(alNone)},
                                                      {"Alignment", int(taLeftJustify)},
                                                      {"AutoSize", true},
                                                      {"Layout", int(tlTop)},
                                                      {"ParentColor", true},
                                                      {"ParentFont", true},
                                                      {"ShadowColor", int(clBtnHighlight)},
                                                      {"ShadowSize", 1},
                                                      {"ShadowPos", int(spLeftTop)},
                                                      {"ShowAccelChar", true},
                                                      {"ShowFocus", false},
                                                      {"Transparent", false},
                                                      {"WordWrap", false}};
  test_support::ExpectPublishedDefaults(&label, defaults);
  TKitLabel fresh(nullptr);
  // Switched off before any caption is set, so the label still has its starting size and not one
  // fitted to text.
  fresh.SetAutoSize(false);
  EXPECT_EQ(fresh.Width(), 65);
  EXPECT_EQ(fresh.Height(), 17);
}

}  // namespace

}  // namespace kit_label_test
