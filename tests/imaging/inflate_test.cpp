#include "imaging/zlib/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>  // Z_FIXED

#include <algorithm>
#include <random>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "tests/imaging/deflate_corpus.h"
#include "tests/imaging/deflate_trace.h"
#include "tests/imaging/refused.h"
#include "tests/support/reference/zlib.h"

namespace inflate_test {

using namespace rasteron;
using deflate_test::BitWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// Decodes a whole zlib stream through ReadSome and checks its trailer.
Bytes InflateAll(Inflater& inf) {
  inf.ReadZlibHeader();
  Bytes out;
  uint8_t block[4096];
  while (const int64_t n = inf.ReadSome(block, sizeof block)) out.insert(out.end(), block, block + n);
  inf.Finish();
  return out;
}

Bytes InflateAll(const Bytes& z) {
  Inflater inf(z.data(), int64_t(z.size()));
  return InflateAll(inf);
}

// Raw deflate data (no zlib wrapper) decoded until its end or a fault.
struct Outcome {
  Bytes out;
  bool ok = false;
};
Outcome InflateRaw(const Bytes& raw) {
  Outcome r;
  Inflater inf(raw.data(), int64_t(raw.size()));
  try {
    uint8_t b;
    while (inf.ReadSome(&b, 1) == 1) r.out.push_back(b);
    r.ok = true;
  } catch (const Exception&) {
  }
  return r;
}

// Delivers at most one byte per Read call.
class TrickleStream : public TCustomMemoryStream {
public:
  using TCustomMemoryStream::TCustomMemoryStream;
  int64_t Read(void* buffer, int64_t count) override { return TCustomMemoryStream::Read(buffer, count > 0 ? 1 : 0); }
};

// Input in runs of random size, some empty, as IDAT chunks bring it.
class ChunkedInflater : public Inflater {
public:
  ChunkedInflater(const Bytes& data, uint32_t seed) : data_(data), rng_(seed) {}

protected:
  bool Refill() override {
    if (pos_ >= data_.size()) return false;
    const size_t n = std::min<size_t>(data_.size() - pos_, rng_() % 3 == 0 ? 0 : rng_() % 2100);
    SetInput(data_.data() + pos_, int64_t(n));
    pos_ += n;
    return true;
  }

private:
  const Bytes& data_;
  std::mt19937 rng_;
  size_t pos_ = 0;
};

const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block header that lists every length plainly, with a code-length
// code giving symbols 0-15 four bits each.
void DynamicHeader(BitWriter& w, bool final, const std::vector<int>& lit, const std::vector<int>& dist) {
  w.Bits(final, 1);
  w.Bits(2, 2);
  w.Bits(uint32_t(lit.size() - 257), 5);
  w.Bits(uint32_t(dist.size() - 1), 5);
  w.Bits(15, 4);
  for (int s : kOrder) w.Bits(s < 16 ? 4 : 0, 3);
  for (int l : lit) w.Code(uint32_t(l), 4);
  for (int l : dist) w.Code(uint32_t(l), 4);
}

// Fixed-code literal/length symbol s.
void FixedSymbol(BitWriter& w, int s) {
  if (s < 144) w.Code(uint32_t(0x30 + s), 8);
  else if (s < 256) w.Code(uint32_t(0x190 + s - 144), 9);
  else if (s < 280) w.Code(uint32_t(s - 256), 7);
  else w.Code(uint32_t(0xC0 + s - 280), 8);
}

template <class Fn>
void ExpectInvalid(const Bytes& raw, Fn&& read) {
  Inflater inf(raw.data(), int64_t(raw.size()));
  EXPECT_THROW(read(inf), EInvalidImage);
}

}  // namespace

TEST(Inflater, DecodesZlibOutputAtLevels1_6_9) {
  for (int i = 0; i < deflate_test::kCorpusSize; ++i) {
    const Bytes in = deflate_test::CorpusInput(i);
    for (int level : {1, 6, 9}) ASSERT_EQ(InflateAll(reference::ZlibCompress(in, level)), in) << i << " " << level;
  }
}

TEST(Inflater, DecodesStoredAndFixedBlocks) {
  for (int i = 0; i < deflate_test::kCorpusSize; i += 7) {
    const Bytes in = deflate_test::CorpusInput(i);
    ASSERT_EQ(InflateAll(reference::ZlibCompress(in, 0)), in) << i;
    ASSERT_EQ(InflateAll(reference::ZlibCompress(in, 6, Z_FIXED)), in) << i;
  }
}

// The same data through every input route and both pull routes.
TEST(Inflater, InputAndOutputRoutesAgree) {
  for (int i : {49, 99, 101, 205, 299}) {
    const Bytes in = deflate_test::CorpusInput(i);
    const Bytes z = reference::ZlibCompress(in, 6);
    TCustomMemoryStream ms(z.data(), int64_t(z.size()));
    Inflater from_stream(&ms);
    EXPECT_EQ(InflateAll(from_stream), in) << i;
    TrickleStream ts(z.data(), int64_t(z.size()));
    Inflater from_trickle(&ts);
    EXPECT_EQ(InflateAll(from_trickle), in) << i;
    ChunkedInflater chunked(z, uint32_t(i));
    EXPECT_EQ(InflateAll(chunked), in) << i;

    Inflater bytewise(z.data(), int64_t(z.size()));
    bytewise.ReadZlibHeader();
    Bytes out(in.size());
    for (auto& b : out) b = bytewise.NextByte();
    EXPECT_EQ(out, in) << i;
    EXPECT_EQ(bytewise.TotalOut(), int64_t(in.size()));
    EXPECT_TRUE(bytewise.AtEnd());
    // Nothing after the final block.
    EXPECT_TRUE(Refused([&] { bytewise.NextByte(); }, "deflate data ends after " + std::to_string(in.size())));
    EXPECT_EQ(bytewise.Adler(), uint32_t(adler32(1, in.data(), uInt(in.size()))));
    bytewise.Finish();
  }
}

TEST(Inflater, ZlibHeaderChecks) {
  struct Case {
    uint8_t cmf, flg;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {0x78, 0x9C, nullptr},
      {0x78, 0xDA, nullptr},
      {0x78, 0x01, nullptr},
      {0x08, 0x1D, nullptr},
      {0x78, 0x9D, "bad zlib header check"},
      {0x78, 0xBB, "zlib preset dictionary"},
      {0x77, 0x09, "zlib method 7"},
      {0x88, 0x1C, "zlib window of 2^16 bytes"},
  };
  for (const Case& c : cases) {
    const Bytes z = {c.cmf, c.flg, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};  // empty fixed block
    Inflater inf(z.data(), int64_t(z.size()));
    if (!c.refusal) {
      EXPECT_NO_THROW(inf.ReadZlibHeader()) << int(c.cmf) << " " << int(c.flg);
      EXPECT_TRUE(inf.AtEnd());
      EXPECT_NO_THROW(inf.Finish());
    } else {
      EXPECT_TRUE(Refused([&] { inf.ReadZlibHeader(); }, c.refusal)) << int(c.cmf) << " " << int(c.flg);
    }
  }
}

TEST(Inflater, StoredBlockOfLengthZeroIsFollowedByTheNextBlock) {
  BitWriter w;
  w.Bits(0, 1);
  w.Bits(0, 2);
  w.Byte(0x00);
  w.Byte(0x00);
  w.Byte(0xFF);
  w.Byte(0xFF);
  w.Bits(1, 1);
  w.Bits(1, 2);
  FixedSymbol(w, 'x');
  FixedSymbol(w, 256);
  const Outcome r = InflateRaw(w.bytes());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.out, Bytes{'x'});
}

// Hand-made damaged streams: each decodes what comes before the fault, then
// raises EInvalidImage.
TEST(Inflater, DamagedStreamsRaise) {
  struct Case {
    const char* name;
    Bytes raw;
    Bytes before;  // bytes delivered before the fault
    std::string reason;
  };
  std::vector<Case> cases;
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(3, 2);
    cases.push_back({"block type 3", w.bytes(), {}, "block type 3"});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(0, 2);
    w.Byte(0x03);
    w.Byte(0x00);
    w.Byte(0xFC);
    w.Byte(0xFE);
    for (uint8_t b : {'a', 'b', 'c'}) w.Byte(b);
    cases.push_back({"stored length check", w.bytes(), {}, "stored length 3 with check 65276"});
  }
  for (int dsym : {30, 31}) {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedSymbol(w, 'a');
    FixedSymbol(w, 257);
    w.Code(uint32_t(dsym), 5);
    w.Bits(0, 16);
    cases.push_back({"fixed distance symbol 30/31", w.bytes(), {'a'}, "distance code " + std::to_string(dsym)});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedSymbol(w, 'a');
    FixedSymbol(w, 257);
    w.Code(1, 5);  // distance 2, one byte of history
    w.Bits(0, 16);
    cases.push_back({"distance before the start", w.bytes(), {'a'}, "distance 2 after 1 bytes"});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(30, 5);  // 287 literal/length codes
    w.Bits(0, 5);
    w.Bits(15, 4);
    for (int i = 0; i < 19; ++i) w.Bits(4, 3);
    w.Bits(0, 32);
    cases.push_back({"HLIT above 286", w.bytes(), {}, "287 literal/length codes"});
  }
  {
    // Code-length code: symbols 16 and 0 of one bit each; 16 comes first.
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(0, 5);
    w.Bits(0, 5);
    w.Bits(0, 4);
    for (int s : {16, 17, 18, 0}) w.Bits(s == 16 || s == 0 ? 1 : 0, 3);
    w.Code(1, 1);  // symbol 16 (code 1: 0 sorts first)
    w.Bits(0, 32);
    cases.push_back({"repeat code 16 first", w.bytes(), {}, "code length repeat before the first"});
  }
  {
    // 258 lengths wanted; 18 with 138 zeros twice runs past them.
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(0, 5);
    w.Bits(0, 5);
    w.Bits(0, 4);
    for (int s : {16, 17, 18, 0}) w.Bits(s == 18 || s == 0 ? 1 : 0, 3);
    w.Code(1, 1);
    w.Bits(127, 7);
    w.Code(1, 1);
    w.Bits(127, 7);
    w.Bits(0, 32);
    cases.push_back({"repeat past the end", w.bytes(), {}, "code lengths past the 258 declared"});
  }
  {
    // An incomplete code: 'a' (1 bit) and end of block (2 bits). Its
    // symbols decode; the pattern 11... matches no code of 15 bits or less.
    std::vector<int> lit(257, 0);
    lit['a'] = 1;
    lit[256] = 2;
    BitWriter w;
    DynamicHeader(w, true, lit, {1});
    w.Code(0, 1);
    w.Code(0, 1);
    w.Bits(0xFFFFFFFF, 32);
    cases.push_back({"no code of 15 bits", w.bytes(), {'a', 'a'}, "invalid Huffman code"});
  }
  for (const Case& c : cases) {
    Inflater inf(c.raw.data(), int64_t(c.raw.size()));
    for (uint8_t b : c.before) EXPECT_EQ(inf.NextByte(), b) << c.name;
    EXPECT_TRUE(Refused([&] { inf.NextByte(); }, c.reason)) << c.name;
    EXPECT_TRUE(Refused([&] { inf.NextByte(); }, c.reason)) << c.name << " (again)";
  }
}

TEST(Inflater, IncompleteCodeDecodesItsSymbols) {
  std::vector<int> lit(257, 0);
  lit['a'] = 1;
  lit[256] = 2;
  BitWriter w;
  DynamicHeader(w, true, lit, {1});
  for (int i = 0; i < 3; ++i) w.Code(0, 1);
  w.Code(2, 2);
  const Outcome r = InflateRaw(w.bytes());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.out, (Bytes{'a', 'a', 'a'}));
}

TEST(Inflater, WrongAdlerRaises) {
  const Bytes in = deflate_test::CorpusInput(3);
  Bytes z = reference::ZlibCompress(in, 6);
  z.back() ^= 1;
  Inflater inf(z.data(), int64_t(z.size()));
  inf.ReadZlibHeader();
  Bytes out(in.size());
  inf.Read(out.data(), int64_t(out.size()));
  EXPECT_EQ(out, in);
  EXPECT_TRUE(Refused([&] { inf.Finish(); }, "bad Adler-32"));
}

// Every cut of a valid stream raises when all of it is read, and never reads
// outside its input (the sanitizer build checks that).
TEST(Inflater, TruncatedStreamsRaise) {
  Bytes text = deflate_test::CorpusInput(15);  // a mixture of noise, runs and text
  text.resize(std::min<size_t>(text.size(), 3000));
  const Bytes streams[] = {reference::ZlibCompress(text, 9), reference::ZlibCompress(text, 0),
                           reference::ZlibCompress(text, 6, Z_FIXED)};
  for (const Bytes& z : streams) {
    for (size_t cut = 0; cut < z.size(); ++cut) {
      const Bytes part(z.begin(), z.begin() + cut);
      Inflater inf(part.data(), int64_t(part.size()));
      EXPECT_THROW(InflateAll(inf), Exception) << cut;
    }
  }
}

// Damaged bytes anywhere give output or an exception of ours, never a crash.
TEST(Inflater, CorruptedStreamsFailCleanly) {
  // Changed bytes and cut streams: damaged data raises EInvalidImage "100",
  // data that ends early EReadError, nothing else; every byte before the
  // fault is handed out, exactly what the reference reader makes of the
  // deflate data up to the same fault.
  std::mt19937 rng(11);
  int invalid = 0, cut_short = 0;
  for (int i = 0; i < 60; ++i) {
    const Bytes in = deflate_test::CorpusInput(i * 3);
    const Bytes z = reference::ZlibCompress(in, i % 2 ? 9 : 1);
    if (z.size() < 8) continue;
    for (int trial = 0; trial < 20; ++trial) {
      Bytes bad = z;
      if (trial % 4 == 3) bad.resize(2 + rng() % (bad.size() - 2));
      else
        for (int k = 1 + int(rng() % 3); k > 0; --k) bad[2 + rng() % (bad.size() - 2)] ^= uint8_t(1 + rng() % 255);
      const deflate_test::Trace ref = deflate_test::TraceDeflate(Bytes(bad.begin() + 2, bad.end()));
      Inflater inf(bad.data(), int64_t(bad.size()));
      Bytes out;
      bool loaded = false;
      try {
        inf.ReadZlibHeader();
        uint8_t b;
        while (inf.ReadSome(&b, 1) == 1) out.push_back(b);
        inf.Finish();
        loaded = true;
      } catch (const EInvalidImage& e) {
        EXPECT_EQ(e.Message(), "100");
        ++invalid;
      } catch (const EReadError&) {
        ++cut_short;
      }
      ASSERT_EQ(out, ref.out) << "input " << i << " trial " << trial;
      // The deflate data the reference reads whole may still fail its check sum.
      if (loaded) {
        EXPECT_TRUE(ref.ok) << "input " << i << " trial " << trial;
      }
    }
  }
  EXPECT_GT(invalid, 100);
  EXPECT_GT(cut_short, 100);
}

// The direct tables decode exactly as the bit-by-bit walk over first codes and
// limits, also for incomplete and over-subscribed sets of lengths.
TEST(Inflater, TableDecodingMatchesBitByBitDecoding) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 600; ++trial) {
    const int mode = trial % 3;
    std::vector<int> lit(257 + rng() % 30);
    for (int& l : lit) {
      if (mode == 0) l = int(rng() % 16);                                 // mostly over-subscribed
      else if (mode == 1) l = rng() % 10 == 0 ? 1 + int(rng() % 15) : 0;  // sparse
      else l = rng() % 2 ? 9 + int(rng() % 7) : 0;                        // long codes
    }
    std::vector<int> dist(1 + rng() % 30);
    for (int& l : dist) l = rng() % 3 ? int(rng() % 16) : 0;
    BitWriter w;
    DynamicHeader(w, true, lit, dist);
    for (int i = 0; i < 300; ++i) w.Bits(rng() & 0xFF, 8);
    const Bytes raw = w.bytes();
    const deflate_test::Trace ref = deflate_test::TraceDeflate(raw);
    const Outcome ours = InflateRaw(raw);
    ASSERT_EQ(ours.out, ref.out) << trial;
    ASSERT_EQ(ours.ok, ref.ok) << trial;
  }
}

}  // namespace inflate_test
