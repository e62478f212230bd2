// Bitmap fonts: the registry of the fonts folder and its cache, choosing a
// family and size, loading raw and compressed glyphs, and the three spacing
// modes. Font files come from rfn_writer.h.
#include "imaging/text/rfont.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <random>

#include "buffer_util.h"
#include "imaging/base/exception.h"
#include "imaging/base/strings.h"
#include "imaging/buffer.h"
#include "imaging/text/tfont.h"
#include "rfn_writer.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace rfont_test {

using namespace rasteron;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using testutil::Get;

namespace {

// Each test has its own fonts folder and leaves no registry behind.
class BitmapFonts : public testing::Test {
protected:
  TempDir dir;
  std::string saved = RFont::path;

  BitmapFonts() {
    SetPath(dir.path() + "/");
    RFont::ResetReg();
  }
  ~BitmapFonts() override {
    EXPECT_TRUE(RFont::ResetReg()) << "an RFont still uses an entry";
    SetPath(saved);
  }
  static void SetPath(const std::string& p) {
    ASSERT_LT(p.size(), sizeof RFont::path);
    std::strcpy(RFont::path, p.c_str());
  }
  void Put(const std::string& name, const std::string& bytes) { WriteFile(dir / name, bytes); }
  // Forgets the registry and reads the folder (or the cache) again.
  static void Reload() {
    ASSERT_TRUE(RFont::ResetReg());
    RFont::InitReg();
  }
};

// The registry as "name/height/first/family count" entries.
std::string Summary() {
  std::string s;
  for (int i = 0; i < RFont::GetCount(); ++i) {
    const RFontEntry& e = RFont::GetReg()[i];
    s += std::string(e.name) + "/" + std::to_string(e.height) + "/" + std::to_string(e.first) + "/" +
         std::to_string(e.family_count) + " ";
  }
  return s;
}

// A size with one glyph per character: a bar as wide as the character.
rfn::Size Bars(int height, int first = 'A', int last = 'C', int width = 3) {
  rfn::Size z;
  z.height = height;
  z.first = first;
  z.last = last;
  z.space_width = 4;
  z.spacing = 1;
  z.widths.assign(static_cast<size_t>(last - first + 1), width);
  for (int ch = first; ch <= last; ++ch) z.glyphs[ch] = std::vector<std::string>(static_cast<size_t>(height), "###");
  return z;
}

std::string OneSize(const std::string& family, const rfn::Size& z) { return rfn::Family(family, {z}, false); }

// What OutText or OutChar drew: '#' for color, '.' for untouched pixels.
std::vector<std::string> Picture(const Buffer& b, unsigned color) {
  std::vector<std::string> rows;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y) {
    std::string r;
    for (int x = b.clip.left; x <= b.clip.right; ++x) r += Get(b, x, y) == color ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

Buffer Blank(int w, int h) {
  Buffer b;
  b.Alloc(Pair<int>(w, h));
  testutil::Fill(b, 0);
  return b;
}

}  // namespace

TEST_F(BitmapFonts, RegistryGroupsFamiliesAndSortsTheirSizes) {
  Put("a.rfn", OneSize("Mono", Bars(16)));
  Put("b.RFN", OneSize("mono", Bars(12)));  // another case: the same family
  // Two sizes of one file, the larger first; then two of equal height: the
  // later goes before the earlier.
  Put("c.rfn", rfn::File(0x10000, rfn::Chunk("NAME", "Alpha") + rfn::Desc(Bars(10)) + rfn::Desc(Bars(8)) +
                                      rfn::Desc(Bars(8, 'B', 'C'))));
  // Sizes described before the NAME do not count.
  Put("d.rfn", rfn::File(0x10000, rfn::Desc(Bars(5)) + rfn::Chunk("NAME", "Late") + rfn::Desc(Bars(7))));
  Put("e.rfn", rfn::File(0x30000, rfn::Chunk("NAME", "Future") + rfn::Desc(Bars(9))));  // a newer format
  Put("f.txt", OneSize("Text", Bars(9)));
  Put("g.rfn", "not a font");
  rfn::Size backwards = Bars(11);  // last below first: no characters
  std::swap(backwards.first, backwards.last);
  Put("h.rfn", rfn::File(0x10000, rfn::Chunk("NAME", "Empty") + rfn::Desc(backwards)));
  Put("i.rfn", rfn::File(0x10000, rfn::Chunk("NAME", "Short") + rfn::Chunk("DESC", "123456789")));
  ASSERT_EQ(::mkdir((dir / "folder.rfn").c_str(), 0755), 0);

  RFont::InitReg();
  const std::string s = Summary();
  EXPECT_EQ(LowerCase(s), "alpha/8/66/3 alpha/8/65/0 alpha/10/65/0 late/7/65/1 mono/12/65/2 mono/16/65/0 ");
  // The family keeps the first name registered, shared by all its sizes.
  const RFontEntry* reg = RFont::GetReg();
  EXPECT_EQ(reg[4].name, reg[5].name);
  EXPECT_EQ(reg[0].data_offset, 12 + 8 + 5 + 8 + 10 + 8 + 10 + 8 + 10);
  struct stat st;
  EXPECT_EQ(::stat((dir / "fonts.bin").c_str(), &st), 0);
}

TEST_F(BitmapFonts, SetSizeTakesTheNearestHeightAndTheSmallerOnATie) {
  Put("a.rfn", OneSize("Pair", Bars(16)));
  Put("b.rfn", OneSize("Pair", Bars(12)));
  Put("c.rfn",
      rfn::File(0x10000, rfn::Chunk("NAME", "Other") + rfn::Desc(Bars(6)) + rfn::Desc(Bars(15)) + rfn::Desc(Bars(30))));
  RFont f;
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_EQ(f.GetName(), "");
  f.SetName("PAIR");
  EXPECT_EQ(f.GetName(), "Pair");
  EXPECT_EQ(f.GetSize(), 12);  // the first size
  for (auto [asked, got] : {std::pair{14, 12}, {15, 16}, {14, 12}, {100, 16}, {-5, 12}, {13, 12}}) {
    f.SetSize(asked);
    EXPECT_EQ(f.GetSize(), got) << asked;
  }

  // Another family: the size nearest to the old height, a later one only
  // when strictly nearer.
  f.SetSize(16);
  f.SetName("other");
  EXPECT_EQ(f.GetSize(), 15);
  f.SetSize(6);
  f.SetName("pair");
  EXPECT_EQ(f.GetSize(), 12);
  f.SetName("nothing");
  EXPECT_EQ(f.entry, nullptr);
  EXPECT_EQ(f.GetSize(), 0);

  // Use counts follow copies, assignments and moves between sizes.
  f.SetName("Pair");
  RFontEntry* twelve = f.entry;
  EXPECT_EQ(twelve->use_count, 1);
  {
    RFont g(f), h;
    h = g;
    RFont& same = h;
    h = same;
    EXPECT_EQ(twelve->use_count, 3);
    h.SetSize(16);
    EXPECT_EQ(twelve->use_count, 2);
    EXPECT_EQ(h.entry->use_count, 1);
    EXPECT_FALSE(RFont::ResetReg());  // refused while in use
  }
  EXPECT_EQ(twelve->use_count, 1);
  f.SetName("none");
  EXPECT_EQ(twelve->use_count, 0);
}

TEST_F(BitmapFonts, LoadedDataLiveWhileTheEntryIsUsed) {
  Put("a.rfn", OneSize("Bars", Bars(4)));
  RFont f;
  f.SetName("Bars");
  RFontEntry* e = f.entry;
  f.Prepare();
  ASSERT_NE(e->glyphs, nullptr);
  EXPECT_EQ(e->max_width, 3);
  EXPECT_EQ(e->glyph_count, 3);
  {
    RFont g(f);
    f.Unprepare();
    EXPECT_EQ(e->glyphs, nullptr);
    Buffer b = Blank(10, 4);
    b.OutChar(g, PointZero, 'A', 7);  // loads again
    EXPECT_EQ(Get(b, 2, 3), 7u);
  }
  EXPECT_NE(e->glyphs, nullptr);
  f.SetName("");
  EXPECT_EQ(e->glyphs, nullptr);  // the last user is gone
  EXPECT_EQ(e->max_width, 0);
}

TEST_F(BitmapFonts, CacheIsUsedWhileTheFolderMatchesAndRebuiltWhenAFileChanges) {
  Put("a.rfn", OneSize("Beta", Bars(9)));
  Put("b.rfn", OneSize("Alpha", Bars(7)));
  RFont::InitReg();
  const std::string fresh = Summary();
  std::string cache = ReadFile(dir / "fonts.bin");
  ASSERT_FALSE(cache.empty());

  // A cache whose records match the folder is believed: a name changed in it
  // shows up in the registry.
  const size_t at = cache.rfind("Beta");
  ASSERT_NE(at, std::string::npos);
  cache[at + 2] = 'x';
  WriteFile(dir / "fonts.bin", cache);
  Reload();
  EXPECT_EQ(Summary(), "Alpha/7/65/1 Bexa/9/65/1 ");

  // A new write time makes it stale: the folder is read again and the cache
  // written anew.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123456700}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a.rfn").c_str(), times, 0), 0);
  Reload();
  EXPECT_EQ(Summary(), fresh);
  const std::string rebuilt = ReadFile(dir / "fonts.bin");
  EXPECT_EQ(rebuilt.find("Bexa"), std::string::npos);
  Reload();
  EXPECT_EQ(ReadFile(dir / "fonts.bin"), rebuilt);  // matched, so not written again

  // So do a new file, a grown file and a removed file.
  Put("c.rfn", OneSize("Gamma", Bars(5)));
  Reload();
  EXPECT_EQ(Summary(), "Alpha/7/65/1 Beta/9/65/1 Gamma/5/65/1 ");
  Put("c.rfn", OneSize("Gamma", Bars(6)));
  Reload();
  EXPECT_EQ(Summary(), "Alpha/7/65/1 Beta/9/65/1 Gamma/6/65/1 ");
  std::remove((dir / "b.rfn").c_str());
  Reload();
  EXPECT_EQ(Summary(), "Beta/9/65/1 Gamma/6/65/1 ");
}

TEST_F(BitmapFonts, DamagedCacheIsRebuilt) {
  Put("a.rfn", rfn::File(0x10000, rfn::Chunk("NAME", "Beta") + rfn::Desc(Bars(9)) + rfn::Desc(Bars(5))));
  Put("b.rfn", OneSize("Alpha", Bars(7)));
  Put("c.rfn", OneSize("Gamma", Bars(3)));
  RFont::InitReg();
  const std::string fresh = Summary(), good = ReadFile(dir / "fonts.bin");
  ASSERT_EQ(fresh, "Alpha/7/65/1 Beta/5/65/2 Beta/9/65/0 Gamma/3/65/1 ");

  auto le32 = [](const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
  };
  const size_t files = 4, names = le32(good, 4), m_at = files + 3 * 20 + names, entries = m_at + 4;
  ASSERT_EQ(le32(good, m_at), 4u);
  auto with = [&](size_t at, uint32_t v) {
    std::string s = good;
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  auto with_byte = [&](size_t at, char v) {
    std::string s = good;
    s[at] = v;
    return s;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"negative file count", with(0, 0xFFFFFFFF)},
      {"more files than bytes", with(0, 0x10000000)},
      {"file name link past the block", with(files + 20, 1000)},
      {"file name link shorter than the name", with(files + 20, 2)},
      {"name block length past the end", with(files, 0x7FFFFFF0)},
      {"name block without its last NUL", with_byte(m_at - 1, 'x')},
      {"more entries than bytes", with(m_at, 0x7FFFFFFF)},
      {"file index past the records", with(entries + 8, 3)},
      {"negative file index", with(entries + 8, 0xFFFFFFFF)},
      {"family count past the end", with(entries + 44 + 4, 9)},
      {"family count too small", with(entries + 44 + 4, 1)},
      {"a second entry claims a family", with(entries + 2 * 44 + 4, 1)},
      {"family name link past the block", with(entries + 3 * 44, 500)},
      {"entry name link out of step", with(entries + 2 * 44, 6)},
      {"last character below the first", with_byte(entries + 19, 'A' - 1)},
      {"bytes per glyph out of step", with(entries + 24, 99)},
      {"data offset before the chunks", with(entries + 12, 0xFFFFFFF0)},
      {"sizes out of order", with_byte(entries + 44 + 16, 20)},
      {"cut short", good.substr(0, good.size() - 3)},
      {"cut inside the records", good.substr(0, entries + 50)},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : cases) {
    WriteFile(dir / "fonts.bin", bytes);
    Reload();
    EXPECT_EQ(Summary(), fresh) << what;
    EXPECT_EQ(ReadFile(dir / "fonts.bin"), good) << what;
  }
}

TEST_F(BitmapFonts, UnwritableCacheLeavesTheRegistryWhole) {
  Put("a.rfn", OneSize("Alpha", Bars(7)));
  ASSERT_EQ(::mkdir((dir / "fonts.bin").c_str(), 0755), 0);  // cannot be replaced by a file
  RFont::InitReg();
  EXPECT_EQ(Summary(), "Alpha/7/65/1 ");
}

// A font for the spacing modes: widths 4, 4, 0, 1, 7 for 'a' to 'e'.
rfn::Size SpacingSize(int spacing, int space_width) {
  rfn::Size z;
  z.height = 3;
  z.first = 'a';
  z.last = 'e';
  z.spacing = spacing;
  z.space_width = space_width;
  z.widths = {4, 4, 0, 1, 7};
  z.glyphs['a'] = {"#...", "##..", "###."};
  z.glyphs['b'] = {"...#", "..##", ".###"};
  z.glyphs['d'] = {"", "", ""};
  z.glyphs['e'] = {"#######", "#.....#", "#######"};
  return z;
}

TEST_F(BitmapFonts, ProportionalWithoutKerningAddsWidthsAndSpacing) {
  Put("a.rfn", OneSize("Sp", SpacingSize(1, 5)));
  RFont f;
  f.SetName("Sp");
  f.mode = -1;
  for (auto [text, width] : {std::pair{"ab", 4 + 1 + 4},
                             {"", 0},
                             {"e", 7},
                             {"a b", 4 + 1 + 5 + 1 + 4},
                             {"aZb", 4 + 1 + 0 + 1 + 4},
                             {"a\xC3\xA9", 4 + 1 + 0}})
    EXPECT_EQ(Buffer::GetTextExtent(f, text), Pair<int>(width, 3)) << text;
  f.spacing = 3;
  f.space_size = 2;
  EXPECT_EQ(f.GetSpacing(), 3);
  EXPECT_EQ(f.GetSpaceSize(), 2);
  EXPECT_EQ(Buffer::GetTextExtent(f, "a b").x, 4 + 3 + 2 + 3 + 4);

  Buffer b = Blank(16, 3);
  b.OutText(f, PointZero, "ea", 9);
  EXPECT_EQ(Picture(b, 9), (std::vector<std::string>{"#######...#.....", "#.....#...##....", "#######...###..."}));
}

// Text is UTF-8, but a byte that is not part of valid UTF-8 is its own 8-bit
// code, so 8-bit text draws: 0xE9 alone and as UTF-8 is the same character.
TEST_F(BitmapFonts, BytesOutsideUtf8AreEightBitCodes) {
  Put("a.rfn", OneSize("Bars", Bars(3, 'A', 0xE9, 5)));
  RFont f;
  f.SetName("Bars");
  f.mode = -1;
  for (const char* text : {"A\xE9"
                           "A",
                           "A\xC3\xA9"
                           "A"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Buffer::GetTextExtent(f, text), Pair<int>(17, 3));
    Buffer b = Blank(17, 3);
    b.OutText(f, PointZero, text, 9);
    EXPECT_EQ(Picture(b, 9), std::vector<std::string>(3, "###...###...###.."));
  }
  // A byte that only begins a sequence, and one that only continues one.
  EXPECT_EQ(Buffer::GetTextExtent(f,
                                  "\xC3"
                                  "A")
                .x,
            5 + 1 + 5);
  EXPECT_EQ(Buffer::GetTextExtent(f, "\xA9").x, 5);
}

TEST_F(BitmapFonts, FixedCellsCentreEveryCharacter) {
  Put("a.rfn", OneSize("Sp", SpacingSize(1, 5)));
  RFont f;
  f.SetName("Sp");
  f.mode = 0;
  // Every character, even one outside the font, advances by space + spacing.
  EXPECT_EQ(Buffer::GetTextExtent(f, "aeZd").x, 4 * 6 - 1);
  Buffer b = Blank(22, 3);
  b.clip = Rect(-2, 0, 19, 2);
  b.OutText(f, PointZero, "ead", 5);
  // 'e' is 2 wider than the cell: it starts at -1; 'a' at 6 + 0; 'd' (width
  // 1, blank) at 12 + 2. Column 0 of the picture is x = -2.
  EXPECT_EQ(Picture(b, 5), (std::vector<std::string>{
                               "." + std::string(8, '#') + std::string(13, '.'),
                               ".#.....###" + std::string(12, '.'),
                               "." + std::string(10, '#') + std::string(11, '.'),
                           }));
}

TEST_F(BitmapFonts, KerningMovesPairsAsCloseAsTheirShapesAllow) {
  Put("a.rfn", OneSize("Sp", SpacingSize(0, 3)));
  RFont f;
  f.SetName("Sp");
  ASSERT_EQ(f.mode, 1);
  // a -> b: rightmost columns of a (1, 2, 3 by row; the row and its two
  // neighbours count) against b's leftmost (3, 2, 1): max(2-3, 3-2, 3-1) = 2.
  EXPECT_EQ(Buffer::GetTextExtent(f, "ab").x, 2 + 4);
  // b -> b after that: the carry 4 - 2 = 2 is the least; b's rows end at 4,
  // so max(4-3, 4-2, 4-1) = 3.
  EXPECT_EQ(Buffer::GetTextExtent(f, "abb").x, 2 + 3 + 4);
  // a -> d (blank, width 1): wa - wb = 3; the carry 1 then holds d -> a apart,
  // which its empty shape alone would not.
  EXPECT_EQ(Buffer::GetTextExtent(f, "ada").x, 3 + 1 + 4);
  // A space ends the pair and the carry; a character outside the font
  // advances nothing and is not a partner.
  EXPECT_EQ(Buffer::GetTextExtent(f, "a b").x, 4 + 3 + 4);
  EXPECT_EQ(Buffer::GetTextExtent(f, "aZb").x, 4 + 0 + 4);

  Buffer b = Blank(8, 3);
  b.OutText(f, PointZero, "ab", 3);
  EXPECT_EQ(Picture(b, 3), (std::vector<std::string>{"#....#..", "##..##..", "######.."}));

  // With a spacing of 1 the shapes still decide: a -> b advances 2 + 1.
  f.spacing = 1;
  EXPECT_EQ(Buffer::GetTextExtent(f, "ab").x, 2 + 1 + 4);
}

// Random glyphs over the printable characters; some characters are empty,
// and bits right of a glyph's width are set too (they must not show).
rfn::Size RandomSize(unsigned seed) {
  std::mt19937 rng(seed);
  rfn::Size z;
  z.height = 9;
  z.row_bytes = 2;
  z.first = 32;
  z.last = 126;
  z.space_width = 5;
  for (int ch = z.first; ch <= z.last; ++ch) {
    const int w = rng() % 5 == 0 ? 0 : static_cast<int>(rng() % 17);
    z.widths.push_back(w);
    std::vector<std::string>& g = z.glyphs[ch];
    for (int r = 0; r < z.height; ++r) {
      std::string row;
      for (int c = 0; c < 16; ++c) row += rng() % 3 == 0 ? '#' : '.';
      g.push_back(row);
    }
  }
  return z;
}

// Checks every character of `family` against the glyphs of z.
void ExpectGlyphs(const std::string& family, const rfn::Size& z) {
  RFont f;
  f.SetName(family);
  ASSERT_NE(f.entry, nullptr) << family;
  f.mode = -1;
  for (int ch = z.first; ch <= z.last; ++ch) {
    Buffer b = Blank(20, z.height);
    b.OutChar(f, PointZero, ch, 1);
    const int w = z.widths[ch - z.first];
    for (int r = 0; r < z.height; ++r)
      for (int c = 0; c < 20; ++c)
        ASSERT_EQ(Get(b, c, r), c < w && rfn::GlyphBit(z, ch, r, c) ? 1u : 0u)
            << family << " char " << ch << " row " << r << " col " << c;
  }
}

TEST_F(BitmapFonts, CompressedGlyphsDecodeToTheRawOnes) {
  const rfn::Size z = RandomSize(7);
  const std::vector<int> syms = rfn::GapSymbols(rfn::GlyphBlock(z, true), z.row_bytes);
  // The used symbols, most frequent first, then unused ones to fill a code.
  std::map<int, int> freq;
  for (int s : syms) ++freq[s];
  std::vector<int> order;
  for (auto [s, n] : freq) order.push_back(s);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return freq[a] != freq[b] ? freq[a] > freq[b] : a < b; });
  auto padded = [&](size_t n) {
    std::vector<int> v = order;
    for (int s = 0; v.size() < n; ++s)
      if (!freq.count(s)) v.push_back(s);
    return v;
  };
  // Codes of 1 to 17 bits or more: two or more escape levels, each past 8
  // leading one bits.
  const std::map<int, int> linear = rfn::LinearLengths(padded(18));
  // 1, 3, then 191 of 9 and 2 of 10 bits: the first escape consumes a single
  // bit and its table starts at entry 64; the second consumes 8.
  ASSERT_LE(order.size(), 195u);
  std::map<int, int> shaped;
  {
    const std::vector<int> v = padded(195);
    for (size_t i = 0; i < v.size(); ++i) shaped[v[i]] = i == 0 ? 1 : i == 1 ? 3 : i < 193 ? 9 : 10;
  }
  Put("raw.rfn", rfn::Family("Raw", {z}, false));
  Put("huff.rfn", rfn::Family("Huffman", {z}, true));
  Put("linear.rfn", rfn::Family("Linear", {z}, true, &linear));
  Put("shaped.rfn", rfn::Family("Shaped", {z}, true, &shaped));
  RFont::InitReg();
  for (const char* family : {"Raw", "Huffman", "Linear", "Shaped"}) ExpectGlyphs(family, z);
  // Glyphs are numbered over the characters with a width.
  RFont f;
  f.SetName("Shaped");
  f.Prepare();
  int with_width = 0;
  for (int w : z.widths) with_width += w != 0;
  EXPECT_EQ(f.entry->glyph_count, with_width);
}

TEST_F(BitmapFonts, SingleSymbolCodeSetsEveryBitBeforeTheRowDelta) {
  rfn::Size z = Bars(4, 'A', 'B', 8);
  Put("a.rfn", rfn::File(0x20000, rfn::Chunk("NAME", "One") + rfn::Desc(z) + rfn::Widths(z) +
                                      rfn::Chunk("DATA", std::string("\0\0", 2))));
  RFont f;
  f.SetName("One");
  for (int ch : {'A', 'B'}) {
    Buffer b = Blank(8, 4);
    b.OutChar(f, PointZero, ch, 1);
    EXPECT_EQ(Picture(b, 1), (std::vector<std::string>{"########", "........", "########", "........"}));
  }
}

TEST_F(BitmapFonts, GlyphsAreClippedAndNeverReadPastTheirRow) {
  rfn::Size z = Bars(3, 'A', 'B', 3);
  z.widths = {40, 3};  // wider than the row's 8 bits
  z.glyphs['A'] = {"########", "#......#", "########"};
  z.glyphs['B'] = {"###", "###", "###"};
  Put("a.rfn", OneSize("Wide", z));
  RFont f;
  f.SetName("Wide");
  f.mode = -1;
  Buffer big = Blank(50, 5);
  big.OutChar(f, Pair<int>(1, 1), 'A', 2);
  EXPECT_EQ(Picture(big, 2)[2], ".#......#" + std::string(41, '.'));
  // Clipped on every side, at any position.
  Buffer b = Blank(6, 6);
  Buffer view(b, Rect(1, 1, 4, 4), true);
  for (Pair<int> p : {Pair<int>(-2, 0), Pair<int>(3, 3), Pair<int>(INT32_MIN, INT32_MAX), Pair<int>(INT32_MAX, 0)})
    view.OutChar(f, p, 'A', 2);
  view.OutText(f, Pair<int>(INT32_MAX - 2, 2), "AB", 2);
  // From (-2, 0): only row 2 shows; from (3, 3): the first two rows' left ends.
  EXPECT_EQ(Picture(b, 2), (std::vector<std::string>{"......", "......", ".####.", "...##.", "...#..", "......"}));
}

TEST_F(BitmapFonts, FontsWithoutGlyphsFallBackToTheSystemFont) {
  rfn::Size z = Bars(5);
  Put("a.rfn", OneSize("Gone", z));
  Put("b.rfn", rfn::File(0x10000, rfn::Chunk("NAME", "NoData") + rfn::Desc(z)));
  RFont::InitReg();
  std::remove((dir / "a.rfn").c_str());

  const TFont system;  // the default system font
  const Pair<int> want = Buffer::GetTextExtent(system, "Hi AB");
  Buffer expected = Blank(80, 30);
  expected.OutText(system, Pair<int>(2, 3), "Hi AB", 6);
  for (const char* family : {"Gone", "NoData", "Unknown"}) {
    RFont f;
    f.SetName(family);
    EXPECT_EQ(Buffer::GetTextExtent(f, "Hi AB"), want) << family;
    Buffer b = Blank(80, 30);
    b.OutText(f, Pair<int>(2, 3), "Hi AB", 6);
    EXPECT_EQ(testutil::Snapshot(b), testutil::Snapshot(expected)) << family;
  }
  // One character alone, too.
  RFont f;
  Buffer b = Blank(80, 30), c = Blank(80, 30);
  b.OutChar(f, Pair<int>(2, 3), 0xE9, 6);
  c.OutText(system, Pair<int>(2, 3), "\xC3\xA9", 6);
  EXPECT_EQ(testutil::Snapshot(b), testutil::Snapshot(c));
}

TEST_F(BitmapFonts, DamagedGlyphDataRaisesAndLeavesNothingLoaded) {
  rfn::Size z = Bars(4, 'A', 'B', 8);
  auto font = [&](const std::string& data, uint32_t version = 0x20000) {
    return rfn::File(version, rfn::Chunk("NAME", "Bad") + rfn::Desc(z) + rfn::Widths(z) + rfn::Chunk("DATA", data));
  };
  const std::pair<const char*, std::string> cases[] = {
      {"shortest length above 8", font(std::string("\x09\x01\x05", 3))},
      {"over-full table", font(std::string("\x01\x03\x01\x02\x03", 5))},
      {"escape of no bits", font(std::string("\x08\x00\x01\x05", 4))},
      {"description cut short", font(std::string("\x02\x01\x05\x04\x01", 5))},
      {"single symbol cut short", font(std::string("\x00", 1))},
      {"empty", font("")},
      {"lengths running on", font("\x01\x01\x07" + std::string(300, '\0'))},
      {"raw glyphs cut short", font("\xFF\xFF", 0x10000)},
  };
  for (const auto& [what, bytes] : cases) {
    Put("bad.rfn", bytes);
    Reload();
    RFont f;
    f.SetName("Bad");
    ASSERT_NE(f.entry, nullptr) << what;
    EXPECT_THROW(f.Prepare(), EReadError) << what;
    EXPECT_EQ(f.entry->widths, nullptr) << what;
    EXPECT_EQ(f.entry->glyphs, nullptr) << what;
  }
  // A chunk longer than the file.
  Put("bad.rfn", rfn::File(0x20000, rfn::Chunk("NAME", "Bad") + rfn::Desc(z) + rfn::Widths(z) +
                                        std::string("DATA\x00\x10\x00\x00\x01\x01\x00", 11)));
  Reload();
  {
    RFont f;
    f.SetName("Bad");
    EXPECT_THROW(f.Prepare(), EReadError);
  }
  // A bit stream that ends early: what was decoded stays, the rest is clear.
  // Code: symbol 0 = "0", 254 = "10", 1 = "11"; the stream "11111111" gives
  // four 1s (set bits 1, 3, 5, 7) and ends. Reading on would find zeros,
  // symbol 0, and set every bit after.
  Put("bad.rfn", font(std::string("\x01\x01\x00\x02\xFE\x01\xFF", 7)));
  Reload();
  RFont f;
  f.SetName("Bad");
  f.Prepare();
  Buffer b = Blank(8, 4);
  b.OutChar(f, PointZero, 'A', 1);
  // The row delta copies row 0 into every row after it.
  EXPECT_EQ(Picture(b, 1), std::vector<std::string>(4, ".#.#.#.#"));
}

TEST_F(BitmapFonts, RandomlyDamagedFilesAreSafe) {
  const rfn::Size z = RandomSize(3);
  const std::string good = rfn::Family("Fuzz", {z}, true);
  Put("f.rfn", good);
  RFont::InitReg();
  RFont f;
  f.SetName("Fuzz");
  ASSERT_NE(f.entry, nullptr);
  std::mt19937 rng(11);
  Buffer b = Blank(60, 12);
  for (int i = 0; i < 300; ++i) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    if (rng() % 5 == 0) bytes.resize(rng() % bytes.size());
    Put("f.rfn", bytes);
    f.Unprepare();
    try {
      b.OutText(f, Pair<int>(-3, 1), " !AZaz~", 1);
      Buffer::GetTextExtent(f, "Hello");
    } catch (const EReadError&) {
    }
  }
  // The registry reads damaged headers and chunks safely too.
  RFont none;
  f = none;
  for (int i = 0; i < 60; ++i) {
    std::string bytes = good.substr(0, 40 + rng() % 60);
    for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    Put("f.rfn", bytes);
    Reload();
    for (int j = 0; j < RFont::GetCount(); ++j) EXPECT_LE(RFont::GetReg()[j].first, RFont::GetReg()[j].last);
  }
}

// A font that outlives everything else (a global one) is released at exit:
// the registry it points into must still be there. The test process is run
// afresh so that the font is made before the registry is.
TEST(BitmapFontsAtExit, AFontReleasedAtExitFindsTheRegistry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  WriteFile(dir / "a.rfn", OneSize("Bars", Bars(4)));
  const std::string folder = dir.path() + "/";
  ASSERT_LT(folder.size(), sizeof RFont::path);
  EXPECT_EXIT(
      {
        static RFont font;  // made first, so destroyed last
        std::strcpy(RFont::path, folder.c_str());
        font.SetName("Bars");
        font.Prepare();
        if (!font.entry || !font.entry->glyphs) std::_Exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace rfont_test
