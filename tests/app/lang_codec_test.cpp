// The language file's code: the decoder on hand-made files, the packer's
// round trip, and damaged files refused without reading out of bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <set>

#include "app/services/lang_decoder.h"
#include "resources/lang/lng_encoder.h"

namespace lang_codec_test {

using pixmora::lng::DecodeLanguageFile;
using pixmora::lng::EncodeLanguageText;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds language files byte by byte or with the packer, and checks what the decoder makes of
// them. A file is a four-byte length, low byte first, then the shortest code length, then for each
// code length a count and its symbols, then the packed codes. Decode expects success, while the
// damage tests call the decoder directly to see its verdict and reason. Random tests use fixed
// seeds, so a failure repeats.
Bytes Header(std::uint32_t n) {
  return {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Starts at offset 4, just past the length, because the table builder reads from the code
// description on.
int LevelsOf(const Bytes& file) {
  pixmora::lng::DecodeTables tables;
  std::size_t pos = 4;
  std::string reason;
  EXPECT_TRUE(pixmora::lng::BuildDecodeTables(file.data(), file.size(), pos, tables, reason)) << reason;
  return tables.levels;
}

std::string Decode(const Bytes& file) {
  std::string text, reason;
  EXPECT_TRUE(DecodeLanguageFile(file, text, reason)) << reason;
  return text;
}

}  // namespace

// After the length, 1 is the shortest code length, 1 and 'a' give the single one-bit code, and 2
// with 'b' and 'c' the two-bit ones. That fills the code space, so the description needs no end
// mark and the next byte is codes. 0x58 is 01011000, read from the top bit; the last two bits are
// padding.
TEST(LangCodec, ThreeCodeExampleDecodes) {
  // {0: a, 10: b, 11: c}; the stream 0 10 11 0 is the byte 0x58. The seven
  // bytes after the length are more than N = 4: the whole file is read.
  EXPECT_EQ(Decode(Concat(Header(4), {1, 1, 'a', 2, 'b', 'c', 0x58})), "abca");
}

TEST(LangCodec, ShortestLengthZeroRepeatsOneByte) {
  EXPECT_EQ(Decode(Concat(Header(5), {0, 'x'})), "xxxxx");
  // The repeated byte is present even when the length is zero.
  EXPECT_EQ(Decode(Concat(Header(0), {0, 'x'})), "");
}

TEST(LangCodec, PackerRoundTripsRandomTextsNeedingOneToFourLevels) {
  std::mt19937 rng(33);
  std::set<int> levelsSeen;
  for (int round = 0; round < 60; ++round) {
    // Counts growing like Fibonacci numbers make codes one bit longer per
    // symbol: k symbols give codes of up to k - 1 bits, and a fourth table
    // level is needed beyond 24.
    const int k = 2 + int(rng() % 29);
    // A shuffled list of all byte values gives each of the k symbols a different byte.
    std::vector<std::uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    std::shuffle(bytes.begin(), bytes.end(), rng);
    std::string text;
    std::uint64_t a = 1, b = 1;
    for (int s = 0; s < k; ++s) {
      text.append(std::size_t(a), char(bytes[s]));
      // The random extra 0 or 1 varies the counts from round to round while keeping their steep
      // growth.
      const std::uint64_t next = a + b + rng() % 2;
      a = b, b = next;
    }
    // Short chains get plain random bytes over a few more symbols (in long
    // ones those would shorten the deepest codes).
    for (int n = k <= 16 ? int(rng() % 500) : 0; n > 0; --n) text += char(bytes[rng() % std::min(256, k + 40)]);
    // Changes the order only; the counts, and with them the code lengths, stay.
    std::shuffle(text.begin(), text.end(), rng);
    const Bytes file = EncodeLanguageText(text);
    ASSERT_EQ(Decode(file), text) << "round " << round;
    levelsSeen.insert(LevelsOf(file));
  }
  // Makes sure the rounds really reached all four table depths; a new seed or range of k could
  // miss one.
  EXPECT_EQ(levelsSeen, (std::set<int>{1, 2, 3, 4}));
}

TEST(LangCodec, PackerEdgeTexts) {
  std::string all256;
  for (int i = 0; i < 256 * 4; ++i) all256 += char(i & 0xFF);
  // Empty and one-symbol texts have no two symbols to tell apart, "ab" is the smallest that has,
  // and all256 uses every byte value equally often, four times.
  for (const std::string& text : {std::string(), std::string("q"), std::string(1000, 'z'), std::string("ab"), all256}) {
    const Bytes file = EncodeLanguageText(text);
    EXPECT_EQ(Decode(file), text);
  }
}

TEST(LangCodec, DamagedFilesAreRefused) {
  // Five groups of 128 follow a shortest length of 8. They repeat the same symbols, and the
  // expected reason is still the level limit, not the repetition.
  Bytes fifthLevel = Concat(Header(1), {8});
  for (int level = 0; level < 5; ++level) {
    fifthLevel.push_back(128);
    for (int i = 0; i < 128; ++i) fifthLevel.push_back(std::uint8_t(i));
  }
  // Each entry is meant to get past the earlier checks and fail at one. After a one-bit 'a' only
  // two two-bit codes remain, so a count of 3 overfills. Length 17 over two code bytes fails
  // because 16 bits hold at most 16 codes. Length 8 over one byte passes that check, but 0xFF is
  // only four two-bit codes, so decoding runs out.
  const struct {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"shorter than the header", {4, 0, 0}, "file shorter than its header"},
      {"no description", Header(4), "file shorter than its header"},
      {"repeat without its byte", Concat(Header(4), {0}), "no repeated byte"},
      {"repeat beyond the cap", Concat(Header(pixmora::lng::MaxRepeatLength + 1), {0, 'x'}), "repeated text too long"},
      {"shortest code of 9 bits", Concat(Header(4), {9, 1, 'a'}), "shortest code longer than 8 bits"},
      {"description cut short", Concat(Header(4), {1, 1, 'a', 2, 'b'}), "code description cut short"},
      {"description ends before the space is full", Concat(Header(4), {1, 1, 'a', 1, 'b'}),
       "code description cut short"},
      {"overfilled code space", Concat(Header(4), {1, 1, 'a', 3, 'b', 'c', 'd', 0}),
       "more codes than the code space holds"},
      {"more symbols than fit", Concat(Header(4), {2, 5, 'a', 'b', 'c', 'd', 'e', 0}),
       "more codes than the code space holds"},
      {"symbols cut short", Concat(Header(4), {8, 255, 0}), "code description cut short"},
      {"gap no level takes", Concat(Header(4), Concat({8, 100}, Bytes(100, 'a'))),
       "codes leave a gap no level can take"},
      {"fifth level", fifthLevel, "code needs a fifth table level"},
      {"N beyond 8 per byte", Concat(Header(17), {1, 1, 'a', 2, 'b', 'c', 0, 0}),
       "length larger than the codes can hold"},
      {"codes run past the end", Concat(Header(8), {1, 1, 'a', 2, 'b', 'c', 0xFF}),
       "codes run past the end of the file"},
  };
  for (const auto& c : cases) {
    // The preset text shows that a refused file leaves the caller's string alone.
    std::string text = "kept", reason;
    EXPECT_FALSE(DecodeLanguageFile(c.file, text, reason)) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
    EXPECT_EQ(text, "kept") << c.what;
  }
}

TEST(LangCodec, CutAndFlippedFilesDecodeOrAreRefusedSafely) {
  std::string text;
  // Stepping by 7 through 17 characters visits them all; every 97th is raised by 100 to add rare
  // symbols with longer codes.
  for (int i = 0; i < 3000; ++i) text += char("etaoin shrdlu\n[]="[i * 7 % 17] + (i % 97 == 0 ? 100 : 0));
  const Bytes file = EncodeLanguageText(text);
  for (std::size_t size = 0; size < file.size(); ++size) {
    std::string out, reason;
    if (DecodeLanguageFile(Bytes(file.begin(), file.begin() + std::ptrdiff_t(size)), out, reason)) {
      EXPECT_EQ(out, text) << "cut at " << size;  // only padding bits were cut
    }
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    Bytes damaged = file;
    // Leaves the length alone and hits the first 80 bytes after it, where the code description
    // lies.
    const std::size_t at = 4 + rng() % std::min<std::size_t>(damaged.size() - 4, 80);
    // The mask is 1 to 255, never 0, so the byte does change.
    damaged[at] ^= std::uint8_t(1 + rng() % 255);
    // A changed symbol may still give a valid file with another text, so the result is not
    // asserted.
    std::string out, reason;
    DecodeLanguageFile(damaged, out, reason);  // either way, nothing read or written out of bounds
  }
}

TEST(LangCodec, BuiltEnglishFileHoldsEnglishText) {
  std::ifstream lng(PIXMORA_PROGRAM_DIR "English.lng", std::ios::binary);
  std::ifstream txt(PIXMORA_SOURCE_ROOT "/resources/lang/English.txt", std::ios::binary);
  ASSERT_TRUE(lng && txt);
  // The extra parentheses keep this from being parsed as a function declaration.
  const Bytes file((std::istreambuf_iterator<char>(lng)), std::istreambuf_iterator<char>());
  const std::string text((std::istreambuf_iterator<char>(txt)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Decode(file), text);
}

}  // namespace lang_codec_test
