#include "imaging/zlib/crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace rasteron {

namespace {

// The eight-byte step reads words little-endian.
static_assert(std::endian::native == std::endian::little);

// Eight tables for slicing by eight bytes; table 0 is the classic byte table of
// the reflected polynomial 0xEDB88320. Built at compile time, held as constant data.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (int s = 1; s < 8; ++s)
    for (uint32_t n = 0; n < 256; ++n) t[s][n] = t[0][t[s - 1][n] & 0xFF] ^ (t[s - 1][n] >> 8);
  return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

constexpr uint32_t kAdlerBase = 65521;
// Most bytes that can be summed before s2 may overflow 32 bits.
constexpr int64_t kAdlerRun = 5552;

}  // namespace

uint32_t Crc32(uint32_t crc, const void* bytes, int64_t length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint32_t c = ~crc;
  while (length >= 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= c;
    c = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^ kCrc[4][lo >> 24] ^
        kCrc[3][hi & 0xFF] ^ kCrc[2][(hi >> 8) & 0xFF] ^ kCrc[1][(hi >> 16) & 0xFF] ^ kCrc[0][hi >> 24];
    p += 8;
    length -= 8;
  }
  while (length-- > 0) c = kCrc[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return ~c;
}

uint32_t Adler32(uint32_t adler, const void* bytes, int64_t length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  while (length > 0) {
    int64_t n = length < kAdlerRun ? length : kAdlerRun;
    length -= n;
    while (n >= 4) {
      s1 += p[0];
      s2 += s1;
      s1 += p[1];
      s2 += s1;
      s1 += p[2];
      s2 += s1;
      s1 += p[3];
      s2 += s1;
      p += 4;
      n -= 4;
    }
    while (n-- > 0) {
      s1 += *p++;
      s2 += s1;
    }
    s1 %= kAdlerBase;
    s2 %= kAdlerBase;
  }
  return (s2 << 16) | s1;
}

}  // namespace rasteron
