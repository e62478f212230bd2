// Replays what the fuzzers of the program's own files found
// (tests/data/fuzz/<target>/), with their seeds, through each reader: no
// crash, no broken contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "own_files.h"
#include "tests/support/data.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// The findings of a target and the fixtures that seed it.
std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<std::string> folders = {"fuzz/" + target};
  if (target == "thumbcache") folders.push_back("browser");
  if (target == "brush") folders.push_back("frm");
  std::vector<fs::path> out;
  for (const std::string& folder : folders) {
    const fs::path dir = fs::path(test_support::DataDir()) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class OwnFileReplay : public testing::TestWithParam<std::string> {};

TEST_P(OwnFileReplay, EveryFindingKeepsTheReaderContract) {
  const fuzz::OwnFileReader reader = fuzz::OwnFileReaderOf(GetParam());
  ASSERT_NE(reader, nullptr);
  static const uint8_t none = 0;
  EXPECT_EQ(reader(&none, 0), "") << "the empty input";
  for (const fs::path& path : Inputs(GetParam())) {
    const std::vector<uint8_t> data = test_support::ReadBytes(path.string());
    EXPECT_EQ(reader(data.data(), data.size()), "") << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OwnFileReplay, testing::ValuesIn(fuzz::OwnFileTargets()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
