/*
 * Turns a compressed language file into text in two stages: the code description is expanded into
 * lookup tables, then the packed bits are resolved through them one symbol at a time. Codes too
 * long for one table continue in the next, reached through entries with a negative length. Sizes
 * from the file are checked before they are used, and each failure returns a reason.
 */
#include "app/services/lang_decoder.h"

namespace pixmora::lng {

namespace {

int LeadingOnes(unsigned byte) {
  int n = 0;
  for (unsigned bit = 0x80; bit && (byte & bit); bit >>= 1) ++n;
  return n;
}

// Reads the bit stream most significant bit first; past its end it gives
// zeros, since the lookup window runs up to 8 bits ahead of the codes.
class BitReader {
public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), bits_(std::uint64_t(size) * 8) {}
  void ShiftIn(int count) {
    while (count-- > 0) {
      unsigned bit = 0;
      if (next_ < bits_) bit = (data_[next_ >> 3] >> (7 - (next_ & 7))) & 1;
      ++next_;
      window_ = std::uint8_t((window_ << 1) | bit);
    }
  }
  std::uint8_t Window() const { return window_; }
  std::uint64_t Bits() const { return bits_; }

private:
  const std::uint8_t* data_;
  std::uint64_t bits_;
  std::uint64_t next_ = 0;
  std::uint8_t window_ = 0;
};

}  // namespace

// Codes are assigned in ascending order, each filling all window values that begin with it. The
// description 1, 1, a, 2, b, c gives a the code 0 (entries 0 to 127), then b the code 10 (128 to
// 191) and c the code 11 (192 to 255), which completes the table.
bool BuildDecodeTables(const std::uint8_t* data, std::size_t size, std::size_t& pos, DecodeTables& tables,
                       std::string& reason) {
  tables = DecodeTables();
  if (pos >= size) return reason = "no code description", false;
  const int m = data[pos++];
  tables.levels = 1;
  if (m == 0) {
    if (pos >= size) return reason = "no repeated byte", false;
    const std::uint8_t symbol = data[pos++];
    for (Entry& e : tables.level[0]) e = {0, symbol, true};
    return true;
  }
  if (m > 8) return reason = "shortest code longer than 8 bits", false;
  int level = 0, n = m;
  unsigned filled = 0;  // the write position within the level
  for (;;) {
    const unsigned slots = 256u >> n;
    if (pos >= size) return reason = "code description cut short", false;
    const unsigned k = data[pos++];
    if (k * slots > 256 - filled) return reason = "more codes than the code space holds", false;
    if (size - pos < k) return reason = "code description cut short", false;
    for (unsigned i = 0; i < k; ++i) {
      const std::uint8_t symbol = data[pos++];
      for (unsigned s = 0; s < slots; ++s) tables.level[level][filled++] = {std::int8_t(n), symbol, true};
    }
    if (filled == 256) return true;
    if (slots > 1) {
      ++n;
      continue;
    }
    // The level is full down to single entries: the rest of it leads to the
    // next level, which drops the L one-bits that all remaining codes share.
    const int L = LeadingOnes(filled);
    if (L == 0) return reason = "codes leave a gap no level can take", false;
    if (level + 1 >= MaxLevels) return reason = "code needs a fifth table level", false;
    for (unsigned i = filled; i < 256; ++i) tables.level[level][i] = {std::int8_t(-L), 0, true};
    ++level;
    tables.levels = level + 1;
    // Dropping L shared bits moves the write position too. If 8-bit codes stop at 250 (11111010),
    // L is 5, entries 250 to 255 lead on, and the next level starts at 64 (01000000). Its first
    // codes have 9 - 5 = 4 bits there, 9 in total.
    filled = (filled << L) & 0xFF;
    n = 9 - L;
  }
}

bool DecodeLanguageFile(const std::vector<std::uint8_t>& file, std::string& text, std::string& reason) {
  if (file.size() < 5) return reason = "file shorter than its header", false;
  const std::uint32_t N = std::uint32_t(file[0]) | std::uint32_t(file[1]) << 8 | std::uint32_t(file[2]) << 16 |
                          std::uint32_t(file[3]) << 24;
  std::size_t pos = 4;
  DecodeTables tables;
  if (!BuildDecodeTables(file.data(), file.size(), pos, tables, reason)) return false;
  if (file[4] == 0) {
    if (N > MaxRepeatLength) return reason = "repeated text too long", false;
    text.assign(N, char(tables.level[0][0].symbol));
    return true;
  }
  const std::size_t streamSize = file.size() - pos;
  // Every code takes at least one bit.
  if (std::uint64_t(N) > std::uint64_t(streamSize) * 8) return reason = "length larger than the codes can hold", false;
  // Decoding goes into a separate buffer so that text stays untouched on failure.
  std::string out(N, '\0');
  BitReader reader(file.data() + pos, streamSize);
  std::uint64_t codeBits = 0;
  // The first symbol needs a full window; after that only as many bits are shifted in as the
  // previous code used up.
  int pending = 8;
  for (std::uint32_t i = 0; i < N; ++i) {
    reader.ShiftIn(pending);
    int level = 0;
    for (;;) {
      const Entry& e = tables.level[level][reader.Window()];
      if (!e.used) return reason = "bits match no code", false;
      if (e.length >= 0) {
        out[i] = char(e.symbol);
        pending = e.length;
        codeBits += unsigned(e.length);
        break;
      }
      if (++level >= tables.levels) return reason = "bits match no code", false;
      reader.ShiftIn(-e.length);
      codeBits += unsigned(-e.length);
    }
    // The reader supplies zeros past the end, which could pass for valid codes, so the bits really
    // used are compared with those present.
    if (codeBits > reader.Bits()) return reason = "codes run past the end of the file", false;
  }
  text = std::move(out);
  return true;
}

}  // namespace pixmora::lng
