// The progressive scans of the JPEG writer: spectral selection and
// successive approximation (T.81 G.1.2) over the stored coefficients, each
// scan coded twice, once to count its symbols and once to write them with the
// optimal table those counts give.
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_encoder_detail.h"

namespace rasteron {

namespace {

struct Scan {
  int comp;  // 0: all components, interleaved; else the component's id
  int ss, se, ah, al;
};

constexpr Scan kScript[10] = {
    {0, 0, 0, 0, 1}, {1, 1, 5, 0, 2},  {3, 1, 63, 0, 1}, {2, 1, 63, 0, 1}, {1, 6, 63, 0, 2},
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
    int run = 0;
    for (int k = ss; k <= se; ++k) {
      const int v = c[k];
      const int a = (v < 0 ? -v : v) >> al;
      if (a == 0) {
        ++run;
        continue;
      }
      EmitEOBRun();
      for (; run > 15; run -= 16) Symbol(0, 0xF0);
      Value(0, v < 0 ? -a : a, run);
      run = 0;
    }
    if (run > 0 && ++eobrun_ == 0x7FFF) EmitEOBRun();
  }

  void ACRefine(const int16_t* c, int ss, int se, int al) {
    int abs[64];
    int eob = ss - 1;  // the last coefficient that becomes non-zero in this scan
    for (int k = ss; k <= se; ++k) {
      const int v = c[k];
      abs[k] = (v < 0 ? -v : v) >> al;
      if (abs[k] == 1) eob = k;
    }
    int run = 0, held = 0;
    uint8_t* mine = bits_ + held_;  // this block's correction bits follow the run's
    for (int k = ss; k <= se; ++k) {
      const int a = abs[k];
      if (a == 0) {
        ++run;
        continue;
      }
      while (run > 15 && k <= eob) {
        FlushEOBRun();
        Symbol(0, 0xF0);
        run -= 16;
        PutCorrectionBits(mine, held);
        mine = bits_;
        held = 0;
      }
      if (a > 1) {
        mine[held++] = static_cast<uint8_t>(a & 1);
        continue;
      }
      FlushEOBRun();
      Symbol(0, run << 4 | 1);
      Bits(c[k] < 0 ? 0 : 1, 1);
      PutCorrectionBits(mine, held);
      mine = bits_;
      held = 0;
      run = 0;
    }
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
    if constexpr (kCount)
      ++counts[t][sym];
    else
      w->Put(codes[t]->code[sym], codes[t]->size[sym]);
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
        if (s.ah == 0)
          coder.DCFirst(block, pred[c], c == 0 ? 0 : 1, s.al);
        else
          coder.DCRefine(block, s.al);
      }
    }
  } else {
    const int16_t* plane = planes.plane[planes.components == 1 ? 0 : s.comp - 1];
    for (size_t n = 0; n < planes.blocks; ++n) {
      if constexpr (!kCount) w->Room();
      if (s.ah == 0)
        coder.ACFirst(plane + n * 64, s.ss, s.se, s.al);
      else
        coder.ACRefine(plane + n * 64, s.ss, s.se, s.al);
    }
  }
  coder.FlushEOBRun();
}

}  // namespace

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
      if (colour && s.comp == 0)
        WriteSOS(w, kAll, 3, s.ss, s.se, s.ah << 4 | s.al);
      else
        WriteSOS(w, &one, 1, s.ss, s.se, s.ah << 4 | s.al);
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
