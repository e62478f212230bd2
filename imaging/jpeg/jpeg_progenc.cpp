// The progressive scans of the JPEG writer: spectral selection and
// successive approximation (T.81 G.1.2) over the stored coefficients, each
// scan coded twice, once to count its symbols and once to write them with the
// optimal table those counts give.
#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/jpeg/jpeg_encoder_detail.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rasteron {

namespace {

// Which coefficients of a block (zigzag order) are not 0 and which are 1 in
// magnitude after the shift by Al: bit k for coefficient k.
struct Bands {
  uint64_t nonzero, one;
};

Bands BandsScalar(const int16_t* c, int al) {
  Bands b{0, 0};
  for (int k = 0; k < 64; ++k) {
    const int a = (c[k] < 0 ? -c[k] : c[k]) >> al;
    if (a) b.nonzero |= uint64_t{1} << k;
    if (a == 1) b.one |= uint64_t{1} << k;
  }
  return b;
}

#if defined(__x86_64__)
#define AVX2 __attribute__((target("avx2")))

// Byte masks of two registers of word masks, in order. Packing interleaves
// the halves of x and y; the permutation puts them back.
AVX2 inline uint32_t Bits(__m256i x, __m256i y) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(x, y), 0xD8)));
}

AVX2 Bands BandsAVX2(const int16_t* c, int al) {
  const __m128i count = _mm_cvtsi32_si128(al);
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
  uint64_t z = 0, o = 0;
  for (int h = 0; h < 2; ++h) {
    const __m256i a =
        _mm256_srl_epi16(_mm256_abs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32 * h))), count);
    const __m256i b = _mm256_srl_epi16(
        _mm256_abs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32 * h + 16))), count);
    z |= uint64_t{Bits(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero))} << (32 * h);
    o |= uint64_t{Bits(_mm256_cmpeq_epi16(a, one), _mm256_cmpeq_epi16(b, one))} << (32 * h);
  }
  return {~z, o};
}
#endif

using BandsFn = Bands (*)(const int16_t*, int);

BandsFn PickBands() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return BandsAVX2;
#endif
  return BandsScalar;
}

BandsFn kBands = PickBands();

// Bits lo..hi.
inline uint64_t Span(int lo, int hi) {
  return (hi >= 63 ? ~uint64_t{0} : (uint64_t{2} << hi) - 1) & ~((uint64_t{1} << lo) - 1);
}

struct Scan {
  int comp;  // 0: all components, interleaved; else the component's id
  int ss, se, ah, al;
};

constexpr Scan kScript[10] = {
    {0, 0, 0, 0, 1},  {1, 1, 5, 0, 2}, {3, 1, 63, 0, 1}, {2, 1, 63, 0, 1}, {1, 6, 63, 0, 2},
    {1, 1, 63, 2, 1}, {0, 0, 0, 1, 0}, {3, 1, 63, 1, 0}, {2, 1, 63, 1, 0}, {1, 1, 63, 1, 0},
};

// An EOB run is sent once this many correction bits wait behind it.
constexpr int kMaxHeldBits = 959;

// Codes the blocks of one scan: counts its symbols (kCount) or writes them.
// Slot 0 is the scan's table; an interleaved DC scan of a colour image codes
// Cb and Cr with slot 1.
template <bool kCount>
class ScanCoder {
public:
  uint64_t (*counts)[256] = nullptr;
  const JPEGHuffCode* codes[2] = {};
  JPEGBitWriter* w = nullptr;

  void DCFirst(const int16_t* c, int& pred, int t, int al) {
    const int v = c[0] >> al;
    Value(t, v - pred, 0);
    pred = v;
  }
  void DCRefine(const int16_t* c, int al) { Bits(static_cast<unsigned>(c[0] >> al) & 1, 1); }

  void ACFirst(const int16_t* c, int ss, int se, int al) {
    uint64_t m = kBands(c, al).nonzero & Span(ss, se);
    int last = ss - 1;
    while (m) {
      const int k = __builtin_ctzll(m);
      m &= m - 1;
      int run = k - last - 1;
      last = k;
      EmitEOBRun();
      for (; run > 15; run -= 16) Symbol(0, 0xF0);
      const int v = c[k];
      const int a = (v < 0 ? -v : v) >> al;
      Value(0, v < 0 ? -a : a, run);
    }
    if (last < se && ++eobrun_ == 0x7FFF) EmitEOBRun();  // the band ends with a run
  }

  // Runs count only coefficients still 0; those that were already non-zero
  // send a correction bit each, after the next symbol.
  void ACRefine(const int16_t* c, int ss, int se, int al) {
    const Bands b = kBands(c, al);
    const uint64_t band = Span(ss, se), zeros = ~b.nonzero & band, ones = b.one & band;
    const int eob = ones ? 63 - __builtin_clzll(ones) : ss - 1;  // the last newly non-zero one
    int run = 0, held = 0, prev = ss - 1;
    uint8_t* mine = bits_ + held_;  // this block's correction bits follow the run's
    for (uint64_t m = b.nonzero & band; m; m &= m - 1) {
      const int k = __builtin_ctzll(m);
      run += __builtin_popcountll(zeros & Span(prev + 1, k));
      prev = k;
      while (run > 15 && k <= eob) {
        FlushEOBRun();
        Symbol(0, 0xF0);
        run -= 16;
        PutCorrectionBits(mine, held);
        mine = bits_;
        held = 0;
      }
      const int v = c[k];
      const int a = (v < 0 ? -v : v) >> al;
      if (a > 1) {
        mine[held++] = static_cast<uint8_t>(a & 1);
        continue;
      }
      FlushEOBRun();
      Symbol(0, run << 4 | 1);
      Bits(v < 0 ? 0 : 1, 1);
      PutCorrectionBits(mine, held);
      mine = bits_;
      held = 0;
      run = 0;
    }
    if (prev < se) run += __builtin_popcountll(zeros & Span(prev + 1, se));
    if (run > 0 || held > 0) {
      ++eobrun_;
      held_ += held;
      if (eobrun_ == 0x7FFF || held_ > kMaxHeldBits) FlushEOBRun();
    }
  }

  void FlushEOBRun() {
    EmitEOBRun();
    PutCorrectionBits(bits_, held_);
    held_ = 0;
  }

private:
  void Symbol(int t, int sym) {
    if constexpr (kCount) ++counts[t][sym];
    else w->Put(codes[t]->code[sym], codes[t]->size[sym]);
  }
  void Bits(unsigned v, int n) {
    if constexpr (!kCount) w->Put(v & ((1u << n) - 1), n);
  }
  void Value(int t, int v, int run) {
    const int s = JPEGBitCount(v);
    Symbol(t, run << 4 | s);
    if (s) Bits(static_cast<unsigned>(v < 0 ? v - 1 : v), s);
  }
  void EmitEOBRun() {
    if (eobrun_ <= 0) return;
    const int n = JPEGBitCount(eobrun_) - 1;
    Symbol(0, n << 4);
    if (n) Bits(static_cast<unsigned>(eobrun_), n);
    eobrun_ = 0;
  }
  void PutCorrectionBits(const uint8_t* b, int n) {
    if constexpr (!kCount)
      for (int i = 0; i < n; ++i) w->Put(b[i], 1);
  }

  int eobrun_ = 0;
  int held_ = 0;  // correction bits waiting behind the EOB run
  // At most kMaxHeldBits before a block, and a block adds at most 63.
  uint8_t bits_[kMaxHeldBits + 64];
};

template <bool kCount>
void CodeScan(ScanCoder<kCount>& coder, const JPEGPlanes& planes, const Scan& s, JPEGBitWriter* w) {
  if (s.ss == 0) {
    // DC scans take every component, block n of each in turn.
    int pred[3] = {};
    for (size_t n = 0; n < planes.blocks; ++n) {
      if constexpr (!kCount) w->Room();
      for (int c = 0; c < planes.components; ++c) {
        const int16_t* block = planes.plane[c] + n * 64;
        if (s.ah == 0) coder.DCFirst(block, pred[c], c == 0 ? 0 : 1, s.al);
        else coder.DCRefine(block, s.al);
      }
    }
  } else {
    const int16_t* plane = planes.plane[planes.components == 1 ? 0 : s.comp - 1];
    for (size_t n = 0; n < planes.blocks; ++n) {
      if constexpr (!kCount) w->Room();
      if (s.ah == 0) coder.ACFirst(plane + n * 64, s.ss, s.se, s.al);
      else coder.ACRefine(plane + n * 64, s.ss, s.se, s.al);
    }
  }
  coder.FlushEOBRun();
}

}  // namespace

void JPEGBandsPortable(bool on) { kBands = on ? BandsScalar : PickBands(); }

bool JPEGWriteProgressiveScans(JPEGBitWriter& w, const JPEGPlanes& planes, bool (*step)(int)) {
  const bool colour = planes.components == 3;
  for (int i = 0; i < 10; ++i) {
    const Scan& s = kScript[i];
    if (colour || s.comp <= 1) {
      JPEGHuffCode codes[2];
      if (!(s.ss == 0 && s.ah > 0)) {  // a DC refinement scan sends bare bits
        uint64_t counts[2][256] = {};
        ScanCoder<true> stats;
        stats.counts = counts;
        CodeScan(stats, planes, s, nullptr);
        const int slots = s.ss == 0 && colour ? 2 : 1;
        for (int t = 0; t < slots; ++t) {
          JPEGHuffSpec spec;
          BuildOptimalHuffman(counts[t], spec);
          WriteDHT(w, (s.ss > 0 ? 0x10 : 0x00) | (t == 1 || s.comp >= 2 ? 1 : 0), spec);
          BuildJPEGCodeTable(spec, codes[t]);
        }
      }
      static constexpr int kAll[3] = {1, 2, 3};
      const int one = colour ? s.comp : 1;
      if (colour && s.comp == 0) WriteSOS(w, kAll, 3, s.ss, s.se, s.ah << 4 | s.al);
      else WriteSOS(w, &one, 1, s.ss, s.se, s.ah << 4 | s.al);
      ScanCoder<false> coder;
      coder.codes[0] = &codes[0];
      coder.codes[1] = &codes[1];
      coder.w = &w;
      CodeScan(coder, planes, s, &w);
      w.Flush();
    }
    if (step && !step(10 * i)) return false;
  }
  return true;
}

}  // namespace rasteron
