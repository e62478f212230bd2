// Test helpers for deflate data: a plain bit writer for hand-made streams,
// and a slow reference reader that decodes bit by bit and records every
// block's type, code lengths and symbols, so tests can look inside our output.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace deflate_test {

// Bits fill each byte from its lowest bit up, whichever method adds them; the methods differ in
// which end of their value goes out first. Nothing is checked against the format, so a test can
// build a faulty stream as easily as a valid one.
class BitWriter {
public:
  // n bits of value, least significant first (header fields, extra bits).
  void Bits(uint32_t value, int n) {
    // Bits(6, 3) sends 0, 1, 1 and leaves 6 in an empty byte, while Code(6, 3) sends 1, 1, 0 and
    // leaves 3.
    for (int i = 0; i < n; ++i) Push((value >> i) & 1);
  }
  // A Huffman code of n bits, most significant first.
  void Code(uint32_t code, int n) {
    for (int i = n - 1; i >= 0; --i) Push((code >> i) & 1);
  }
  void AlignToByte() {
    while (nbits_ % 8) Push(0);
  }
  void Byte(uint8_t b) {
    AlignToByte();
    Bits(b, 8);
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

private:
  void Push(uint32_t bit) {
    // A new byte starts as zero, so only set bits need storing and back() has a byte to work on.
    if (nbits_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= uint8_t(bit << (nbits_ % 8));
    ++nbits_;
  }
  std::vector<uint8_t> bytes_;
  int64_t nbits_ = 0;
};

struct Symbol {
  int length = 0;  // 0 for a literal
  int distance = 0;
  int literal = 0;
};

struct Block {
  bool final = false;
  int type = 0;
  // A stored block leaves all three empty, and only type 2 fills cl_lengths.
  std::vector<int> lit_lengths, dist_lengths, cl_lengths;
  std::vector<Symbol> symbols;
  // Slots the block takes in a symbol buffer that keeps a literal in one
  // entry and a match in two.
  int Slots() const {
    int n = 0;
    // Three literals and two matches give 3 + 4 = 7. The end-of-block code is not in symbols, so
    // it takes no slot here.
    for (const Symbol& s : symbols) n += s.length ? 2 : 1;
    return n;
  }
};

// After a fault, blocks holds only the blocks completed before it, while out may already contain
// bytes of the block that failed.
struct Trace {
  std::vector<Block> blocks;
  std::vector<uint8_t> out;
  bool ok = false;  // the final block ended without a fault
};

// Canonical code of one table, decoded bit by bit by first code and limit.
class Canonical {
public:
  // Lengths {2, 1, 3, 3} give first codes 0, 2 and 6 for lengths 1 to 3, limits 1, 3 and 8, and
  // the symbol order 1, 0, 2, 3. Each length must be 0 to 15, and 0 means the symbol has no code.
  explicit Canonical(const std::vector<int>& lengths) {
    int count[16] = {};
    for (int l : lengths) ++count[l];
    int code = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
      first_[len] = code;
      offset_[len] = index;
      limit_[len] = code + count[len];
      index += count[len];
      code = (code + count[len]) * 2;
    }
    symbols_.resize(index);
    int next[16];
    for (int len = 0; len < 16; ++len) next[len] = offset_[len];
    for (size_t i = 0; i < lengths.size(); ++i)
      if (lengths[i]) symbols_[next[lengths[i]]++] = int(i);
  }
  template <class Bit>
  int Decode(Bit bit) const {
    // With the table above, bits 1, 1, 0 give 1 (limit 1), then 3 (limit 3), then 6, which is
    // below 8, so the result is symbols_[2 + 6 - 6] = 2. An empty table has zero limits throughout
    // and ends in the throw.
    int code = bit(), len = 1;
    while (code >= limit_[len]) {
      if (len == 15) throw std::runtime_error("no code");
      code = code * 2 + bit();
      ++len;
    }
    return symbols_[offset_[len] + code - first_[len]];
  }

private:
  int first_[16] = {}, limit_[16] = {}, offset_[16] = {};
  std::vector<int> symbols_;
};

// Decodes raw deflate data; stops at the first fault with ok false.
inline Trace TraceDeflate(const std::vector<uint8_t>& data) {
  static const int kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  Trace t;
  size_t bitpos = 0;
  // Decode takes this lambda by value, but the copy still refers to the same bitpos, so both
  // readers advance together.
  auto bit = [&]() -> int {
    if (bitpos >= data.size() * 8) throw std::runtime_error("truncated");
    const int b = (data[bitpos >> 3] >> (bitpos & 7)) & 1;
    ++bitpos;
    return b;
  };
  auto bits = [&](int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v |= bit() << i;
    return v;
  };
  try {
    for (;;) {
      Block b;
      b.final = bit();
      b.type = bits(2);
      if (b.type == 0) {
        // Rounds up to the next byte: position 3 becomes 8, and 8 stays 8.
        bitpos = (bitpos + 7) & ~size_t(7);
        const int len = bits(16), nlen = bits(16);
        if ((len ^ nlen) != 0xFFFF) throw std::runtime_error("nlen");
        for (int i = 0; i < len; ++i) {
          t.out.push_back(uint8_t(bits(8)));
          b.symbols.push_back({0, 0, t.out.back()});
        }
      } else if (b.type == 3) {
        throw std::runtime_error("type 3");
      } else {
        if (b.type == 1) {
          b.lit_lengths.assign(288, 8);
          for (int i = 144; i < 256; ++i) b.lit_lengths[i] = 9;
          for (int i = 256; i < 280; ++i) b.lit_lengths[i] = 7;
          b.dist_lengths.assign(32, 5);
        } else {
          // The three counts are read in the order they are declared, which is their order in the
          // stream.
          const int hlit = bits(5) + 257, hdist = bits(5) + 1, hclen = bits(4) + 4;
          if (hlit > 286) throw std::runtime_error("hlit");
          b.cl_lengths.assign(19, 0);
          for (int i = 0; i < hclen; ++i) b.cl_lengths[kOrder[i]] = bits(3);
          const Canonical cl(b.cl_lengths);
          std::vector<int> lens;
          while (int(lens.size()) < hlit + hdist) {
            const int s = cl.Decode(bit);
            if (s < 16) {
              lens.push_back(s);
              continue;
            }
            int v = 0, n;
            if (s == 16) {
              if (lens.empty()) throw std::runtime_error("16 first");
              v = lens.back();
              n = 3 + bits(2);
            } else {
              n = s == 17 ? 3 + bits(3) : 11 + bits(7);
            }
            // Literal and distance lengths form one sequence, so a repeat may cross from the first
            // table into the second but not run past their sum.
            if (int(lens.size()) + n > hlit + hdist) throw std::runtime_error("repeat past end");
            lens.insert(lens.end(), n, v);
          }
          b.lit_lengths.assign(lens.begin(), lens.begin() + hlit);
          b.dist_lengths.assign(lens.begin() + hlit, lens.end());
        }
        const Canonical lit(b.lit_lengths), dist(b.dist_lengths);
        for (;;) {
          const int s = lit.Decode(bit);
          if (s < 256) {
            t.out.push_back(uint8_t(s));
            b.symbols.push_back({0, 0, s});
            continue;
          }
          if (s == 256) break;
          // The fixed table also gives codes to 286 and 287, which have no entry in kLenBase.
          if (s > 285) throw std::runtime_error("length symbol");
          const int i = s - 257;
          const int eb = (i >> 2) - 1;
          // Symbol 265 has i = 8, so one extra bit on base 11. Symbol 285 has i = 28, where the
          // formula gives 6, and the upper bound keeps it at a plain 258.
          const int len = kLenBase[i] + (eb >= 1 && eb <= 5 ? bits(eb) : 0);
          const int d = dist.Decode(bit);
          if (d > 29) throw std::runtime_error("distance symbol");
          const int deb = (d >> 1) - 1;
          const int distance = kDistBase[d] + (deb > 0 ? bits(deb) : 0);
          if (distance > int(t.out.size())) throw std::runtime_error("distance too far");
          // The source index follows the growing size, so a match may overlap itself: distance 1
          // repeats the last byte len times.
          for (int k = 0; k < len; ++k) t.out.push_back(t.out[t.out.size() - distance]);
          b.symbols.push_back({len, distance, 0});
        }
      }
      // The block is stored only once it is complete, and since b is then moved from, the final
      // flag is read from the stored copy.
      t.blocks.push_back(std::move(b));
      if (t.blocks.back().final) break;
    }
    t.ok = true;
  } catch (const std::runtime_error&) {
  }
  return t;
}

}  // namespace deflate_test
