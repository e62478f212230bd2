/*
 * Checks the pixel format conversions, both the single-value functions and the row routines that
 * convert n elements from a source to a destination. Hand-worked values come first, then every
 * 16-bit input against Widen, an independent definition of channel widening. After that the row
 * routines run over many lengths on buffers of exact size, where they are compared with the
 * single-value functions or with byte arithmetic written out in the test. The last tests cover
 * overlapping source and destination and a round trip through bit planes. Random input comes from
 * generators with fixed seeds, so a failure repeats.
 */
#include "imaging/colconv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace colconv_test {

using namespace rasteron;

namespace {

// An n of 0 gives an empty vector, whose data() may be null.
std::vector<unsigned char> Bytes(std::mt19937& rng, size_t n) {
  std::vector<unsigned char> v(n);
  for (auto& b : v) b = static_cast<unsigned char>(rng());
  return v;
}

// Widening by a reference definition: a w-bit channel placed at the top of
// eight bits and OR-ed once with itself shifted right by w; wider channels
// keep their top eight bits.
unsigned Widen(unsigned c, int w) {
  // A 12-bit channel, for instance, loses its low 4 bits.
  if (w > 8) return c >> (w - 8);
  // With w = 5 and c = 0x10, top is 0x80 and 0x80 >> 5 adds 4, giving 0x84. The single OR does not
  // fill narrow channels: a one-bit channel becomes 0x80 | 0x40 = 0xC0, not 0xFF.
  const unsigned top = c << (8 - w);
  return (top | (top >> w)) & 0xFF;
}

}  // namespace

TEST(Colconv, SingleValues) {
  // The PIX12RGB32 entries use lambdas to narrow the argument to 16 bits. In 0x4185 the high byte
  // 0x41 becomes 0x01 in bits 16 to 23, the low seven bits 0x05 go to bits 8 to 15, and bit 7
  // makes the top byte 0x20 where 0x4105 gets 0x10.
  struct {
    const char* name;
    std::function<unsigned(unsigned)> fn;
    unsigned in, out;
  } cases[] = {
      {"BGR12RGB32", BGR12RGB32, 0xABC, 0x00CCBBAA},
      {"BGR12RGB32 high bits", BGR12RGB32, 0xF123, 0x00332211},
      {"RGB15RGB32 white", RGB15RGB32, 0x7FFF, 0x00FFFFFF},
      {"RGB15RGB32 bit 15", RGB15RGB32, 0x8000, 0},
      {"RGB15RGB32 channels", RGB15RGB32, 0x4210, 0x00848484},
      {"PIX12RGB32 colour", [](unsigned c) { return PIX12RGB32(static_cast<unsigned short>(c)); }, 0x3FFF, 0x00FFFFFF},
      {"PIX12RGB32 bit 7", [](unsigned c) { return PIX12RGB32(static_cast<unsigned short>(c)); }, 0x4185, 0x20010500},
      {"PIX12RGB32 no bit 7", [](unsigned c) { return PIX12RGB32(static_cast<unsigned short>(c)); }, 0x4105,
       0x10010500},
      {"PIX12RGB32 top", [](unsigned c) { return PIX12RGB32(static_cast<unsigned short>(c)); }, 0xFFFF, 0x20BF7F00},
      {"XBGR32RGB32", XBGR32RGB32, 0x11223344, 0x11443322},
      {"BGR24RGB32", BGR24RGB32, 0x99BBCCDD, 0x00DDCCBB},
      {"BGR32RGB32", BGR32RGB32, 0x11223344, 0x00443322},
      {"RGB32RGB32", RGB32RGB32, 0xFF123456, 0x00123456},
      {"BSwap", BSwap, 0x11223344, 0x44332211},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.name;
  // A system colour 0x00BBGGRR and a pixel 0x00RRGGBB, both ways.
  EXPECT_EQ(BSwap(0x00336699) >> 8, 0x00996633u);
  // The swap moves the zero top byte to the bottom, where the shift drops it, so the same
  // expression converts in both directions.
  EXPECT_EQ(BSwap(0x00996633) >> 8, 0x00336699u);
}

TEST(Colconv, RowVectors) {
  unsigned short s[3] = {0x8000, 0x3FFF, 0x4185};
  unsigned d[3] = {};
  RGB15RGB32s(s, d, 1);
  // The row routine carries bit 15 into bit 24, whereas the single-value RGB15RGB32 drops it.
  EXPECT_EQ(d[0], 0x01000000u);
  PIX12RGB32s(s + 1, d, 2);
  EXPECT_EQ(d[0], 0x00FFFFFFu);
  EXPECT_EQ(d[1], 0x20010500u);

  // The high nibble comes first. Three elements use one and a half bytes, so the final 4 is not
  // read out.
  unsigned char packed[] = {0x12, 0x34};
  unsigned char nib[3] = {};
  SetHBytes(packed, nib, 3);
  EXPECT_EQ(std::vector<unsigned char>(nib, nib + 3), (std::vector<unsigned char>{1, 2, 3}));

  // The first element takes the top two bits: 3, 0, 1, 2 pack to 11 00 01 10 = 0xC6, and the fifth
  // gives 0xC0 with zeros below.
  unsigned char q[] = {3, 0, 1, 2, 3};
  std::vector<unsigned char> out(2);
  GetQBytes(q, out.data(), 5);
  EXPECT_EQ(out, (std::vector<unsigned char>{0xC6, 0xC0}));

  unsigned masks[3] = {0xF800, 0x07E0, 0x001F}, prepared[3];
  // In these results the low 16 bits keep the mask, the top byte is its width, and the byte
  // between is the left shift that lines its highest bit up with the top of the target channel.
  // For green, bit 10 must reach bit 15, so 0x07E0 has shift 5 and width 6.
  RGB16PrepareMask(masks, prepared);
  EXPECT_EQ(prepared[0], 0x0508F800u);
  EXPECT_EQ(prepared[1], 0x060507E0u);
  EXPECT_EQ(prepared[2], 0x0503001Fu);
  unsigned short v[2] = {0xFFFF, 0x0000};
  RGB16RGB32s(v, d, 2, prepared);
  EXPECT_EQ(d[0], 0x00FFFFFFu);
  EXPECT_EQ(d[1], 0u);

  unsigned char r[] = {1, 0xFF}, g[] = {2, 0xEE}, b[] = {3, 0xDD};
  RGB32(r, g, b, d, 2);
  EXPECT_EQ(d[0], 0x00010203u);
  EXPECT_EQ(d[1], 0x00FFEEDDu);
}

TEST(Colconv, WideningsOverEveryValue) {
  std::vector<unsigned short> all(65536);
  // The counter is wider than 16 bits because an unsigned short would wrap to 0 and never reach
  // 65536.
  for (unsigned v = 0; v < 65536; ++v) all[v] = static_cast<unsigned short>(v);
  std::vector<unsigned> row(65536);

  RGB15RGB32s(all.data(), row.data(), 65536);
  for (unsigned v = 0; v < 65536; ++v) {
    const unsigned want = (Widen((v >> 10) & 31, 5) << 16) | (Widen((v >> 5) & 31, 5) << 8) | Widen(v & 31, 5);
    ASSERT_EQ(RGB15RGB32(v), want) << v;
    // Only the row form has bit 15 in bit 24; the lower 24 bits of both forms must agree.
    ASSERT_EQ(row[v], want | ((v >> 15) << 24)) << v;
  }

  BGR12RGB32s(all.data(), row.data(), 65536);
  for (unsigned v = 0; v < 65536; ++v) {
    // Red sits in the lowest nibble and blue in bits 8 to 11; bits 12 to 15 are ignored.
    const unsigned want = (Widen(v & 15, 4) << 16) | (Widen((v >> 4) & 15, 4) << 8) | Widen((v >> 8) & 15, 4);
    ASSERT_EQ(row[v], want) << v;
    ASSERT_EQ(BGR12RGB32(v), want) << v;
  }

  // Masked layouts, including blue in the high bits, an 8-bit channel, a
  // channel wider than its byte, a one-bit channel and a zero mask.
  const unsigned layouts[][3] = {
      {0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}, {0x001F, 0x03E0, 0x7C00}, {0x0F00, 0x00F0, 0x000F},
      {0xFF00, 0x00F0, 0x000F}, {0xFFF0, 0x000E, 0x0001}, {0xF000, 0x0000, 0x0FFF}, {0x1FFFF800, 0x07E0, 0x001F},
  };
  for (const auto& masks : layouts) {
    unsigned prepared[3];
    RGB16PrepareMask(masks, prepared);
    RGB16RGB32s(all.data(), row.data(), 65536, prepared);
    for (unsigned v = 0; v < 65536; ++v) {
      unsigned want = 0;
      for (int c = 0; c < 3; ++c) {
        // Mask bits above 15 cannot match a 16-bit pixel, so 0x1FFFF800 counts as 0xF800.
        const unsigned m = masks[c] & 0xFFFF;
        // An absent channel stays 0. The skip is also needed because __builtin_ctz and
        // __builtin_clz are undefined for 0.
        if (!m) continue;
        // For 0x07E0 this gives lo = 5 and w = 32 - 21 - 5 = 6. The formula assumes that the
        // mask's bits are contiguous.
        const int lo = __builtin_ctz(m), w = 32 - __builtin_clz(m) - lo;
        // Channel 0 is red and goes to bits 16 to 23, green to 8 to 15, blue to 0 to 7.
        want |= Widen((v & m) >> lo, w) << (8 * (2 - c));
      }
      ASSERT_EQ(row[v], want) << std::hex << "masks " << masks[0] << " " << masks[1] << " " << masks[2] << " value "
                              << v;
    }
  }
}

// Every row routine against a per-element definition, for counts around the
// routines' group sizes, on buffers of exactly the row's length so that any
// read or write past the row is caught by the address sanitiser.
TEST(Colconv, RowsReadAndWriteExactlyTheirBytes) {
  std::mt19937 rng(5);
  for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const size_t un = static_cast<size_t>(n);
    std::vector<unsigned char> b1 = Bytes(rng, un), b3 = Bytes(rng, 3 * un), b4 = Bytes(rng, 4 * un);
    std::vector<unsigned> w(un);
    // With n = 0 both pointers may be null, which memcpy does not allow even for zero bytes.
    if (un) std::memcpy(w.data(), b4.data(), 4 * un);
    std::vector<unsigned short> h(un);
    for (auto& x : h) x = static_cast<unsigned short>(rng());
    auto word = [&](size_t i) { return w[i]; };

    std::vector<unsigned> d32(un);
    std::vector<unsigned char> d24(3 * un);

    Movsd(w.data(), d32.data(), n);
    EXPECT_EQ(d32, w);
    BGR12RGB32s(h.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], BGR12RGB32(h[i]));
    PIX12RGB32s(h.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], PIX12RGB32(h[i]));
    BGR24RGB24s(b3.data(), d24.data(), n);
    for (size_t i = 0; i < un; ++i) {
      ASSERT_EQ(d24[3 * i], b3[3 * i + 2]);
      ASSERT_EQ(d24[3 * i + 1], b3[3 * i + 1]);
      ASSERT_EQ(d24[3 * i + 2], b3[3 * i]);
    }
    // The source has exactly 3n bytes, so fetching the last pixel as a 4-byte word would read one
    // past the end.
    BGR24RGB32s(b3.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i)
      ASSERT_EQ(d32[i], (unsigned(b3[3 * i]) << 16) | (unsigned(b3[3 * i + 1]) << 8) | b3[3 * i + 2]);
    RGB24RGB32s(b3.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i)
      ASSERT_EQ(d32[i], (unsigned(b3[3 * i + 2]) << 16) | (unsigned(b3[3 * i + 1]) << 8) | b3[3 * i]);
    BGR32RGB32s(w.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], BGR32RGB32(word(i)));
    RGB32RGB32s(w.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], word(i) & 0xFFFFFF);
    XBGR32RGB32s(w.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], XBGR32RGB32(word(i)));
    // The check on b4 relies on little-endian words: the first three bytes in memory are blue,
    // green and red, and the fourth is dropped.
    RGB32RGB24s(reinterpret_cast<const int*>(w.data()), d24.data(), n);
    for (size_t i = 0; i < un; ++i)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(d24[3 * i + k], b4[4 * i + k]);
    RGB32BGR24s(w.data(), reinterpret_cast<char*>(d24.data()), n);
    for (size_t i = 0; i < un; ++i)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(d24[3 * i + k], b4[4 * i + 2 - k]);
    std::vector<unsigned> lut(256);
    for (auto& x : lut) x = rng();
    LUTsd(b1.data(), d32.data(), n, lut.data());
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], lut[b1[i]]);
    std::vector<unsigned char> g1 = Bytes(rng, un), r1 = Bytes(rng, un);
    RGB32(r1.data(), g1.data(), b1.data(), d32.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], (unsigned(r1[i]) << 16) | (unsigned(g1[i]) << 8) | b1[i]);
    // These masks describe the 15-bit layout and leave out bit 15, so the result must equal the
    // single-value RGB15RGB32.
    unsigned masks[3] = {0x7C00, 0x03E0, 0x001F}, prepared[3];
    RGB16PrepareMask(masks, prepared);
    RGB16RGB32s(h.data(), d32.data(), n, prepared);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(d32[i], RGB15RGB32(h[i]));

    // Packed rows: exactly ceil(n * bits / 8) bytes on the packed side.
    std::vector<unsigned char> bits = Bytes(rng, (un + 7) / 8), nibs = Bytes(rng, (un + 1) / 2),
                               quads = Bytes(rng, (un + 3) / 4);
    // The first element is the top bit of its byte: element 9 is bit 6 of byte 1.
    auto bit = [&](size_t i) { return (bits[i / 8] >> (7 - i % 8)) & 1; };
    // Random starting contents show that the routine ORs into the elements and leaves their other
    // bits alone.
    std::vector<unsigned char> e8 = Bytes(rng, un), e8_before = e8;
    SetBitsb(bits.data(), e8.data(), n, 0x120);  // only the low byte, 0x20, is OR-ed
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(e8[i], e8_before[i] | (bit(i) ? 0x20 : 0)) << i;
    std::vector<unsigned> e32(w), e32_before = e32;
    SetBitsd(bits.data(), e32.data(), n, 0x40000001);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(e32[i], e32_before[i] | (bit(i) ? 0x40000001u : 0)) << i;
    // Unlike SetBitsb, this one overwrites: e8 still holds the earlier values and none of them may
    // remain.
    SetHBytes(nibs.data(), e8.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(e8[i], (nibs[i / 2] >> (i % 2 ? 0 : 4)) & 15) << i;
    SetQBytes(quads.data(), e8.data(), n);
    for (size_t i = 0; i < un; ++i) ASSERT_EQ(e8[i], (quads[i / 4] >> (6 - 2 * (i % 4))) & 3) << i;

    // The 0xAA filling exposes bits that are never written. In the last byte the positions beyond
    // n must come out as 0: n = 9 gives two bytes, the second using only bit 7.
    std::vector<unsigned char> p8((un + 7) / 8, 0xAA);
    GetBitsb(b1.data(), p8.data(), n, 0x304);  // only the low byte, 0x04, is tested
    for (size_t k = 0; k < p8.size(); ++k) {
      unsigned want = 0;
      for (size_t i = 8 * k; i < std::min(un, 8 * k + 8); ++i) want |= ((b1[i] & 4) ? 1u : 0u) << (7 - i % 8);
      ASSERT_EQ(p8[k], want) << k;
    }
    GetBitsd(w.data(), p8.data(), n, 0x80000000u);
    for (size_t k = 0; k < p8.size(); ++k) {
      unsigned want = 0;
      // The mask 0x80000000 tests just the top bit, which the shift by 31 isolates.
      for (size_t i = 8 * k; i < std::min(un, 8 * k + 8); ++i) want |= (w[i] >> 31) << (7 - i % 8);
      ASSERT_EQ(p8[k], want) << k;
    }
    std::vector<unsigned char> small(un);
    // Values are kept to 4 bits because a nibble cannot hold more, and the round trip must return
    // them unchanged.
    for (auto& x : small) x = rng() % 16;
    std::vector<unsigned char> p4((un + 1) / 2, 0xAA);
    GetHBytes(small.data(), p4.data(), n);
    std::vector<unsigned char> back(un);
    // SetHBytes has already been checked against its definition above, so a matching round trip
    // pins down GetHBytes.
    SetHBytes(p4.data(), back.data(), n);
    EXPECT_EQ(back, small);
    // With an odd count the last low nibble has no element and must be 0, not the 0xA it held
    // before.
    if (n % 2) {
      EXPECT_EQ(p4.back() & 0x0F, 0);
    }
    for (auto& x : small) x &= 3;
    std::vector<unsigned char> p2((un + 3) / 4, 0xAA);
    GetQBytes(small.data(), p2.data(), n);
    SetQBytes(p2.data(), back.data(), n);
    EXPECT_EQ(back, small);
    if (n % 4) {
      // For n % 4 = 1 the mask is 0xFF >> 2 = 0x3F, the six bits below the single element.
      EXPECT_EQ(p2.back() & (0xFF >> (2 * (n % 4))), 0);
    }
  }
}

TEST(Colconv, InPlace) {
  std::mt19937 rng(9);
  const int n = 37;
  std::vector<unsigned char> b3 = Bytes(rng, 3 * n), copy = b3;
  // Swapping the outer bytes of each pixel is its own inverse, so a second pass over the same
  // memory must restore the original.
  BGR24RGB24s(b3.data(), b3.data(), n);
  BGR24RGB24s(b3.data(), b3.data(), n);
  EXPECT_EQ(b3, copy);

  std::vector<unsigned> w(n);
  for (auto& x : w) x = rng();
  const std::vector<unsigned> orig = w;
  XBGR32RGB32s(w.data(), w.data(), n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(w[i], XBGR32RGB32(orig[i]));
  w = orig;
  BGR32RGB32s(w.data(), w.data(), n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(w[i], BGR32RGB32(orig[i]));
  w = orig;
  RGB32RGB32s(w.data(), w.data(), n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(w[i], orig[i] & 0xFFFFFF);

  // Movsd is a forward copy: a destination one word above repeats the first word.
  w = orig;
  // Each step reads the word the step before has just written, so the first word spreads upwards.
  // A copy that allowed for overlap, like memmove, would shift the row instead and fail here.
  Movsd(w.data(), w.data() + 1, n - 1);
  for (int i = 0; i < n; ++i) ASSERT_EQ(w[i], orig[0]);
  w = orig;
  Movsd(w.data() + 1, w.data(), n - 1);
  // Moving down by one reads each word before it is overwritten. The last word is not a
  // destination, so the loop stops at n - 1.
  for (int i = 0; i < n - 1; ++i) ASSERT_EQ(w[i], orig[i + 1]);
}

TEST(Colconv, BitPlanesRoundTrip) {
  // Eight planes of a row of indices: SetBitsb per plane builds the indices,
  // GetBitsb with each plane's bit gives the planes back.
  std::mt19937 rng(11);
  const int n = 45;
  const size_t plane = (n + 7) / 8;
  std::vector<unsigned char> planes = Bytes(rng, 8 * plane);
  for (size_t p = 0; p < 8; ++p) planes[p * plane + plane - 1] &= 0xE0;  // 45 = 5 * 8 + 5: 5 bits used
  // Both index rows must start at zero because SetBitsb and SetBitsd only OR bits in.
  std::vector<unsigned char> idx(n, 0);
  // Plane p supplies bit p of every index, as each plane occupies (45 + 7) / 8 = 6 bytes.
  for (int p = 0; p < 8; ++p) SetBitsb(planes.data() + p * plane, idx.data(), n, 1 << p);
  std::vector<unsigned> idx32(n, 0);
  for (int p = 0; p < 8; ++p) SetBitsd(planes.data() + p * plane, idx32.data(), n, 1 << p);
  for (int i = 0; i < n; ++i) ASSERT_EQ(idx32[i], idx[i]);
  std::vector<unsigned char> again(8 * plane);
  for (int p = 0; p < 8; ++p) GetBitsb(idx.data(), again.data() + p * plane, n, 1 << p);
  EXPECT_EQ(again, planes);
  // 9 elements take 2 bytes, 32 take 4.
  std::vector<unsigned char> two(2), four(4);
  // Both outputs have exactly the size needed, so a routine that stored whole groups would run
  // past them. The ninth element fills only bit 7 of the second byte, hence the 0x80 in the
  // expected value.
  GetBitsb(idx.data(), two.data(), 9, 1);
  GetBitsb(idx.data(), four.data(), 32, 1);
  EXPECT_EQ(two, (std::vector<unsigned char>{planes[0], static_cast<unsigned char>(planes[1] & 0x80)}));
  EXPECT_EQ(four, std::vector<unsigned char>(planes.begin(), planes.begin() + 4));
}

}  // namespace colconv_test
