// The thumbnail cache file: two stored thumbnails are byte for byte the
// golden file; the 129th entry opens the second segment; a reopened file
// finds what was stored; any other file of its name is left as it was; the cache
// never follows a link, writes nothing while off, and deletes a file of no
// valid entries.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "filters/browser/thumb_cache.h"
#include "imaging/buffer.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace thumb_cache_test {

using namespace filters;
namespace fs = std::filesystem;

namespace {

// The golden file's two thumbnails, with flag bits the file does not keep.
rasteron::Buffer Picture(int w, int h, unsigned (*pixel)(int x, int y)) {
  // The 0x81 in the top byte goes into each pixel, so a test that reads back plain colours also
  // shows that the file dropped it.
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = 0x81000000u | pixel(x, y);
  return b;
}

// Each channel follows the position in its own way, so swapped channels, rows or columns change
// the result: (2, 1) gives 21, 22, 33, or 0x151621.
unsigned First(int x, int y) { return unsigned(10 * x + 1) << 16 | unsigned(20 * y + 2) << 8 | unsigned(30 + x + y); }
unsigned Second(int x, int) { return unsigned(x) << 16 | unsigned(255 - x) << 8 | unsigned((2 * x) & 255); }

std::vector<unsigned> Pixels(const rasteron::Buffer& b) {
  std::vector<unsigned> v;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) v.push_back(*b.PixelAt(x, y));
  return v;
}

// Copies four bytes in the machine's own order, since an offset into a string need not be aligned
// for a 32-bit read. The caller must keep at + 4 within the string; nothing checks it here.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

class ThumbCache : public ::testing::Test {
protected:
  std::string Folder() const { return dir.path() + "/"; }
  std::string File() const { return dir / ThumbCacheFileName; }
  void CopyGolden() const {
    test_support::WriteFile(File(), test_support::ReadFile(test_support::DataPath("browser/golden.px")));
  }

  // Declared before the cache and so destroyed after it: a test that ends without Close still has
  // its folder while the cache's destructor runs.
  test_support::TempDir dir;
  TThumbCache cache;
};

TEST_F(ThumbCache, TwoStoredThumbnailsAreTheGoldenFile) {
  cache.Open(Folder(), true);
  ASSERT_TRUE(cache.HasFile());
  // Opening alone creates the file, before anything is stored.
  EXPECT_EQ(fs::file_size(File()), std::uintmax_t(ThumbIndexBlockSize)) << "created with one empty block";
  const rasteron::Buffer first = Picture(3, 2, First), second = Picture(120, 1, Second);
  // After the name come time, file size, image width and image height. The next test reads the
  // same numbers back from the golden file through Entry.
  ASSERT_TRUE(cache.Store("A.BMP", 1700000000, 2049, 640, 427, first));
  ASSERT_TRUE(cache.Store("a.bmp", 1234567890, 5, 1000, 1, second));
  cache.Close();
  EXPECT_EQ(test_support::ReadFile(File()), test_support::ReadFile(test_support::DataPath("browser/golden.px")));
}

TEST_F(ThumbCache, NamesMatchExactlyAndThumbnailsReadBack) {
  CopyGolden();
  cache.Open(Folder(), true);
  EXPECT_EQ(cache.Find("A.BMP"), 0);
  EXPECT_EQ(cache.Find("a.bmp"), 1);
  // Both "A.BMP" and "a.bmp" are in the file, so a lookup that ignored case would return one of
  // them here instead of -1.
  EXPECT_EQ(cache.Find("a.BMP"), -1);
  EXPECT_EQ(cache.Find(""), 2) << "the first free entry";
  const ThumbEntry e = cache.Entry(0);
  EXPECT_EQ(e.Time, 1700000000u);
  EXPECT_EQ(e.Size, 2049u);
  EXPECT_EQ(e.ImageWidth, 640);
  EXPECT_EQ(e.ImageHeight, 427);
  rasteron::Buffer thumb;
  ASSERT_TRUE(cache.ReadThumb(0, thumb));
  ASSERT_EQ(thumb.Width(), 3);
  ASSERT_EQ(thumb.Height(), 2);
  std::vector<unsigned> expected;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) expected.push_back(First(x, y));
  // Picture put 0x8101021E at (0, 0) when the golden file's content was stored; what comes back is
  // 0x0001021E, the bare value of First.
  EXPECT_EQ(Pixels(thumb), expected) << "flag bytes 0";
}

TEST_F(ThumbCache, The129thEntryOpensTheSecondSegment) {
  cache.Open(Folder(), true);
  rasteron::Buffer dot;
  dot.Alloc({1, 1});
  *dot.PixelAt(0, 0) = 0x123456;
  // Indices 0 to 127 fill the first segment exactly, so the size check below sees a file that ends
  // with the last slot and has no second index block yet.
  for (int n = 0; n < 128; ++n) ASSERT_TRUE(cache.Store("f" + std::to_string(n), 1, 1, 1, 1, dot));
  EXPECT_EQ(fs::file_size(File()), std::uintmax_t(ThumbSlotOffset(127) + ThumbSlotSize));
  ASSERT_TRUE(cache.Store("f128", 1, 1, 1, 1, dot));
  EXPECT_EQ(ThumbBlockOffset(1), 4183556);
  // The second segment's slots begin after its own index block: 4219912 - 4183556 = 36356 bytes.
  EXPECT_EQ(ThumbSlotOffset(128), 4219912);
  EXPECT_EQ(cache.Find("f128"), 128);
  EXPECT_EQ(fs::file_size(File()), std::uintmax_t(4219912 + ThumbSlotSize));
  cache.Close();

  const std::string bytes = test_support::ReadFile(File());
  // The word is a flag to go on reading: 1 in the first block because another follows, 0 in the
  // block that ends the chain.
  EXPECT_EQ(Word(bytes, ThumbContinuationAt), 1u) << "a segment follows";
  EXPECT_EQ(Word(bytes, 4183556 + ThumbContinuationAt), 0u);
  EXPECT_EQ(bytes[4183556], 1) << "segment 1's first entry is valid";
  EXPECT_STREQ(bytes.c_str() + 4183556 + teName, "f128");
  // The colour is stored as three bytes with the highest first, 12 34 56, not in the byte order of
  // a 32-bit pixel in memory.
  EXPECT_EQ(bytes.substr(4219912, 3), "\x12\x34\x56");

  cache.Open(Folder(), true);
  // An entry's index is its place in the order of storing, counted on across segments, and it must
  // survive reopening.
  for (int n = 0; n <= 128; ++n) EXPECT_EQ(cache.Find("f" + std::to_string(n)), n);
  rasteron::Buffer back;
  ASSERT_TRUE(cache.ReadThumb(128, back));
  // The braces make a vector of one pixel; parentheses would make one of 0x123456 zeros.
  EXPECT_EQ(Pixels(back), std::vector<unsigned>{0x123456});
}

TEST_F(ThumbCache, WhileOffNothingIsReadWrittenOrCreated) {
  cache.Open(Folder(), false);
  rasteron::Buffer dot;
  dot.Alloc({1, 1});
  EXPECT_FALSE(cache.HasFile());
  EXPECT_FALSE(cache.Store("x.bmp", 1, 1, 1, 1, dot));
  cache.Close();
  EXPECT_TRUE(dir.List().empty());

  CopyGolden();
  cache.Open(Folder(), false);
  EXPECT_EQ(cache.Find("A.BMP"), -1);
  // Entry 0 is a valid one in the golden file, so an Invalidate that reached the disk while off
  // would show in the comparison below.
  cache.Invalidate(0);
  cache.Close();
  EXPECT_EQ(test_support::ReadFile(File()), test_support::ReadFile(test_support::DataPath("browser/golden.px")));
}

TEST_F(ThumbCache, AFileOfNoValidEntryIsDeletedOnLeaving) {
  CopyGolden();
  cache.Open(Folder(), true);
  cache.Invalidate(cache.Find("A.BMP"));
  cache.Invalidate(cache.Find("a.bmp"));
  cache.Close();
  // Invalidate only frees the entries; the file goes when Close finds none left.
  EXPECT_FALSE(fs::exists(File()));

  // A new file that never got an entry goes too.
  cache.Open(Folder(), true);
  EXPECT_TRUE(fs::exists(File()));
  cache.Close();
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(ThumbCache, EntriesOfVanishedFilesAreDropped) {
  CopyGolden();
  // One byte is enough, although the entry records a size of 2049: DropVanished keeps an entry
  // because its file is there, not because size or time still match.
  test_support::WriteFile(dir / "A.BMP", "x");
  cache.Open(Folder(), true);
  cache.DropVanished();
  EXPECT_EQ(cache.Find("A.BMP"), 0);
  EXPECT_EQ(cache.Find("a.bmp"), -1);
  // The dropped entry's index is free again and comes before the untouched entries from 2 on.
  EXPECT_EQ(cache.Find(""), 1);
}

// A file of the cache's name that is not what the cache writes is someone
// else's: the folder is browsed without a cache, and the file is neither
// written nor deleted, whatever is stored, dropped or left meanwhile.
TEST_F(ThumbCache, AForeignFileOfTheNameIsLeftByteForByte) {
  const std::string golden = test_support::ReadFile(test_support::DataPath("browser/golden.px"));
  // Overwrites as many bytes as it is given, so the length stays that of the golden file and only
  // the changed field can be the reason for refusal.
  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string file = golden;
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  std::string noise(std::size_t(ThumbIndexBlockSize) + 3 * ThumbSlotSize, '\0');
  unsigned seed = 12345;
  // A fixed seed gives the same noise on every run; the unsigned arithmetic wraps by definition,
  // and bits 16 to 23 become the byte.
  for (char& c : noise) c = char((seed = seed * 1103515245u + 12345u) >> 16);
  std::string zeroedNoise = noise;  // random bytes of a cache's size, the chain ended
  // With the chain ended, the continuation word cannot be what gets the file refused; its random
  // entries have to be.
  std::memset(zeroedNoise.data() + ThumbContinuationAt, 0, 4);
  const std::string nameRun(ThumbNameSize, 'n');
  // Strings holding zero bytes are built with an explicit length, since a plain literal would end
  // at the first one. Numbers are little-endian: F4 01 00 00 is 244 + 256 = 500, and 5B is 91.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text file", "My notes about the browser.\nNothing here is a thumbnail.\n"},
      {"an empty file", ""},
      {"random bytes", noise},
      {"random bytes of a cache's size", zeroedNoise},
      {"a cache cut inside its index", golden.substr(0, 1000)},
      {"a cache cut inside a slot", golden.substr(0, std::size_t(ThumbSlotOffset(1)) + 100)},
      {"a cache cut at a slot whose entry is filled", golden.substr(0, std::size_t(ThumbSlotOffset(1)))},
      {"a chain to a segment that is not there", with(ThumbContinuationAt, std::string("\1", 1))},
      {"a thumbnail 500 wide", with(teThumbWidth, std::string("\xF4\x01\0\0", 4))},
      {"a thumbnail 0 high", with(teThumbHeight, std::string("\0\0\0\0", 4))},
      {"a thumbnail 91 high", with(teThumbHeight, std::string("\x5B\0\0\0", 4))},
      {"a thumbnail -1 wide", with(teThumbWidth, std::string("\xFF\xFF\xFF\xFF", 4))},
      {"a name without its terminator", with(teName, nameRun)},
      {"a name with a folder", with(teName, std::string("../x.bmp\0", 9))},
      {"flag bits the cache never sets", with(teFlags, "\x03")},
  };
  rasteron::Buffer dot;
  dot.Alloc({1, 1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::WriteFile(File(), c.bytes);
    cache.Open(Folder(), true);
    EXPECT_FALSE(cache.HasFile());
    // The cases that damage a field touch only the first entry, and "a.bmp" is the second. It must
    // be missing all the same: one bad entry refuses the whole file.
    EXPECT_EQ(cache.Find("a.bmp"), -1);
    EXPECT_FALSE(cache.Store("x.bmp", 1, 1, 1, 1, dot));
    cache.DropVanished();
    cache.Close();
    ASSERT_TRUE(fs::exists(File()));
    // Compared inside EXPECT_TRUE, so a failure does not print two files of many kilobytes;
    // SCOPED_TRACE names the case.
    EXPECT_TRUE(test_support::ReadFile(File()) == c.bytes);
  }
}

TEST_F(ThumbCache, AProgramMadeFileWhoseEntriesAllWentIsDeletedThoughItHasTwoSegments) {
  cache.Open(Folder(), true);
  rasteron::Buffer dot;
  dot.Alloc({1, 1});
  // The bound is inclusive: 129 stores, f0.bmp to f128.bmp, the last alone in the second segment.
  for (int i = 0; i <= ThumbEntriesPerBlock; ++i)
    ASSERT_TRUE(cache.Store("f" + std::to_string(i) + ".bmp", 1, 1, 1, 1, dot));
  cache.Close();
  EXPECT_EQ(fs::file_size(File()), std::uintmax_t(ThumbSegmentSize + ThumbIndexBlockSize + ThumbSlotSize));

  // None of the images is in the folder any more.
  cache.Open(Folder(), true);
  ASSERT_TRUE(cache.HasFile());
  EXPECT_EQ(cache.Find("f128.bmp"), ThumbEntriesPerBlock);
  cache.DropVanished();
  // Index 0 being free shows that the first segment was cleared; the deletion after Close needs
  // the entry in the second one gone too.
  EXPECT_EQ(cache.Find(""), 0);
  cache.Close();
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(ThumbCache, ALinkNamedLikeTheCacheIsLeftAlone) {
  const std::string target = dir / "elsewhere.bin";
  test_support::WriteFile(target, "keep");
  ASSERT_EQ(symlink(target.c_str(), File().c_str()), 0);
  cache.Open(Folder(), true);
  EXPECT_FALSE(cache.HasFile());
  cache.Close();
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(test_support::ReadFile(target), "keep");

  // A dangling link is not followed to create its target either.
  const std::string missing = dir / "missing.bin";
  // unlink removes the link itself, so its place is free for the next one.
  ASSERT_EQ(unlink(File().c_str()), 0);
  ASSERT_EQ(symlink(missing.c_str(), File().c_str()), 0);
  cache.Open(Folder(), true);
  EXPECT_FALSE(cache.HasFile());
  cache.Close();
  EXPECT_FALSE(fs::exists(missing));

  // Nor is anything but a regular file taken.
  ASSERT_EQ(unlink(File().c_str()), 0);
  // A directory can be opened for reading like a file, so its type has to be checked.
  ASSERT_EQ(mkdir(File().c_str(), 0700), 0);
  cache.Open(Folder(), true);
  EXPECT_FALSE(cache.HasFile());
}

TEST_F(ThumbCache, AFailedSlotWriteLeavesTheEntryFree) {
  cache.Open(Folder(), true);
  ASSERT_TRUE(cache.HasFile());
  rasteron::Buffer dot;
  dot.Alloc({1, 1});
  // The file may not grow past the index block: the slot's write fails.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  // By default SIGXFSZ ends the process when a write passes the size limit; ignored, the write
  // fails with an error that Store can report.
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit small = previous;
  // The ten bytes leave room for the start of a slot, so a partial write can leave a tail behind.
  // Only the soft limit is lowered, which lets the process raise it again.
  small.rlim_cur = ThumbIndexBlockSize + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Kept in a variable and checked later: an ASSERT here would return with the limit and the
  // signal handling still changed for the tests that follow.
  const bool stored = cache.Store("x.bmp", 1, 1, 1, 1, dot);
  setrlimit(RLIMIT_FSIZE, &previous);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(stored);
  EXPECT_EQ(cache.Find("x.bmp"), -1);
  EXPECT_EQ(cache.Find(""), 0);
  // What the failed write left is cut away: the file is still the cache's.
  EXPECT_EQ(fs::file_size(File()), std::uintmax_t(ThumbIndexBlockSize));
  EXPECT_TRUE(cache.Store("x.bmp", 1, 1, 1, 1, dot));
  cache.Close();
  // A leftover tail would make this the cut file that Open refuses, so reopening proves both the
  // cleanup and the second Store.
  cache.Open(Folder(), true);
  EXPECT_TRUE(cache.HasFile());
  EXPECT_EQ(cache.Find("x.bmp"), 0);
}

}  // namespace

}  // namespace thumb_cache_test
