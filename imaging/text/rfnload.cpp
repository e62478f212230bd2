// Loading one size of a bitmap font: its width table and its glyph bitmaps,
// stored raw or compressed. Compressed glyphs are the gaps between set bits,
// coded with a prefix code whose lookup tables the DATA chunk describes, and
// then a row delta (each row XORed with the one above in the stored order).
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/detail/byte_order.h"
#include "imaging/text/fontreg.h"

namespace rasteron::detail {

namespace {

[[noreturn]] void Damaged() { throw EReadError("Damaged glyph data in a bitmap font"); }

// One lookup table of the prefix code, indexed by the next 8 bits.
struct CodeTable {
  enum Kind : uint8_t { kUnused, kSymbol, kEscape };
  Kind kind[256] = {};
  uint8_t bits[256] = {};  // bits a symbol or an escape consumes
  uint8_t symbol[256] = {};
};

// A prefix code over 256 symbols needs no code longer than 255 bits.
constexpr int kMaxCodeLength = 255;

// Reads the code description at data[pos...]; returns the position after it.
// A single-symbol code sets `single` and leaves `tables` empty.
size_t ReadCode(const uint8_t* data, size_t size, std::vector<CodeTable>& tables, int& single) {
  size_t pos = 0;
  if (size < 1) Damaged();
  const int shortest = data[pos++];
  if (shortest == 0) {
    if (pos >= size) Damaged();
    single = data[pos++];
    return pos;
  }
  if (shortest > 8) Damaged();
  tables.emplace_back();
  int skipped = 0;  // bits the escapes before the current table consume
  int fill = 0;     // next unassigned entry of the current table
  for (int len = shortest;; ++len) {
    if (len > kMaxCodeLength) Damaged();
    if (len - skipped > 8) {
      // Longer codes: the rest of the table escapes to a further one, past
      // the leading one bits that all of the rest shares.
      int k = 0;
      while (k < 8 && (fill << k & 0x80)) ++k;
      if (k == 0) Damaged();  // an escape that consumes nothing would never end
      CodeTable& t = tables.back();
      for (int e = fill; e < 256; ++e) t.kind[e] = CodeTable::kEscape, t.bits[e] = static_cast<uint8_t>(k);
      tables.emplace_back();
      skipped += k;
      fill = (fill << k) & 0xFF;
    }
    if (pos >= size) Damaged();
    const int count = data[pos++];
    const int consumed = len - skipped;
    const int span = 1 << (8 - consumed);
    CodeTable& t = tables.back();
    for (int i = 0; i < count; ++i) {
      if (pos >= size) Damaged();
      if (fill + span > 256) Damaged();  // more codes than the lengths allow
      const uint8_t sym = data[pos++];
      for (int e = fill; e < fill + span; ++e)
        t.kind[e] = CodeTable::kSymbol, t.bits[e] = static_cast<uint8_t>(consumed), t.symbol[e] = sym;
      fill += span;
    }
    if (fill == 256) return pos;
  }
}

// Decodes the gap symbols of data[0..size) into out (zeroed, out_size bytes).
void DecodeGaps(const uint8_t* data, size_t size, uint8_t* out, int64_t out_size) {
  std::vector<CodeTable> tables;
  int single = -1;
  const size_t start = ReadCode(data, size, tables, single);
  const uint8_t* s = data + start;
  const uint64_t total_bits = static_cast<uint64_t>(size - start) * 8;
  const size_t n = size - start;
  uint64_t bit = 0;
  // The next 8 bits, most significant first; zeros past the end.
  auto window = [&]() -> unsigned {
    const size_t i = static_cast<size_t>(bit >> 3);
    const unsigned hi = i < n ? s[i] : 0, lo = i + 1 < n ? s[i + 1] : 0;
    return ((hi << 8 | lo) >> (8 - (bit & 7))) & 0xFF;
  };
  int64_t p = -1;
  for (;;) {
    unsigned sym;
    if (single >= 0) {
      sym = static_cast<unsigned>(single);
    } else {
      if (bit >= total_bits) return;  // the stream is used up: the rest stays clear
      size_t level = 0;
      for (;;) {
        const CodeTable& t = tables[level];
        const unsigned w = window();
        if (t.kind[w] == CodeTable::kUnused) Damaged();
        bit += t.bits[w];
        if (t.kind[w] == CodeTable::kSymbol) {
          sym = t.symbol[w];
          break;
        }
        ++level;  // an escape always has a table after it
      }
      if (bit > total_bits) return;  // a code cut off by the end of the stream
    }
    if (sym < 255) {
      p += sym + 1;
      if (p >= out_size) return;
      out[p >> 3] |= static_cast<uint8_t>(1u << (p & 7));
    } else {
      p += 255;
      if (p >= out_size) return;
    }
  }
}

bool ReadChunkHeader(TStream& in, char id[4], int64_t& len) {
  uint8_t h[8];
  if (in.Read(h, 8) != 8) return false;
  std::memcpy(id, h, 4);
  len = byte_order::GetBE32(h + 4);
  return true;
}

}  // namespace

void LoadEntry(const std::string& folder, RFontEntry& e) {
  if (!e.file) return;
  std::unique_ptr<TFileStream> in;
  try {
    in = std::make_unique<TFileStream>(folder + e.file->name, fmOpenRead);
  } catch (const EStreamError&) {
    return;  // nothing loaded: drawing falls back to the system font
  }
  try {
    const int64_t file_size = in->Size();
    in->Seek(e.data_offset, soBeginning);
    const int chars = e.CharCount();
    for (;;) {
      char id[4];
      int64_t len;
      if (!ReadChunkHeader(*in, id, len)) break;
      const int64_t start = in->Position(), end = start + len;
      if (std::memcmp(id, "WDTH", 4) == 0) {
        e.widths.reset(new uint8_t[chars]());
        in->Read(e.widths.get(), std::min<int64_t>(len, chars));  // missing widths stay 0
        e.max_width = 0;
        int glyphs = 0;
        if (e.Compressed()) e.index.reset(new uint8_t[chars]);
        for (int i = 0; i < chars; ++i) {
          e.max_width = std::max(e.max_width, e.widths[i]);
          if (e.index) e.index[i] = static_cast<uint8_t>(glyphs);
          if (e.widths[i]) ++glyphs;
        }
        e.glyph_count = e.Compressed() ? glyphs : chars;
      } else if (std::memcmp(id, "DATA", 4) == 0 && e.widths) {
        const int64_t bytes = int64_t{e.glyph_count} * e.bytes_per_glyph;
        if ((e.Compressed() ? len : bytes) > file_size - start)
          throw EReadError("Bitmap font ends inside its glyph data");
        std::unique_ptr<uint8_t[]> glyphs(new uint8_t[static_cast<size_t>(bytes)]());
        if (e.Compressed()) {
          std::vector<uint8_t> data(static_cast<size_t>(len));
          in->ReadBuffer(data.data(), len);
          DecodeGaps(data.data(), data.size(), glyphs.get(), bytes * 8);
          const int rb = e.row_bytes;
          if (rb > 0)
            for (int64_t i = 0; i + rb < bytes; ++i) glyphs[i + rb] ^= glyphs[i];
        } else {
          in->ReadBuffer(glyphs.get(), bytes);
        }
        e.glyphs = std::move(glyphs);
        break;
      }
      if (end > file_size) break;
      in->Seek(end, soBeginning);
    }
  } catch (...) {
    e.Unload();
    throw;
  }
}

}  // namespace rasteron::detail
