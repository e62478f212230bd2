// A bar's first floating place: beside the window it was docked in, inside
// the work area, clear of the main window.
#include <gtest/gtest.h>

#include "components/docking/first_float_place.h"

namespace first_float_place_test {

using namespace docking;

namespace {

TEST(FirstFloatingPlace, BesideTheDockingWindowInsideTheAreaAndClearOfTheOwner) {
  const QRect area(0, 0, 1024, 740);  // a panel below
  const QRect main(0, 0, 505, 69);    // the main window along the top
  const QSize bar(60, 200);
  struct Case {
    const char* name;
    QRect beside, owner;
    QPoint at;
  } cases[] = {
      {"right of the image window, below the main window", {0, 68, 337, 318}, main, {337, 69}},
      {"left of it where the right has no room", {700, 100, 300, 300}, main, {640, 100}},
      {"at the area's right edge where neither side has room", {0, 100, 1000, 300}, {}, {964, 100}},
      {"level with a low window, kept inside the area", {100, 650, 300, 80}, main, {400, 540}},
      {"below the main window it would cover", {0, 10, 400, 300}, main, {400, 69}},
      {"beside the main window itself, then below it", main, main, {505, 0}},
      {"below a main window across the screen", {0, 0, 1024, 69}, QRect(0, 0, 1024, 69), {964, 69}},
      {"an area off the origin", {1100, 50, 200, 200}, {}, {1300, 50}},
  };
  const QRect wide(1024, 0, 1280, 1024);
  for (const Case& c : cases) {
    const QRect within = c.beside.left() >= 1024 ? wide : area;
    const QPoint p = FirstFloatingPlace(bar, c.beside, within, c.owner);
    EXPECT_EQ(p, c.at) << c.name;
    EXPECT_TRUE(within.contains(QRect(p, bar))) << c.name;
    EXPECT_FALSE(QRect(p, bar).intersects(c.owner)) << c.name;
  }
}

// Both bars float at once (their image window was minimised, or the program
// starts with them floating): the Tools bar takes its first place, the
// Palette bar then its own clear of it, each clear of the main window and of
// the captions of the image windows shown, inside the work area.
TEST(ClearFloatingPlace, BarsFloatSideBySideClearOfTheMainWindowAndTheCaptions) {
  const QSize tools(60, 283), palette(72, 226);
  constexpr int Caption = 23;
  struct Case {
    const char* name;
    QRect area;
    bool mainMaximised;
    QSize tools, palette;
  } cases[] = {
      {"1024 x 768, a panel below", {0, 0, 1024, 740}, false, tools, palette},
      {"1024 x 768, the main window maximised", {0, 0, 1024, 740}, true, tools, palette},
      {"800 x 600", {0, 0, 800, 600}, false, tools, palette},
      {"800 x 600, the main window maximised", {0, 0, 800, 600}, true, tools, palette},
      {"1920 x 1080, a panel above", {0, 30, 1920, 1050}, false, tools, palette},
      {"1920 x 1080, maximised, large bars", {0, 30, 1920, 1050}, true, {180, 500}, {200, 420}},
      {"640 x 480, large bars", {0, 0, 640, 480}, false, {120, 300}, {150, 200}},
  };
  for (const Case& c : cases) {
    const QRect main(c.area.left() - (c.mainMaximised ? 4 : 0), c.area.top(),
                     c.mainMaximised ? c.area.width() + 8 : 505, 69);
    // An image window below the main window, and a second one cascaded from it.
    const QRect image(c.area.left(), main.bottom(), 400, 300), second(image.translated(24, 24));
    const QRect captions[] = {QRect(image.topLeft(), QSize(image.width(), Caption)),
                              QRect(second.topLeft(), QSize(second.width(), Caption))};
    std::vector<QRect> clear = {main, captions[0], captions[1]};
    const QPoint t = ClearFloatingPlace(c.tools, FirstFloatingPlace(c.tools, second, c.area, main), c.area, clear);
    clear.emplace_back(t, c.tools);
    const QPoint p = ClearFloatingPlace(c.palette, FirstFloatingPlace(c.palette, second, c.area, main), c.area, clear);
    const QRect bars[] = {QRect(t, c.tools), QRect(p, c.palette)};
    for (const QRect& bar : bars) {
      EXPECT_TRUE(c.area.contains(bar)) << c.name;
      EXPECT_FALSE(bar.intersects(main)) << c.name;
      for (const QRect& caption : captions) EXPECT_FALSE(bar.intersects(caption)) << c.name;
    }
    EXPECT_FALSE(bars[0].intersects(bars[1])) << c.name;
  }
}

TEST(ClearFloatingPlace, TheNearestClearPlaceOrTheWantedOneInsideTheArea) {
  const QRect area(0, 0, 1024, 740);
  const QSize bar(60, 200);
  struct Case {
    const char* name;
    QPoint wanted;
    std::vector<QRect> clear;
    QPoint at;
  } cases[] = {
      {"clear already", {400, 100}, {{0, 0, 400, 69}}, {400, 100}},
      {"beside the other bar that took the place", {400, 69}, {{400, 69, 60, 200}}, {460, 69}},
      {"below a caption it would cover", {400, 69}, {{300, 60, 400, 23}}, {400, 83}},
      {"off the area, pulled inside", {1000, 700}, {}, {964, 540}},
      {"nowhere clear: the wanted place", {100, 100}, {area}, {100, 100}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClearFloatingPlace(bar, c.wanted, area, c.clear), c.at) << c.name;
}

// Both bars stored floating at (512, 0), right of a normal main window, float
// again on a 1600 x 1000 screen with a taskbar below: the Tools bar first,
// then the Palette bar clear of it too.
TEST(ClearFloatingPlace, AStoredPlaceAgainstTheWindowsAsTheyAreNow) {
  const QRect area(0, 0, 1600, 975);
  const QSize tools(72, 281), palette(72, 207);
  const QPoint stored(512, 0);
  const QRect normal(0, 0, 505, 69), maximised(-4, -3, 1610, 69);
  const QRect caption(400, 65, 600, 23);  // an image window's, below the main window
  struct Case {
    const char* name;
    std::vector<QRect> clear;
    QPoint tools, palette;
  } cases[] = {
      {"a normal main window: the stored place", {normal}, {512, 0}, {584, 0}},
      {"the main window maximised since: below it", {maximised}, {512, 66}, {584, 66}},
      {"and an image window's caption there: below that", {maximised, caption}, {512, 88}, {584, 88}},
  };
  for (const Case& c : cases) {
    std::vector<QRect> clear = c.clear;
    const QPoint t = ClearFloatingPlace(tools, stored, area, clear);
    EXPECT_EQ(t, c.tools) << c.name;
    clear.emplace_back(t, tools);
    EXPECT_EQ(ClearFloatingPlace(palette, stored, area, clear), c.palette) << c.name;
  }
}

}  // namespace

}  // namespace first_float_place_test
