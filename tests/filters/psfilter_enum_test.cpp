// Reading a filter plug-in without running it: the ELF dynamic symbols that
// tell an entry point from anything else, and the filters each test file's
// property lists describe, with the lists that run past their end skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/psfilter/adobe_enum.h"
#include "filters/psfilter/adobe_filters.h"
#include "platform/elf_image.h"
#include "tests/filters/psfilter_support.h"

namespace psfilter_enum_test {

using namespace filters;
using psf_test::Filter;
using psf_test::FiltersDir;

namespace {

// Collects what the enumeration reports. The answer goes back to it after each filter: 0 goes on
// to the next one, anything else stops.
std::vector<Filter> Enumerate(const std::string& path, int answer = 0) {
  std::vector<Filter> found;
  EnumAdobeFilters(path, [&](const std::string& key, const std::string& category, const std::string& name) {
    found.emplace_back(key, category, name);
    return answer;
  });
  return found;
}

}  // namespace

TEST(ElfImage, ExportsOnlyTheDefinedFunctions) {
  const platform::TElfImage image = platform::ReadElfImage(FiltersDir() + "/Missing.8bf");
  ASSERT_TRUE(image.Ok()) << image.Reason;
  EXPECT_TRUE(image.ExportsFunction("Present"));
  EXPECT_TRUE(image.ExportsFunction("Setting"));
  EXPECT_FALSE(image.ExportsFunction("NotThere")) << "exported data is no entry point";
  EXPECT_FALSE(image.ExportsFunction("getenv")) << "an imported function is no export";
  // A name must match as a whole; the beginning of "Present" is not enough.
  EXPECT_FALSE(image.ExportsFunction("Presen"));
  ASSERT_TRUE(image.Resources.Ok()) << image.Resources.Reason;
  // Two resource entries are found here, while the enumeration below gets only one filter,
  // "Present", from the same file.
  EXPECT_EQ(image.Resources.Entries.size(), 2u);
}

TEST(ElfImage, RefusesWhatIsNoX8664SharedObject) {
  const std::vector<unsigned char> good = psf_test::ReadBytes(FiltersDir() + "/Two.8bf");
  // The unchanged bytes parse, so each refusal below comes from the one change its case makes.
  ASSERT_TRUE(platform::ParseElfImage(good).Ok());
  struct Case {
    const char* what;
    std::size_t at;
    unsigned char value;
    std::size_t keep;
    const char* reason;
  };
  // Each case keeps the first `keep` bytes and sets byte `at`. Bytes 4, 5, 16 and 18 are the ELF
  // header's class, byte order, type and machine. The two shortened files write 0x7f over the 0x7f
  // already at byte 0, so that only their length differs; 40 bytes is less than the 64-byte
  // header.
  const Case cases[] = {
      {"text", 0, 'N', good.size(), "not an ELF file"},
      {"cut short", 0, 0x7f, 40, "truncated ELF header"},
      {"32-bit", 4, 1, good.size(), "not a 64-bit ELF file"},
      {"big-endian", 5, 2, good.size(), "not a little-endian ELF file"},
      {"executable", 16, 2, good.size(), "not a shared object"},
      {"other machine", 18, 183, good.size(), "not built for x86-64"},
      {"headers cut off", 0, 0x7f, good.size() - 8, "section headers beyond the end of the file"},
  };
  for (const Case& c : cases) {
    // `at` must lie below `keep`, since the byte is set after the copy has been cut.
    std::vector<unsigned char> bytes(good.begin(), good.begin() + std::ptrdiff_t(c.keep));
    bytes[c.at] = c.value;
    EXPECT_EQ(platform::ParseElfImage(bytes).Reason, c.reason) << c.what;
  }
  // Taken after the parsing above, so the difference counts this one read; a file that is refused
  // counts as read too.
  const std::uint64_t before = platform::ElfImagesRead();
  EXPECT_EQ(platform::ReadElfImage(FiltersDir() + "/Bad.8bf").Reason, "not an ELF file");
  EXPECT_EQ(platform::ElfImagesRead() - before, 1u);
}

TEST(AdobeEnum, EachTestFileGivesItsFilters) {
  struct Case {
    const char* file;
    std::vector<Filter> filters;  // keys without the path and "#"
  };
  const std::vector<Case> cases = {
      {"Two.8bf", {{"SharpenMore", "Alpha", "Sharpen More"}, {"Soften", "Beta", "Soften"}}},
      {"Shared.8bf", {{"Glow", "Alpha", "Glow"}}},
      {"Plain.8bf", {{"PlainMain", "", "Plain"}}},
      // A plug-in of another kind; its "PIMI" is not read.
      {"Other.8bf", {}},
      {"Missing.8bf", {{"Present", "Gamma", "Present"}}},
      {"Legacy.8bf",
       {{"ENTRYPOINT1", "Legacy Cat", "Old Blur"},
        {"ENTRYPOINT2", "Legacy Cat", "Old Skip"},
        {"ENTRYPOINT3", "", "Legacy"}}},
      {"Overrun.8bf", {{"Survivor", "Delta", "Survivor"}}},
      {"Filters/Blur.8BF", {{"BlurMain", "Blur Tools", "Blur More"}}},
      {"Bad.8bf", {}},
  };
  // The list of failed files is shared and optional. It starts out unset here so that only the
  // failures of this loop are in it.
  AdobeFailedFiles.reset();
  for (const Case& c : cases) {
    const std::string path = FiltersDir() + "/" + c.file;
    std::vector<Filter> expected;
    // The table gives bare entry names; the reported key is the file's path, "#" and the entry.
    for (const auto& [entry, category, name] : c.filters) expected.emplace_back(path + "#" + entry, category, name);
    EXPECT_EQ(Enumerate(path), expected) << c.file;
  }
  ASSERT_TRUE(AdobeFailedFiles);
  // Only the file that is no ELF image counts as failed, listed without folder or extension. A
  // plug-in of another kind or one with an overrunning list gives fewer filters but no failure.
  EXPECT_EQ(*AdobeFailedFiles, std::vector<std::string>{"Bad"});
  AdobeFailedFiles.reset();
}

TEST(AdobeEnum, ANonZeroAnswerStopsTheList) {
  const std::string path = FiltersDir() + "/Two.8bf";
  // The file holds two filters. The first is still delivered, and the answer 1 given for it keeps
  // "Soften" from being reported.
  EXPECT_EQ(Enumerate(path, 1), (std::vector<Filter>{{path + "#SharpenMore", "Alpha", "Sharpen More"}}));
}

}  // namespace psfilter_enum_test
