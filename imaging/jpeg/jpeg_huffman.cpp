/*
 * Turns code counts and symbols into decoding tables: one loop assigns canonical codes and rejects
 * impossible counts, a second fills the lookahead arrays. The table is cleared first and marked
 * defined last, so a rejected one stays undefined.
 */
#include "imaging/jpeg/jpeg_huffman.h"

#include <cstring>

namespace rasteron {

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
      // Each lookahead starting with the code gets its entry: code 2 of length 3 has shift 8 and
      // fills 512 to 767.
      for (int fill = 0; fill < (1 << shift); ++fill) {
        const int p = (c << shift) | fill;
        t.look[p] = static_cast<uint16_t>((l << 8) | sym);
        const int run = sym >> 4, s = sym & 15;
        if (s != 0 && s <= 10 && l + s <= kJPEGLookBits) {
          // The value bits follow the code: with l 4 and s 2 they are bits 6 and 5 of p.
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

}  // namespace rasteron
