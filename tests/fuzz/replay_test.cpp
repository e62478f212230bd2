// Replays every file of the test data, the inputs the fuzzers found among
// them (tests/data/fuzz), through each format of the list and through the
// front end: no crash, no exception but the library's, no broken contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "fuzz_one.h"
#include "imaging/gfxfile.h"
#include "tests/support/data.h"
#include "tests/support/files.h"

namespace {

std::vector<std::string> Selections() {
  std::vector<std::string> out;
  std::stringstream list(PIXMORA_FUZZ_FORMATS);
  for (std::string name; std::getline(list, name, ',');) out.push_back(name);
  out.push_back("all");
  return out;
}

std::vector<std::filesystem::path> DataFiles() {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(test_support::DataDir()))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, EveryDataFileKeepsTheReaderContract) {
  bool all = false;
  rasteron::GFXFile* format = fuzz::SelectFormat(GetParam(), &all);
  ASSERT_TRUE(format || all) << "the list has no format " << GetParam();
  const auto files = DataFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    const std::vector<uint8_t> data = test_support::ReadBytes(path.string());
    // Both targets: a fresh buffer (even sizes) and a clipped one (odd sizes).
    for (size_t size : {data.size(), data.size() - (data.empty() ? 0 : 1)}) {
      std::string fault;
      try {
        fault = fuzz::RunOne(format, data.data(), size);
      } catch (const std::exception& e) {
        fault = std::string("exception ") + e.what();
      }
      EXPECT_EQ(fault, "") << path << " (" << size << " bytes)";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Replay, testing::ValuesIn(Selections()),
                         [](const auto& param_info) { return param_info.param; });

TEST(FuzzSelection, ByIndexByNameAndUnknown) {
  bool all = true;
  rasteron::GFXFile* first = rasteron::GFXFile::Formats();
  EXPECT_EQ(fuzz::SelectFormat("0", &all), first);
  EXPECT_FALSE(all);
  EXPECT_EQ(fuzz::SelectFormat(fuzz::FormatName(first->next), &all), first->next);
  EXPECT_EQ(fuzz::SelectFormat("BMP", &all), rasteron::GFXFile::GetDefaultFormat("x.bmp"));
  EXPECT_EQ(fuzz::SelectFormat("All", &all), nullptr);
  EXPECT_TRUE(all);
  EXPECT_EQ(fuzz::SelectFormat("nosuch", &all), nullptr);
  EXPECT_FALSE(all);
  EXPECT_EQ(fuzz::SelectFormat("99", &all), nullptr);
}

// Every format object of the list has a fuzz target.
TEST(FuzzSelection, EveryFormatOfTheListHasATarget) {
  const auto names = Selections();
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next)
    EXPECT_NE(std::find(names.begin(), names.end(), fuzz::FormatName(f)), names.end()) << f->description;
}

}  // namespace
