#include "imaging/zlib/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "imaging/base/stream.h"
#include "imaging/zlib/crc32.h"
#include "imaging/zlib/deflate_tables.h"

namespace rasteron {

using namespace deflate;

namespace {

constexpr int kMask = kWindowSize - 1;
// The window's first bytes are mirrored after its end, so that a match of up
// to 258 bytes compared eight bytes at a time never leaves the array.
constexpr int kMirror = 272;
constexpr int kSymbolSlots = 16384;
constexpr int kOutBuffer = 2048;
// Lookahead: a position is processed once this many bytes follow it.
constexpr int kLookahead = 260;
// Positions are held in the tables relative to a base that moves on in steps
// of the window size, so that 32-bit entries serve inputs of any length.
constexpr int64_t kRebaseSpan = int64_t(1) << 20;
// Exact chains of sources with the same first 8 << l bytes, l < kLongLevels.
constexpr int kLongLevels = 1;
constexpr uint32_t kAdlerBase = 65521;
constexpr int kAdlerRun = 5552;

// Length code (index into kLengthBase) of each match length 3..258.
constexpr std::array<uint8_t, 259> MakeLengthCodes() {
  std::array<uint8_t, 259> t{};
  for (int len = 3; len <= kMaxMatch; ++len) {
    int i = 0;
    while (i + 1 < 29 && kLengthBase[i + 1] <= len) ++i;
    t[len] = uint8_t(i);
  }
  return t;
}
constexpr auto kLengthCode = MakeLengthCodes();

// Distance code of distance d: entry d - 1 for d up to 256, else entry
// 256 + ((d - 1) >> 7); the codes above 256 start on multiples of 128.
constexpr std::array<uint8_t, 512> MakeDistCodes() {
  std::array<uint8_t, 512> t{};
  for (int i = 0; i < 512; ++i) {
    const int d = i < 256 ? i + 1 : ((i - 256) << 7) + 1;
    int j = 0;
    while (j + 1 < 30 && kDistBase[j + 1] <= d) ++j;
    t[i] = uint8_t(j);
  }
  return t;
}
constexpr auto kDistCode = MakeDistCodes();

inline int DistCode(int d) { return d <= 256 ? kDistCode[d - 1] : kDistCode[256 + ((d - 1) >> 7)]; }

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Head caches: for a key (the first bytes at a position, or a run and the
// bytes after it), a slot per hash value holds the latest position whose key
// hashes there, so that a chain's head is usually found without walking the
// next shorter chain. If the slot's position has the key, it is the key's
// latest; if it has left the window, so have all positions of the keys that
// share the slot; otherwise the shorter chain is walked.
constexpr int kHeadBits = 17;
constexpr int kHeadSlots = 1 << kHeadBits;
constexpr int32_t kUnknown = -2;

inline uint32_t SlotOf(uint32_t v) { return (v * 2654435761u) >> (32 - kHeadBits); }
inline uint32_t SlotOf(uint64_t v) { return uint32_t((v * 0x9E3779B97F4A7C15ull) >> (64 - kHeadBits)); }

// Puts here in the slot and returns the position it held.
inline int32_t Swap(int32_t* heads, uint32_t slot, int32_t here) {
  const int32_t c = heads[slot];
  heads[slot] = here;
  return c;
}

// What the position c taken from a slot says of the key's latest usable
// position: c itself (same_key tells), -1 for none, or kUnknown.
template <class SameKey>
inline int32_t Resolve(int32_t c, int32_t lim, SameKey&& same_key) {
  if (c < lim) return -1;
  return same_key(c) ? c : kUnknown;
}

// Whether the n bytes at a and b agree, n a multiple of 8.
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; i += 8)
    if (Load64(a + i) != Load64(b + i)) return false;
  return true;
}

// Hash of the first 8 << level bytes at p.
inline uint64_t LongKey(const uint8_t* p, int level) {
  uint64_t x = Load64(p);
  for (int i = 1; i < (1 << level); ++i) x = (x ^ (x >> 29)) * 0xC2B2AE3D27D4EB4Full ^ Load64(p + 8 * i);
  return x;
}

// How many of the max bytes at a and b agree (both indices into the window).
inline int MatchLength(const uint8_t* w, int a, int b, int max) {
  for (int n = 0; n < max; n += 8) {
    uint64_t x, y;
    std::memcpy(&x, w + a + n, 8);
    std::memcpy(&y, w + b + n, 8);
    if (const uint64_t diff = x ^ y) return std::min(max, n + (std::countr_zero(diff) >> 3));
  }
  return max;
}

}  // namespace

struct Deflater::State {
  TStream* stream;
  int out_count;
  uint64_t acc;  // bit accumulator, filled from the least significant end
  int nbits;
  uint32_t crc;
  uint32_t s1, s2;  // Adler-32 sums, reduced every kAdlerRun bytes
  int adler_run;
  int64_t fed;   // bytes fed
  int64_t pos;   // next position to process
  int64_t base;  // the position a table entry of 0 stands for
  int pend_len, pend_dist;
  int run_hint;
  int skip;
  uint32_t lit_freq[288];
  uint32_t dist_freq[32];
  uint32_t lit_code[288];
  uint32_t dist_code[32];
  uint32_t cl_code[19];
  uint8_t out[kOutBuffer + 8];
  uint8_t window[kWindowSize + kMirror];
  int32_t head2[65536];     // latest position starting with each two bytes
  int32_t run_head[65536];  // latest position starting a run, by byte x 256 + length - 3
  int32_t heads3[kHeadSlots];
  int32_t heads4[kHeadSlots];
  int32_t heads_run[kHeadSlots];
  int32_t heads_long[kLongLevels][kHeadSlots];
  // For each position, the previous usable position with the same first 2,
  // 3 and 4 bytes (for run positions: with the same run).
  int32_t chain2[kWindowSize];
  int32_t chain3[kWindowSize];
  int32_t chain4[kWindowSize];
  // The same for 8 (16, ...) bytes: once a match is that long, only these
  // sources can beat it.
  int32_t chain_long[kLongLevels][kWindowSize];
  // For run positions: the previous one with the same run followed by the
  // same 4 bytes.
  int32_t chain_run[kWindowSize];
  uint16_t run_key[kWindowSize];  // run key of each run position
  int sym_count;
  uint16_t syms[kSymbolSlots];

  void ReduceAdler() {
    s1 %= kAdlerBase;
    s2 %= kAdlerBase;
    adler_run = 0;
  }
};

// The state is one block of plain data that starts as zero bytes, which calloc
// can hand out as fresh pages without writing them. Table entries hold
// positions relative to base; starting base one window before the data makes
// the zero entries positions that were never usable.
Deflater::Deflater(TStream* stream) : s_(static_cast<State*>(std::calloc(1, sizeof(State)))) {
  static_assert(std::is_trivially_default_constructible_v<State> && std::is_trivially_destructible_v<State>);
  if (!s_) throw std::bad_alloc();
  s_->stream = stream;
  s_->s1 = 1;
  s_->base = -kWindowSize;
}

void Deflater::StateFree::operator()(State* s) const { std::free(s); }

Deflater::~Deflater() = default;

uint32_t Deflater::Adler() const { return ((s_->s2 % kAdlerBase) << 16) | (s_->s1 % kAdlerBase); }

uint32_t Deflater::Crc() const { return s_->crc; }
void Deflater::SetCrc(uint32_t crc) { s_->crc = crc; }
int64_t Deflater::BytesFed() const { return s_->fed; }

// ---- input -----------------------------------------------------------------------

void Deflater::PutByte(uint8_t byte) {
  State& s = *s_;
  const int i = int(s.fed & kMask);
  s.window[i] = byte;
  if (i < kMirror) s.window[kWindowSize + i] = byte;
  ++s.fed;
  if (s.fed - s.pos > kLookahead) Step(kMaxMatch);
  s.s1 += byte;
  s.s2 += s.s1;
  if (++s.adler_run == kAdlerRun) s.ReduceAdler();
}

void Deflater::Write(const void* data, int64_t count) {
  State& s = *s_;
  const auto* p = static_cast<const uint8_t*>(data);
  s.ReduceAdler();
  const uint32_t adler = Adler32((s.s2 << 16) | s.s1, p, count);
  s.s1 = adler & 0xFFFF;
  s.s2 = adler >> 16;
  for (int64_t n = 0; n < count; ++n) {
    const int i = int(s.fed & kMask);
    s.window[i] = p[n];
    if (i < kMirror) s.window[kWindowSize + i] = p[n];
    ++s.fed;
    if (s.fed - s.pos > kLookahead) Step(kMaxMatch);
  }
}

void Deflater::Drain() {
  State& s = *s_;
  while (s.pos < s.fed) Step(int(std::min<int64_t>(kMaxMatch, s.fed - s.pos)));
}

void Deflater::Finish() {
  Drain();
  FlushBlock(true);
  FlushBits();
}

// Moves the base on to the window's start: entries that are no longer usable
// become -1, the others shrink by the step.
void Deflater::Rebase() {
  State& s = *s_;
  const int64_t new_base = std::max<int64_t>(s.fed - kWindowSize, 0) & ~int64_t(kMask);
  const int32_t delta = int32_t(new_base - s.base);
  if (delta <= 0) return;
  auto shift = [delta](int32_t* t, size_t n) {
    for (size_t i = 0; i < n; ++i) t[i] = t[i] >= delta ? t[i] - delta : -1;
  };
  shift(s.head2, 65536);
  shift(s.run_head, 65536);
  shift(s.heads3, kHeadSlots);
  shift(s.heads4, kHeadSlots);
  shift(s.heads_run, kHeadSlots);
  shift(&s.heads_long[0][0], std::size(s.heads_long) * kHeadSlots);
  shift(s.chain2, kWindowSize);
  shift(s.chain3, kWindowSize);
  shift(s.chain4, kWindowSize);
  shift(&s.chain_long[0][0], std::size(s.chain_long) * kWindowSize);
  shift(s.chain_run, kWindowSize);
  s.base = new_base;
}

// ---- match finder ------------------------------------------------------------------

// Processes the next position, with at most max bytes available from it.
void Deflater::Step(int max) {
  State& s = *s_;
  if (s.pos - s.base >= kRebaseSpan) Rebase();
  const uint8_t* const w = s.window;
  const int64_t p = s.pos;
  const int k = int(p & kMask);
  const int32_t here = int32_t(p - s.base);
  // Sources below lim have left the window (-1 is always below it).
  const int32_t lim = int32_t(std::max<int64_t>(s.fed - kWindowSize, 0) - s.base);
  const int b0 = w[k];

  // Run of copies of b0 from p on; inside a run it follows from the last one.
  const int h = s.run_hint;
  int r;
  if (h == 0) {
    r = 1 + MatchLength(w, k + 1, k, max - 1);
  } else {
    r = h;
    if (h + 1 == max && w[k + h] == b0) r = h + 1;
  }

  // Walks a chain from c on and keeps the first source that matches more
  // than len bytes; next(len) names the chain to follow at that length.
  auto longest = [&](int32_t c, int& len, int32_t& best, auto&& next) {
    for (;;) {
      const int ck = c & kMask;
      if (Load32(w + ck + len - 3) == Load32(w + k + len - 3)) {  // must agree up to len
        const int m = MatchLength(w, ck, k, max);
        if (m > len) {
          len = m;
          best = c;
          if (len >= max) return;
        }
      }
      c = next(len)[ck];
      if (c < lim) return;
    }
  };

  int len = 0;
  int32_t best = 0;
  if (r >= 3) {
    // Runs are found through the run heads: a source starting a run just as
    // long matches r bytes, a shorter one fewer.
    int key = b0 * 256 + r - 3;
    int32_t e = s.run_head[key];
    s.chain2[k] = e;
    s.run_head[key] = here;
    s.run_key[k] = uint16_t(key);
    s.chain_run[k] = -1;
    if (max >= r + 4) {
      const uint32_t after = Load32(w + k + r);
      const int32_t c = Swap(s.heads_run, SlotOf(after ^ uint32_t(key) * 0x9E3779B9u), here);
      int32_t er = Resolve(c, lim, [&](int32_t cand) {
        return s.run_key[cand & kMask] == key && Load32(w + (cand & kMask) + r) == after;
      });
      if (er == kUnknown) {
        er = e;
        while (er >= lim && Load32(w + (er & kMask) + r) != after) er = s.chain2[er & kMask];
      }
      s.chain_run[k] = er;
    }
    if (s.skip == 0) {
      len = r;
      while (e < lim) {
        if (--len < 3) {
          len = 0;
          break;
        }
        e = s.run_head[--key];
      }
      if (len >= 3) best = e;
      // Sources with the same run may go on matching after it.
      if (len == r && len < max) longest(e, len, best, [&](int l) { return l >= r + 4 ? s.chain_run : s.chain2; });
      if (h != 0 && len <= r) {
        len = r;  // inside a run, distance 1 always matches r bytes
        best = here - 1;
      }
    }
  } else if (max > 2) {
    // Exact prefix chains: every source in a chain has the same first 2, 3,
    // 4 (8, ...) bytes as the position, so none is compared in vain.
    const int key2 = b0 | (w[k + 1] << 8);
    int32_t e = s.head2[key2];
    s.chain2[k] = e;
    s.head2[key2] = here;
    // All slots are read before any is used, so that their cache misses overlap.
    const uint32_t v4 = Load32(w + k);
    const uint32_t v3 = v4 & 0xFFFFFF;
    const int32_t c3 = Swap(s.heads3, SlotOf(v3), here);
    const int32_t c4 = max > 3 ? Swap(s.heads4, SlotOf(v4), here) : -1;
    int32_t c_long[kLongLevels];
    for (int l = 0; l < kLongLevels; ++l)
      c_long[l] = max >= (8 << l) ? Swap(s.heads_long[l], SlotOf(LongKey(w + k, l)), here) : -1;

    int32_t e3 = Resolve(c3, lim, [&](int32_t c) { return (Load32(w + (c & kMask)) & 0xFFFFFF) == v3; });
    if (e3 == kUnknown) {
      e3 = e;
      while (e3 >= lim && w[(e3 & kMask) + 2] != w[k + 2]) e3 = s.chain2[e3 & kMask];
    }
    s.chain3[k] = e3 >= lim ? e3 : -1;
    int32_t e4 = -1;
    if (max > 3 && e3 >= lim) {
      e4 = Resolve(c4, lim, [&](int32_t c) { return Load32(w + (c & kMask)) == v4; });
      if (e4 == kUnknown) {
        e4 = e3;
        while (e4 >= lim && w[(e4 & kMask) + 3] != w[k + 3]) e4 = s.chain3[e4 & kMask];
      }
    }
    s.chain4[k] = e4 >= lim ? e4 : -1;
    int32_t el = e4;
    const int32_t* shorter = s.chain4;
    for (int l = 0; l < kLongLevels; ++l) {
      const size_t n = size_t(8) << l;
      if (size_t(max) < n || el < lim) {
        el = -1;
      } else {
        const int32_t c =
            Resolve(c_long[l], lim, [&](int32_t cand) { return SameBytes(w + (cand & kMask), w + k, n); });
        if (c == kUnknown) {
          while (el >= lim && !SameBytes(w + (el & kMask), w + k, n)) el = shorter[el & kMask];
        } else {
          el = c;
        }
      }
      s.chain_long[l][k] = el >= lim ? el : -1;
      shorter = s.chain_long[l];
    }

    if (e3 >= lim) {
      best = e3;
      len = 3;
      if (e4 >= lim) {
        best = e4;
        len = 4;
        if (s.skip == 0 && len < max) {
          longest(e4, len, best, [&](int l) -> const int32_t* {
            for (int lv = kLongLevels - 1; lv >= 0; --lv)
              if (l >= (8 << lv)) return s.chain_long[lv];
            return s.chain4;
          });
        }
      }
    }
  }

  // Lazy evaluation: a match waits one position for a longer one.
  if (s.skip != 0) {
    --s.skip;
  } else {
    const int d = here - best;
    if (len == 3 && d > 4096) len = 0;  // too far to pay for itself
    if (s.pend_len != 0 && len <= s.pend_len) {
      RecordMatch();
      s.skip = s.pend_len - 2;
      s.pend_len = 0;
    } else if (len != 0) {
      if (s.pend_len != 0) RecordLiteral(w[(p - 1) & kMask]);
      s.pend_len = len;
      s.pend_dist = d;
      if (len == max) {
        RecordMatch();
        s.skip = len - 1;
        s.pend_len = 0;
      }
    } else {
      RecordLiteral(uint8_t(b0));
    }
  }
  s.pos = p + 1;
  s.run_hint = r - 1;
}

// ---- symbols and blocks ------------------------------------------------------------

void Deflater::RecordLiteral(uint8_t byte) {
  State& s = *s_;
  if (s.sym_count > kSymbolSlots - 1) FlushBlock(false);
  ++s.lit_freq[byte];
  s.syms[s.sym_count++] = byte;
}

// Records the pending match, which starts one position back.
void Deflater::RecordMatch() {
  State& s = *s_;
  if (s.sym_count > kSymbolSlots - 2) FlushBlock(false);
  ++s.lit_freq[257 + kLengthCode[s.pend_len]];
  ++s.dist_freq[DistCode(s.pend_dist)];
  s.syms[s.sym_count++] = uint16_t(s.pend_len + 256);
  s.syms[s.sym_count++] = uint16_t(s.pend_dist);
}

void Deflater::FlushBlock(bool final) {
  State& s = *s_;
  ++s.lit_freq[256];
  std::copy(std::begin(s.lit_freq), std::end(s.lit_freq), s.lit_code);
  std::copy(std::begin(s.dist_freq), std::end(s.dist_freq), s.dist_code);
  BuildCodes(s.lit_code, 286, 15);
  BuildCodes(s.dist_code, 30, 15);
  int nlit = 285;
  while (s.lit_code[nlit] == 0) --nlit;  // stops at 256 at the latest
  int ndist = 29;
  while (ndist > 0 && s.dist_code[ndist] == 0) --ndist;

  PutBits(final ? 1 : 0, 1);
  PutBits(2, 2);
  PutBits(uint32_t(nlit - 256), 5);
  PutBits(uint32_t(ndist), 5);

  // The code lengths of both codes as one sequence, run-length coded.
  uint8_t lengths[286 + 30];
  int n = 0;
  for (int i = 0; i <= nlit; ++i) lengths[n++] = uint8_t(s.lit_code[i] & 0xFFFF);
  for (int i = 0; i <= ndist; ++i) lengths[n++] = uint8_t(s.dist_code[i] & 0xFFFF);
  auto runs = [&](uint32_t* counts) {
    for (int i = 0; i < n;) {
      int j = i + 1;
      while (j < n && lengths[j] == lengths[i]) ++j;
      EmitLengthRun(lengths[i], j - i, counts);
      i = j;
    }
  };
  uint32_t cl_freq[19] = {};
  runs(cl_freq);
  std::copy(std::begin(cl_freq), std::end(cl_freq), s.cl_code);
  BuildCodes(s.cl_code, 19, 7);
  int ncl = 18;
  while (ncl > 3 && s.cl_code[kCodeLengthOrder[ncl]] == 0) --ncl;
  PutBits(uint32_t(ncl - 3), 4);
  for (int i = 0; i <= ncl; ++i) PutBits(s.cl_code[kCodeLengthOrder[i]] & 0xFFFF, 3);
  runs(nullptr);

  for (int i = 0; i < s.sym_count; ++i) {
    const unsigned v = s.syms[i];
    if (v < 256) {
      PutCode(s.lit_code[v]);
    } else {
      EmitMatch(int(v - 256), s.syms[i + 1]);
      ++i;
    }
  }
  PutCode(s.lit_code[256]);
  s.sym_count = 0;
  std::fill(std::begin(s.lit_freq), std::end(s.lit_freq), 0);
  std::fill(std::begin(s.dist_freq), std::end(s.dist_freq), 0);
}

// One run of count equal code lengths: counted into counts, or written with
// the code-length code when counts is null.
void Deflater::EmitLengthRun(int value, int count, uint32_t* counts) {
  auto put = [&](int sym, uint32_t extra, int nextra) {
    if (counts) {
      ++counts[sym];
    } else {
      PutCode(s_->cl_code[sym]);
      if (nextra) PutBits(extra, nextra);
    }
  };
  if (value == 0) {
    for (; count >= 138; count -= 138) put(18, 127, 7);
    if (count >= 11) {
      put(18, uint32_t(count - 11), 7);
    } else if (count >= 3) {
      put(17, uint32_t(count - 3), 3);
    } else {
      for (; count > 0; --count) put(0, 0, 0);
    }
    return;
  }
  put(value, 0, 0);
  --count;
  for (; count >= 6; count -= 6) put(16, 3, 2);
  if (count >= 3) {
    put(16, uint32_t(count - 3), 2);
  } else {
    for (; count > 0; --count) put(value, 0, 0);
  }
}

void Deflater::EmitMatch(int length, int distance) {
  State& s = *s_;
  const int i = kLengthCode[length];
  PutCode(s.lit_code[257 + i]);
  if (const int eb = kLengthExtra[i]) PutBits(uint32_t(length - kLengthBase[i]), eb);
  const int j = DistCode(distance);
  PutCode(s.dist_code[j]);
  if (const int eb = kDistExtra[j]) PutBits(uint32_t(distance - kDistBase[j]), eb);
}

// ---- bit output --------------------------------------------------------------------

void Deflater::PutCode(uint32_t entry) { PutBits(entry >> 16, int(entry & 0xFFFF)); }

void Deflater::PutBits(uint32_t value, int n) {
  State& s = *s_;
  s.acc |= uint64_t(value) << s.nbits;
  s.nbits += n;
  if (s.nbits >= 32) {
    const uint32_t word = uint32_t(s.acc);
    s.out[s.out_count] = uint8_t(word);
    s.out[s.out_count + 1] = uint8_t(word >> 8);
    s.out[s.out_count + 2] = uint8_t(word >> 16);
    s.out[s.out_count + 3] = uint8_t(word >> 24);
    s.out_count += 4;
    if (s.out_count >= kOutBuffer) WriteOut();
    s.acc >>= 32;
    s.nbits -= 32;
  }
}

void Deflater::FlushBits() {
  State& s = *s_;
  for (int i = 0; i < 4; ++i) s.out[s.out_count + i] = uint8_t(s.acc >> (8 * i));
  s.out_count += (s.nbits + 7) / 8;
  s.acc = 0;
  s.nbits = 0;
  WriteOut();
}

void Deflater::WriteOut() {
  State& s = *s_;
  if (s.out_count == 0) return;
  s.stream->WriteBuffer(s.out, s.out_count);
  s.crc = Crc32(s.crc, s.out, s.out_count);
  s.out_count = 0;
}

void Deflater::WriteZlibHeader() {
  State& s = *s_;
  s.out[s.out_count++] = kZlibHeader[0];
  s.out[s.out_count++] = kZlibHeader[1];
  WriteOut();
}

void Deflater::WriteZlibTrailer() {
  State& s = *s_;
  const uint32_t a = Adler();
  for (int i = 3; i >= 0; --i) s.out[s.out_count++] = uint8_t(a >> (8 * i));
  WriteOut();
}

// ---- Huffman codes -------------------------------------------------------------------

void BuildCodes(uint32_t* table, int count, int maxbits) {
  count = std::clamp(count, 0, 288);
  maxbits = std::clamp(maxbits, 1, 15);
  uint32_t freq[288];
  int len[288] = {};
  int next[288];    // next symbol of the same group, -1 at its end
  int tail[288];    // last symbol of the group a symbol heads
  int active[288];  // symbols with a non-zero frequency, ascending
  int nactive = 0;
  for (int i = 0; i < count; ++i) {
    freq[i] = table[i];
    next[i] = -1;
    tail[i] = i;
    if (freq[i]) active[nactive++] = i;
  }
  const int used = nactive;

  // Merge the two smallest groups until one is left; among equal
  // frequencies the highest symbol goes first.
  for (;;) {
    int a = -1, c = -1;
    uint32_t fa = UINT32_MAX, fc = UINT32_MAX;
    for (int j = 0; j < nactive; ++j) {
      const int i = active[j];
      if (freq[i] <= fa) {
        c = a;
        fc = fa;
        a = i;
        fa = freq[i];
      } else if (freq[i] <= fc) {
        c = i;
        fc = freq[i];
      }
    }
    if (c < 0) break;
    freq[a] += freq[c];
    freq[c] = 0;
    for (int x = a; x >= 0; x = next[x]) ++len[x];
    for (int x = c; x >= 0; x = next[x]) ++len[x];
    next[tail[a]] = c;
    tail[a] = tail[c];
    nactive = int(std::remove(active, active + nactive, c) - active);
  }
  if (used == 1) len[active[0]] = 1;

  // Limit the lengths: two symbols of the longest length j leave it; one
  // goes to j - 1 and, with one symbol of the longest length k below j - 1,
  // they fill length k + 1.
  int bl[290] = {};
  int longest = 0;
  for (int i = 0; i < count; ++i) {
    ++bl[len[i]];
    longest = std::max(longest, len[i]);
  }
  auto first_of = [&](int l) {
    int i = 0;
    while (len[i] != l) ++i;
    return i;
  };
  for (int j = longest; j > maxbits; --j) {
    while (bl[j] > 0) {
      int k = j - 2;
      while (k > 0 && bl[k] == 0) --k;
      if (k == 0) break;  // only when 2^maxbits is below the number of symbols
      len[first_of(j)] = k + 1;
      len[first_of(j)] = j - 1;
      len[first_of(k)] = k + 1;
      bl[j] -= 2;
      bl[j - 1] += 1;
      bl[k + 1] += 2;
      bl[k] -= 1;
    }
  }

  // Canonical codes, stored bit-reversed for output least significant first.
  bl[0] = 0;
  uint32_t next_code[16] = {};
  uint32_t code = 0;
  for (int l = 1; l <= maxbits; ++l) {
    code = (code + uint32_t(bl[l - 1])) << 1;
    next_code[l] = code;
  }
  for (int i = 0; i < count; ++i) {
    const int l = len[i];
    table[i] = l > 0 && l <= maxbits ? (Reverse(next_code[l]++, l) << 16) | uint32_t(l) : 0;
  }
}

// ---- whole streams ---------------------------------------------------------------------

void ZlibCompress(TStream& stream, const void* data, int64_t size) {
  Deflater d(&stream);
  d.WriteZlibHeader();
  d.Write(data, size);
  d.Finish();
  d.WriteZlibTrailer();
}

}  // namespace rasteron
