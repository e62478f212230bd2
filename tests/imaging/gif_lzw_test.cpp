// The GIF LZW coder on its own: round trips, exact code streams, bad codes.
#include "imaging/gif/gif_lzw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "imaging/base/exception.h"
#include "tests/imaging/refused.h"

namespace gif_lzw_test {

using namespace rasteron;

namespace {

using Bytes = std::vector<unsigned char>;

// Sub-blocks as the encoder writes them, for the given codes and widths.
std::string Pack(const std::vector<std::pair<unsigned, int>>& codes) {
  std::string data;
  uint64_t acc = 0;
  int n = 0;
  for (auto [code, width] : codes) {
    acc |= uint64_t{code} << n;
    for (n += width; n >= 8; n -= 8, acc >>= 8) data += static_cast<char>(acc & 0xFF);
  }
  if (n) data += static_cast<char>(acc & 0xFF);
  std::string blocks;
  for (size_t i = 0; i < data.size(); i += 255) {
    const std::string part = data.substr(i, 255);
    blocks += static_cast<char>(part.size());
    blocks += part;
  }
  return blocks + '\0';
}

struct Encoded {
  std::string bytes;
  int64_t codes, clears;
};

Encoded Encode(const Bytes& px, int m) {
  TMemoryStream mem;
  LZWEncoder enc(mem);
  enc.Start(m);
  // In pieces of varying size, as rows come.
  for (size_t i = 0; i < px.size();) {
    const size_t n = std::min<size_t>(px.size() - i, 1 + i % 97);
    enc.Add(px.data() + i, static_cast<int64_t>(n));
    i += n;
  }
  enc.Flush();
  enc.Finish();
  return {std::string(static_cast<const char*>(mem.Memory()), static_cast<size_t>(mem.Size())), enc.codes, enc.clears};
}

// Decodes n pixels in calls of `chunk` pixels, then skips to the terminator,
// which must be the stream's last byte.
Bytes Decode(const std::string& data, int m, size_t n, size_t chunk) {
  TCustomMemoryStream mem(data.data(), static_cast<int64_t>(data.size()));
  StreamBuf in(&mem, 64);
  LZWDecoder dec(in);
  dec.Start(m);
  Bytes out(n);
  for (size_t i = 0; i < n; i += chunk) dec.Read(out.data() + i, static_cast<int64_t>(std::min(chunk, n - i)));
  dec.Finish();
  EXPECT_EQ(mem.Position() - (in.count - in.pos), static_cast<int64_t>(data.size()));
  return out;
}

Bytes Random(size_t n, int m, bool runs, uint32_t seed) {
  std::mt19937 rnd(seed);
  Bytes px(n);
  unsigned v = 0;
  for (auto& p : px) {
    // Runs make long strings; uniform noise keeps them short.
    if (!runs || rnd() % 8 == 0) v = rnd() % (1u << m);
    p = static_cast<unsigned char>(v);
  }
  return px;
}

}  // namespace

TEST(GIFLZW, RoundTripsRandomIndicesAtEveryDepth) {
  const size_t sizes[] = {0, 1, 2, 3, 11, 254, 1000, 40000};
  for (int bits = 1; bits <= 8; ++bits) {
    const int m = std::max(bits, 2);
    for (size_t n : sizes)
      for (bool runs : {false, true}) {
        SCOPED_TRACE(testing::Message() << "bits " << bits << " n " << n << " runs " << runs);
        const Bytes px = Random(n, bits, runs, static_cast<uint32_t>(bits * 1000 + n));
        const Encoded e = Encode(px, m);
        EXPECT_EQ(Decode(e.bytes, m, n, n ? n : 1), px);
        // Strings cut short between calls wait for the next one.
        EXPECT_EQ(Decode(e.bytes, m, n, 1), px);
        EXPECT_EQ(Decode(e.bytes, m, n, 13), px);
      }
  }
}

TEST(GIFLZW, FullDictionaryEmitsClearAndStartsAgain) {
  // Noise fills the 4096 codes after some 3800 pixels.
  const Bytes px = Random(60000, 8, false, 5);
  const Encoded e = Encode(px, 8);
  EXPECT_GE(e.clears, 10);  // the first one and one per full dictionary
  EXPECT_EQ(Decode(e.bytes, 8, px.size(), 4096), px);
  // Full sub-blocks are always 255 bytes; only the last one is shorter.
  size_t i = 0, blocks = 0;
  while (static_cast<unsigned char>(e.bytes[i]) != 0) {
    const size_t len = static_cast<unsigned char>(e.bytes[i]);
    const bool last = static_cast<unsigned char>(e.bytes[i + 1 + len]) == 0;
    if (!last) {
      EXPECT_EQ(len, 255u) << "block " << blocks;
    }
    i += 1 + len;
    ++blocks;
  }
  EXPECT_EQ(i + 1, e.bytes.size());
  EXPECT_GT(blocks, 100u);
}

TEST(GIFLZW, ExactCodeStreams) {
  struct Case {
    int m;
    Bytes px;
    std::vector<std::pair<unsigned, int>> codes;
  };
  const Case cases[] = {
      // One pixel: clear, the root, end.
      {2, {0}, {{4, 3}, {0, 3}, {5, 3}}},
      {8, {200}, {{256, 9}, {200, 9}, {257, 9}}},
      // A repeated pair is found in the dictionary: 1 1 1 1 is 1, "1 1", 1.
      {2, {1, 1, 1, 1}, {{4, 3}, {1, 3}, {6, 3}, {1, 3}, {5, 3}}},
      // Eleven codes without a repeat: the decoder's entry for the last one
      // reaches 16, so the end code is 5 bits wide.
      {2,
       {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1},
       {{4, 3}, {0, 3}, {0, 3}, {1, 3}, {0, 4}, {2, 4}, {0, 4}, {3, 4}, {1, 4}, {1, 4}, {2, 4}, {1, 4}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m " << c.m << " pixels " << c.px.size());
    const std::string want = Pack(c.codes);
    EXPECT_EQ(Encode(c.px, c.m).bytes, want);
    EXPECT_EQ(Decode(want, c.m, c.px.size(), 1), c.px);
  }
}

TEST(GIFLZW, AcceptsValidStreamsOtherEncodersWrite) {
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, int>> codes;
    Bytes px;
  };
  const Case cases[] = {
      // No clear code at the start: the first code is a root with no entry.
      {"no leading clear", {{1, 3}, {2, 3}, {6, 3}, {5, 4}}, {1, 2, 1, 2}},
      // Several clear codes in a row.
      {"repeated clear", {{4, 3}, {4, 3}, {3, 3}, {4, 3}, {2, 3}, {5, 3}}, {3, 2}},
      // A code equal to the next free code: the previous string plus its first byte.
      {"code not yet complete", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(Pack(c.codes), 2, c.px.size(), 1), c.px);
  }
}

TEST(GIFLZW, BadCodesAreInvalidData) {
  struct Case {
    const char* what;
    std::string data;
    size_t pixels;
    bool read_error;
    const char* reason;
  };
  const Case cases[] = {
      {"code past the next free code", Pack({{4, 3}, {1, 3}, {7, 3}}), 3, false, "code 7 beyond the table's 6"},
      {"end code while pixels are needed", Pack({{4, 3}, {1, 3}, {5, 3}}), 3, false, "end code before the last pixel"},
      {"non-root after clear", Pack({{4, 3}, {6, 3}}), 2, false, "code 6 with the table empty"},
      {"end code after clear", Pack({{4, 3}, {5, 3}}), 2, false, "end code before the last pixel"},
      {"non-root first code", Pack({{6, 3}}), 2, false, "code 6 with the table empty"},
      {"terminator while pixels are needed", Pack({{4, 3}, {1, 3}, {2, 3}, {3, 3}}), 40, false,
       "pixel data ends early"},
      {"data ends", Pack({{4, 3}, {1, 3}, {2, 3}}).substr(0, 2), 40, true, ""},  // the reader says where
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.read_error) EXPECT_TRUE(Refused<EReadError>([&] { Decode(c.data, 2, c.pixels, 1); }, c.reason));
    else EXPECT_TRUE(Refused([&] { Decode(c.data, 2, c.pixels, 1); }, c.reason));
  }
}

TEST(GIFLZW, FullDictionaryWithoutClearKeepsDecoding) {
  // 4096 codes exist after 4094 of m = 8 (257 + 3839 entries); codes stay
  // 12 bits wide and add nothing until a clear code comes.
  std::vector<std::pair<unsigned, int>> codes = {{256, 9}};
  Bytes px;
  unsigned next = 258;
  int width = 9;
  std::mt19937 rnd(3);
  bool fresh = true;
  for (int i = 0; i < 5000; ++i) {
    const unsigned root = rnd() % 256;
    codes.push_back({root, width});
    px.push_back(static_cast<unsigned char>(root));
    if (fresh) {
      fresh = false;
      continue;
    }
    if (next < 4096 && ++next == (1u << width) && width < 12) ++width;
  }
  EXPECT_EQ(width, 12);
  // After the clear, codes are 9 bits again.
  codes.push_back({256, 12});
  codes.push_back({7, 9});
  codes.push_back({9, 9});
  px.push_back(7);
  px.push_back(9);
  codes.push_back({257, 9});
  EXPECT_EQ(Decode(Pack(codes), 8, px.size(), 100), px);
}

}  // namespace gif_lzw_test
