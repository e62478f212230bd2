// Replays the inputs the filters' fuzz targets found (tests/data/fuzz/NAME)
// and their seeds (tests/fuzz/seeds/NAME) through their readers: no crash,
// no broken contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "filter_inputs.h"
#include "tests/support/data.h"
#include "tests/support/files.h"

namespace filter_inputs_replay_test {
namespace {

// A reader may lack either folder, as one without findings does; a folder that is not there adds
// nothing.
std::vector<std::filesystem::path> Inputs(const std::string& name) {
  std::vector<std::filesystem::path> out;
  for (const std::filesystem::path& dir : {std::filesystem::path(test_support::DataDir()) / "fuzz" / name,
                                           std::filesystem::path(PIXMORA_FUZZ_SEEDS) / name})
    if (std::filesystem::is_directory(dir))
      for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path());
  // Directory iteration has no set order; sorting makes each run replay the inputs alike.
  std::sort(out.begin(), out.end());
  return out;
}

class FilterInputReplay : public testing::TestWithParam<std::string> {};

TEST_P(FilterInputReplay, EveryFoundInputKeepsTheReaderContract) {
  const fuzz::TInputRun run = fuzz::FilterInputRun(GetParam());
  // Must stop the test, since the loop calls through this pointer.
  ASSERT_NE(run, nullptr);
  const auto files = Inputs(GetParam());
  // Without this, a wrong seeds path would leave the loop empty and the test would pass.
  EXPECT_FALSE(files.empty()) << "no seeds for " << GetParam();
  for (const auto& path : files) {
    const std::vector<uint8_t> data = test_support::ReadBytes(path.string());
    EXPECT_EQ(run(data.data(), data.size()), "") << path;
  }
}

// The parameters come from the table of runs itself, so a reader added there is replayed too. The
// lambda ends each test's name with the reader's, such as "/afs".
INSTANTIATE_TEST_SUITE_P(Readers, FilterInputReplay, testing::ValuesIn(fuzz::FilterInputNames()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace filter_inputs_replay_test
