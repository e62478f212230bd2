/*
 * Checks that data written to a TSafeFileStream reaches its target file only through Commit. Until
 * then the bytes sit in a temporary file in the same directory, and destroying the stream without
 * a commit removes that file and keeps the old content. The tests read back both the target and
 * the directory listing, so a leftover temporary file fails them too.
 */
#include "imaging/base/safefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imaging/base/exception.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace safefile_test {

using namespace rasteron;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

TEST(SafeFile, ReplacesOnlyOnCommit) {
  TempDir dir;
  const std::string name = dir / "f.txt";
  WriteFile(name, "old");
  {
    TSafeFileStream s(name);
    s.WriteBuffer("new data", 8);
    EXPECT_EQ(ReadFile(name), "old");  // not yet
    EXPECT_EQ(dir.List().size(), 2u);  // the hidden temporary file beside it
  }
  EXPECT_EQ(ReadFile(name), "old");  // dropped without a commit
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"f.txt"}));
  {
    TSafeFileStream s(name);
    s.WriteBuffer("new", 3);
    s.Commit();
    EXPECT_TRUE(s.Committed());
  }
  EXPECT_EQ(ReadFile(name), "new");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"f.txt"}));
  {
    // Left to the system to flush: renamed into place all the same.
    TSafeFileStream s(name);
    s.WriteBuffer("newer", 5);
    s.Commit(false);
    EXPECT_TRUE(s.Committed());
  }
  EXPECT_EQ(ReadFile(name), "newer");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"f.txt"}));
}

TEST(SafeFile, WritesThroughASymbolicLink) {
  TempDir dir;
  WriteFile(dir / "real.txt", "old");
  ASSERT_EQ(symlink((dir / "real.txt").c_str(), (dir / "link.txt").c_str()), 0);
  // Renaming the temporary file onto the link's own name would replace the link, so both the link
  // and the file behind it are checked.
  TSafeFileStream s(dir / "link.txt");
  s.WriteBuffer("new", 3);
  s.Commit();
  struct stat st {};
  // stat would follow the link and report the regular file, hence lstat.
  ASSERT_EQ(lstat((dir / "link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir / "real.txt"), "new");
}

TEST(SafeFile, RefusesWhatCannotBeWritten) {
  TempDir dir;
  EXPECT_THROW(TSafeFileStream(dir / "no/such/folder.txt"), EFCreateError);
  EXPECT_THROW(TSafeFileStream(dir.path()), EFCreateError);
  EXPECT_THROW(TSafeFileStream(dir.path() + "/"), EFCreateError);
  if (geteuid() != 0) {  // the superuser may write anything
    WriteFile(dir / "ro.txt", "keep");
    chmod((dir / "ro.txt").c_str(), 0444);
    EXPECT_THROW(TSafeFileStream(dir / "ro.txt"), EFCreateError);
    EXPECT_EQ(ReadFile(dir / "ro.txt"), "keep");
  }
  // Only ro.txt may remain, and nothing when run as superuser: a refused constructor leaves no
  // temporary file.
  EXPECT_LE(dir.List().size(), 1u);
}

}  // namespace safefile_test
