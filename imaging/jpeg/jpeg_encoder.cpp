// The JPEG writer: header segments, colour conversion by strips of eight
// rows, and the baseline scan; the progressive scans are jpeg_progenc.cpp.
#include "imaging/jpeg/jpeg_encoder.h"

#include <algorithm>
#include <memory>

#include "imaging/base/exception.h"
#include "imaging/detail/cpu_bits.h"
#include "imaging/detail/large_block.h"
#include "imaging/detail/refuse.h"
#include "imaging/jpeg/jpeg_encoder_detail.h"

namespace rasteron {

namespace {

// SOI; JFIF 1.01 without units, density 1 x 1, no thumbnail; a comment.
constexpr uint8_t kHeader[36] = {
    0xFF, 0xD8,                                                                                // SOI
    0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0,   1,   1,   0,   0,   1,   0,   1,   0, 0,  // APP0
    0xFF, 0xFE, 0x00, 0x0E, 'D', 'o', 'r', 'v', 'a', 'i', 'n', ' ', 'L', 't', 'd', '.',        // COM
};

void WriteDQT(JPEGBitWriter& w, int id, const uint8_t table[64]) {
  uint8_t seg[69] = {0xFF, 0xDB, 0, 67, static_cast<uint8_t>(id)};
  std::copy(table, table + 64, seg + 5);
  w.Bytes(seg, sizeof seg);
}

void WriteSOF(JPEGBitWriter& w, bool progressive, int width, int height, int comps) {
  uint8_t seg[19] = {0xFF,
                     static_cast<uint8_t>(progressive ? 0xC2 : 0xC0),
                     0,
                     static_cast<uint8_t>(8 + 3 * comps),
                     8,
                     static_cast<uint8_t>(height >> 8),
                     static_cast<uint8_t>(height),
                     static_cast<uint8_t>(width >> 8),
                     static_cast<uint8_t>(width),
                     static_cast<uint8_t>(comps)};
  for (int c = 0; c < comps; ++c) {
    seg[10 + 3 * c] = static_cast<uint8_t>(c + 1);
    seg[11 + 3 * c] = 0x11;
    seg[12 + 3 * c] = c == 0 ? 0 : 1;
  }
  w.Bytes(seg, 10 + 3 * static_cast<size_t>(comps));
}

// A code table as the baseline loop reads it: for symbol run << 4 | s, the
// symbol's code shifted left by s (room for the value's s bits), and the
// length of both.
struct PackedCode {
  uint32_t code[256];
  uint8_t length[256];
  explicit PackedCode(const JPEGHuffCode& t) {
    for (int i = 0; i < 256; ++i) {
      code[i] = uint32_t{t.code[i]} << (i & 15);
      length[i] = static_cast<uint8_t>(t.size[i] + (i & 15));
    }
  }
};

// One block of quantised coefficients (natural order, with the mask of its
// non-zero ones) as a baseline block: the DC difference, then the AC runs.
// Inlined into each form of the strip coder, which picks the instructions.
[[gnu::always_inline]] inline void EncodeBlock(JPEGBitWriter& w, const int16_t* c, uint64_t nonzero, int& pred,
                                               const PackedCode& dc, const PackedCode& ac) {
  uint64_t acc = w.acc_;
  int free = w.free_;
  uint8_t* p = w.p_;
  auto put = [&](uint64_t bits, int n) __attribute__((always_inline)) {
    if (n < free) {
      acc = (acc << n) | bits;
      free -= n;
      return;
    }
    const int rest = n - free;
    p = JPEGBitWriter::WordTo(p, (acc << free) | (bits >> rest));
    acc = bits;
    free = 64 - rest;
  };
  // A symbol's code and the value's bits go out together: at most 16 + 11 bits.
  // The value is not 0 (the DC difference is handled apart).
  auto value = [&](const PackedCode& t, int v, size_t run) __attribute__((always_inline)) {
    const int sign = v >> 31;
    int low = v + sign;  // v - 1 when negative: its low s bits are the value's bits
    // Kept from being seen as abs(v), which costs more instructions than the xor.
    asm("" : "+r"(low));
    // s = 32 - lz bits of |v|; the symbol is run * 16 + s.
    const size_t lz = static_cast<unsigned>(__builtin_clz(static_cast<unsigned>(low ^ sign)));
    const uint32_t bits = (static_cast<uint32_t>(low) << lz) >> lz;
    const size_t symbol = run * 16 + 32 - lz;
    put(t.code[symbol] | bits, t.length[symbol]);
  };

  const int diff = c[0] - pred;
  pred = c[0];
  if (diff) value(dc, diff, 0);
  else put(dc.code[0], dc.length[0]);
  const uint64_t zz = ToZigzagMask(nonzero);
  // Bit i of `rest` stands for zigzag index i + 1 of `order`.
  uint64_t rest = zz >> 1;
  const uint8_t* order = JPEGZigzag + 1;
  while (rest) {
    size_t run = static_cast<unsigned>(__builtin_ctzll(rest));
    order += run;
    rest = (rest >> run) >> 1;
    const int v = c[*order++];
    if (run > 15) [[unlikely]] {
      for (; run > 15; run -= 16) put(ac.code[0xF0], ac.length[0xF0]);
    }
    value(ac, v, run);
  }
  if (!(zz >> 63)) put(ac.code[0x00], ac.length[0x00]);
  w.acc_ = acc;
  w.free_ = free;
  w.p_ = p;
}

// What the sequential scan's coder needs for one strip of blocks.
struct StripCoding {
  JPEGBitWriter* w;
  int16_t* strip;  // component c's blocks at c * blocks * 64
  int blocks, comps;
  const JPEGQuantizer* quant;  // luminance, chrominance
  const PackedCode *dc, *ac;   // luminance, chrominance
  int* pred;
};

// Transforms and codes the strip's blocks, columns in pairs for the
// transform's sake (a last odd one is paired with itself).
[[gnu::always_inline]] inline void CodeStripBody(const StripCoding& s) {
  alignas(32) int16_t coef[6][64];
  uint64_t nz[6];
  const size_t plane = static_cast<size_t>(s.blocks) * 64;
  for (int bx = 0; bx < s.blocks; bx += 2) {
    const int next = std::min(bx + 1, s.blocks - 1);
    for (int c = 0; c < s.comps; ++c) {
      const int16_t* strip = s.strip + c * plane;
      JPEGFDCTQuantize2Fast(strip + bx * 64, strip + next * 64, s.quant[c != 0], s.quant[c != 0], coef[2 * c],
                            coef[2 * c + 1], nz + 2 * c);
    }
    for (int j = 0; j <= next - bx; ++j) {
      s.w->Room();
      for (int c = 0; c < s.comps; ++c)
        EncodeBlock(*s.w, coef[2 * c + j], nz[2 * c + j], s.pred[c], s.dc[c != 0], s.ac[c != 0]);
    }
  }
}

void CodeStripPlain(const StripCoding& s) { CodeStripBody(s); }

#if defined(__x86_64__)
// The same with the bit instructions of the AVX2 generation: tzcnt, lzcnt,
// and shifts by any register rather than only by the count register.
RASTERON_AVX2_BITS void CodeStripBMI2(const StripCoding& s) { CodeStripBody(s); }
#endif

using CodeStripFn = void (*)(const StripCoding&);

CodeStripFn PickCodeStrip() {
#if defined(__x86_64__)
  if (detail::HasAVX2Bits()) return CodeStripBMI2;
#endif
  return CodeStripPlain;
}

CodeStripFn kCodeStrip = PickCodeStrip();

// The rows of a buffer's clip rectangle.
class BufferRows : public JPEGRowSource {
public:
  explicit BufferRows(const Buffer& src) : src_(src) {}
  const uint32_t* Row(int y) override { return src_.PixelAt(src_.clip.left, src_.clip.top + y); }

private:
  const Buffer& src_;
};

class Encoder {
public:
  Encoder(int width, int height, JPEGRowSource& rows, TStream* stream, const JPEGEncodeOptions& o, bool (*step)(int))
      : rows_(rows), w_(stream), step_(step), comps_(o.grey ? 1 : 3), progressive_(o.progressive) {
    width_ = width;
    height_ = height;
    bw_ = (width_ + 7) / 8;
    bh_ = (height_ + 7) / 8;
    JPEGScaleQuant(o.quality, tables_);
    MakeJPEGQuantizer(tables_[0], quant_[0]);
    MakeJPEGQuantizer(tables_[1], quant_[1]);
  }

  bool Run() {
    // The progressive coefficient store comes first: without it nothing is written.
    // Every coefficient is written before it is read: nothing is cleared.
    std::unique_ptr<int16_t[], detail::FreeBlock> store;
    if (progressive_) {
      const uint64_t n = uint64_t{static_cast<unsigned>(bw_)} * static_cast<unsigned>(bh_) * 64 * comps_;
      store.reset(static_cast<int16_t*>(detail::AllocBlock(static_cast<size_t>(n * sizeof(int16_t)))));
      if (!store) throw EOutOfMemory("Out of memory");
      planes_.components = comps_;
      planes_.blocks = static_cast<size_t>(bw_) * static_cast<size_t>(bh_);
      for (int c = 0; c < comps_; ++c) planes_.plane[c] = store.get() + c * planes_.blocks * 64;
    }
    // ConvertStrip writes every sample of the strip.
    strip_ = std::make_unique_for_overwrite<int16_t[]>(static_cast<size_t>(bw_) * 64 * comps_);

    w_.Bytes(kHeader, sizeof kHeader);
    WriteDQT(w_, 0, tables_[0]);
    if (comps_ == 3) WriteDQT(w_, 1, tables_[1]);
    WriteSOF(w_, progressive_, width_, height_, comps_);
    const bool done = progressive_ ? Progressive() : Sequential();
    if (done) {
      static constexpr uint8_t kEOI[2] = {0xFF, 0xD9};
      w_.Bytes(kEOI, 2);
    }
    w_.Drain();
    return done;
  }

private:
  int16_t* Strip(int c) { return strip_.get() + static_cast<size_t>(c) * bw_ * 64; }

  // Samples of block row `by` into the strip; what lies outside the image is
  // black (Y -128, Cb and Cr 0).
  void ConvertStrip(int by) {
    int16_t* y = Strip(0);
    int16_t* cb = comps_ == 3 ? Strip(1) : nullptr;
    int16_t* cr = comps_ == 3 ? Strip(2) : nullptr;
    const int whole = width_ & ~7, tail = width_ - whole;
    for (int r = 0; r < 8; ++r) {
      const int row = by * 8 + r;
      const size_t at = static_cast<size_t>(r) * 8;
      if (row >= height_) {
        for (int bx = 0; bx < bw_; ++bx) {
          std::fill_n(y + bx * 64 + at, 8, int16_t{-128});
          if (cb) {
            std::fill_n(cb + bx * 64 + at, 8, int16_t{0});
            std::fill_n(cr + bx * 64 + at, 8, int16_t{0});
          }
        }
        continue;
      }
      const uint32_t* px = rows_.Row(row);
      if (whole) JPEGRowToSamplesFast(px, whole, y + at, cb ? cb + at : nullptr, cr ? cr + at : nullptr);
      if (tail) {
        uint32_t last[8] = {};
        std::copy(px + whole, px + width_, last);
        const size_t b = static_cast<size_t>(whole / 8) * 64 + at;
        JPEGRowToSamplesFast(last, 8, y + b, cb ? cb + b : nullptr, cr ? cr + b : nullptr);
      }
    }
  }

  bool Sequential() {
    JPEGHuffCode dc[2], ac[2];
    BuildJPEGCodeTable(JPEGDefaultHuff[0], dc[0]);
    BuildJPEGCodeTable(JPEGDefaultHuff[2], ac[0]);
    WriteDHT(w_, 0x00, JPEGDefaultHuff[0]);
    WriteDHT(w_, 0x10, JPEGDefaultHuff[2]);
    if (comps_ == 3) {
      BuildJPEGCodeTable(JPEGDefaultHuff[1], dc[1]);
      BuildJPEGCodeTable(JPEGDefaultHuff[3], ac[1]);
      WriteDHT(w_, 0x01, JPEGDefaultHuff[1]);
      WriteDHT(w_, 0x11, JPEGDefaultHuff[3]);
    }
    static constexpr int kIds[3] = {1, 2, 3};
    WriteSOS(w_, kIds, comps_, 0, 63, 0);
    const PackedCode pdc[2] = {PackedCode(dc[0]), PackedCode(dc[comps_ == 3])};
    const PackedCode pac[2] = {PackedCode(ac[0]), PackedCode(ac[comps_ == 3])};

    int pred[3] = {};
    const StripCoding coding{&w_, strip_.get(), bw_, comps_, quant_, pdc, pac, pred};
    for (int by = 0; by < bh_; ++by) {
      ConvertStrip(by);
      kCodeStrip(coding);
      if (step_ && !step_(static_cast<int>(int64_t{by} * 8 * 100 / height_))) return false;
    }
    w_.Flush();
    return true;
  }

  bool Progressive() {
    alignas(32) int16_t coef[2][64];
    uint64_t nz[2];
    for (int by = 0; by < bh_; ++by) {
      ConvertStrip(by);
      for (int c = 0; c < comps_; ++c) {
        const JPEGQuantizer& q = quant_[c == 0 ? 0 : 1];
        int16_t* out = planes_.plane[c] + static_cast<size_t>(by) * bw_ * 64;
        for (int bx = 0; bx < bw_; bx += 2) {
          const int next = std::min(bx + 1, bw_ - 1);
          JPEGFDCTQuantize2Fast(Strip(c) + bx * 64, Strip(c) + next * 64, q, q, coef[0], coef[1], nz);
          for (int j = 0; j <= next - bx; ++j, out += 64)
            for (int k = 0; k < 64; ++k) out[k] = coef[j][JPEGZigzag[k]];
        }
      }
    }
    return JPEGWriteProgressiveScans(w_, planes_, step_);
  }

  JPEGRowSource& rows_;
  JPEGBitWriter w_;
  bool (*step_)(int);
  int comps_;
  bool progressive_;
  int width_ = 0, height_ = 0, bw_ = 0, bh_ = 0;
  uint8_t tables_[2][64];
  JPEGQuantizer quant_[2];
  std::unique_ptr<int16_t[]> strip_;
  JPEGPlanes planes_;
};

}  // namespace

void JPEGScaleQuant(int quality, uint8_t tables[2][64]) {
  const int q = quality <= 0 ? 75 : std::min(quality, 100);
  const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 64; ++k)
      tables[t][k] = static_cast<uint8_t>(std::clamp((JPEGDefaultQuant[t][k] * scale + 50) / 100, 1, 255));
}

void JPEGEncoderPortable(bool on) {
  kCodeStrip = on ? CodeStripPlain : PickCodeStrip();
  JPEGFDCTPortable(on);
  JPEGYCCPortable(on);
  JPEGBandsPortable(on);
}

namespace {

void CheckSize(int64_t width, int64_t height) {
  if (width > 65535 || height > 65535)
    Refuse("size %lldx%lld", static_cast<long long>(width), static_cast<long long>(height));
}

}  // namespace

bool JPEGEncode(const Buffer& source, TStream* stream, const JPEGEncodeOptions& options, bool (*step)(int)) {
  // Nothing to write is refused: a file of no bytes is no image.
  if (!source.pixels || source.clip.Empty()) Refuse("no pixels");
  const int64_t width = int64_t{source.clip.right} - source.clip.left + 1;
  const int64_t height = int64_t{source.clip.bottom} - source.clip.top + 1;
  CheckSize(width, height);
  BufferRows rows(source);
  Encoder e(static_cast<int>(width), static_cast<int>(height), rows, stream, options, step);
  return e.Run();
}

bool JPEGEncodeRows(int width, int height, JPEGRowSource& rows, TStream* stream, const JPEGEncodeOptions& options,
                    bool (*step)(int)) {
  if (width < 1 || height < 1) Refuse("no pixels");
  CheckSize(width, height);
  Encoder e(width, height, rows, stream, options, step);
  return e.Run();
}

}  // namespace rasteron
