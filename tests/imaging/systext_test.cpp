// Text in system fonts: properties of the text box, the colours and the
// clipping, which hold whatever the glyph shapes of the installed faces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "buffer_util.h"
#include "imaging/base/exception.h"
#include "imaging/buffer.h"
#include "imaging/text/fontdc.h"
#include "imaging/text/tfont.h"
#include "imaging/text/utf8.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace systext_test {

using namespace rasteron;
using test_support::ScopedEnv;
using test_support::TempDir;
using test_support::WriteFile;
using testutil::Get;

namespace {

// InkBox takes a pixel of exactly this value as untouched, so text drawn in this colour would
// count as no ink. Its top byte is not zero, so a change to that byte shows up too.
constexpr unsigned kPaper = 0x12345678;

// The size goes through SetSize, since the height has to follow it. The style is a set of fs flags
// joined with |, and 0 is the plain face.
TFont Font(const std::string& name, int points, unsigned style = 0) {
  TFont f;
  f.Name = name;
  f.SetSize(points);
  f.Style = style;
  return f;
}

// The fill comes right after the allocation, so a test knows the value of every pixel before it
// draws.
struct Canvas {
  Buffer buf;
  Canvas(int w, int h, unsigned fill = kPaper) {
    buf.Alloc(Pair<int>(w, h));
    testutil::Fill(buf, fill);
  }
};

// The rectangle holding every pixel that differs from kPaper; empty without.
Rect InkBox(const Buffer& b) {
  // The start is inside out, so the first differing pixel replaces all four sides: a pixel at (7,
  // 3) gives 7, 3, 7, 3. The sides are inclusive, as in the clip rectangle that the loops walk.
  Rect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x)
      if (Get(b, x, y) != kPaper)
        r = Rect(std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y));
  // The left side is still INT32_MAX if no pixel differed, and the inside-out rectangle must not
  // reach the callers.
  return r.left == INT32_MAX ? EmptyRect : r;
}

// A fontconfig configuration that knows only the font files in `dir`.
std::string WriteFontConfig(const TempDir& dir, const std::string& fonts) {
  // An empty `fonts` leaves out the dir element, which makes a configuration without a single
  // font. The cache goes into the test's own folder, so it disappears with it.
  const std::string conf = dir / "fonts.conf";
  WriteFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig>\n" +
                      (fonts.empty() ? std::string() : "  <dir>" + fonts + "</dir>\n") + "  <cachedir>" +
                      (dir / "fc-cache") + "</cachedir>\n</fontconfig>\n");
  return conf;
}

}  // namespace

// The pairs fit points times 4/3, rounded to the nearest pixel and negated: 16 gives 21.33 and so
// -21, the default 8 gives 10.67 and so -11. Reading the size back must undo the rounding: 21
// times 3/4 is 15.75, again 16.
TEST(TFont, SizeAndHeightFollowEachOther) {
  TFont f;
  EXPECT_EQ(f.GetSize(), 8);
  EXPECT_EQ(f.GetHeight(), -11);
  for (auto [points, height] : {std::pair{16, -21}, {12, -16}, {9, -12}, {1, -1}}) {
    f.SetSize(points);
    EXPECT_EQ(f.GetHeight(), height) << points;
    EXPECT_EQ(f.GetSize(), points) << points;
  }
}

TEST(FontDC, UsualWindowsNamesFindMetricCompatibleFaces) {
  FontDC dc;
  for (auto [asked, found] : {std::pair{"Arial", "Liberation Sans"},
                              {"Times New Roman", "Liberation Serif"},
                              {"Courier New", "Liberation Mono"}}) {
    dc.SelectFont(Font(asked, 12));
    EXPECT_EQ(dc.Face().family, found) << asked;
    // 12 points are 16 pixels, the same step as the height of -16 in the test of TFont.
    EXPECT_EQ(dc.Face().ppem, 16) << asked;
    EXPECT_FALSE(dc.Face().synthetic_bold);
  }
  dc.SelectFont(Font("Arial", 12, fsBold | fsItalic));
  EXPECT_EQ(dc.Face().family, "Liberation Sans");
  EXPECT_FALSE(dc.Face().synthetic_bold);  // the face itself is bold italic
  EXPECT_FALSE(dc.Face().synthetic_oblique);
}

TEST(FontDC, ExtentIsTheSumOfAdvancesAndTheCellHeight) {
  FontDC dc;
  dc.SelectFont(Font("Arial", 16));
  // The cut falls between "a" and "v". An adjustment of that pair would make the whole word
  // narrower than its two halves together.
  const Pair<int> a = dc.GetTextExtentPoint("Wa"), b = dc.GetTextExtentPoint("ve"), ab = dc.GetTextExtentPoint("Wave");
  EXPECT_EQ(ab.x, a.x + b.x);  // no kerning, whole-pixel advances
  EXPECT_EQ(ab.y, dc.Face().ascent + dc.Face().descent);
  EXPECT_EQ(dc.GetTextExtentPoint("").x, 0);
  // Monospaced: every character the same advance.
  dc.SelectFont(Font("Courier New", 10));
  EXPECT_EQ(dc.GetTextExtentPoint("iiii").x, dc.GetTextExtentPoint("MMMM").x);
  EXPECT_EQ(dc.GetTextExtentPoint("iiii").x, 4 * dc.GetTextExtentPoint("i").x);
}

TEST(FontDC, GlyphInkLiesWithinItsABCWidths) {
  FontDC dc;
  dc.SelectFont(Font("Times New Roman", 20, fsItalic));
  for (char32_t ch : {U'f', U'j', U'W', U'.', U'\u00e9', U'\u0416'}) {
    ABC abc;
    ASSERT_TRUE(dc.GetCharABCWidths(ch, abc));
    std::string s;
    // The widths are asked for by code point but the text is UTF-8, so the character is encoded by
    // hand: U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. A character from U+0800 up
    // would leave the string empty, so the list has to stay below that.
    if (ch < 0x80) s = static_cast<char>(ch);
    else if (ch < 0x800) s = {static_cast<char>(0xC0 | (ch >> 6)), static_cast<char>(0x80 | (ch & 0x3F))};
    // A and C may be negative where a glyph leans over its neighbours; the three widths still add
    // up to the advance.
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, dc.GetTextExtentPoint(s).x);
    Canvas c(200, 80);
    // The pen stands at 50, so ink to the left of it still lands on the canvas and can be
    // measured.
    dc.TextOut(c.buf, 50, 10, s, 0);
    const Rect ink = InkBox(c.buf);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 50 + abc.abcA) << static_cast<int>(ch);
    // The ink box is inclusive, hence the -1: with A = -2 and B = 9 the ink may cover columns 48
    // to 56.
    EXPECT_LE(ink.right, 50 + abc.abcA + static_cast<int>(abc.abcB) - 1) << static_cast<int>(ch);
    ABCFloat f;
    ASSERT_TRUE(dc.GetCharABCWidthsFloat(ch, f));
    EXPECT_EQ(f.abcfA, abc.abcA);
    EXPECT_EQ(f.abcfC, abc.abcC);
  }
}

TEST(FontDC, UnderlineAndStrikeOutRunAlongTheAdvance) {
  FontDC dc;
  const TFont plain = Font("Arial", 14);
  // Rows fully inked from the pen to the end of the advance.
  auto full_rows = [&](const TFont& f) {
    dc.SelectFont(f);
    const int w = dc.GetTextExtentPoint("a b").x;
    Canvas c(w + 20, 40);
    dc.TextOut(c.buf, 10, 5, "a b", 0);
    std::set<int> rows;
    for (int y = 0; y < 40; ++y) {
      bool full = true;
      // A row counts if every pixel along the advance has the text colour 0. The space in "a b"
      // has no ink of its own, so it takes a line drawn right across to fill a row.
      for (int x = 10; x < 10 + w; ++x) full &= Get(c.buf, x, y) == 0;
      // Rows are counted from the top of the text cell, drawn at y = 5, so that they compare
      // directly with the ascent.
      if (full) rows.insert(y - 5);
    }
    return rows;
  };
  EXPECT_TRUE(full_rows(plain).empty());
  TFont u = plain, s = plain;
  u.Style = fsUnderline;
  s.Style = fsStrikeOut;
  const std::set<int> under = full_rows(u), strike = full_rows(s);
  // full_rows left the strike-out font selected, and the metrics below are read from the face
  // selected last.
  dc.SelectFont(plain);
  const int ascent = dc.Face().ascent, cell = ascent + dc.Face().descent;
  ASSERT_FALSE(under.empty());
  ASSERT_FALSE(strike.empty());
  EXPECT_GE(*under.begin(), ascent);  // below the baseline, inside the cell
  EXPECT_LT(*under.rbegin(), cell);
  EXPECT_LT(*strike.rbegin(), ascent);  // above the baseline
  EXPECT_GT(*strike.begin(), 0);
}

TEST(FontDC, FaceWithoutTheStyleIsEmboldenedAndSlanted) {
  // Thickening needs both a wish for bold and a face that is too light. Of the weights tried, 80
  // and 100 get it while 180 and 200 are heavy enough; without the wish, 80 stays as it is.
  for (auto [bold, weight, want] :
       {std::tuple{true, 80, true}, {true, 200, false}, {true, 180, false}, {false, 80, false}, {true, 100, true}})
    EXPECT_EQ(FontDC::NeedsSyntheticBold(bold, weight), want) << weight;
  // Both slants tried, 100 and 110, satisfy a wish for italic, and only the upright face at 0 is
  // slanted.
  for (auto [italic, slant, want] :
       {std::tuple{true, 0, true}, {true, 100, false}, {true, 110, false}, {false, 0, false}})
    EXPECT_EQ(FontDC::NeedsSyntheticOblique(italic, slant), want) << slant;

  // A fontconfig that knows the regular face of one family only.
  std::string regular;
  {
    // The path of the regular face has to be looked up while the usual configuration is still in
    // force, before the variable below hides the installed fonts.
    FontDC dc;
    dc.SelectFont(Font("Liberation Sans", 12));
    regular = dc.Face().file;
  }
  // The order of these locals matters. The context is made after the variable is set, and on the
  // way out it goes first, then the variable is restored, and the folder with the configuration is
  // removed last.
  TempDir dir;
  // The link is the one font file in the folder, so a request for bold or italic finds no better
  // face than the regular one.
  ASSERT_EQ(::symlink(regular.c_str(), (dir / "only.ttf").c_str()), 0);
  ScopedEnv env("FONTCONFIG_FILE", WriteFontConfig(dir, dir.path()));
  FontDC dc;
  auto stem = [&](unsigned style) {  // ink of "l", a vertical stem
    dc.SelectFont(Font("Liberation Sans", 30, style));
    Canvas c(100, 60);
    dc.TextOut(c.buf, 20, 5, "l", 0);
    return std::pair{InkBox(c.buf), dc.GetTextExtentPoint("l").x};
  };
  const auto [plain, plain_advance] = stem(0);
  const auto [bold, bold_advance] = stem(fsBold);
  EXPECT_TRUE(dc.Face().synthetic_bold);
  EXPECT_EQ(dc.Face().family, "Liberation Sans");
  // The advance has to grow by as many pixels as the stem does: if it goes from 9 to 10, the right
  // edge of the ink moves by 1 as well.
  const int extra = bold_advance - plain_advance;
  EXPECT_GE(extra, 1);
  EXPECT_EQ(bold.left, plain.left);  // grows to the right
  EXPECT_EQ(bold.right, plain.right + extra);
  const auto [slanted, slanted_advance] = stem(fsItalic);
  EXPECT_TRUE(dc.Face().synthetic_oblique);
  // Slanting shifts the rows sideways, so neither the advance nor the lowest inked row may change.
  EXPECT_EQ(slanted_advance, plain_advance);
  EXPECT_GT(slanted.right, plain.right);  // the top leans right
  EXPECT_EQ(slanted.bottom, plain.bottom);
}

TEST(FontDC, NoFontsAtAllCannotCreateTheContext) {
  TempDir dir;
  ScopedEnv env("FONTCONFIG_FILE", WriteFontConfig(dir, ""));
  // The context is constructed outside the try block: it is the selection of a font that must
  // raise, not the constructor.
  FontDC dc;
  try {
    dc.SelectFont(Font("Arial", 12));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot create device context.");
  }
}

// The shared context is made by the first text that needs it: an empty text
// is measured without it.
TEST(SystemText, EmptyTextIsMeasuredWithoutTheContext) {
  // In this style the child process runs the test program afresh for this one test. A plain fork
  // would inherit a shared context that earlier tests had already made, and the check would then
  // prove nothing.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::string empty_config = WriteFontConfig(dir, "");
  // If measuring the empty text had made the context, it would have been made from the
  // configuration without fonts and the measuring of "x" would fail. The exit code carries both
  // results to the parent.
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", empty_config.c_str(), 1);
        const bool zero = Buffer::GetTextExtent(Font("Arial", 12), "") == Pair<int>(0, 0);
        unsetenv("FONTCONFIG_FILE");  // the context, made now, sees the fonts
        const bool some = Buffer::GetTextExtent(Font("Arial", 12), "x").x > 0;
        std::exit(zero && some ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Here the variable stays set, so drawing and measuring must both raise. The second call also
  // shows that the first failure left no half-made context to be taken for a good one.
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", empty_config.c_str(), 1);
        int thrown = 0;
        Buffer b;
        b.Alloc(Pair<int>(10, 10));
        try {
          b.OutText(Font("Arial", 12), PointZero, "x", 0);
        } catch (const Exception& e) {
          // The comparison adds 1 only for the expected message, so another exception leaves the
          // count short of 2.
          thrown += std::string(e.what()) == "Cannot create device context.";
        }
        try {
          Buffer::GetTextExtent(Font("Arial", 12), "x");
        } catch (const Exception& e) {
          thrown += std::string(e.what()) == "Cannot create device context.";
        }
        std::exit(thrown == 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SystemText, LeftOverhangIsDrawnInsideTheBox) {
  const TFont italic = Font("Times New Roman", 28, fsItalic);
  const std::string text = "jaunty";
  FontDC dc;
  dc.SelectFont(italic);
  ABC first, last;
  ASSERT_TRUE(dc.GetCharABCWidths(U'j', first));
  ASSERT_TRUE(dc.GetCharABCWidths(U'y', last));
  // Without an overhang the rest of the test would pass without testing anything.
  ASSERT_LT(first.abcA, 0) << "the italic j should overhang to the left";
  const Pair<int> raw = dc.GetTextExtentPoint(text);
  const Pair<int> box = Buffer::GetTextExtent(italic, text);
  // The box is the extent widened by what sticks out at either end: an extent of 80 with A = -3
  // and C = -2 gives 85. A positive C already lies within the advance, hence the min.
  EXPECT_EQ(box.x, raw.x - first.abcA - std::min(last.abcC, 0));
  EXPECT_EQ(box.y, raw.y);

  // The margin lets ink outside the box show up, where a canvas of the bare box size would cut it
  // off unseen.
  const int m = 30;
  Canvas c(box.x + 2 * m, box.y + 2 * m);
  c.buf.OutText(italic, Pair<int>(m, m), text, 0x00000000);
  const Rect ink = InkBox(c.buf);
  EXPECT_GE(ink.left, m);
  EXPECT_LE(ink.right, m + box.x - 1);
  EXPECT_GE(ink.top, m);
  EXPECT_LE(ink.bottom, m + box.y - 1);
  // The pen starts at m - abcA, 33 for an A of -3. Ink to the left of that column must be the
  // overhang.
  EXPECT_LT(ink.left, m - first.abcA);  // the overhang itself is there

  // At (0, 0) the overhang lands at x >= 0, and the same pixels as above.
  Canvas d(box.x, box.y);
  d.buf.OutText(italic, PointZero, text, 0x00000000);
  for (int y = 0; y < box.y; ++y)
    for (int x = 0; x < box.x; ++x) ASSERT_EQ(Get(d.buf, x, y), Get(c.buf, x + m, y + m)) << x << "," << y;
}

TEST(SystemText, OnlyTextPixelsChangeAndTakeTheWholeColour) {
  const TFont font = Font("Arial", 15, fsBold);
  const std::string text = "Quartz 42%";
  const Pair<int> box = Buffer::GetTextExtent(font, text);
  // Zero means that no colour has been drawn yet; later rounds compare their count with the round
  // before.
  size_t ink = 0;
  // 0xFF000000 would give the background 0xFFFFFFFF, which is no key at all;
  // bit 31 would make a Box of the background an XOR.
  for (unsigned color : {0x05FF0000u, 0x00000000u, 0xFF000000u, 0x808F8F8Fu, 0x00FFFFFFu, kPaper ^ 0xFFFFFFu}) {
    Canvas c(box.x + 10, box.y + 10);
    c.buf.OutText(font, Pair<int>(5, 5), text, color);
    size_t n = 0;
    for (int y = 0; y < c.buf.Height(); ++y)
      for (int x = 0; x < c.buf.Width(); ++x) {
        const unsigned v = Get(c.buf, x, y);
        // No third value is allowed, which rules out blended edges, and the top byte of the colour
        // must arrive as well.
        ASSERT_TRUE(v == kPaper || v == color) << std::hex << color << " " << v;
        n += v == color;
      }
    // Without a lower limit, text that draws nothing would pass every other check here.
    EXPECT_GT(n, 50u);
    if (ink) {
      EXPECT_EQ(n, ink) << std::hex << color;  // the same glyph pixels in every colour
    }
    ink = n;
  }
}

TEST(SystemText, ClippedTextEqualsTheCutOfTheWholeText) {
  const TFont font = Font("Times New Roman", 22, fsItalic | fsUnderline);
  const std::string text = "jumpy Wolf";
  const Pair<int> box = Buffer::GetTextExtent(font, text);
  // The margin of 20 on each side leaves room for cuts that miss the box completely.
  const int W = box.x + 40, H = box.y + 40;
  Canvas whole(W, H);
  whole.buf.OutText(font, Pair<int>(20, 20), text, 0x00102030);
  ASSERT_FALSE(InkBox(whole.buf).Empty());
  const Rect cuts[] = {
      Rect(30, 25, 60, 40),                   // inside the box
      Rect(0, 0, 25, H - 1),                  // the left end only
      Rect(20 + box.x - 8, 0, W - 1, 30),     // the top right corner
      Rect(0, 20 + box.y - 3, W - 1, H - 1),  // the bottom rows
      Rect(0, 0, 19, 19),                     // wholly outside the box
  };
  for (const Rect& cut : cuts) {
    Canvas part(W, H);
    // The view writes into the pixels of `part` and keeps its coordinates, so the same position is
    // used for every cut and the result is read from `part`.
    Buffer view(part.buf, cut, true);
    view.OutText(font, Pair<int>(20, 20), text, 0x00102030);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool inside = x >= cut.left && x <= cut.right && y >= cut.top && y <= cut.bottom;
        ASSERT_EQ(Get(part.buf, x, y), inside ? Get(whole.buf, x, y) : kPaper)
            << x << "," << y << " cut " << cut.left << "," << cut.top;
      }
  }
  // Positions far outside, even near the ends of the int range, draw nothing.
  Canvas c(50, 50);
  // The first two positions put the box just beside the canvas: its last column at -1, then its
  // first at 50. In the other two, adding the box size or subtracting an edge in plain int could
  // overflow.
  for (Pair<int> p : {Pair<int>(-box.x, 0), Pair<int>(50, 0), Pair<int>(INT32_MAX - 3, INT32_MAX - 3),
                      Pair<int>(INT32_MIN, INT32_MIN)})
    c.buf.OutText(font, p, text, 0);
  EXPECT_TRUE(InkBox(c.buf).Empty());
  // Negative coordinates of a view are as good as any.
  Canvas shifted(W, H);
  // The first pixel now has the coordinates (-20, -20), so text at (0, 0) falls on the pixel that
  // was (20, 20) in `whole`. The size stays W by H, since the sides are inclusive.
  shifted.buf.clip = Rect(-20, -20, W - 21, H - 21);
  shifted.buf.OutText(font, PointZero, text, 0x00102030);
  EXPECT_EQ(testutil::Snapshot(shifted.buf), testutil::Snapshot(whole.buf));
}

TEST(SystemText, BitmapThatCannotBeMadeRaisesOutOfMemory) {
  const TFont font = Font("Arial", 12);
  Canvas c(100, 30);
  // The canvas is allocated before the limit drops, so the allocation that fails is the one made
  // for the text. EXPECT_THROW does not leave the test on failure, so the old limit is restored
  // either way.
  const uint64_t old = Buffer::SetAllocLimit(64);
  EXPECT_THROW(c.buf.OutText(font, Pair<int>(1, 1), "Hello", 0), EOutOfMemory);
  Buffer::SetAllocLimit(old);
  EXPECT_TRUE(InkBox(c.buf).Empty());
  // The same call must succeed now, which shows that the failed one left nothing broken behind.
  c.buf.OutText(font, Pair<int>(1, 1), "Hello", 0);
  EXPECT_FALSE(InkBox(c.buf).Empty());
}

TEST(SystemText, ThreadsShareTheContextSafely) {
  // Each thread its own fonts and buffer; the shared context is made by
  // whichever thread comes first.
  const TFont fonts[] = {Font("Arial", 11), Font("Times New Roman", 17, fsItalic), Font("Courier New", 9, fsBold),
                         Font("Arial", 25, fsUnderline)};
  // Every call allocates and fills anew, so ten rounds into one buffer end with the same pixels as
  // a single round.
  auto draw = [&](int i, Buffer& b) {
    b.Alloc(Pair<int>(160, 40));
    testutil::Fill(b, kPaper);
    // Threads 0 and 4 draw the same text in the same font, possibly at the same moment; the fonts
    // are read but not changed.
    b.OutText(fonts[i % 4], Pair<int>(3, 2), "Threads " + std::to_string(i % 4), 0x00FF00FF);
  };
  // Each thread writes to its own element, so no lock is needed here. The array is read after all
  // the joins.
  Buffer results[8];
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 10; ++k) draw(i, results[i]);
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i) {
    Buffer alone;
    draw(i, alone);
    EXPECT_EQ(testutil::Snapshot(results[i]), testutil::Snapshot(alone)) << i;
  }
}

TEST(Utf8, EachMalformedByteReadsAsOneReplacement) {
  // A refused sequence costs one byte and decoding goes on at the next. ED A0 80 thus gives three
  // replacements: ED cannot start a surrogate, and A0 and 80 are then stray bytes.
  const std::pair<std::string, std::u32string> cases[] = {
      {"a\xC3\xA9z", U"a\u00e9z"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20ac\U0001F600"},
      {"\xC3", U"\uFFFD"},              // cut short at the end
      {"a\xE2\x82", U"a\uFFFD\uFFFD"},  // each stray byte on its own
      {"\x80\x80z", U"\uFFFD\uFFFDz"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xFF", U"\uFFFD"},
  };
  for (const auto& [in, want] : cases) {
    const std::vector<char32_t> got = detail::DecodeUtf8(in);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), want) << in.size();
  }
  std::string round;
  // One character for each length from one to four bytes: U+00FF, for instance, becomes 0xC0 | 3
  // and 0x80 | 0x3F, that is C3 BF.
  for (char32_t c : {U'A', U'\u00ff', U'\u20ac', U'\U0001F600'}) detail::AppendUtf8(round, c);
  EXPECT_EQ(round, "A\xC3\xBF\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace systext_test
