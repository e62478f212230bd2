#include "imaging/zlib/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>  // adler32

#include <algorithm>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "imaging/base/stream.h"
#include "imaging/zlib/crc32.h"
#include "imaging/zlib/inflate.h"
#include "tests/imaging/deflate_corpus.h"
#include "tests/imaging/deflate_trace.h"
#include "tests/support/reference/zlib.h"

namespace deflate_test {

using namespace rasteron;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes StreamBytes(TMemoryStream& ms) {
  const auto* p = static_cast<const uint8_t*>(ms.Memory());
  return Bytes(p, p + ms.Size());
}

// Our raw deflate data (no zlib wrapper).
Bytes DeflateRaw(const Bytes& in) {
  TMemoryStream ms;
  Deflater d(&ms);
  d.Write(in.data(), int64_t(in.size()));
  d.Finish();
  return StreamBytes(ms);
}

Bytes ZlibStream(const Bytes& in) {
  TMemoryStream ms;
  ZlibCompress(ms, in.data(), int64_t(in.size()));
  return StreamBytes(ms);
}

// zlib's decoding of a stream of at most size bytes (one more: a stream
// that holds more shows as unequal).
Bytes ZlibUncompress(const Bytes& z, size_t size) {
  Bytes out;
  EXPECT_TRUE(reference::ZlibUncompress(z, size + 1, out));
  return out;
}

// Every non-final block is cut by the symbol buffer: it holds 16384 slots,
// or 16383 when the symbol that did not fit is a match.
void ExpectBlockCuts(const deflate_test::Trace& t) {
  for (size_t b = 0; b + 1 < t.blocks.size(); ++b) {
    const int slots = t.blocks[b].Slots();
    const auto& next = t.blocks[b + 1].symbols;
    EXPECT_TRUE(slots == 16384 || (slots == 16383 && !next.empty() && next[0].length != 0))
        << "block " << b << " holds " << slots;
  }
}

// A filler of up to 22500 bytes without any repeated pair of bytes, drawn
// from bytes that the tests' own patterns do not use.
Bytes UniquePairs(size_t n) {
  const int k = 150;  // bytes 128..255 and 'A'..'V'
  // de Bruijn sequence of order 2 over k letters: every pair once.
  std::vector<int> a(3 * k, 0), seq;
  auto db = [&](auto&& self, int t, int p) -> void {
    if (t > 2) {
      if (2 % p == 0)
        for (int j = 1; j <= p; ++j) seq.push_back(a[j]);
      return;
    }
    a[t] = a[t - p];
    self(self, t + 1, p);
    for (int j = a[t - p] + 1; j < k; ++j) {
      a[t] = j;
      self(self, t + 1, t);
    }
  };
  db(db, 1, 1);
  Bytes v;
  for (size_t i = 0; i < n && i < seq.size(); ++i)
    v.push_back(uint8_t(seq[i] < 128 ? 128 + seq[i] : 'A' + seq[i] - 128));
  return v;
}

}  // namespace

// Byte-exact output of small inputs, worked out by hand from the rules: one
// final dynamic block each, the end-of-block code one bit long.
TEST(Deflater, ByteExactSmallInputs) {
  // No input: only the end-of-block symbol, one distance length of 0.
  EXPECT_EQ(DeflateRaw({}), (Bytes{0x05, 0xC0, 0x81, 0x08, 0x00, 0x00, 0x00, 0x00, 0x20, 0x7F, 0xEB, 0x03}));
  // Four zero bytes: a literal, then a match of length 3 at distance 1.
  EXPECT_EQ(DeflateRaw({0, 0, 0, 0}),
            (Bytes{0x0D, 0xC0, 0x01, 0x01, 0x00, 0x00, 0x00, 0x80, 0x10, 0xFF, 0x57, 0x17, 0x0B}));
  // The zlib wrapper around the empty input.
  EXPECT_EQ(ZlibStream({}),
            (Bytes{0x78, 0x9C, 0x05, 0xC0, 0x81, 0x08, 0x00, 0x00, 0x00, 0x00, 0x20, 0x7F, 0xEB, 0x03, 0, 0, 0, 1}));
}

TEST(Deflater, RunAtTheStartIsOneLiteralAndDistanceOneMatches) {
  Bytes in(600, 'a');
  in.push_back('b');
  const auto t = deflate_test::TraceDeflate(DeflateRaw(in));
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.out, in);
  const auto& s = t.blocks.at(0).symbols;
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0].length, 0);
  EXPECT_EQ(s[0].literal, 'a');
  EXPECT_EQ(s[1].length, 258);
  EXPECT_EQ(s[1].distance, 1);
  EXPECT_EQ(s[2].length, 258);
  EXPECT_EQ(s[2].distance, 1);

  // A shorter run: one literal and one match of the rest.
  const auto short_run = deflate_test::TraceDeflate(DeflateRaw(Bytes(40, 7)));
  ASSERT_EQ(short_run.blocks.at(0).symbols.size(), 2u);
  EXPECT_EQ(short_run.blocks[0].symbols[1].length, 39);
  EXPECT_EQ(short_run.blocks[0].symbols[1].distance, 1);
}

// A match of three bytes more than 4096 back is not worth its distance code;
// one of four bytes is.
TEST(Deflater, FarMatchesOfThreeBytesAreDropped) {
  for (size_t gap : {3000u, 5000u, 20000u}) {
    Bytes in = {'w', 'x', 'y', 'z', '1'};
    const Bytes filler = UniquePairs(gap);
    in.insert(in.end(), filler.begin(), filler.end());
    const size_t second = in.size();
    for (uint8_t b : {'x', 'y', 'z', '2', 'w', 'x', 'y', 'z', '3'}) in.push_back(b);
    const auto t = deflate_test::TraceDeflate(DeflateRaw(in));
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.out, in);
    std::vector<deflate_test::Symbol> matches;
    for (const auto& b : t.blocks)
      for (const auto& s : b.symbols)
        if (s.length) matches.push_back(s);
    // "xyz" at second: distance second - 1; "wxyz" at second + 4: second + 4.
    if (second - 1 <= 4096) {
      ASSERT_EQ(matches.size(), 2u) << gap;
      EXPECT_EQ(matches[0].length, 3);
      EXPECT_EQ(matches[0].distance, int(second - 1));
    } else {
      ASSERT_EQ(matches.size(), 1u) << gap;
    }
    EXPECT_EQ(matches.back().length, 4) << gap;
    EXPECT_EQ(matches.back().distance, int(second + 4)) << gap;
  }
}

// zlib decodes 500 varied inputs compressed by us; inside, every block has
// dynamic codes within 15 bits (code-length codes within 7) and is cut by the
// symbol buffer. Our own inflater reads the same streams. The corpus runs in
// quarters so that each test stays short.
class DeflaterCorpus : public ::testing::TestWithParam<int> {};

TEST_P(DeflaterCorpus, ZlibDecodesOurOutput) {
  const int quarter = deflate_test::kCorpusSize / 4;
  for (int i = GetParam() * quarter; i < (GetParam() + 1) * quarter; ++i) {
    const Bytes in = deflate_test::CorpusInput(i);
    const Bytes z = ZlibStream(in);
    ASSERT_EQ(ZlibUncompress(z, in.size()), in) << i;

    const auto t = deflate_test::TraceDeflate(Bytes(z.begin() + 2, z.end() - 4));
    ASSERT_TRUE(t.ok) << i;
    for (const auto& b : t.blocks) {
      ASSERT_EQ(b.type, 2) << i;
      for (int l : b.lit_lengths) ASSERT_LE(l, 15);
      for (int l : b.dist_lengths) ASSERT_LE(l, 15);
      for (int l : b.cl_lengths) ASSERT_LE(l, 7);
    }
    ExpectBlockCuts(t);

    Inflater inf(z.data(), int64_t(z.size()));
    inf.ReadZlibHeader();
    Bytes back(in.size());
    inf.Read(back.data(), int64_t(back.size()));
    ASSERT_EQ(back, in) << i;
    ASSERT_TRUE(inf.AtEnd());
    inf.Finish();
  }
}

INSTANTIATE_TEST_SUITE_P(Quarters, DeflaterCorpus, ::testing::Range(0, 4));

TEST(Deflater, BlocksAreCutAtTheSymbolBuffer) {
  // Noise with pieces repeated at short range, so that matches fall on both
  // sides of many cuts.
  std::mt19937 rng(9);
  Bytes in;
  while (in.size() < 300000) {
    if (rng() % 4 == 0 && in.size() > 100) {
      const size_t from = in.size() - 100 + rng() % 90;
      for (int k = 3 + int(rng() % 6); k > 0; --k) {
        const uint8_t b = in[from + size_t(k)];
        in.push_back(b);
      }
    } else {
      in.push_back(uint8_t(rng()));
    }
  }
  const auto t = deflate_test::TraceDeflate(DeflateRaw(in));
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.out, in);
  ASSERT_GT(t.blocks.size(), 10u);
  ExpectBlockCuts(t);
  int short_blocks = 0;
  for (size_t b = 0; b + 1 < t.blocks.size(); ++b) short_blocks += t.blocks[b].Slots() == 16383;
  EXPECT_GT(short_blocks, 0);  // the match case did occur
}

// Feeding byte by byte or in runs gives the same stream; the running CRC and
// the Adler-32 cover what they should.
TEST(Deflater, PutByteAndWriteAgreeAndChecksumsCoverTheOutput) {
  const Bytes in = deflate_test::CorpusInput(49);
  TMemoryStream a, b;
  Deflater da(&a), db(&b);
  const uint32_t chunk_crc = Crc32(0, "IDAT", 4);
  da.SetCrc(chunk_crc);
  da.WriteZlibHeader();
  for (uint8_t x : in) da.PutByte(x);
  da.Finish();
  db.WriteZlibHeader();
  for (size_t i = 0; i < in.size(); i += 777) db.Write(in.data() + i, int64_t(std::min<size_t>(777, in.size() - i)));
  db.Finish();
  EXPECT_EQ(da.Adler(), uint32_t(adler32(1, in.data(), uInt(in.size()))));
  EXPECT_EQ(db.Adler(), da.Adler());
  EXPECT_EQ(da.BytesFed(), int64_t(in.size()));
  da.WriteZlibTrailer();
  db.WriteZlibTrailer();
  const Bytes za = StreamBytes(a);
  EXPECT_EQ(za, StreamBytes(b));
  EXPECT_EQ(da.Crc(), Crc32(chunk_crc, za.data(), int64_t(za.size())));
  EXPECT_EQ(ZlibUncompress(za, in.size()), in);
}

// Inputs past the point where the match tables move their base keep finding
// matches across it and decode back exactly.
TEST(Deflater, LongInputsKeepFindingMatches) {
  std::mt19937 rng(17);
  Bytes block(5000);
  for (auto& b : block) b = uint8_t(rng());
  Bytes in;
  while (in.size() < (size_t(3) << 20)) {
    in.insert(in.end(), block.begin(), block.end());
    in.push_back(uint8_t(rng()));
  }
  const Bytes z = ZlibStream(in);
  EXPECT_LT(z.size(), in.size() / 50);
  EXPECT_EQ(ZlibUncompress(z, in.size()), in);
}

namespace {

struct Lengths {
  std::vector<int> len;
  uint32_t Kraft(int maxbits) const {  // in units of 2^-maxbits
    uint32_t sum = 0;
    for (int l : len)
      if (l) sum += 1u << (maxbits - l);
    return sum;
  }
};

Lengths Build(std::vector<uint32_t> table, int maxbits) {
  BuildCodes(table.data(), int(table.size()), maxbits);
  Lengths r;
  for (uint32_t e : table) r.len.push_back(int(e & 0xFFFF));
  // The codes must be prefix-free: no code is the start of another.
  for (size_t i = 0; i < table.size(); ++i)
    for (size_t j = 0; j < table.size(); ++j) {
      const int li = int(table[i] & 0xFFFF), lj = int(table[j] & 0xFFFF);
      if (i == j || !li || !lj || li > lj) continue;
      const uint32_t ci = table[i] >> 16, cj = table[j] >> 16;  // reversed: prefix = low bits
      EXPECT_NE(ci, cj & ((1u << li) - 1)) << i << " is a prefix of " << j;
    }
  return r;
}

// The cost of an optimal Huffman code without a length limit.
uint64_t HuffmanCost(const std::vector<uint32_t>& freq) {
  std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> q;
  for (uint32_t f : freq)
    if (f) q.push(f);
  if (q.size() == 1) return q.top();
  uint64_t cost = 0;
  while (q.size() > 1) {
    const uint64_t a = q.top();
    q.pop();
    const uint64_t b = q.top();
    q.pop();
    cost += a + b;
    q.push(a + b);
  }
  return cost;
}

}  // namespace

TEST(BuildCodes, FibonacciCountsStayWithinTheLimit) {
  struct Case {
    int count, maxbits;
  };
  for (const Case c : {Case{286, 15}, Case{30, 15}, Case{19, 7}}) {
    for (int used : {c.count, 20, 9}) {
      if (used > c.count) continue;
      std::vector<uint32_t> freq(size_t(c.count), 0);
      uint32_t f0 = 1, f1 = 1;
      for (int i = 0; i < used; ++i) {
        freq[size_t(i * 7 % c.count)] = f0;  // spread over the table
        const uint32_t f2 = std::min<uint32_t>(f0 + f1, 1u << 20);
        f0 = f1;
        f1 = f2;
      }
      const Lengths l = Build(freq, c.maxbits);
      for (int x : l.len) EXPECT_LE(x, c.maxbits);
      EXPECT_EQ(l.Kraft(c.maxbits), 1u << c.maxbits) << c.count << " " << used;  // complete
      for (size_t i = 0; i < freq.size(); ++i) EXPECT_EQ(l.len[i] != 0, freq[i] != 0);
    }
  }
}

TEST(BuildCodes, OptimalWhenTheLimitDoesNotBind) {
  std::mt19937 rng(23);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<uint32_t> freq(286);
    for (auto& f : freq) f = rng() % 4 ? 0 : 1 + rng() % (trial % 2 ? 50 : 5000);
    freq[256] = 1;
    const Lengths l = Build(freq, 15);
    uint64_t cost = 0;
    for (size_t i = 0; i < freq.size(); ++i) cost += uint64_t(freq[i]) * uint64_t(l.len[i]);
    if (*std::max_element(l.len.begin(), l.len.end()) < 15) {
      EXPECT_EQ(cost, HuffmanCost(freq)) << trial;
    }
    EXPECT_EQ(l.Kraft(15), 1u << 15);
  }
}

TEST(BuildCodes, OneSymbolGetsOneBitNoneGetNothing) {
  std::vector<uint32_t> one(30, 0);
  one[4] = 9;
  EXPECT_EQ(Build(one, 15).len[4], 1);
  const Lengths none = Build(std::vector<uint32_t>(30, 0), 15);
  for (int x : none.len) EXPECT_EQ(x, 0);
}

}  // namespace deflate_test
