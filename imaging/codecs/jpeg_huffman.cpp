#include "imaging/codecs/jpeg_huffman.h"

#include <cstring>

namespace rasteron {

void JPEGInvalid() { throw EInvalidImage("100"); }

bool BuildJPEGDecodeTable(const uint8_t counts[16], const uint8_t* values, JPEGHuffTable& t) {
  t = JPEGHuffTable{};
  int code = 0, index = 0;
  for (int l = 1; l <= 16; ++l) {
    const int n = counts[l - 1];
    t.first_code[l] = code;
    t.first_index[l] = index;
    t.limit[l] = code + n;
    code += n;
    index += n;
    // A length cannot hold more codes than its bits allow; such a table would
    // match codes outside its symbol list.
    if (code > (1 << l)) return false;
    code <<= 1;
  }
  std::memcpy(t.values, values, static_cast<size_t>(index));

  for (int l = 1; l <= kJPEGLookBits; ++l) {
    for (int c = t.first_code[l]; c < t.limit[l]; ++c) {
      const int sym = t.values[t.first_index[l] + c - t.first_code[l]];
      const int shift = kJPEGLookBits - l;
      for (int fill = 0; fill < (1 << shift); ++fill) {
        const int p = (c << shift) | fill;
        t.look[p] = static_cast<uint16_t>((l << 8) | sym);
        const int run = sym >> 4, s = sym & 15;
        if (s != 0 && s <= 10 && l + s <= kJPEGLookBits) {
          const int bits = (p >> (shift - s)) & ((1 << s) - 1);
          const int v = JPEGExtend(bits, s);
          t.fast_ac[p] = static_cast<int32_t>(static_cast<uint32_t>(v) << 16) | (run << 8) | (l + s);
        }
      }
    }
  }
  t.defined = true;
  return true;
}

void JPEGBitReader::Fill() {
  if (marker || at_end) return;
  while (count <= 56) {
    // Fast path: take whole bytes while none of them is 0xFF.
    if (sb_.count - sb_.pos >= 8) {
      uint64_t w;
      std::memcpy(&w, sb_.data + sb_.pos, 8);
      w = __builtin_bswap64(w);
      const int n = (64 - count) >> 3;  // whole bytes that fit: 1 to 8
      const uint64_t top = ~uint64_t{0} << (64 - 8 * n);
      const uint64_t x = ~w;  // 0xFF bytes become 0
      const uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
      if ((zero & top) == 0) {
        buf |= (w & top) >> count;
        count += 8 * n;
        sb_.pos += n;
        continue;
      }
    }
    int b;
    try {
      b = sb_.Get();
      if (b == 0xFF) {
        int c = sb_.Get();
        while (c == 0xFF) c = sb_.Get();  // fill bytes before a marker
        if (c != 0) {
          marker = c;
          return;
        }
      }
    } catch (const EReadError&) {
      at_end = true;
      return;
    }
    buf |= static_cast<uint64_t>(b) << (56 - count);
    count += 8;
  }
}

void JPEGBitReader::Fail() const {
  if (at_end) throw EReadError("Stream read error");
  JPEGInvalid();
}

int JPEGBitReader::DecodeSlow(const JPEGHuffTable& t) {
  const uint32_t code16 = Peek(16);
  for (int l = kJPEGLookBits + 1; l <= 16; ++l) {
    const int32_t c = static_cast<int32_t>(code16 >> (16 - l));
    if (c < t.limit[l]) {
      Skip(l);
      return t.values[t.first_index[l] + c - t.first_code[l]];
    }
  }
  // No code matches: damaged data, or the data ran out and the bits were invented.
  if (count < 16 && (marker || at_end)) Fail();
  JPEGInvalid();
}

}  // namespace rasteron
