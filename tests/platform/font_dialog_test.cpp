// The font dialog: the font offered and the one taken back, a negative
// Height standing for the pixel size; Execute goes through the runner.
#include <gtest/gtest.h>

#include <QFont>

#include "platform/font_dialog.h"

namespace font_dialog_test {

using namespace platform;

namespace {

TEST(FontDialog, OffersAndTakesBackPixelSizesAsNegativeHeights) {
  TFont font;
  font.SetName("Liberation Serif");
  font.SetHeight(-30);
  font.SetStyle(fsItalic);
  const QFont offered = TFontDialog::ToDialogFont(font);
  EXPECT_EQ(offered.pixelSize(), 30);
  EXPECT_TRUE(offered.italic());

  QFont chosen("Liberation Sans");
  chosen.setPixelSize(18);
  chosen.setBold(true);
  chosen.setUnderline(true);
  font.SetColor(clRed);
  TFontDialog::FromDialogFont(chosen, font);
  EXPECT_EQ(font.Name(), "Liberation Sans");
  EXPECT_EQ(font.Height(), -18);
  EXPECT_EQ(font.Style(), TFontStyles(fsBold | fsUnderline));
  EXPECT_EQ(font.Color(), clRed);
}

TEST(FontDialog, ExecuteRunsTheRunnerOnTheDialogsFont) {
  TFontDialog dialog(nullptr);
  TFont start;
  start.SetHeight(-14);
  dialog.SetFont(&start);
  const TDialogRunner old = SetDialogRunner([](TCommonDialog* d) {
    auto* fd = qobject_cast<TFontDialog*>(d);
    EXPECT_EQ(fd->Font()->Height(), -14);
    fd->Font()->SetHeight(-40);
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  SetDialogRunner(old);
  EXPECT_EQ(dialog.Font()->Height(), -40);
  EXPECT_EQ(start.Height(), -14);
}

}  // namespace

}  // namespace font_dialog_test
