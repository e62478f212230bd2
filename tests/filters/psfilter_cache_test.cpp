// "adobe.cch": what the first scan writes, byte for byte; a scan with
// nothing changed reads no plug-in and offers the same menu; a changed file
// is read again and only what it still holds stays; files gone from the
// folder drop out; texts too long for a length byte are offered but not
// cached; a cache file that cannot be written stays as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/forms/main_form.h"
#include "filters/psfilter/adobe_cache.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/adobe_scan.h"
#include "platform/elf_image.h"
#include "tests/filters/psfilter_support.h"

namespace psfilter_cache_test {

using namespace filters;
using psf_test::MenuLines;
using psf_test::ReadBytes;

namespace fs = std::filesystem;

namespace {

struct Record {
  std::string key, category, name;
  std::int32_t size, time;
};

void PutString(std::vector<unsigned char>& out, const std::string& s) {
  out.push_back(std::uint8_t(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

void PutInt32(std::vector<unsigned char>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// The records of a cache file, read independently of CacheFiles.
std::vector<Record> ParseCache(const std::vector<unsigned char>& bytes) {
  std::vector<Record> out;
  std::size_t at = 0;
  auto text = [&](std::string& s) {
    if (at >= bytes.size() || at + 1 + bytes[at] > bytes.size()) return false;
    s.assign(bytes.begin() + std::ptrdiff_t(at + 1), bytes.begin() + std::ptrdiff_t(at + 1 + bytes[at]));
    at += 1 + bytes[at];
    return true;
  };
  auto int32 = [&](std::int32_t& v) {
    if (at + 4 > bytes.size()) return false;
    v = std::int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24);
    at += 4;
    return true;
  };
  while (at < bytes.size()) {
    Record r;
    if (!text(r.key) || !text(r.category) || !text(r.name) || !int32(r.size) || !int32(r.time)) {
      ADD_FAILURE() << "a record runs past the end at " << at;
      break;
    }
    out.push_back(r);
  }
  return out;
}

std::vector<std::string> Keys(const std::vector<Record>& records) {
  std::vector<std::string> keys;
  for (const Record& r : records) keys.push_back(r.key);
  return keys;
}

class AdobeCacheTest : public psf_test::ScanTest {
protected:
  // Only files that give filters, so that each has cache records.
  void SetUp() override {
    ScanTest::SetUp();
    fs::remove(In("Bad.8bf"));
    fs::remove(In("Other.8bf"));
  }
  std::uint64_t ReadsOfRescan() {
    const std::uint64_t before = platform::ElfImagesRead();
    Rescan();
    return platform::ElfImagesRead() - before;
  }
};

}  // namespace

TEST_F(AdobeCacheTest, TheFirstScanWritesEveryFilterInTheOrderMet) {
  ScanAdobePlugIns();
  struct Row {
    const char* file;
    const char* entry;
    const char* category;
    const char* name;
  };
  // Files in name order, then the sub-folder; each file's filters in its order.
  const Row rows[] = {
      {"Legacy.8bf", "ENTRYPOINT1", "Legacy Cat", "Old Blur"},
      {"Legacy.8bf", "ENTRYPOINT2", "Legacy Cat", "Old Skip"},
      {"Legacy.8bf", "ENTRYPOINT3", "", "Legacy"},
      {"Missing.8bf", "Present", "Gamma", "Present"},
      {"Overrun.8bf", "Survivor", "Delta", "Survivor"},
      {"Plain.8bf", "PlainMain", "", "Plain"},
      {"Shared.8bf", "Glow", "Alpha", "Glow"},
      {"Two.8bf", "SharpenMore", "Alpha", "Sharpen More"},
      {"Two.8bf", "Soften", "Beta", "Soften"},
      {"Filters/Blur.8BF", "BlurMain", "Blur Tools", "Blur More"},
  };
  std::vector<unsigned char> golden;
  for (const Row& r : rows) {
    struct stat st {};
    ASSERT_EQ(::stat(In(r.file).c_str(), &st), 0) << r.file;
    PutString(golden, In(r.file) + "#" + r.entry);
    PutString(golden, r.category);
    PutString(golden, r.name);
    PutInt32(golden, std::int32_t(st.st_size));
    PutInt32(golden, std::int32_t(st.st_ctime));
  }
  EXPECT_EQ(ReadBytes(CachePath()), golden);
}

TEST_F(AdobeCacheTest, ASecondScanWithNothingChangedReadsNoPlugIn) {
  ScanAdobePlugIns();
  const std::vector<std::string> first = MenuLines(AdobeMenu);
  const std::vector<unsigned char> cache = ReadBytes(CachePath());
  ASSERT_EQ(first.size(), 10u);
  NewAdobeFilterList();
  EXPECT_EQ(ReadsOfRescan(), 0u);
  EXPECT_EQ(MenuLines(AdobeMenu), first);
  EXPECT_EQ(ReadBytes(CachePath()), cache);
}

TEST_F(AdobeCacheTest, AChangedFileIsReadAgainAndItsDroppedFilterLeaves) {
  ScanAdobePlugIns();
  // The same file without its first filter, "Sharpen More".
  const std::string fewer = psf_test::ExtraDir() + "/Two.8bf";
  ASSERT_NE(fs::file_size(fewer), fs::file_size(In("Two.8bf")));
  fs::copy_file(fewer, In("Two.8bf"), fs::copy_options::overwrite_existing);
  EXPECT_EQ(ReadsOfRescan(), 1u);
  const std::vector<std::string> keys = Keys(ParseCache(ReadBytes(CachePath())));
  EXPECT_EQ(std::count(keys.begin(), keys.end(), In("Two.8bf") + "#Soften"), 1);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), In("Two.8bf") + "#SharpenMore"), 0);
  EXPECT_EQ(keys.size(), 9u);
  for (const std::string& line : MenuLines(AdobeMenu)) EXPECT_EQ(line.find("Sharpen"), std::string::npos) << line;
  // Read again, the file's record carries its new size.
  for (const Record& r : ParseCache(ReadBytes(CachePath()))) {
    if (r.key == In("Two.8bf") + "#Soften") {
      EXPECT_EQ(std::uintmax_t(r.size), fs::file_size(fewer));
    }
  }
}

TEST_F(AdobeCacheTest, AFileMovedOutOfTheFolderDropsOut) {
  ScanAdobePlugIns();
  test_support::TempDir elsewhere;
  fs::rename(In("Shared.8bf"), elsewhere / "Shared.8bf");
  EXPECT_EQ(ReadsOfRescan(), 0u);
  const std::vector<std::string> keys = Keys(ParseCache(ReadBytes(CachePath())));
  EXPECT_EQ(keys.size(), 9u);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), In("Shared.8bf") + "#Glow"), 0);
}

TEST_F(AdobeCacheTest, AKeyTooLongForItsLengthByteIsOfferedButNotCached) {
  // A 300-byte path: its key cannot be told in a length byte.
  std::string deep = folder.path();
  while (deep.size() + 1 + 40 + 11 < 300) deep += "/" + std::string(40, 'd');
  deep += "/" + std::string(300 - std::string("/Long.8bf").size() - 1 - deep.size(), 'L');
  fs::create_directories(deep);
  const std::string longPath = deep + "/Long.8bf";
  ASSERT_EQ(longPath.size(), 300u);
  fs::copy_file(In("Shared.8bf"), longPath);

  ScanAdobePlugIns();
  const std::vector<std::string> first = MenuLines(AdobeMenu);
  EXPECT_EQ(first.size(), 11u);
  bool offered = false;
  for (int i = 0; i < int(AdobeFilters.size()); ++i) offered = offered || AdobeFilterKey(i) == longPath + "#Glow";
  EXPECT_TRUE(offered);
  const std::vector<Record> records = ParseCache(ReadBytes(CachePath()));
  EXPECT_EQ(records.size(), 10u);
  for (const Record& r : records) EXPECT_NE(r.key.substr(0, deep.size()), deep);

  // The records after it read back: only the long one is read again.
  NewAdobeFilterList();
  EXPECT_EQ(ReadsOfRescan(), 1u);
  EXPECT_EQ(MenuLines(AdobeMenu), first);
}

TEST_F(AdobeCacheTest, ACacheFileThatCannotBeWrittenStaysAsItWas) {
  ScanAdobePlugIns();
  const std::vector<unsigned char> cache = ReadBytes(CachePath());
  fs::copy_file(psf_test::ExtraDir() + "/Two.8bf", In("Two.8bf"), fs::copy_options::overwrite_existing);
  if (geteuid() != 0) {  // the superuser writes any file
    ASSERT_EQ(::chmod(CachePath().c_str(), 0444), 0);
    Rescan();
    EXPECT_EQ(ReadBytes(CachePath()), cache);
    ::chmod(CachePath().c_str(), 0644);
  }
  // A folder in the cache file's place cannot be written by anyone.
  fs::remove(CachePath());
  fs::create_directory(CachePath());
  Rescan();
  EXPECT_TRUE(fs::is_directory(CachePath()));
  EXPECT_TRUE(fs::is_empty(CachePath()));
  EXPECT_EQ(MenuLines(AdobeMenu).size(), 9u) << "the scan itself goes on";
  for (const auto& e : fs::directory_iterator(settings.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace psfilter_cache_test
