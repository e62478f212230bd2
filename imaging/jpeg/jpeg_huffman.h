// Huffman decoding tables of the JPEG reader and the bit reader over the
// entropy-coded data.
#pragma once

#include <cstdint>
#include <cstring>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/detail/refuse.h"
#include "imaging/jpeg/jpeg_tables.h"

namespace rasteron {

constexpr int kJPEGLookBits = 11;

struct JPEGHuffTable {
  bool defined = false;
  // Canonical code per length 1..16: codes first_code[l] .. limit[l] - 1 map to
  // values[first_index[l] + code - first_code[l]].
  int32_t first_code[17] = {};
  int32_t limit[17] = {};
  int32_t first_index[17] = {};
  uint8_t values[256] = {};
  // Codes of up to kJPEGLookBits bits by lookahead: (length << 8) | symbol; 0 = longer code.
  uint16_t look[1 << kJPEGLookBits] = {};
  // AC symbols whose code and value bits fit the lookahead, decoded whole:
  // (value << 16) | (run << 8) | total bits; 0 = not covered.
  int32_t fast_ac[1 << kJPEGLookBits] = {};
};

// Builds the decoding table from 16 code counts and their symbols. Returns
// false when the counts describe no prefix code (more codes than a length holds).
bool BuildJPEGDecodeTable(const uint8_t counts[16], const uint8_t* values, JPEGHuffTable& t);

// Bits of the entropy-coded data, most significant first. Bytes are fetched
// only up to a marker or the end of the data; past either, zero bits are
// supplied and `count` goes negative, which the caller checks per MCU.
class JPEGBitReader {
public:
  explicit JPEGBitReader(StreamBuf& sb) : sb_(sb) {}

  uint64_t buf = 0;     // next bit in bit 63
  int count = 0;        // bits of data in buf; negative once invented bits were used
  int marker = 0;       // marker met inside the data, not yet handled (0: none)
  bool at_end = false;  // the stream ended inside the data

  // Drops what is buffered, at a restart or the end of a scan.
  void Reset() {
    buf = 0;
    count = 0;
  }
  void Ensure(int n) {
    if (count < n) Fill();
  }
  uint32_t Peek(int n) const { return static_cast<uint32_t>(buf >> (64 - n)); }
  void Skip(int n) {
    buf <<= n;
    count -= n;
  }
  // n from 1 to 16; call Ensure first.
  int Get(int n) {
    const int v = static_cast<int>(Peek(n));
    Skip(n);
    return v;
  }
  void Fill();
  // Raises the error that ran-out data means: EReadError at the end of the
  // stream, EInvalidImage at a marker.
  [[noreturn]] void Fail() const;
  void Check() const {
    if (count < 0) Fail();
  }

  // Next symbol of table t; call Ensure(32) first.
  int DecodeSymbol(const JPEGHuffTable& t) {
    const int e = t.look[Peek(kJPEGLookBits)];
    if (e) {
      Skip(e >> 8);
      return e & 0xFF;
    }
    return DecodeSlow(t);
  }

  int DecodeSlow(const JPEGHuffTable& t);

private:
  friend class JPEGBits;
  StreamBuf& sb_;
};

// Moves whole bytes from the stream reader's buffer into the bit buffer while
// 8 bytes are at hand and none of the bytes taken is 0xFF. False when the
// byte-by-byte path is needed.
inline bool JPEGTakeBytes(StreamBuf& sb, uint64_t& buf, int& count) {
  if (sb.count - sb.pos < 8) return false;
  uint64_t w;
  std::memcpy(&w, sb.data + sb.pos, 8);
  w = __builtin_bswap64(w);
  const int n = (64 - count) >> 3;  // whole bytes that fit: 1 to 8
  const uint64_t top = ~uint64_t{0} << (64 - 8 * n);
  const uint64_t x = ~w;  // 0xFF bytes become 0
  const uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  if (zero & top) return false;
  buf |= (w & top) >> count;
  count += 8 * n;
  sb.pos += n;
  return true;
}

// A working copy of a reader's bit buffer for one decoding loop, kept in
// registers and written back by Store, which every normal end of the loop
// calls; the reader's slow paths (0xFF bytes, buffer ends, markers, long
// codes) run on the reader. After an exception the reader's state is not
// used (the decode ends), so no destructor writes it back: one would keep the
// copy in memory at every step, for the unwinding.
class JPEGBits {
public:
  explicit JPEGBits(JPEGBitReader& r) : r_(r), buf_(r.buf), count_(r.count) {}
  JPEGBits(const JPEGBits&) = delete;
  JPEGBits& operator=(const JPEGBits&) = delete;

  void Ensure(int n) {
    if (count_ < n) Refill();
  }
  uint32_t Peek(int n) const { return static_cast<uint32_t>(buf_ >> (64 - n)); }
  void Skip(int n) {
    buf_ <<= n;
    count_ -= n;
  }
  int Get(int n) {
    const int v = static_cast<int>(Peek(n));
    Skip(n);
    return v;
  }
  int DecodeSymbol(const JPEGHuffTable& t) {
    const int e = t.look[Peek(kJPEGLookBits)];
    if (e) {
      Skip(e >> 8);
      return e & 0xFF;
    }
    Store();
    const int sym = r_.DecodeSlow(t);
    Load();
    return sym;
  }

  void Store() {
    r_.buf = buf_;
    r_.count = count_;
  }

private:
  void Refill() {
    if (!r_.marker && !r_.at_end && JPEGTakeBytes(r_.sb_, buf_, count_)) return;
    Store();
    r_.Fill();
    Load();
  }
  void Load() {
    buf_ = r_.buf;
    count_ = r_.count;
  }
  JPEGBitReader& r_;
  uint64_t buf_;
  int count_;
};

// The refill and the long-code path stay out of line so the decoding loops are
// small; defined here so the library calls them directly, not as exports.
[[gnu::noinline]] inline void JPEGBitReader::Fill() {
  if (marker || at_end) return;
  while (count <= 56) {
    // Fast path: take whole bytes while none of them is 0xFF.
    if (JPEGTakeBytes(sb_, buf, count)) continue;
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

inline void JPEGBitReader::Fail() const {
  if (at_end) throw EReadError("Stream read error", "file ends in the scan data");
  Refuse("marker 0x%02X inside the scan data", marker);
}

[[gnu::noinline]] inline int JPEGBitReader::DecodeSlow(const JPEGHuffTable& t) {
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
  Refuse("invalid Huffman code");
}

// RECEIVE and EXTEND of a value of s bits (s 1..16).
inline int JPEGExtend(int v, int s) { return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; }

}  // namespace rasteron
