// A new blank image: the main window's new-image size in the background
// colour, maximised with the bars when the active window was, refused with
// one message at the window limit.
#include <gtest/gtest.h>

#include "app/forms/new_blank.h"
#include "components/docking/docktlbr.h"
#include "imaging/base/exception.h"
#include "platform/colors.h"
#include "tests/app/shell_fixture.h"

namespace new_blank_test {

using namespace pixmora;

namespace {

using NewBlankTest = shell_test::ShellTest;

// The start-up blank has Untouched set to 1. One made by this call has it at 0 and asks for a file
// name on saving through NeedsSaveAs.
TEST_F(NewBlankTest, TheNewImageSizeInTheBackgroundColourUntitled) {
  // TColor keeps red in its low byte, the pixels keep blue there: 0x00336699 is red 0x99, green
  // 0x66, blue 0x33, so the document holds 0x00996633.
  main->SetBackColor(platform::TColor(0x00336699));
  main->NewImageWidth = 1000;
  main->NewImageHeight = 50;
  NewBlankImage();
  ASSERT_EQ(ImgFormCount, 1);
  TImageForm* w = ImgForms[0];
  EXPECT_EQ(ImageForm, w);
  EXPECT_EQ(CurImage, &w->Doc);
  EXPECT_EQ(QSize(w->Doc.Width(), w->Doc.Height()), QSize(1000, 50));
  // Both extreme corners and a point inside; (999, 49) is the last pixel of 1000 by 50.
  for (QPoint p : {QPoint(0, 0), QPoint(999, 49), QPoint(500, 25)})
    EXPECT_EQ(*w->Doc.PixelAt(p.x(), p.y()), 0x00996633u) << p.x();
  EXPECT_EQ(w->Doc.Untouched, 0);
  EXPECT_EQ(w->Doc.NeedsSaveAs, 1);
  EXPECT_TRUE(w->Caption().startsWith("Untitled 1 ["));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(NewBlankTest, AMaximisedActiveWindowGivesAMaximisedNewOneWithTheBars) {
  main->Toolbar->SetVisible(true);
  main->Palettebar->SetVisible(true);
  TImageForm* first = Open();
  // Must come before the call, which takes the new window's state from the active one.
  first->ShowWindow(platform::SW_MAXIMIZE);
  ASSERT_TRUE(first->IsZoomed());
  NewBlankImage();
  TImageForm* second = ImgForms[1];
  EXPECT_TRUE(second->IsZoomed());
  EXPECT_EQ(main->Toolbar->DockedTo()->Owner(), second);
  EXPECT_EQ(main->Palettebar->DockedTo()->Owner(), second);
}

TEST_F(NewBlankTest, The33rdWindowIsRefusedWithOneMessage) {
  main->NewImageWidth = 8;
  main->NewImageHeight = 8;
  // Fills every place, silently; the next call is the first one past the limit.
  for (int i = 0; i < MaxImageForms; ++i) NewBlankImage();
  EXPECT_TRUE(boxes.shown.empty());
  // The refusal both shows its message and throws, and the count stays as it was.
  EXPECT_THROW(NewBlankImage(), rasteron::EOutOfMemory);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(ImgFormCount, MaxImageForms);
}

}  // namespace

}  // namespace new_blank_test
