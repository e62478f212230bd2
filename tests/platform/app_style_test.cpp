// The program's style and what the application sets before Qt starts: the
// overflow buttons' icons made on their first use, the same pixels as the
// Windows style's; menu bars kept in their windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>

#include <memory>

#include "platform/app_style.h"

namespace app_style_test {

using platform::TAppStyle;

TEST(AppStyle, OverflowIconsDrawAsTheWindowsStylesOwn) {
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_TRUE(windows);
  TAppStyle style;
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    SCOPED_TRACE(int(which));
    const QIcon expected = windows->standardIcon(which);
    const QIcon icon = style.standardIcon(which);
    const QIcon copy = icon;  // the copies share what the first use makes
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(copy.availableSizes(), expected.availableSizes());
    for (const int side : {16, 32})
      for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(icon.pixmap(side, mode).toImage(), expected.pixmap(side, mode).toImage());
      }
  }
  // Every other icon is the base style's, as it was.
  EXPECT_EQ(style.standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32).toImage(),
            windows->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32).toImage());
}

// An icon drawn first after its style went draws nothing rather than fail.
TEST(AppStyle, AnIconOutlivingItsStyleIsEmpty) {
  QIcon icon;
  {
    TAppStyle style;
    icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  }
  EXPECT_TRUE(icon.pixmap(16).isNull());
}

TEST(AppStyle, TheApplicationsMenuBarsStayInTheirWindows) {
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar));
  QMenuBar bar;
  EXPECT_FALSE(bar.isNativeMenuBar());
  EXPECT_NE(dynamic_cast<TAppStyle*>(QApplication::style()), nullptr);
}

}  // namespace app_style_test
