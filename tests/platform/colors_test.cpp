/*
 * Pins the fixed colour table and system metrics, so that the look does not depend on the
 * desktop's own theme. System colours are resolved by ColorToRGB, converted to Qt colours by
 * ColorToQColor, and must match the application palette role by role.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/colors.h"

namespace colors_test {

using namespace platform;

TEST(Colors, SystemColoursResolveThroughTheClassicTable) {
  struct Case {
    TColor color;
    TColor rgb;  // 0x00BBGGRR
  } cases[] = {
      {clBtnFace, 0xC0C0C0},
      {clBtnHighlight, 0xFFFFFF},
      {clBtnShadow, 0x808080},
      {clActiveCaption, RGB(0, 0, 128)},
      {clGradientActiveCaption, RGB(16, 132, 208)},
      {clInactiveCaption, 0x808080},
      {clInfoBk, RGB(255, 255, 225)},
      {clWindow, 0xFFFFFF},
      {clWindowText, 0},
      // Plain colours and the special values stay as they are.
      {clRed, 0x0000FF},
      {RGB(1, 2, 3), 0x030201},
      {clNone, clNone},
      {clDefault, clDefault},
      // An index past the table is black.
      {clSystemColor | 200, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
  // The high bit marks a system colour and the low bits are its index in the table, here 15.
  EXPECT_EQ(clBtnFace, TColor(0x8000000F));
  EXPECT_EQ(ColorToQColor(clActiveCaption), QColor(0, 0, 128));
  // TColor keeps red in the lowest byte and QColor's packed form keeps blue there, so the
  // conversion must swap them.
  EXPECT_EQ(QColorToColor(QColor(16, 132, 208)), RGB(16, 132, 208));
}

TEST(Colors, TheApplicationPaletteMirrorsTheTable) {
  const QPalette p = QApplication::palette();
  EXPECT_EQ(p.color(QPalette::Window), ColorToQColor(clBtnFace));
  EXPECT_EQ(p.color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(p.color(QPalette::Light), ColorToQColor(clBtnHighlight));
  EXPECT_EQ(p.color(QPalette::Dark), ColorToQColor(clBtnShadow));
  EXPECT_EQ(p.color(QPalette::Highlight), ColorToQColor(clHighlight));
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), ColorToQColor(clGrayText));
}

TEST(Colors, MetricsAreTheClassicOnes) {
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CXSIZEFRAME));
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  // Monitors and screen size depend on the machine, so only lower bounds are tested.
  EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  // An unknown metric gives 0 and does not fail.
  EXPECT_EQ(GetSystemMetrics(9999), 0);
  EXPECT_FALSE(DesktopWorkArea().isEmpty());
}

}  // namespace colors_test
