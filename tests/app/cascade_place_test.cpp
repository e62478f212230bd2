// Window > Cascade's places: where the cascade starts, its steps, and every
// frame inside the work area.
#include <gtest/gtest.h>

#include <vector>

#include "app/forms/cascade_place.h"

namespace cascade_place_test {

using namespace pixmora;

TEST(CascadePlace, TheCascadeStartsBelowTheMainWindowInsideTheWorkArea) {
  const QRect area(0, 0, 1600, 974);
  // Maximised by its button: the side borders and the top one outside the
  // work area.
  EXPECT_EQ(CascadeStart(QRect(-4, -3, 1610, 70), area), QPoint(0, 66));
  // Pulled up by a row onto the first image window's top (a caption click
  // snaps it there), where the window manager lets it be: the cascade starts
  // on the row the screen shows as its bottom.
  EXPECT_EQ(CascadeStart(QRect(0, -1, 506, 70), area), QPoint(0, 68));
  // Lower down on the screen.
  EXPECT_EQ(CascadeStart(QRect(40, 160, 600, 70), area), QPoint(40, 229));
  // A work area right of a panel and below another.
  EXPECT_EQ(CascadeStart(QRect(-4, 20, 1610, 70), QRect(48, 24, 1552, 950)), QPoint(48, 89));
}

TEST(CascadePlace, EveryFrameLiesInsideTheWorkArea) {
  // A screen of 1600 x 1000 with a taskbar of 26 rows; the cascade starts
  // below a main window along the top, a step of 24.
  const QRect area(0, 0, 1600, 974);
  const QSize least(208, 150);
  struct Step {
    const char* what;
    QSize size;
    QRect place;
  };
  const auto run = [&](QPoint start, const std::vector<Step>& steps) {
    TCascade cascade(start, 24, area);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      const QRect r = cascade.Place(s.size, least);
      EXPECT_EQ(r, s.place);
      EXPECT_TRUE(area.contains(r));
    }
  };
  run({0, 66}, {
                   {"the first at the start", {400, 300}, {0, 66, 400, 300}},
                   {"a step on", {500, 200}, {24, 90, 500, 200}},
                   {"one reaching to the bottom: ends on its last row", {400, 900}, {48, 114, 400, 860}},
                   {"wider than the room at the right: ends at its edge", {1600, 300}, {72, 138, 1528, 300}},
               });
  // Low on the screen: a window whose least height no longer fits starts
  // the cascade over; the steps go on from there.
  run({0, 700}, {
                    {"at a low start", {400, 200}, {0, 700, 400, 200}},
                    {"made lower to end at the work area's bottom", {400, 300}, {24, 724, 400, 250}},
                    {"lower still", {400, 300}, {48, 748, 400, 226}},
                    {"and again", {400, 300}, {72, 772, 400, 202}},
                    {"and again", {400, 300}, {96, 796, 400, 178}},
                    {"and again", {400, 300}, {120, 820, 400, 154}},
                    {"its least height does not fit: back to the start", {400, 300}, {0, 700, 400, 274}},
                    {"the steps go on from there", {400, 100}, {24, 724, 400, 100}},
                });
  // Taller than the room below the start even at its least height: moved up
  // into the work area.
  TCascade tall({0, 900}, 24, area);
  EXPECT_EQ(tall.Place({400, 300}, least), QRect(0, 824, 400, 150));
}

TEST(CascadePlace, TheCascadeStartsOverAtTheWorkAreasRightAndBottom) {
  const QRect area(0, 0, 1024, 742);
  // Windows that may be made as low as 20 rows: the place after 694 (70 +
  // 26 steps of 24) would leave less than a step above the work area's
  // bottom, so the 28th window is at the start again.
  TCascade cascade({0, 70}, 24, area);
  std::vector<QRect> places;
  for (int i = 0; i < 30; ++i) places.push_back(cascade.Place({200, 100}, {200, 20}));
  EXPECT_EQ(places[26], QRect(624, 694, 200, 48));
  EXPECT_EQ(places[27], QRect(0, 70, 200, 100));
  EXPECT_EQ(places[28], QRect(24, 94, 200, 100));
  // Across a narrow work area: less than 96 pixels left at the right.
  TCascade narrow({0, 70}, 24, QRect(0, 0, 400, 2000));
  std::vector<int> lefts;
  for (int i = 0; i < 14; ++i) lefts.push_back(narrow.Place({100, 100}, {100, 100}).left());
  EXPECT_EQ(lefts, (std::vector<int>{0, 24, 48, 72, 96, 120, 144, 168, 192, 216, 240, 264, 288, 0}));
}

}  // namespace cascade_place_test
