/*
 * Checks the packing and reading of resource tables, both as bare bytes and as a section inside a
 * built ELF component. Good input must come back entry by entry, and bad input must give a table
 * that is not Ok and carries a Reason. Damage is made from a good file or table by cutting it
 * short or overwriting bytes at known offsets. The last test does the same at random and checks
 * only that the answers are consistent.
 */
#include "platform/resource_table.h"

#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "tests/filters/plugins/recorder_host.h"
#include "tests/support/data.h"

namespace resource_table_test {

using namespace platform;

namespace {

// An unopenable file gives an empty vector.
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes four bytes with the lowest first, so 0xFFFF0001 becomes 01 00 FF FF. There is no bounds
// check: the caller must keep at + 4 within the vector.
void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

TEST(ResourceTable, PacksAndReadsBack) {
  std::vector<TResourceEntry> entries(3);
  // An entry is identified either by name, with ResourceUnnamed as its number, or by number with
  // an empty name, as the icon is.
  entries[0] = {RT_BITMAP, ResourceUnnamed, "Glyph", {1, 2, 3}};
  entries[1] = {RT_ICON, 7, "", {9}};
  entries[2] = {RT_BITMAP, ResourceUnnamed, "EMPTY", {}};
  const TResourceTable table = ParseResourceTable(BuildResourceTable(entries));
  ASSERT_TRUE(table.Ok()) << table.Reason;
  ASSERT_EQ(table.Entries.size(), 3u);
  // Names are stored in upper case, and Find ignores case. The type is part of the match, so the
  // bitmap's name is not found among icons.
  EXPECT_EQ(table.Entries[0].Name, "GLYPH");
  ASSERT_NE(table.Find(RT_BITMAP, ResourceUnnamed, "glyph"), nullptr);
  EXPECT_EQ(table.Find(RT_BITMAP, ResourceUnnamed, "glyph")->Bytes, (std::vector<unsigned char>{1, 2, 3}));
  ASSERT_NE(table.Find(RT_ICON, 7, ""), nullptr);
  EXPECT_EQ(table.Find(RT_ICON, 7, "")->Bytes, std::vector<unsigned char>{9});
  EXPECT_EQ(table.Find(RT_ICON, ResourceUnnamed, "GLYPH"), nullptr);
  EXPECT_TRUE(table.Find(RT_BITMAP, ResourceUnnamed, "EMPTY")->Bytes.empty());
}

// The packer's section in a built component, read from the file alone.
TEST(ResourceTable, ReadsTheSectionOfAComponentFile) {
  const TResourceTable table = ReadResourceFile(test_support::ComponentPath("icons"));
  ASSERT_TRUE(table.Ok()) << table.Reason;
  ASSERT_EQ(table.Entries.size(), 2u);
  const TResourceEntry* a = table.Find(RT_BITMAP, ResourceUnnamed, "GlyphA");
  const TResourceEntry* b = table.Find(RT_BITMAP, ResourceUnnamed, "GlyphB");
  // Guards the dereferences below, because Find returns null for a missing entry.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Bytes, FileBytes(test_support::DataPath("filters/glyph_a.bmp")));
  EXPECT_EQ(b->Bytes, FileBytes(test_support::DataPath("filters/glyph_b.bmp")));
}

TEST(ResourceTable, RefusesDamagedFilesWithReasons) {
  const std::vector<unsigned char> good = FileBytes(test_support::ComponentPath("icons"));
  ASSERT_GT(good.size(), 4096u);
  auto cut = [&](std::size_t n) { return std::vector<unsigned char>(good.begin(), good.begin() + n); };
  auto changed = [&](std::size_t at, std::uint32_t v) {
    auto b = good;
    Put32(b, at, v);
    return b;
  };
  // The offsets are fields of the 64-bit ELF header: 4 is the class, 58 the section header size,
  // 60 the section count and 62 the name table index. Put32 covers two 16-bit fields at once, so
  // the write at 58 puts the old count back in its upper half, while the one at 60 sets count 1
  // and index 0xFFFF.
  const struct {
    std::vector<unsigned char> file;
    std::string reason;
  } cases[] = {
      {FileBytes(test_support::ComponentPath("notelf")), "not an ELF file"},
      {cut(3), "not an ELF file"},
      {cut(40), "truncated ELF header"},
      {cut(good.size() - 100), "section headers beyond the end of the file"},
      {changed(4, 1), "not a 64-bit ELF file"},
      {changed(58, std::uint32_t(good[60] | good[61] << 8) << 16 | 56), "section header size 56"},
      {changed(60, 0xFFFF0001), "section name table index out of range"},
      {FileBytes(test_support::ComponentPath("invert")), "no resource section"},
  };
  for (const auto& c : cases) {
    const TResourceTable table = ReadResourceSection(c.file);
    EXPECT_FALSE(table.Ok()) << c.reason;
    EXPECT_EQ(table.Reason, c.reason);
  }

  std::vector<TResourceEntry> one(1);
  one[0] = {RT_BITMAP, ResourceUnnamed, "A", {1, 2, 3, 4}};
  const std::vector<unsigned char> section = BuildResourceTable(one);
  // A table starts with 8 bytes, followed by 48 for each entry. Six bytes cut the start, 30 end
  // inside the only entry (8 to 56), and dropping the last byte shortens the data.
  const struct {
    std::vector<unsigned char> bytes;
    std::string reason;
  } tables[] = {
      {std::vector<unsigned char>(section.begin(), section.begin() + 6), "truncated resource table"},
      {std::vector<unsigned char>(section.begin(), section.end() - 1), "resource 0 beyond the section"},
      {std::vector<unsigned char>(section.begin(), section.begin() + 30), "resource entries beyond the section"},
  };
  for (const auto& t : tables) EXPECT_EQ(ParseResourceTable(t.bytes).Reason, t.reason);
  auto magic = section;
  magic[0] ^= 1;
  EXPECT_EQ(ParseResourceTable(magic).Reason, "bad resource table magic");
  // Two entries on the same bytes, more than the section holds: refused, not
  // copied twice.
  TResourceEntry big{RT_BITMAP, ResourceUnnamed, "B", std::vector<unsigned char>(200)};
  auto twice = BuildResourceTable({big, big});
  // Position 96 is the data offset of the second entry, now set to 104, where the first entry's
  // data begins. After the resize to 304 bytes each entry fits alone, but together they claim 400
  // bytes where 200 exist.
  Put32(twice, 8 + 48 + 40, 8 + 2 * 48);
  twice.resize(8 + 2 * 48 + 200);
  EXPECT_EQ(ParseResourceTable(twice).Reason, "resources overlap");
}

// Damaged copies of a component: the reader answers for each, within bounds
// (the sanitized build checks every read).
TEST(ResourceTable, SurvivesMutatedFiles) {
  const std::vector<unsigned char> good = FileBytes(test_support::ComponentPath("icons"));
  // The fixed seed gives the same sequence of damage on each run, so a failing round can be
  // repeated.
  std::mt19937 random(69);
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> file = good;
    // One to eight bytes are changed, each either in the 64-byte ELF header or in the last 1024
    // bytes, so the component must be at least that long.
    const int changes = 1 + int(random() % 8);
    for (int i = 0; i < changes; ++i) {
      // Mostly the headers and the section headers at the end, where the reader looks.
      const std::size_t at = random() % 2 ? random() % 64 : file.size() - 1 - random() % 1024;
      file[at] = static_cast<unsigned char>(random());
    }
    // Every fifth round also cuts the file to a random shorter length, which may be zero.
    if (round % 5 == 0) file.resize(random() % file.size());
    const TResourceTable table = ReadResourceSection(file);
    if (table.Ok()) {
      ++read;
      for (const TResourceEntry& e : table.Entries) EXPECT_LE(e.Bytes.size(), file.size());
    } else {
      EXPECT_FALSE(table.Reason.empty());
    }
  }
  // Some copies must still parse, or the check on entry sizes would never have run.
  EXPECT_GT(read, 0);
}

}  // namespace resource_table_test
