#include <gtest/gtest.h>

#include "platform/window_place.h"

namespace window_place_test {

using platform::TAskedPlace;

TEST(AskedPlace, AWindowTakenOnElsewhereIsAskedBackTwiceAtMost) {
  TAskedPlace place;
  place.Asked({0, 69});
  // Not shown yet: nothing is asked.
  EXPECT_FALSE(place.Seen({0, 0}));
  place.Start();
  EXPECT_FALSE(place.Seen({0, 69})) << "where asked";
  EXPECT_EQ(place.Seen({0, 0}), QPoint(0, 69)) << "framed at the origin";
  EXPECT_EQ(place.Seen({0, 87}), QPoint(0, 69)) << "a caption lower";
  EXPECT_FALSE(place.Seen({0, 87})) << "a manager that insists is not fought";
  // Shown again: the manager takes it on anew.
  place.Start();
  EXPECT_EQ(place.Seen({0, 87}), QPoint(0, 69));
  // A new place asked meanwhile is the one asked back.
  place.Asked({40, 160});
  EXPECT_EQ(place.Seen({0, 0}), QPoint(40, 160));
  // Once taken on, the window's places are the user's.
  place.Start();
  place.Stop();
  EXPECT_FALSE(place.Seen({300, 300}));
}

}  // namespace window_place_test
