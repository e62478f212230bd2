// The file label's shortening, the event scroll box's user-only events and
// the status bar that takes child controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include "components/docking/event_scroll_box.h"
#include "components/docking/file_label.h"
#include "components/docking/friendly_status_bar.h"
#include "platform/forms.h"
#include "platform/properties.h"

namespace small_controls_test {

using namespace platform;
using namespace docking;

namespace {

// Measures with the label's own font, so the widths set below fit the wanted captions on any
// machine, whatever font it has.
int TextWidth(TFileLabel& label, const QString& s) {
  return QFontMetrics(label.Font()->ToQFont()).horizontalAdvance(s);
}

// From the right, the inner parts next to the file name go first; from the left, those next to the
// drive. The drive and the file name stay in both cases.
TEST(FileLabel, ShortensByDirection) {
  TFileLabel label(nullptr);
  const QString path = "C:\\Data\\Pictures\\Holiday\\Image.bmp";
  label.SetDirection(drFromRight);
  // The 2 extra pixels matter, as a shortened caption does not fit in exactly its own width.
  label.SetWidth(TextWidth(label, "C:\\Data\\...\\Image.bmp") + 2);
  label.SetFileName(path);
  EXPECT_EQ(label.Caption(), "C:\\Data\\...\\Image.bmp");
  label.SetDirection(drFromLeft);
  // A change of width or direction shortens anew from the full path and not from the shown
  // caption; otherwise the parts dropped before could not come back.
  label.SetWidth(TextWidth(label, "C:\\...\\Holiday\\Image.bmp") + 2);
  EXPECT_EQ(label.Caption(), "C:\\...\\Holiday\\Image.bmp");
  // The full path, unlike a shortened one, fits in exactly its own width.
  label.SetWidth(TextWidth(label, path));  // wide enough again
  EXPECT_EQ(label.Caption(), path);
}

TEST(FileLabel, TooNarrowKeepsTheFileName) {
  TFileLabel label(nullptr);
  // Exactly the width of the dotted form is not enough for it, so the bare file name is shown.
  label.SetWidth(TextWidth(label, "...\\Image.bmp"));
  label.SetFileName("C:\\Data\\Image.bmp");
  EXPECT_EQ(label.Caption(), "Image.bmp");
  // Room for the dots but not the drive.
  label.SetWidth(TextWidth(label, "...\\Image.bmp") + 2);
  EXPECT_EQ(label.Caption(), "...\\Image.bmp");
}

TEST(FileLabel, APathWithoutADriveHasNoHead) {
  TFileLabel label(nullptr);
  label.SetDirection(drFromRight);
  label.SetWidth(TextWidth(label, "\\\\server\\...\\file.txt") + 2);
  // Split at the backslash, this gives two empty parts, then server, share, folder and the file
  // name. Shortening from the right replaces folder and share, and the empty parts keep the
  // leading backslashes.
  label.SetFileName("\\\\server\\share\\folder\\file.txt");
  // The first parts are empty: no drive, so they are inner parts.
  EXPECT_EQ(label.Caption(), "\\\\server\\...\\file.txt");
}

// The separator may be longer than one character, and it is also used around the dots. In the
// first path the leading empty part is an inner part, which keeps the slash in front.
TEST(FileLabel, SplitsAtAnySeparatorText) {
  struct Case {
    const char* separator;
    const char* path;
    const char* fits;
  } cases[] = {{"/", "/home/ann/Pictures/2023/Image.bmp", "/home/.../Image.bmp"},
               {"::", "a::bb::ccc::dddd::file", "a::bb::...::file"}};
  for (const Case& c : cases) {
    TFileLabel label(nullptr);
    label.SetDirection(drFromRight);
    label.SetSeparator(c.separator);
    label.SetWidth(TextWidth(label, c.fits) + 2);
    label.SetFileName(c.path);
    EXPECT_EQ(label.Caption(), c.fits) << c.path;
  }
}

TEST(FileLabel, PublishesItsDefaults) {
  TFileLabel label(nullptr);
  // The other tests pass backslash paths without setting a separator and rely on this default.
  EXPECT_EQ(GetPropertyByName(&label, "Separator").toString(), "\\");
  EXPECT_EQ(GetPropertyByName(&label, "Direction").toInt(), int(drFromLeft));
  EXPECT_EQ(GetPropertyByName(&label, "AutoSize").toBool(), false);
  EXPECT_EQ(GetPropertyByName(&label, "WordWrap").toBool(), false);
}

TEST(EventScrollBox, FiresForTheUserAfterTheContentMoved) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 300);
  auto* box = new TEventScrollBox(&form, &form);
  box->SetBounds(0, 0, 200, 200);
  auto* inner = new TPanel(&form, box);
  // Larger than the box in both directions, so both scroll bars have room to move.
  inner->SetBounds(0, 0, 600, 600);
  form.Show();
  QApplication::processEvents();
  // topAtEvent starts at 1, a value that content scrolled downwards cannot have, so a handler that
  // did not run would show.
  int horz = 0, vert = 0, topAtEvent = 1;
  box->OnScrollHorz = [&](TComponent*) { ++horz; };
  box->OnScrollVert = [&](TComponent*) {
    ++vert;
    topAtEvent = inner->Top();
  };
  box->SetVertPosition(50);  // in code: nothing
  EXPECT_EQ(vert, 0);
  // triggerAction takes the path of a user's action on the bar, while setting the position in code
  // does not.
  box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(vert, 1);
  // The content has already moved when the handler runs, so a handler can use the new positions.
  EXPECT_EQ(topAtEvent, -box->VertPosition());
  box->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(horz, 1);
  // The first call moves to the top and counts as the second event. The repeat stays where it is
  // and fires nothing.
  box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);  // did not move
  QApplication::processEvents();
  // A move in code after the repeated action must not be taken for the user's, so the count stays
  // at 2.
  box->SetVertPosition(10);
  EXPECT_EQ(vert, 2);
}

TEST(FriendlyStatusBar, TakesChildControlsOverItsPanels) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 200);
  auto* bar = new TFriendlyStatusBar(&form, &form);
  EXPECT_TRUE(bar->ControlStyle().testFlag(csAcceptsControls));
  for (int w : {44, 72, 110, 50}) bar->Panels()->Add()->SetWidth(w);
  auto* button = new TButton(&form, bar);
  button->SetBounds(bar->PanelRect(3).left(), 2, 50, 15);
  EXPECT_EQ(button->Parent(), bar);
  // The first panel's 44 pixels and a gap of 2.
  EXPECT_EQ(bar->PanelRect(1).left(), 46);
  // The widths add up to 276, less than the 400-pixel form, so the last panel is stretched beyond
  // its own 50. QRect::right() is the last pixel inside, hence the - 1.
  EXPECT_EQ(bar->PanelRect(3).right(), bar->Width() - 1);  // the last reaches the edge
  EXPECT_EQ(bar->Align(), alBottom);
}

}  // namespace

}  // namespace small_controls_test
