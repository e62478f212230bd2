// Huffman side of the JPEG writer: optimal tables from symbol counts, code
// tables, the bit writer's flush and the segments that carry tables and scans.

#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/jpeg/jpeg_encoder_detail.h"

namespace rasteron {

namespace {

// Longest code the merging can make: 257 symbols form a chain at worst.
constexpr int kMaxCodeSize = 257;

}  // namespace

void BuildOptimalHuffman(const uint64_t counts[256], JPEGHuffSpec& out) {
  out = JPEGHuffSpec{};
  uint64_t freq[257];
  int codesize[257] = {};
  int others[257];
  for (int i = 0; i < 256; ++i) freq[i] = counts[i];
  freq[256] = 1;  // reserves the code of all ones
  for (int& o : others) o = -1;

  for (;;) {
    // The two least frequent entries; among equals the highest symbol.
    int c1 = -1, c2 = -1;
    uint64_t v = UINT64_MAX;
    for (int i = 0; i <= 256; ++i)
      if (freq[i] && freq[i] <= v) v = freq[i], c1 = i;
    v = UINT64_MAX;
    for (int i = 0; i <= 256; ++i)
      if (freq[i] && freq[i] <= v && i != c1) v = freq[i], c2 = i;
    if (c2 < 0) break;
    freq[c1] += freq[c2];
    freq[c2] = 0;
    ++codesize[c1];
    while (others[c1] >= 0) ++codesize[c1 = others[c1]];
    others[c1] = c2;
    ++codesize[c2];
    while (others[c2] >= 0) ++codesize[c2 = others[c2]];
  }

  int bits[kMaxCodeSize + 1] = {};
  for (int i = 0; i <= 256; ++i)
    if (codesize[i]) ++bits[codesize[i]];
  if (bits[1] == 0 && codesize[256] == 0) return;  // no symbol at all
  // Codes longer than 16 bits: two of the longest leave, one of them takes
  // the prefix of the pair, the other joins a shorter code that is split.
  for (int i = kMaxCodeSize; i > 16; --i)
    while (bits[i] > 0) {
      int j = i - 2;
      while (bits[j] == 0) --j;
      bits[i] -= 2;
      ++bits[i - 1];
      bits[j + 1] += 2;
      --bits[j];
    }
  int longest = 16;
  while (bits[longest] == 0) --longest;
  --bits[longest];  // the reserved code goes

  for (int l = 1; l <= 16; ++l) out.counts[l - 1] = static_cast<uint8_t>(bits[l]);
  int n = 0;
  for (int l = 1; l <= kMaxCodeSize; ++l)
    for (int s = 0; s < 256; ++s)
      if (codesize[s] == l) out.values[n++] = static_cast<uint8_t>(s);
}

void BuildJPEGCodeTable(const JPEGHuffSpec& spec, JPEGHuffCode& out) {
  std::memset(&out, 0, sizeof out);
  unsigned code = 0;
  int k = 0;
  for (int l = 1; l <= 16; ++l) {
    for (int i = 0; i < spec.counts[l - 1]; ++i) {
      const uint8_t sym = spec.values[k++];
      out.code[sym] = static_cast<uint16_t>(code++);
      out.size[sym] = static_cast<uint8_t>(l);
    }
    code <<= 1;
  }
}

void JPEGBitWriter::Flush() {
  const int held = 64 - free_;
  if (held == 0) return;
  // Left-aligned, the rest of the last byte filled with 1-bits.
  const uint64_t w = (acc_ << free_) | ((uint64_t{1} << free_) - 1);
  for (int i = 0; i < (held + 7) / 8; ++i) {
    const uint8_t b = static_cast<uint8_t>(w >> (56 - 8 * i));
    *p_++ = b;
    if (b == 0xFF) *p_++ = 0;
  }
  acc_ = 0;
  free_ = 64;
}

void WriteDHT(JPEGBitWriter& w, int class_id, const JPEGHuffSpec& spec) {
  int n = 0;
  for (int i = 0; i < 16; ++i) n += spec.counts[i];
  uint8_t seg[5 + 16 + 256];
  seg[0] = 0xFF;
  seg[1] = 0xC4;
  seg[2] = static_cast<uint8_t>((19 + n) >> 8);
  seg[3] = static_cast<uint8_t>(19 + n);
  seg[4] = static_cast<uint8_t>(class_id);
  std::memcpy(seg + 5, spec.counts, 16);
  std::memcpy(seg + 21, spec.values, static_cast<size_t>(n));
  w.Bytes(seg, 21 + static_cast<size_t>(n));
}

void WriteSOS(JPEGBitWriter& w, const int* ids, int count, int ss, int se, int ahal) {
  uint8_t seg[14];
  int n = 0;
  seg[n++] = 0xFF;
  seg[n++] = 0xDA;
  seg[n++] = 0;
  seg[n++] = static_cast<uint8_t>(6 + 2 * count);
  seg[n++] = static_cast<uint8_t>(count);
  for (int i = 0; i < count; ++i) {
    seg[n++] = static_cast<uint8_t>(ids[i]);
    seg[n++] = ids[i] == 1 ? 0x00 : 0x11;  // component 1 uses tables 0, the others tables 1
  }
  seg[n++] = static_cast<uint8_t>(ss);
  seg[n++] = static_cast<uint8_t>(se);
  seg[n++] = static_cast<uint8_t>(ahal);
  w.Bytes(seg, static_cast<size_t>(n));
}

}  // namespace rasteron
