// Custom filter files: a saved kernel is byte for byte the golden file and
// loads back; a short or missing file is refused and changes nothing; a
// save that fails leaves no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "filters/convolution/acf_file.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace acf_file_test {

using namespace filters;

namespace {

TACFContents Golden() {
  TACFContents c;
  for (int k = 0; k < 25; ++k) c.Cells[k] = (k % 2 ? 1 : -1) * (k + 1);
  c.Cells[12] = 999;
  c.Divisor = 9999;
  c.Bias = -9999;
  return c;
}

TEST(ACFFile, SavedKernelEqualsTheGoldenFileAndLoadsBack) {
  test_support::TempDir dir;
  const std::string path = dir / "kernel.acf";
  ASSERT_TRUE(SaveACF(path, Golden()));
  const std::string golden = test_support::DataPath("convolution/golden.acf");
  EXPECT_EQ(test_support::ReadFile(path), test_support::ReadFile(golden));
  TACFContents back;
  ASSERT_TRUE(LoadACF(path, back));
  EXPECT_EQ(back.Cells, Golden().Cells);
  EXPECT_EQ(back.Divisor, 9999);
  EXPECT_EQ(back.Bias, -9999);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"kernel.acf"});
}

TEST(ACFFile, ShortOrMissingFilesAreRefusedAndChangeNothing) {
  TACFContents c = Golden();
  EXPECT_FALSE(LoadACF(test_support::DataPath("convolution/short53.acf"), c));
  EXPECT_FALSE(LoadACF(test_support::DataPath("convolution/none.acf"), c));
  EXPECT_FALSE(LoadACF(test_support::DataPath("convolution"), c));
  EXPECT_EQ(c.Cells, Golden().Cells);
  EXPECT_EQ(c.Bias, -9999);
  ASSERT_TRUE(LoadACF(test_support::DataPath("convolution/divisor0.acf"), c));
  EXPECT_EQ(c.Divisor, 0);  // the dialog's spin edit makes it 1
  EXPECT_EQ(c.Bias, 5);
}

TEST(ACFFile, AFailedSaveLeavesNoFileBehind) {
  test_support::TempDir dir;
  EXPECT_FALSE(SaveACF(dir / "missing/kernel.acf", Golden()));
  ASSERT_EQ(mkdir((dir / "folder.acf").c_str(), 0700), 0);
  EXPECT_FALSE(SaveACF(dir / "folder.acf", Golden()));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"folder.acf"});
}

}  // namespace

}  // namespace acf_file_test
