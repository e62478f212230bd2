#include <gtest/gtest.h>

#include "platform/filectrl.h"

namespace filectrl_test {

using namespace platform;

TEST(MinimizeName, LeadingFoldersGiveWayUntilThePathFits) {
  // One pixel per character makes the widths easy to follow.
  const auto width = [](const QString& s) { return int(s.size()); };
  struct Case {
    const char* path;
    int max;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/ann/pics/a.png", 20, "/home/ann/pics/a.png"},  // fits
      {"/home/ann/pics/a.png", 19, "/.../ann/pics/a.png"},
      {"/home/ann/pics/a.png", 15, "/.../pics/a.png"},
      {"/home/ann/pics/a.png", 10, "/.../a.png"},
      {"/home/ann/pics/a.png", 9, ".../a.png"},
      {"/home/ann/pics/a.png", 8, "a.png"},
      {"/home/ann/pics/a.png", 1, "a.png"},  // the name stays, too wide or not
      {"/a.png", 3, "a.png"},
      {"pics/a.png", 9, ".../a.png"},
      {"a.png", 1, "a.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(MinimizeName(c.path, width, c.max), c.shown) << c.path << " " << c.max;
}

}  // namespace filectrl_test
