// Writes bitmap font files ("*.rfn") for the tests, from the file format's
// description and independent of the library's reader: chunks, raw glyph
// blocks, and compressed ones (row delta, gaps between set bits, a canonical
// prefix code of any code lengths, described as the reader expects).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

namespace rfn {

// One size: glyphs are given as rows of '#' (set) and anything else (clear),
// at most row_bytes * 8 columns; a missing glyph or row is empty.
struct Size {
  int height = 0, row_bytes = 1, first = 0, last = 0, spacing = 0, space_width = 0, extra = 0;
  std::vector<int> widths;                         // first..last
  std::map<int, std::vector<std::string>> glyphs;  // by character code
  int Count() const { return last - first + 1; }
};

inline void PutBE32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
}

inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string s = id;
  PutBE32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

// "FONT", the length of what follows, the version word, the chunks.
inline std::string File(uint32_t version, const std::string& chunks) {
  std::string s = "FONT";
  PutBE32(s, static_cast<uint32_t>(4 + chunks.size()));
  for (int i = 0; i < 4; ++i) s += static_cast<char>(version >> (8 * i));
  return s + chunks;
}

inline std::string Desc(const Size& z, size_t extra_bytes = 0) {
  std::string d(10 + extra_bytes, '\0');
  d[0] = static_cast<char>(z.height);
  d[1] = static_cast<char>(z.row_bytes);
  d[2] = static_cast<char>(z.first);
  d[3] = static_cast<char>(z.last);
  d[4] = static_cast<char>(z.spacing);
  d[5] = static_cast<char>(z.space_width);
  d[9] = static_cast<char>(z.extra);
  return Chunk("DESC", d);
}

inline std::string Widths(const Size& z) {
  std::string w;
  for (int i = 0; i < z.Count(); ++i) w += static_cast<char>(i < static_cast<int>(z.widths.size()) ? z.widths[i] : 0);
  return Chunk("WDTH", w);
}

inline bool GlyphBit(const Size& z, int ch, int row, int col) {
  const auto it = z.glyphs.find(ch);
  if (it == z.glyphs.end() || row >= static_cast<int>(it->second.size())) return false;
  const std::string& r = it->second[row];
  return col < static_cast<int>(r.size()) && r[col] == '#';
}

// The glyph block: every character's slot, or (compressed) only those of a
// non-zero width; column c of a row is bit c % 8 of byte c / 8.
inline std::string GlyphBlock(const Size& z, bool compressed) {
  std::string out;
  for (int ch = z.first; ch <= z.last; ++ch) {
    if (compressed && !(ch - z.first < static_cast<int>(z.widths.size()) && z.widths[ch - z.first])) continue;
    for (int r = 0; r < z.height; ++r)
      for (int b = 0; b < z.row_bytes; ++b) {
        unsigned v = 0;
        for (int bit = 0; bit < 8; ++bit)
          if (GlyphBit(z, ch, r, b * 8 + bit)) v |= 1u << bit;
        out += static_cast<char>(v);
      }
  }
  return out;
}

// The gap symbols of a block after the row delta, ending with a symbol that
// moves past the end.
inline std::vector<int> GapSymbols(const std::string& block, int row_bytes) {
  std::string d = block;
  for (size_t j = d.size(); j-- > static_cast<size_t>(row_bytes);)
    d[j] = static_cast<char>(d[j] ^ block[j - row_bytes]);
  std::vector<int> syms;
  int64_t prev = -1;
  const int64_t bits = static_cast<int64_t>(d.size()) * 8;
  for (int64_t p = 0; p < bits; ++p) {
    if (!(static_cast<unsigned char>(d[p / 8]) >> (p % 8) & 1)) continue;
    int64_t gap = p - prev;
    for (; gap > 255; gap -= 255) syms.push_back(255);
    syms.push_back(static_cast<int>(gap - 1));
    prev = p;
  }
  for (int64_t at = prev; at < bits; at += 255) syms.push_back(255);
  return syms;
}

// Code lengths for the symbols from their counts (a Huffman code); two
// symbols at least, so that every code has a bit.
inline std::map<int, int> HuffmanLengths(const std::vector<int>& syms) {
  std::map<int, int64_t> count;
  for (int s : syms) ++count[s];
  for (int pad = 0; count.size() < 2; ++pad) count.emplace(pad, 0);
  struct Node {
    int64_t weight;
    std::vector<int> symbols;
  };
  auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight; };
  std::priority_queue<Node, std::vector<Node>, decltype(heavier)> q(heavier);
  for (auto [s, n] : count) q.push({n, {s}});
  std::map<int, int> len;
  while (q.size() > 1) {
    Node a = q.top();
    q.pop();
    Node b = q.top();
    q.pop();
    for (int s : a.symbols) ++len[s];
    for (int s : b.symbols) ++len[s];
    a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
    q.push({a.weight + b.weight, a.symbols});
  }
  return len;
}

// DATA of a compressed size: the code description, then the bit stream.
// `lengths` must give a complete prefix code (its Kraft sum is 1) and cover
// every symbol used.
inline std::string CompressedData(const std::vector<int>& syms, const std::map<int, int>& lengths) {
  std::map<int, std::vector<int>> by_length;  // symbols in listed order
  for (auto [s, l] : lengths) by_length[l].push_back(s);
  const int shortest = by_length.begin()->first, longest = by_length.rbegin()->first;
  std::string out(1, static_cast<char>(shortest));
  std::map<int, std::pair<uint64_t, int>> code;  // symbol -> (value, length)
  uint64_t next = 0;
  for (int l = shortest; l <= longest; ++l) {
    const auto& group = by_length[l];
    out += static_cast<char>(group.size());
    for (int s : group) {
      out += static_cast<char>(s);
      code[s] = {next++, l};
    }
    next <<= 1;
  }
  std::string bits;
  uint32_t acc = 0;
  int n = 0;
  for (int s : syms) {
    const auto it = code.find(s);
    if (it == code.end()) throw std::logic_error("symbol without a code");
    const auto [value, len] = it->second;
    for (int i = len - 1; i >= 0; --i) {
      acc = acc << 1 | static_cast<uint32_t>(value >> i & 1);
      if (++n == 8) bits += static_cast<char>(acc), acc = 0, n = 0;
    }
  }
  if (n) bits += static_cast<char>(acc << (8 - n));
  return out + bits;
}

// Lengths of a complete code with the longest codes past two escape levels:
// 0 -> 1 bit, 1..7 -> 2..8 bits, 8..15 -> 9..16 bits, 16 and 17 -> 17 bits,
// for the given symbols in that order (18 of them).
inline std::map<int, int> LinearLengths(const std::vector<int>& symbols) {
  std::map<int, int> len;
  for (size_t i = 0; i < symbols.size(); ++i)
    len[symbols[i]] = std::min<int>(static_cast<int>(i) + 1, static_cast<int>(symbols.size()) - 1);
  return len;
}

inline std::string Family(const std::string& name, const std::vector<Size>& sizes, bool compressed,
                          const std::map<int, int>* lengths = nullptr) {
  std::string chunks = Chunk("NAME", name);
  for (const Size& z : sizes) {
    chunks += Desc(z) + Widths(z);
    const std::string block = GlyphBlock(z, compressed);
    if (!compressed) {
      chunks += Chunk("DATA", block);
    } else {
      const std::vector<int> syms = GapSymbols(block, z.row_bytes);
      chunks += Chunk("DATA", CompressedData(syms, lengths ? *lengths : HuffmanLengths(syms)));
    }
  }
  return File(compressed ? 0x00020000u : 0x00010000u, chunks);
}

}  // namespace rfn
