/*
 * Converts rows and single values between packed pixel layouts and 32-bit pixels with red in bits
 * 16..23, green in 8..15 and blue in 0..7, and moves palette indices between bytes and packed
 * bits. The row functions do nothing to dst when n is 0 or less. RGB16RGB32s depends on words
 * built beforehand by RGB16PrepareMask. SetBitsb and SetBitsd OR into dst, so planes can be merged
 * by successive calls, but the row must hold known values before the first one.
 */
#include "imaging/colconv.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace rasteron {

namespace {

// Repeats the nibble in both halves of the byte: 0xA becomes 0xAA and 0xF becomes 0xFF.
inline unsigned Widen4(unsigned n) { return n * 17; }
// Refills the low bits from the top ones, so 31 reaches 255 and 16 becomes 132.
inline unsigned Widen5(unsigned c) { return (c << 3) | (c >> 2); }

// The low nibble is red and the high one blue: 0x00F becomes 0xFF0000.
inline unsigned Bgr12(unsigned c) {
  return (Widen4(c & 0xF) << 16) | (Widen4((c >> 4) & 0xF) << 8) | Widen4((c >> 8) & 0xF);
}

inline unsigned Pix12(unsigned c) {
  if (c < 0x4000) return Bgr12(c);
  // From 0x4000 up the value is no colour: the high byte less 0x40 goes to bits 16 and up, the low
  // 7 bits to bits 8..14, and bit 7 selects the flag. 0x4185 becomes 0x20010500.
  return (((c >> 8) - 0x40) << 16) | ((c & 0x7F) << 8) | ((c & 0x80) ? 0x20000000u : 0x10000000u);
}

inline unsigned Rgb15(unsigned c) {
  return (Widen5((c >> 10) & 0x1F) << 16) | (Widen5((c >> 5) & 0x1F) << 8) | Widen5(c & 0x1F);
}

// For every byte value, eight bytes holding 1 where its bits are set, the
// most significant bit in the first byte in memory.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 8; ++k)
      if (v & (0x80 >> k)) {
        // The shift depends on the byte order so that the top bit lands at the lowest address on
        // either kind of machine.
        const int byte = std::endian::native == std::endian::little ? k : 7 - k;
        t[v] |= uint64_t{1} << (8 * byte);
      }
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// One channel of an RGB16 value: masked, rotated to the top of its byte field,
// widened once, and kept inside the field.
inline unsigned Rgb16Channel(unsigned v, unsigned p, unsigned field) {
  // A prepared word holds the mask in bits 0..15, the rotation in 16..23 and the channel width in
  // 24..31. With 0x0508F800, the value 0x8000 rotates to 0x800000 and widens to 0x840000. The
  // field mask cuts off bits that the shift pushes into the next channel. A prepared word of 0
  // yields 0.
  unsigned x = v & (p & 0xFFFF);
  x = std::rotl(x, static_cast<int>((p >> 16) & 0xFF));
  return (x | (x >> (p >> 24))) & field;
}

}  // namespace

// ---- single values ----------------------------------------------------------------

unsigned BSwap(unsigned c) { return __builtin_bswap32(c); }
unsigned BGR12RGB32(unsigned c) { return Bgr12(c & 0xFFF); }
unsigned PIX12RGB32(unsigned short c) { return Pix12(c); }
unsigned RGB15RGB32(unsigned c) { return Rgb15(c); }
// The swap moves the old top byte to the bottom, where the shift drops it.
unsigned BGR24RGB32(unsigned c) { return BSwap(c) >> 8; }
unsigned BGR32RGB32(unsigned c) { return BSwap(c) >> 8; }
unsigned RGB32RGB32(unsigned c) { return c & 0xFFFFFF; }
// Unlike BGR32RGB32, keeps the top byte: 0x80112233 becomes 0x80332211.
unsigned XBGR32RGB32(unsigned c) { return (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16); }

// ---- rows -------------------------------------------------------------------------

void Movsd(const unsigned* src, unsigned* dst, int n) {
  if (n < 1) return;
  // memmove serves the cases where a forward copy never overwrites source pixels it has yet to
  // read. When dst starts inside the source, memmove would preserve the data instead of repeating
  // it: with dst = src + 1, the loop fills the row with src[0].
  if (dst <= src || dst >= src + n) {
    std::memmove(dst, src, static_cast<size_t>(n) * sizeof(unsigned));
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = src[i];  // the overlap repeats, as a forward copy does
}

void BGR12RGB32s(const unsigned short* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = Bgr12(src[i] & 0xFFFu);
}

void PIX12RGB32s(const unsigned short* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = Pix12(src[i]);
}

void RGB15RGB32s(const unsigned short* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned v = src[i];
    // Bit 15 is carried over to bit 24, which the single-value RGB15RGB32 does not do.
    dst[i] = Rgb15(v) | ((v & 0x8000u) << 9);
  }
}

void BGR24RGB24s(const unsigned char* src, unsigned char* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3, dst += 3) {
    // All three bytes are read before any is written, so src and dst may be the same row.
    const unsigned char a = src[0], b = src[1], c = src[2];
    dst[0] = c;
    dst[1] = b;
    dst[2] = a;
  }
}

void BGR24RGB32s(const unsigned char* src, unsigned* dst, int n) {
  // The first byte in memory becomes red; RGB24RGB32s makes it blue.
  for (int i = 0; i < n; ++i, src += 3) dst[i] = (unsigned{src[0]} << 16) | (unsigned{src[1]} << 8) | src[2];
}

void RGB24RGB32s(const unsigned char* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3) dst[i] = (unsigned{src[2]} << 16) | (unsigned{src[1]} << 8) | src[0];
}

void BGR32RGB32s(const unsigned* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned c = src[i];
    dst[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
}

void RGB32RGB32s(const unsigned* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = src[i] & 0xFFFFFFu;
}

void XBGR32RGB32s(const unsigned* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = XBGR32RGB32(src[i]);
}

void RGB32RGB24s(const int* src, unsigned char* dst, int n) {
  for (int i = 0; i < n; ++i, dst += 3) {
    const unsigned c = static_cast<unsigned>(src[i]);
    dst[0] = static_cast<unsigned char>(c);
    dst[1] = static_cast<unsigned char>(c >> 8);
    dst[2] = static_cast<unsigned char>(c >> 16);
  }
}

void RGB32BGR24s(const unsigned* src, char* dst, int n) {
  for (int i = 0; i < n; ++i, dst += 3) {
    const unsigned c = src[i];
    dst[0] = static_cast<char>(c >> 16);
    dst[1] = static_cast<char>(c >> 8);
    dst[2] = static_cast<char>(c);
  }
}

void RGB16RGB32s(const unsigned short* src, unsigned* dst, int n, const unsigned* prepared) {
  const unsigned pr = prepared[0], pg = prepared[1], pb = prepared[2];
  for (int i = 0; i < n; ++i) {
    const unsigned v = src[i];
    dst[i] = Rgb16Channel(v, pr, 0xFF0000) | Rgb16Channel(v, pg, 0xFF00) | Rgb16Channel(v, pb, 0xFF);
  }
}

void LUTsd(const unsigned char* src, unsigned* dst, int n, const unsigned* lut) {
  for (int i = 0; i < n; ++i) dst[i] = lut[src[i]];
}

void RGB32(const unsigned char* r, const unsigned char* g, const unsigned char* b, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = (unsigned{r[i]} << 16) | (unsigned{g[i]} << 8) | b[i];
}

void RGB16PrepareMask(const unsigned* masks, unsigned* prepared) {
  static const int kTop[3] = {23, 15, 7};  // top bit of the red, green and blue fields
  for (int c = 0; c < 3; ++c) {
    const unsigned m = masks[c] & 0xFFFF;
    // An absent channel gets 0, which also keeps the bit counts below from working on an empty
    // mask.
    if (m == 0) {
      prepared[c] = 0;
      continue;
    }
    const int hi = 31 - std::countl_zero(m), lo = std::countr_zero(m);
    // A channel above its target gives a negative distance, stored modulo 256. For blue with top
    // bit 15, 7 - 15 = -8 becomes 248, and rotating left by 248 equals rotating right by 8.
    const unsigned rotate = static_cast<unsigned>(kTop[c] - hi) & 0xFF;
    // Mask 0xF800 for red gives rotation 8 and width 5, hence 0x0508F800. Gaps inside a mask count
    // towards the width.
    prepared[c] = m | (rotate << 16) | (static_cast<unsigned>(hi - lo + 1) << 24);
  }
}

// ---- bit planes and packed indices ------------------------------------------------

void SetBitsb(const unsigned char* src, unsigned char* dst, int n, int value) {
  if (n < 1) return;
  // Only the low byte of value is used, which keeps the product below within its bytes.
  const uint64_t v = static_cast<unsigned char>(value);
  const int whole = n / 8;
  for (int k = 0; k < whole; ++k, dst += 8) {
    uint64_t d;
    // Copying through memcpy lets dst have any alignment.
    std::memcpy(&d, dst, 8);
    d |= kSpread[src[k]] * v;  // at most 255 per byte: no carries
    std::memcpy(dst, &d, 8);
  }
  // When n is a multiple of 8 there is no partial byte, and src[whole] would lie past the source.
  const unsigned last = whole < (n + 7) / 8 ? src[whole] : 0;
  for (int i = 0; i < n % 8; ++i)
    if (last & (0x80u >> i)) dst[i] |= static_cast<unsigned char>(v);
}

void SetBitsd(const unsigned char* src, unsigned* dst, int n, int value) {
  const unsigned v = static_cast<unsigned>(value);
  for (int i = 0; i < n; ++i) {
    const unsigned bit = (src[i >> 3] >> (7 - (i & 7))) & 1u;
    // 0 - bit is all ones or all zeros, so value is merged or skipped without a branch.
    dst[i] |= v & (0u - bit);
  }
}

void SetHBytes(const unsigned char* src, unsigned char* dst, int n) {
  for (int i = 0; i + 1 < n; i += 2) {
    const unsigned s = src[i >> 1];
    dst[i] = static_cast<unsigned char>(s >> 4);
    dst[i + 1] = static_cast<unsigned char>(s & 0xF);
  }
  // An odd count ends on a high nibble; the low one is ignored.
  if (n > 0 && (n & 1)) dst[n - 1] = static_cast<unsigned char>(src[n >> 1] >> 4);
}

void SetQBytes(const unsigned char* src, unsigned char* dst, int n) {
  // The first index sits in the top two bits: 0x1B spreads to 0, 1, 2, 3.
  for (int i = 0; i < n; ++i) dst[i] = static_cast<unsigned char>((src[i >> 2] >> (6 - 2 * (i & 3))) & 3);
}

void GetBitsb(const unsigned char* src, unsigned char* dst, int n, int mask) {
  if (n < 1) return;
  const unsigned m = static_cast<unsigned char>(mask);
  for (int k = 0; k < (n + 7) / 8; ++k) {
    // The last byte may be partial: for n = 10 it takes 2 elements, into bits 7 and 6, and its
    // other bits stay 0.
    const int count = n - 8 * k < 8 ? n - 8 * k : 8;
    unsigned out = 0;
    // One common bit with the mask is enough to set the output bit.
    for (int i = 0; i < count; ++i) out |= ((src[8 * k + i] & m) != 0) << (7 - i);
    dst[k] = static_cast<unsigned char>(out);
  }
}

void GetBitsd(const unsigned* src, unsigned char* dst, int n, unsigned mask) {
  if (n < 1) return;
  for (int k = 0; k < (n + 7) / 8; ++k) {
    const int count = n - 8 * k < 8 ? n - 8 * k : 8;
    unsigned out = 0;
    for (int i = 0; i < count; ++i) out |= ((src[8 * k + i] & mask) != 0) << (7 - i);
    dst[k] = static_cast<unsigned char>(out);
  }
}

void GetHBytes(const unsigned char* src, unsigned char* dst, int n) {
  // The second index is not masked, so it must be below 16 or it would alter its neighbour's
  // nibble.
  for (int i = 0; i + 1 < n; i += 2) dst[i >> 1] = static_cast<unsigned char>((src[i] << 4) | src[i + 1]);
  if (n > 0 && (n & 1)) dst[n >> 1] = static_cast<unsigned char>(src[n - 1] << 4);
}

void GetQBytes(const unsigned char* src, unsigned char* dst, int n) {
  if (n < 1) return;
  for (int k = 0; k < (n + 3) / 4; ++k) {
    const int count = n - 4 * k < 4 ? n - 4 * k : 4;
    unsigned out = 0;
    // Indices must be 0..3; higher bits would spill into the elements packed before them.
    for (int i = 0; i < count; ++i) out |= unsigned{src[4 * k + i]} << (6 - 2 * i);
    dst[k] = static_cast<unsigned char>(out);
  }
}

}  // namespace rasteron
