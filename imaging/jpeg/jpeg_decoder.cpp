#include "imaging/jpeg/jpeg_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/detail/large_block.h"
#include "imaging/jpeg/jpeg_color.h"
#include "imaging/jpeg/jpeg_huffman.h"
#include "imaging/jpeg/jpeg_idct.h"
#include "imaging/jpeg/jpeg_tables.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace rasteron {

namespace {

// The decoder reads its data in large pieces; the format test reads only headers.
constexpr int kBufferSize = 1 << 14;
constexpr int kTestBufferSize = 2048;
// Coefficient planes of the buffered modes above this are refused (as
// EOutOfMemory) rather than attempted.
constexpr uint64_t kMaxPlaneBytes = uint64_t{4} << 30;

int Get16(StreamBuf& sb) {
  const int hi = sb.Get();
  return (hi << 8) | sb.Get();
}

// Markers that stand alone, without a length.
bool Standalone(int m) { return (m >= 0xD0 && m <= 0xD7) || m == 0x01; }

struct FrameComp {
  int id = 0, hv = 0, tq = 0;
};

struct FrameHeader {
  int length = 0, precision = 0, height = 0, width = 0, count = 0;
  FrameComp comp[3];

  void Read(StreamBuf& sb, int len) {
    length = len;
    precision = sb.Get();
    height = Get16(sb);
    width = Get16(sb);
    count = sb.Get();
    for (int i = 0; i < (count == 3 ? 3 : 1); ++i) {
      comp[i].id = sb.Get();
      comp[i].hv = sb.Get();
      comp[i].tq = sb.Get();
    }
  }

  // Components named 'R', 'G', 'B' (how RGB files without an Adobe marker say so).
  bool RGBIds() const { return count == 3 && comp[0].id == 'R' && comp[1].id == 'G' && comp[2].id == 'B'; }
  // Whether the three components are red, green and blue rather than YCbCr:
  // an Adobe marker's transform decides when there is one (-1: none).
  bool RGB(int adobe_transform) const { return count == 3 && (adobe_transform >= 0 ? adobe_transform == 0 : RGBIds()); }

  // Grey, YCbCr with the luminance sampled 1x1, 2x1 or 2x2 and chroma 1x1, or
  // RGB sampled 1x1.
  bool Supported(int adobe_transform) const { return Fault(adobe_transform).empty(); }
  // What the decoder does not take in the header; empty when nothing.
  std::string Fault(int adobe_transform) const {
    auto n = [](int v) { return std::to_string(v); };
    auto sampling = [](int hv) { return std::to_string(hv >> 4) + "x" + std::to_string(hv & 15); };
    if (height == 0) return "height 0";
    if (width == 0) return "width 0";
    if (count != 1 && count != 3) return n(count) + " components";
    if (length != count * 3 + 8) return "frame header of " + n(length) + " bytes";
    if (precision != 8) return n(precision) + "-bit samples";
    if ((comp[0].id & 2) && !RGBIds()) return "first component id " + n(comp[0].id);
    for (int i = 0; i < count; ++i)
      if (comp[i].tq > 3) return "quantisation table " + n(comp[i].tq);
    const int s = comp[0].hv;
    if (RGB(adobe_transform) && s != 0x11) return "RGB sampling " + sampling(s);
    if (s != 0x11 && !(count == 3 && (s == 0x21 || s == 0x22))) return "luminance sampling " + sampling(s);
    if (count == 3) {
      if (comp[1].hv != 0x11) return "chroma sampling " + sampling(comp[1].hv);
      if (comp[2].hv != 0x11) return "chroma sampling " + sampling(comp[2].hv);
      if (!RGBIds() &&
          ((comp[1].id != 2 && comp[1].id != comp[0].id + 1) || (comp[2].id != 3 && comp[2].id != comp[1].id + 1)))
        return "component ids " + n(comp[0].id) + ", " + n(comp[1].id) + ", " + n(comp[2].id);
    }
    return {};
  }
};

// The colour transform of an Adobe APP14 segment (0 RGB, 1 YCbCr, 2 YCCK),
// or `transform` unchanged when the segment is another one. Consumes the
// segment's length - 2 bytes.
int ReadAdobe(StreamBuf& sb, int length, int transform) {
  uint8_t d[12];
  const int n = std::max(0, length - 2);
  if (n < 12) {
    sb.Skip(n);
    return transform;
  }
  sb.Read(d, 12);
  sb.Skip(n - 12);
  return std::memcmp(d, "Adobe", 5) == 0 ? d[11] : transform;
}

// Zeroes a block of 64 coefficients; plain stores, which beat the string
// instruction a 128-byte memset becomes.
inline void ClearBlock(int16_t* blk) {
#if defined(__x86_64__)
  const __m128i z = _mm_setzero_si128();
  for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(blk) + i, z);
#else
  std::memset(blk, 0, 64 * sizeof(int16_t));
#endif
}

const int32_t kOnes[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                           1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                           1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Sequential block: DC difference and run-length coded AC, each value
// multiplied by q (zigzag order). Values are kept as 16-bit coefficients.
inline void DecodeBlock(JPEGBitReader& reader, const JPEGHuffTable& dc, const JPEGHuffTable& ac, const int32_t* q,
                        int16_t* blk, int16_t& pred) {
  JPEGBits br(reader);
  ClearBlock(blk);
  br.Ensure(32);
  const int t = br.DecodeSymbol(dc);
  int v = pred;
  if (t) {
    if (t > 11) Refuse("DC size %d", t);
    v += JPEGExtend(br.Get(t), t) * q[0];
  }
  pred = blk[0] = static_cast<int16_t>(v);
  for (int k = 1; k < 64; ++k) {
    br.Ensure(32);
    const int32_t f = ac.fast_ac[br.Peek(kJPEGLookBits)];
    if (f) {
      br.Skip(f & 0xFF);
      k += (f >> 8) & 0xFF;
      if (k > 63) break;  // damaged data: the run left the block
      blk[JPEGZigzag[k]] = static_cast<int16_t>((f >> 16) * q[k]);
      continue;
    }
    const int rs = br.DecodeSymbol(ac);
    const int r = rs >> 4, s = rs & 15;
    if (s) {
      if (s > 10) Refuse("AC size %d", s);
      k += r;
      const int e = JPEGExtend(br.Get(s), s);
      if (k > 63) break;
      blk[JPEGZigzag[k]] = static_cast<int16_t>(e * q[k]);
    } else if (r == 15) {
      k += 15;
    } else {
      break;
    }
  }
  br.Store();
}

// The blocks of one MCU of a sequential scan of every component: a function
// of its own, where the decoding loop has the registers to itself.
struct MCUCoding {
  int blocks = 0;
  const JPEGHuffTable* dc[6] = {};
  const JPEGHuffTable* ac[6] = {};
  const int32_t* q[6] = {};
  int16_t* pred[6] = {};
};

[[gnu::noinline]] void DecodeMCU(JPEGBitReader& reader, const MCUCoding& m, int16_t (*blocks)[64]) {
  for (int b = 0; b < m.blocks; ++b) DecodeBlock(reader, *m.dc[b], *m.ac[b], m.q[b], blocks[b], *m.pred[b]);
}

inline void DecodeDCFirst(JPEGBitReader& reader, const JPEGHuffTable& dc, int al, int16_t* blk, int16_t& pred) {
  JPEGBits br(reader);
  br.Ensure(32);
  const int t = br.DecodeSymbol(dc);
  int v = pred;
  if (t) {
    if (t > 11) Refuse("DC size %d", t);
    v += JPEGExtend(br.Get(t), t) * (1 << al);
  }
  pred = blk[0] = static_cast<int16_t>(v);
  br.Store();
}

inline void DecodeDCRefine(JPEGBitReader& reader, int al, int16_t* blk) {
  JPEGBits br(reader);
  br.Ensure(1);
  if (br.Get(1)) blk[0] = static_cast<int16_t>(blk[0] | (1 << al));
  br.Store();
}

// First scan of an AC band; returns the EOB run left after this block. nz
// has bit k set for each non-zero coefficient of zigzag index k.
inline int DecodeACFirst(JPEGBitReader& reader, const JPEGHuffTable& ac, int ss, int se, int al, int16_t* blk,
                         uint64_t& nz, int eobrun) {
  if (eobrun > 0) return eobrun - 1;
  JPEGBits br(reader);
  for (int k = ss; k <= se; ++k) {
    br.Ensure(32);
    const int rs = br.DecodeSymbol(ac);
    const int r = rs >> 4, s = rs & 15;
    if (s) {
      if (s > 10) Refuse("AC size %d", s);
      k += r;
      const int e = JPEGExtend(br.Get(s), s);
      if (k > 63) break;
      const int16_t v = static_cast<int16_t>(e * (1 << al));
      blk[JPEGZigzag[k]] = v;
      nz = (nz & ~(uint64_t{1} << k)) | (static_cast<uint64_t>(v != 0) << k);
    } else if (r == 15) {
      k += 15;
    } else {
      int run = 1 << r;
      if (r) {
        br.Ensure(32);
        run += br.Get(r);
      }
      br.Store();
      return run - 1;
    }
  }
  br.Store();
  return 0;
}

// Refinement of an AC band; returns the EOB run left after this block. The
// non-zero coefficients are found through nz (see DecodeACFirst), so the walk
// visits only them; they take their correction bits in zigzag order.
inline int DecodeACRefine(JPEGBitReader& reader, const JPEGHuffTable& ac, int ss, int se, int al, int16_t* blk,
                          uint64_t& nz, int eobrun) {
  JPEGBits br(reader);
  const int p1 = 1 << al, m1 = -p1;
  // Correction bits for the non-zero coefficients at the zigzag indexes in m.
  auto refine = [&](uint64_t m) {
    while (m) {
      int16_t* c = blk + JPEGZigzag[__builtin_ctzll(m)];
      m &= m - 1;
      br.Ensure(1);
      if (br.Get(1)) *c = static_cast<int16_t>(*c + (*c >= 0 ? p1 : m1));
    }
  };
  const uint64_t band = (se == 63 ? ~uint64_t{0} : (uint64_t{1} << (se + 1)) - 1) & (~uint64_t{0} << ss);
  int k = ss;
  if (eobrun == 0) {
    while (k <= se) {
      br.Ensure(32);
      const int rs = br.DecodeSymbol(ac);
      const int r = rs >> 4, s = rs & 15;
      int value = 0;
      if (s) {
        value = br.Get(1) ? p1 : m1;
      } else if (r != 15) {
        eobrun = 1 << r;
        if (r) eobrun += br.Get(r);
        break;  // the rest of the band is only refined
      }
      // Skip r zero coefficients (refining the non-zero ones on the way); the
      // next zero takes the new value.
      const uint64_t rest = band & (~uint64_t{0} << k);
      uint64_t zeros = rest & ~nz;
      for (int i = 0; i < r && zeros; ++i) zeros &= zeros - 1;
      if (!zeros) {  // the band ends first
        refine(rest & nz);
        k = se + 1;
        break;
      }
      const int p = __builtin_ctzll(zeros);
      refine(rest & nz & ((uint64_t{1} << p) - 1));
      if (value) {
        blk[JPEGZigzag[p]] = static_cast<int16_t>(value);
        nz |= uint64_t{1} << p;
      }
      k = p + 1;
    }
  }
  if (eobrun > 0) {
    if (k <= se) refine(band & nz & (~uint64_t{0} << k));
    --eobrun;
  }
  br.Store();
  return eobrun;
}

class Decoder {
public:
  Decoder(TStream* stream, Buffer& target, const JPEGHooks& hooks)
      : stream_(stream), sb_(stream, kBufferSize), bits_(sb_), target_(target), hooks_(hooks) {}
  // Rows to a sink: the target is a band of one MCU row of its own.
  Decoder(TStream* stream, JPEGRowSink& sink, const JPEGHooks& hooks)
      : stream_(stream), sb_(stream, kBufferSize), bits_(sb_), target_(band_), hooks_(hooks), sink_(&sink) {}
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool Run();
  // Clears what of the image area has not been decoded: after a stop or an
  // error the target shows the decoded part and black elsewhere.
  void ClearRest();

private:
  struct Comp {
    int id = 0, hv = 0, tq = 0;
    int td = 0, ta = 0;
    int16_t pred = 0;
  };

  int Get() { return sb_.Get(); }
  int NextMarker();
  int MarkerAfterScan();
  void Frame(int marker, int length);
  void DefineHuffman(int length);
  void DefineQuant(int length);
  void SetDefaults();
  void AllocPlanes();
  void Restart();
  bool Scan(int length);
  bool Output();
  bool Step();
  bool Visible(int x, int y, Rect& v) const;
  void Emit(int x, int y, const Rect& v, int16_t (*blocks)[64]);
  int16_t* YBlock(int mcu, int j) { return plane_[0] + (static_cast<size_t>(mcu) * ny_ + j) * 64; }
  int16_t* CBlock(int c, int mcu) { return plane_[c] + static_cast<size_t>(mcu) * 64; }
  void DecodeBuffered(int c, int16_t* blk);

  // Where the pixel (x, y) of the image goes, and the rows' distance there.
  uint32_t* Pixel(int x, int y) {
    return sink_ ? band_pixels_.get() + static_cast<ptrdiff_t>(y - band_y_) * width_ + x : target_.PixelAt(x, y);
  }
  ptrdiff_t Stride() const { return sink_ ? width_ : target_.stride; }
  // The MCU row at y is complete: to the sink, when there is one.
  void RowDone(int y) {
    if (sink_) sink_->Rows(y, std::min(mcuh_, height_ - y), band_pixels_.get(), width_);
  }

  TStream* stream_;
  int64_t stream_size_ = -1;
  StreamBuf sb_;
  JPEGBitReader bits_;
  Buffer band_;  // unused: the target's stand-in when rows go to a sink
  Buffer& target_;
  const JPEGHooks& hooks_;
  JPEGRowSink* sink_ = nullptr;
  std::unique_ptr<uint32_t[]> band_pixels_;  // one MCU row, for the sink
  int band_y_ = 0;                           // the image row of its first row
  Rect clip_;                                // the part stored: the target's clip, or the whole image

  uint16_t qt_[4][64] = {};  // zigzag order; first value 0 = undefined
  JPEGHuffTable dc_[4], ac_[4];
  int mode_ = 0;  // 0 direct, 1 progressive, -1 sequential over several scans
  bool have_frame_ = false, scanned_ = false;
  int adobe_transform_ = -1;  // -1: no Adobe marker
  bool rgb_ = false;          // three components taken as red, green, blue
  int width_ = 0, height_ = 0, ncomp_ = 0;
  Comp comp_[3];
  int h_ = 0, v_ = 0, mcuw_ = 8, mcuh_ = 8, ny_ = 1, mcus_x_ = 0, mcus_y_ = 0;
  int restart_interval_ = 0, restarts_left_ = 0, next_rst_ = 0;
  int eobrun_ = 0;
  int list_[6] = {}, nlist_ = 0;
  int ss_ = 0, se_ = 0, ah_ = 0, al_ = 0, type_ = 0;
  int32_t qz_[3][64] = {};  // direct mode: zigzag quantisation per component
  // Pixels placed so far: everything above done_y_, and in the band of MCU
  // rows from done_y_ (done_h_ high) the columns left of done_x_.
  bool framed_ = false;
  int done_x_ = 0, done_y_ = 0, done_h_ = 0;
  // Coefficients of the buffered modes; they start at zero, since scans add
  // to them and a component no scan names stays zero.
  detail::ZeroedBlock plane_block_, nonzero_block_;
  int16_t* planes_ = nullptr;
  int16_t* plane_[3] = {};
  uint64_t* nonzero_ = nullptr;  // progressive: per block, its non-zero coefficients
  alignas(32) int16_t mcu_[6][64] = {};
  alignas(16) uint8_t ys_[16 * 16] = {};
  alignas(16) uint8_t cbs_[64] = {};
  alignas(16) uint8_t crs_[64] = {};
};

int Decoder::NextMarker() {
  for (;;) {
    const int b = Get();
    if (b != 0xFF) Refuse("byte 0x%02X where a marker belongs", b);
    int m = Get();
    while (m == 0xFF) m = Get();  // fill bytes
    if (m != 0) return m;
  }
}

int Decoder::MarkerAfterScan() {
  int m = bits_.marker;
  bits_.marker = 0;
  bits_.Reset();
  if (m) return m;
  if (bits_.at_end) throw EReadError("Stream read error", "file ends after a scan");
  for (;;) {
    if (Get() != 0xFF) continue;
    m = Get();
    while (m == 0xFF) m = Get();
    if (m != 0) return m;
  }
}

bool Decoder::Run() {
  if (Get() != 0xFF || Get() != 0xD8) Refuse("no SOI marker");
  int m = NextMarker();
  for (;;) {
    if (Standalone(m)) {
      m = NextMarker();
      continue;
    }
    if (m == 0xD9) {  // EOI, which has no length
      if (mode_ == 0) Refuse("EOI before the scan");
      return Output();
    }
    const int length = Get16(sb_);
    if (length < 2) Refuse("segment 0x%02X of length %d", m, length);
    switch (m) {
      case 0xC0:
      case 0xC1:
      case 0xC2: Frame(m, length); break;
      case 0xC3:
      case 0xC5:
      case 0xC6:
      case 0xC7:
      case 0xC9:
      case 0xCA:
      case 0xCB:
      case 0xCD:
      case 0xCE:
      case 0xCF:
        Refuse("%s frame (SOF 0x%02X)",
               m >= 0xC9                ? "arithmetic-coded"
               : m == 0xC3 || m == 0xC7 ? "lossless"
                                        : "hierarchical",
               m);
      case 0xC4: DefineHuffman(length); break;
      case 0xDB: DefineQuant(length); break;
      case 0xEE: adobe_transform_ = ReadAdobe(sb_, length, adobe_transform_); break;
      case 0xDD:
        if (length != 4) Refuse("DRI of length %d", length);
        restart_interval_ = Get16(sb_);
        break;
      case 0xDA:
        if (!Scan(length)) return false;
        if (mode_ == 0) return true;  // the image is complete after the first scan
        m = MarkerAfterScan();
        continue;
      default: sb_.Skip(length - 2); break;
    }
    m = NextMarker();
  }
}

void Decoder::Frame(int marker, int length) {
  if (have_frame_) Refuse("second frame header");
  FrameHeader f;
  f.Read(sb_, length);
  const std::string fault = f.Fault(adobe_transform_);
  if (!fault.empty()) Refuse("%s", fault.c_str());
  if (marker == 0xC2) mode_ = 1;
  have_frame_ = true;
  width_ = f.width;
  height_ = f.height;
  ncomp_ = f.count;
  rgb_ = f.RGB(adobe_transform_);
  for (int i = 0; i < ncomp_; ++i) {
    comp_[i].id = f.comp[i].id;
    comp_[i].hv = f.comp[i].hv;
    comp_[i].tq = f.comp[i].tq;
  }
  h_ = (comp_[0].hv >> 4) - 1;
  v_ = (comp_[0].hv & 15) - 1;
  mcuw_ = 8 << h_;
  mcuh_ = 8 << v_;
  ny_ = (h_ + 1) * (v_ + 1);
  mcus_x_ = (width_ + mcuw_ - 1) / mcuw_;
  mcus_y_ = (height_ + mcuh_ - 1) / mcuh_;
  if (hooks_.frame) {
    JPEGInfo info;
    info.width = width_;
    info.height = height_;
    info.components = ncomp_;
    info.progressive = mode_ == 1;
    hooks_.frame(info);
  }
  if (sink_) {
    band_pixels_ = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(width_) * mcuh_);
    clip_ = Rect(0, 0, width_ - 1, height_ - 1);
  } else {
    if (!target_.pixels) {
      target_.Alloc(Pair<int>(width_, height_));
      if (!target_.pixels) throw EOutOfMemory("Out of memory");
    }
    clip_ = target_.clip;
  }
  // The image area is cleared lazily: what the decoding does not reach is
  // cleared by ClearRest.
  framed_ = true;
}

void Decoder::ClearRest() {
  if (!framed_ || sink_) return;
  if (done_h_ > 0) target_.Box(Rect(done_x_, done_y_, width_ - 1, done_y_ + done_h_ - 1), 0);
  target_.Box(Rect(0, done_y_ + done_h_, width_ - 1, height_ - 1), 0);
}

void Decoder::DefineHuffman(int length) {
  int left = length - 2;
  while (left > 0) {
    if (left < 17) Refuse("DHT ends inside a table");
    const int tc = Get();
    if (tc & ~0x13) Refuse("Huffman table 0x%02X", tc);
    uint8_t counts[16], values[256];
    int total = 0;
    for (int i = 0; i < 16; ++i) total += counts[i] = static_cast<uint8_t>(Get());
    left -= 17;
    if (total > 256 || total > left) Refuse("Huffman table of %d codes", total);
    sb_.Read(values, total);
    left -= total;
    JPEGHuffTable& t = (tc >> 4) ? ac_[tc & 3] : dc_[tc & 3];
    if (!BuildJPEGDecodeTable(counts, values, t)) Refuse("over-subscribed Huffman table 0x%02X", tc);
  }
}

void Decoder::DefineQuant(int length) {
  int left = length - 2;
  while (left > 0) {
    const int pq = Get();
    --left;
    const int tq = pq & 15;
    const bool wide = (pq >> 4) != 0;
    if (tq > 3) Refuse("quantisation table %d", tq);
    if (left < (wide ? 128 : 64)) Refuse("DQT ends inside a table");
    for (int k = 0; k < 64; ++k) qt_[tq][k] = static_cast<uint16_t>(wide ? Get16(sb_) : Get());
    left -= wide ? 128 : 64;
  }
}

void Decoder::SetDefaults() {
  for (int i = 0; i < 2; ++i)
    if (qt_[i][0] == 0) std::memcpy(qt_[i], JPEGDefaultQuant[i], sizeof qt_[i]);
  JPEGHuffTable* tables[4] = {&dc_[0], &dc_[1], &ac_[0], &ac_[1]};
  for (int i = 0; i < 4; ++i)
    if (!tables[i]->defined) BuildJPEGDecodeTable(JPEGDefaultHuff[i].counts, JPEGDefaultHuff[i].values, *tables[i]);
}

void Decoder::AllocPlanes() {
  const uint64_t mcus = static_cast<uint64_t>(mcus_x_) * static_cast<uint64_t>(mcus_y_);
  const uint64_t blocks = mcus * static_cast<uint64_t>(ny_) + (ncomp_ == 3 ? 2 * mcus : 0);
  const uint64_t bytes = blocks * 64 * sizeof(int16_t);
  if (bytes > kMaxPlaneBytes) throw EOutOfMemory("Out of memory");
  if (!plane_block_.Alloc(blocks, 64 * sizeof(int16_t))) throw EOutOfMemory("Out of memory");
  planes_ = static_cast<int16_t*>(plane_block_.Data());
  if (mode_ == 1) {
    if (!nonzero_block_.Alloc(blocks, sizeof(uint64_t))) throw EOutOfMemory("Out of memory");
    nonzero_ = static_cast<uint64_t*>(nonzero_block_.Data());
  }
  plane_[0] = planes_;
  if (ncomp_ == 3) {
    plane_[1] = planes_ + mcus * ny_ * 64;
    plane_[2] = plane_[1] + mcus * 64;
  }
}

void Decoder::Restart() {
  // Whole bytes of data still unread mean the marker is not where it must be.
  if (bits_.count >= 8) Refuse("data where restart marker %d belongs", next_rst_);
  int m = bits_.marker;
  bits_.marker = 0;
  if (!m) {
    if (bits_.at_end) throw EReadError("Stream read error", "file ends before a restart marker");
    const int b = Get();
    if (b != 0xFF) Refuse("byte 0x%02X where restart marker %d belongs", b, next_rst_);
    m = Get();
    while (m == 0xFF) m = Get();
  }
  if (m != 0xD0 + next_rst_) Refuse("marker 0x%02X where restart marker %d belongs", m, next_rst_);
  next_rst_ = (next_rst_ + 1) & 7;
  restarts_left_ = restart_interval_;
  for (Comp& c : comp_) c.pred = 0;
  eobrun_ = 0;
  bits_.Reset();
}

bool Decoder::Step() {
  if (!hooks_.step) return true;
  if (stream_size_ < 0) stream_size_ = stream_->Size();  // a file's size takes three seeks
  return hooks_.step(stream_->Position(), stream_size_);
}

void Decoder::DecodeBuffered(int c, int16_t* blk) {
  Comp& k = comp_[c];
  switch (type_) {
    case 0: DecodeBlock(bits_, dc_[k.td], ac_[k.ta], kOnes, blk, k.pred); break;
    case 1: DecodeDCFirst(bits_, dc_[k.td], al_, blk, k.pred); break;
    case 2: DecodeDCRefine(bits_, al_, blk); break;
    case 3:
      eobrun_ = DecodeACFirst(bits_, ac_[k.ta], ss_, se_, al_, blk, nonzero_[(blk - planes_) >> 6], eobrun_);
      break;
    default:
      eobrun_ = DecodeACRefine(bits_, ac_[k.ta], ss_, se_, al_, blk, nonzero_[(blk - planes_) >> 6], eobrun_);
      break;
  }
}

bool Decoder::Scan(int length) {
  if (!have_frame_) Refuse("scan before the frame header");
  const int ns = Get();
  if (!scanned_) {
    scanned_ = true;
    if (ns != ncomp_ && mode_ == 0) mode_ = -1;
    if (mode_ != 0) AllocPlanes();
    SetDefaults();
  }
  if (ns < 1 || ns > ncomp_) Refuse("scan of %d components", ns);
  if (length != ns * 2 + 6) Refuse("scan header of length %d", length);
  int scomp[3] = {};
  bool seen[3] = {};
  nlist_ = 0;
  for (int i = 0; i < ns; ++i) {
    const int id = Get(), tt = Get();
    int ci = -1;
    for (int c = 0; c < ncomp_; ++c)
      if (comp_[c].id == id) {
        ci = c;
        break;
      }
    // A component listed twice would overrun the MCU's block list.
    if (ci < 0) Refuse("scan component %d not in the frame", id);
    if (seen[ci]) Refuse("scan component %d twice", id);
    seen[ci] = true;
    const int td = tt >> 4, ta = tt & 15;
    if (ta > 3 || td > 3) Refuse("Huffman tables %d and %d", td, ta);
    if (mode_ == 0 && ci != i) Refuse("scan components out of order");
    if (mode_ != 1 && qt_[comp_[ci].tq][0] == 0) Refuse("quantisation table %d undefined", comp_[ci].tq);
    if (mode_ != 1 && (!dc_[td].defined || !ac_[ta].defined)) Refuse("Huffman tables %d and %d undefined", td, ta);
    comp_[ci].td = td;
    comp_[ci].ta = ta;
    scomp[i] = ci;
    const int n = (ci == 0 && ns > 1) ? ny_ : 1;
    for (int j = 0; j < n; ++j) list_[nlist_++] = ci;
  }
  ss_ = Get();
  se_ = Get();
  const int a = Get();
  ah_ = a >> 4;
  al_ = a & 15;
  if (mode_ != 1) {
    type_ = 0;
  } else {
    type_ = ss_ == 0 ? (ah_ == 0 ? 1 : 2) : (ah_ == 0 ? 3 : 4);
    if ((type_ == 1 && se_ != 0) || ss_ > se_ || se_ > 63) Refuse("spectral selection %d to %d", ss_, se_);
    if (al_ > 13 || (ah_ != 0 && ah_ != al_ + 1)) Refuse("successive approximation %d, %d", ah_, al_);
    if (type_ >= 3 && ns != 1) Refuse("AC scan of %d components", ns);
    for (int i = 0; i < ns; ++i) {
      const Comp& c = comp_[scomp[i]];
      if (type_ == 1 && !dc_[c.td].defined) Refuse("DC table %d undefined", c.td);
      if (type_ >= 3 && !ac_[c.ta].defined) Refuse("AC table %d undefined", c.ta);
    }
  }
  if (mode_ == 0)
    for (int i = 0; i < ns; ++i)
      for (int k = 0; k < 64; ++k) qz_[i][k] = qt_[comp_[i].tq][k];

  for (Comp& c : comp_) c.pred = 0;
  eobrun_ = 0;
  bits_.Reset();
  bits_.marker = 0;
  restarts_left_ = restart_interval_;
  next_rst_ = 0;

  MCUCoding coding;
  if (mode_ == 0) {
    coding.blocks = nlist_;
    for (int b = 0; b < nlist_; ++b) {
      Comp& c = comp_[list_[b]];
      coding.dc[b] = &dc_[c.td], coding.ac[b] = &ac_[c.ta], coding.q[b] = qz_[list_[b]], coding.pred[b] = &c.pred;
    }
  }
  // One component alone that is the luminance goes block by block over the image.
  const bool single = ns == 1 && scomp[0] == 0;
  const int unit_w = single ? 8 : mcuw_, unit_h = single ? 8 : mcuh_;
  const int cols = (width_ + unit_w - 1) / unit_w, rows = (height_ + unit_h - 1) / unit_h;
  for (int row = 0; row < rows; ++row) {
    const int y = row * unit_h;
    if (mode_ == 0 && y > clip_.bottom) break;
    band_y_ = y;
    for (int col = 0; col < cols; ++col) {
      if (restart_interval_) {
        if (restarts_left_ == 0) Restart();
        --restarts_left_;
      }
      if (mode_ == 0) {
        DecodeMCU(bits_, coding, mcu_);
        bits_.Check();
        Rect v;
        if (Visible(col * unit_w, y, v)) Emit(col * unit_w, y, v, mcu_);
        done_y_ = y;
        done_h_ = unit_h;
        done_x_ = (col + 1) * unit_w;
      } else if (single) {
        const int mcu = (row >> v_) * mcus_x_ + (col >> h_);
        DecodeBuffered(0, YBlock(mcu, ((row & v_) << h_) + (col & h_)));
        bits_.Check();
      } else {
        const int mcu = row * mcus_x_ + col;
        int j = 0;
        for (int b = 0; b < nlist_; ++b) {
          const int c = list_[b];
          DecodeBuffered(c, c == 0 ? YBlock(mcu, j++) : CBlock(c, mcu));
        }
        bits_.Check();
      }
    }
    if (mode_ == 0) RowDone(y);
    if (!Step()) return false;
  }
  return true;
}

// The part of the MCU at (x, y) that lies in the image and in the target's clip.
bool Decoder::Visible(int x, int y, Rect& v) const {
  const Rect& clip = clip_;
  v.left = std::max(x, clip.left);
  v.top = std::max(y, clip.top);
  v.right = std::min({x + mcuw_, width_, clip.right + 1}) - 1;
  v.bottom = std::min({y + mcuh_, height_, clip.bottom + 1}) - 1;
  return !v.Empty();
}

// Turns the MCU's dequantised blocks (Y blocks, then Cb and Cr) into pixels
// of the visible part v.
void Decoder::Emit(int x, int y, const Rect& v, int16_t (*blocks)[64]) {
  for (int j = 0; j < ny_; ++j) {
    const int ox = (j & h_) << 3, oy = (j >> h_) << 3;
    if (x + ox > v.right || x + ox + 8 <= v.left || y + oy > v.bottom || y + oy + 8 <= v.top) continue;
    JPEGSamples(blocks[j], ys_ + oy * 16 + ox, 16);
  }
  const int c0 = v.left - x, c1 = v.right + 1 - x, r0 = v.top - y, r1 = v.bottom + 1 - y;
  uint32_t* dst = Pixel(v.left, v.top);
  const ptrdiff_t stride = Stride();
  if (ncomp_ == 1) {
    JPEGGreyMCU(ys_, r0, r1, c0, c1, dst, stride);
    return;
  }
  JPEGSamples(blocks[ny_], cbs_, 8);
  JPEGSamples(blocks[ny_ + 1], crs_, 8);
  if (rgb_) {
    JPEGRGBMCU(ys_, cbs_, crs_, r0, r1, c0, c1, dst, stride);
    return;
  }
  JPEGYCbCrMCU(ys_, cbs_, crs_, h_, v_, r0, r1, c0, c1, dst, stride);
}

bool Decoder::Output() {
  // EOI before any scan: there is nothing to show.
  if (!scanned_) Refuse("EOI before any scan");
  int32_t qn[3][64];
  for (int c = 0; c < ncomp_; ++c) {
    const uint16_t* q = qt_[comp_[c].tq];
    if (q[0] == 0) Refuse("quantisation table %d undefined", comp_[c].tq);
    for (int k = 0; k < 64; ++k) qn[c][JPEGZigzag[k]] = q[k];
  }
  auto dequantize = [](const int16_t* src, const int32_t* q, int16_t* dst) {
    for (int i = 0; i < 64; ++i) dst[i] = static_cast<int16_t>(src[i] * q[i]);
  };
  for (int row = 0; row < mcus_y_; ++row) {
    const int y = row * mcuh_;
    if (y > clip_.bottom) break;
    band_y_ = y;
    for (int col = 0; col < mcus_x_; ++col) {
      const int x = col * mcuw_, mcu = row * mcus_x_ + col;
      Rect v;
      if (!Visible(x, y, v)) continue;
      for (int j = 0; j < ny_; ++j) dequantize(YBlock(mcu, j), qn[0], mcu_[j]);
      if (ncomp_ == 3) {
        dequantize(CBlock(1, mcu), qn[1], mcu_[ny_]);
        dequantize(CBlock(2, mcu), qn[2], mcu_[ny_ + 1]);
      }
      Emit(x, y, v, mcu_);
    }
    RowDone(y);
  }
  done_y_ = height_;
  done_h_ = 0;
  return true;
}

}  // namespace

int JPEGTest(TStream* stream, JPEGInfo* info) {
  if (!stream) return 0;
  const int64_t start = stream->Position();
  int result = 0;
  try {
    StreamBuf sb(stream, kTestBufferSize);
    if (sb.Get() == 0xFF && sb.Get() == 0xD8) {
      result = -1;
      if (info) {
        *info = JPEGInfo{};
        int adobe_transform = -1;
        for (;;) {
          if (sb.Get() != 0xFF) break;
          int m = sb.Get();
          while (m == 0xFF) m = sb.Get();
          if (m == 0) continue;
          if ((m >= 0xD0 && m <= 0xD7) || m == 0xD9 || m == 0xDA) break;  // data before any frame
          const int length = Get16(sb);
          if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            FrameHeader f;
            f.Read(sb, length);
            info->width = f.width;
            info->height = f.height;
            info->components = f.count;
            info->progressive = m == 0xC2;
            if (m <= 0xC2 && f.Supported(adobe_transform)) result = 1;
            break;
          }
          if (length < 2) break;
          if (m == 0xEE) adobe_transform = ReadAdobe(sb, length, adobe_transform);
          else sb.Skip(length - 2);
        }
      }
    }
  } catch (const EReadError&) {
    // A short file ends the test with what was found.
  }
  stream->SetPosition(start);
  return result;
}

bool JPEGDecodeRows(TStream* stream, JPEGRowSink& sink, const JPEGHooks& hooks) {
  auto decoder = std::make_unique<Decoder>(stream, sink, hooks);
  return decoder->Run();
}

bool JPEGDecode(TStream* stream, Buffer& target, const JPEGHooks& hooks) {
  auto decoder = std::make_unique<Decoder>(stream, target, hooks);
  bool done;
  try {
    done = decoder->Run();
  } catch (EReadError& e) {
    decoder->ClearRest();
    AddReason(e, "file ends before EOI");
    throw;
  } catch (...) {
    decoder->ClearRest();
    throw;
  }
  decoder->ClearRest();
  return done;
}

}  // namespace rasteron
