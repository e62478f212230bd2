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

}  // namespace

}  // namespace first_float_place_test
