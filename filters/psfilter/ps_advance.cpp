// AdvanceState: the input, output and mask buffers for the rectangles the
// filter asks for, planar bytes built from the 32-bit pixels, and the output
// written back when the filter moves on. A buffer is kept while the request
// lies inside it with the same planes and rate, so tiles cost no copying.
#include <algorithm>
#include <cstring>
#include <new>

#include <immintrin.h>

#include "filters/psfilter/ps_host_state.h"
#include "imaging/base/exception.h"

namespace filters {

namespace {

constexpr std::int32_t FixedOne = 0x10000;
constexpr std::uint8_t MaskOn = 255;
constexpr std::int32_t PixelPlanes = 3;

TRect32 FromPS(const PSRect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::int32_t RateOf(PSFixed rate) {
  const std::int32_t whole = rate / FixedOne;
  return whole > 0 ? whole : 1;
}

// Plane p of a pixel (0 red, 1 green, 2 blue); planes outside read as 0.
std::uint8_t PlaneByte(std::uint32_t pixel, std::int32_t plane) {
  return plane >= 0 && plane < PixelPlanes ? std::uint8_t(pixel >> (16 - 8 * plane)) : 0;
}

// Makes b's memory hold rows x columns x bytes, the size checked in 64 bits;
// the memory of an earlier buffer is taken when it is large enough.
void Reserve(TWorkBuffer& b, std::int64_t rows, std::int64_t columns, std::int64_t bytes) {
  std::int64_t size = 0;
  if (rows < 0 || columns < 0 || bytes < 0 || __builtin_mul_overflow(rows, columns, &size) ||
      __builtin_mul_overflow(size, bytes, &size))
    throw rasteron::EOutOfMemory("NoMem", "working buffer size overflows");
  size = std::max<std::int64_t>(size, 1);
  if (size > b.capacity) {
    b.storage.reset();
    b.capacity = 0;
    b.storage.reset(new (std::nothrow) std::uint8_t[std::size_t(size)]);
    if (!b.storage) throw rasteron::EOutOfMemory("NoMem", "no memory for a working buffer");
    b.capacity = size;
  }
  b.data = b.storage.get();
}

bool ValidPlanes(std::int32_t lo, std::int32_t hi, std::int32_t pre, std::int32_t post) {
  return hi >= lo && pre >= 0 && post >= 0;
}

// The common request: planes 0 to 2, no dummies, every pixel of a row.
bool PlainRgb(const TWorkBuffer& b) { return b.loPlane == 0 && b.hiPlane == 2 && !b.preDummy && !b.postDummy; }

// Red, green, blue of n pixels, four at a time as three 32-bit words.
void PackRowScalar(const std::uint32_t* in, std::uint8_t* out, std::int32_t n) {
  std::int32_t x = 0;
  for (; x + 4 <= n; x += 4, in += 4, out += 12) {
    const std::uint32_t p0 = in[0], p1 = in[1], p2 = in[2], p3 = in[3];
    const std::uint32_t w0 = (p0 >> 16 & 0xFF) | (p0 & 0xFF00) | (p0 & 0xFF) << 16 | (p1 >> 16 & 0xFF) << 24;
    const std::uint32_t w1 = (p1 >> 8 & 0xFF) | (p1 & 0xFF) << 8 | (p2 & 0xFF0000) | (p2 & 0xFF00) << 16;
    const std::uint32_t w2 = (p2 & 0xFF) | (p3 >> 8 & 0xFF00) | (p3 & 0xFF00) << 8 | (p3 & 0xFF) << 24;
    std::memcpy(out, &w0, 4);
    std::memcpy(out + 4, &w1, 4);
    std::memcpy(out + 8, &w2, 4);
  }
  for (; x < n; ++x, ++in, out += 3) {
    out[0] = std::uint8_t(*in >> 16);
    out[1] = std::uint8_t(*in >> 8);
    out[2] = std::uint8_t(*in);
  }
}

// The planes back into n pixels, keeping their flag bytes.
void UnpackRowScalar(const std::uint8_t* in, std::uint32_t* out, std::int32_t n) {
  for (std::int32_t x = 0; x < n; ++x, in += 3)
    out[x] = (out[x] & 0xFF000000u) | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
}

// The same with one byte shuffle per four pixels. Each step stores (or
// loads) 16 bytes of which 12 are the pixels', so it runs only while four
// more pixels follow, whose bytes the next step writes (or which are there
// to read); the scalar code does the rest.
__attribute__((target("ssse3"))) void PackRowSsse3(const std::uint32_t* in, std::uint8_t* out, std::int32_t n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 4, in += 4, out += 12)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order));
  PackRowScalar(in, out, n - x);
}

__attribute__((target("ssse3"))) void UnpackRowSsse3(const std::uint8_t* in, std::uint32_t* out, std::int32_t n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m128i flags = _mm_set1_epi32(std::int32_t(0xFF000000u));
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 4, in += 12, out += 4) {
    const __m128i planes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order);
    const __m128i kept = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)), flags);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(planes, kept));
  }
  UnpackRowScalar(in, out, n - x);
}

// Eight pixels a step: the shuffle works within each 16-byte half, and a
// move of 32-bit words joins (or splits) the halves' twelve bytes. Stores
// and loads reach 8 bytes beyond the step's 24, so it runs while sixteen
// more pixels follow.
__attribute__((target("avx2"))) void PackRowAvx2(const std::uint32_t* in, std::uint8_t* out, std::int32_t n) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                         9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::int32_t x = 0;
  for (; x + 16 <= n; x += 8, in += 8, out += 24) {
    const __m256i planes = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(planes, join));
  }
  PackRowSsse3(in, out, n - x);
}

__attribute__((target("avx2"))) void UnpackRowAvx2(const std::uint8_t* in, std::uint32_t* out, std::int32_t n) {
  const __m256i split = _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5);
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1, 5, 4, 3, -1,
                                         8, 7, 6, -1, 11, 10, 9, -1);
  const __m256i flags = _mm256_set1_epi32(std::int32_t(0xFF000000u));
  std::int32_t x = 0;
  for (; x + 16 <= n; x += 8, in += 24, out += 8) {
    const __m256i halves = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), split);
    const __m256i planes = _mm256_shuffle_epi8(halves, order);
    const __m256i kept = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)), flags);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(planes, kept));
  }
  UnpackRowSsse3(in, out, n - x);
}

enum class TRowCode { Scalar, Ssse3, Avx2 };

TRowCode DetectRowCode() {
  __builtin_cpu_init();  // this may run before libgcc's own set-up
  if (__builtin_cpu_supports("avx2")) return TRowCode::Avx2;
  return __builtin_cpu_supports("ssse3") ? TRowCode::Ssse3 : TRowCode::Scalar;
}
const TRowCode RowCode = DetectRowCode();

void PackRow(const std::uint32_t* in, std::uint8_t* out, std::int32_t n) {
  switch (RowCode) {
    case TRowCode::Avx2: return PackRowAvx2(in, out, n);
    case TRowCode::Ssse3: return PackRowSsse3(in, out, n);
    case TRowCode::Scalar: return PackRowScalar(in, out, n);
  }
}

void UnpackRow(const std::uint8_t* in, std::uint32_t* out, std::int32_t n) {
  switch (RowCode) {
    case TRowCode::Avx2: return UnpackRowAvx2(in, out, n);
    case TRowCode::Ssse3: return UnpackRowSsse3(in, out, n);
    case TRowCode::Scalar: return UnpackRowScalar(in, out, n);
  }
}

// Fills b (already sized for its rect, rate, planes and dummies) from the
// pixels of an image of width x height, stride pixels from row to row.
void BuildPlanar(TWorkBuffer& b, std::int32_t padding, std::uint8_t dummy, std::int32_t width, std::int32_t height,
                 const std::uint32_t* pixels, std::int64_t stride) {
  const bool nearest = padding == -1;
  const auto pad = std::uint8_t(padding);
  const bool plain = PlainRgb(b) && b.rate == 1;
  std::uint8_t* out = b.data;
  for (std::int32_t row = b.rect.top; row < b.rect.bottom; ++row) {
    std::int64_t y = std::int64_t(row) * b.rate;
    const bool rowInside = y >= 0 && y < height;
    if (!rowInside && nearest) y = std::clamp<std::int64_t>(y, 0, height - 1);
    const std::uint32_t* line = pixels + (rowInside || nearest ? y : 0) * stride;
    for (std::int32_t column = b.rect.left; column < b.rect.right; ++column) {
      std::int64_t x = std::int64_t(column) * b.rate;
      const bool inside = (rowInside || nearest) && x >= 0 && x < width;
      if (plain && inside) {
        const std::int32_t n = std::min(b.rect.right, width) - column;
        PackRow(line + x, out, n);
        out += std::int64_t(n) * 3;
        column += n - 1;
        continue;
      }
      if (!inside && nearest) x = std::clamp<std::int64_t>(x, 0, width - 1);
      const bool padded = !inside && !nearest;
      const std::uint32_t p = padded ? 0 : line[x];
      for (std::int32_t i = 0; i < b.preDummy; ++i) *out++ = dummy;
      for (std::int32_t plane = b.loPlane; plane <= b.hiPlane; ++plane) *out++ = padded ? pad : PlaneByte(p, plane);
      for (std::int32_t i = 0; i < b.postDummy; ++i) *out++ = dummy;
    }
  }
}

// Writes the output buffer's planes into the destination: inside the image,
// inside filterRect while autoMask is set, and on masked pixels only while
// haveMask and autoMask are both set. The flag byte is never written.
void WriteBack(const TWorkBuffer& b) {
  const FilterRecord& rec = FilterRec();
  const FilterHostState& state = HostState();
  const bool autoMask = rec.autoMask != 0;
  const bool masked = autoMask && rec.haveMask && state.maskBit;
  const TRect32 filter = FromPS(rec.filterRect);
  const std::int32_t columnBytes = b.ColumnBytes();
  const std::int64_t rowBytes = std::int64_t(b.rect.right - b.rect.left) * columnBytes;
  // The columns written: inside the image and, with autoMask, the rectangle.
  const std::int32_t first = std::max({b.rect.left, 0, autoMask ? filter.left : 0});
  const std::int32_t last = std::min({b.rect.right, state.width, autoMask ? filter.right : state.width});
  const bool plain = PlainRgb(b) && !masked;
  for (std::int32_t y = b.rect.top; y < b.rect.bottom && first < last; ++y) {
    if (y < 0 || y >= state.height || (autoMask && (y < filter.top || y >= filter.bottom))) continue;
    const std::uint8_t* row = b.data + std::int64_t(y - b.rect.top) * rowBytes;
    if (plain) {
      UnpackRow(row + std::int64_t(first - b.rect.left) * columnBytes, &state.DestinationPixel(first, y), last - first);
      continue;
    }
    for (std::int32_t x = first; x < last; ++x) {
      std::uint32_t& pixel = state.DestinationPixel(x, y);
      if (masked && !(pixel & state.maskBit)) continue;
      const std::uint8_t* column = row + std::int64_t(x - b.rect.left) * columnBytes + b.preDummy;
      for (std::int32_t plane = b.loPlane; plane <= b.hiPlane; ++plane, ++column) {
        if (plane < 0 || plane >= PixelPlanes) continue;
        const int shift = 16 - 8 * plane;
        pixel = (pixel & ~(0xFFu << shift)) | std::uint32_t(*column) << shift;
      }
    }
  }
}

struct TPlaneRequest {
  TRect32 rect;
  std::int32_t rate, lo, hi, pre, post;
};

bool Keeps(const TWorkBuffer& b, const TPlaneRequest& r) {
  return b.data && b.rate == r.rate && b.rect.Contains(r.rect) && b.loPlane == r.lo && b.hiPlane == r.hi &&
         b.preDummy == r.pre && b.postDummy == r.post && !r.rect.Empty();
}

void Allocate(TWorkBuffer& b, const TPlaneRequest& r) {
  b.rect = r.rect;
  b.rate = r.rate;
  b.loPlane = r.lo;
  b.hiPlane = r.hi;
  b.preDummy = r.pre;
  b.postDummy = r.post;
  Reserve(b, r.rect.bottom - r.rect.top, r.rect.right - r.rect.left, b.ColumnBytes());
}

struct TPlaneFields {
  void** data;
  std::int32_t *rowBytes, *columnBytes, *planeBytes;
  std::int16_t* nonLayerPlanes;
};

void Publish(const TWorkBuffer& b, const TRect32& request, const TPlaneFields& f) {
  if (!b.data) {
    *f.data = nullptr;
    *f.rowBytes = *f.columnBytes = *f.planeBytes = 0;
    *f.nonLayerPlanes = 0;
    return;
  }
  const std::int32_t columnBytes = b.ColumnBytes();
  const std::int32_t rowBytes = (b.rect.right - b.rect.left) * columnBytes;
  *f.planeBytes = 1;
  *f.columnBytes = columnBytes;
  *f.rowBytes = rowBytes;
  *f.data = b.data + std::int64_t(request.left - b.rect.left) * columnBytes +
            std::int64_t(request.top - b.rect.top) * rowBytes;
  *f.nonLayerPlanes = std::int16_t(b.hiPlane - b.loPlane + 1);
}

void AdvanceInput(FilterRecord& rec, FilterHostState& state) {
  const TPlaneRequest r{FromPS(rec.inRect), RateOf(rec.inputRate), rec.inLoPlane,
                        rec.inHiPlane,      rec.inPreDummyPlanes,  rec.inPostDummyPlanes};
  TWorkBuffer& b = state.input;
  if (!Keeps(b, r)) {
    b.data = nullptr;
    if (!r.rect.Empty() && ValidPlanes(r.lo, r.hi, r.pre, r.post)) {
      Allocate(b, r);
      BuildPlanar(b, rec.inputPadding, std::uint8_t(rec.dummyPlaneValue), state.width, state.height, state.source,
                  state.sourceRowBytes / 4);
    }
  }
  Publish(b, r.rect, {&rec.inData, &rec.inRowBytes, &rec.inColumnBytes, &rec.inPlaneBytes, &rec.inNonLayerPlanes});
}

void AdvanceOutput(FilterRecord& rec, FilterHostState& state) {
  const TPlaneRequest r{FromPS(rec.outRect),   1, rec.outLoPlane, rec.outHiPlane, rec.outPreDummyPlanes,
                        rec.outPostDummyPlanes};
  TWorkBuffer& b = state.output;
  if (!Keeps(b, r)) {
    if (b.data) WriteBack(b);
    b.data = nullptr;
    if (!r.rect.Empty() && ValidPlanes(r.lo, r.hi, r.pre, r.post)) {
      Allocate(b, r);
      // The filter finds the current output there.
      BuildPlanar(b, rec.outputPadding, std::uint8_t(rec.dummyPlaneValue), state.width, state.height, state.destination,
                  state.destinationRowBytes / 4);
    }
  }
  Publish(b, r.rect, {&rec.outData, &rec.outRowBytes, &rec.outColumnBytes, &rec.outPlaneBytes, &rec.outNonLayerPlanes});
}

void AdvanceMask(FilterRecord& rec, FilterHostState& state) {
  const TRect32 request = FromPS(rec.maskRect);
  const std::int32_t rate = RateOf(rec.maskRate);
  TWorkBuffer& b = state.mask;
  if (!(b.data && b.rate == rate && b.rect.Contains(request) && !request.Empty())) {
    b.data = nullptr;
    if (!request.Empty()) {
      b.rect = request;
      b.rate = rate;
      Reserve(b, request.bottom - request.top, request.right - request.left, 1);
      const TRect32 filter = FromPS(rec.filterRect);
      const bool selection = rec.haveMask && state.maskBit;
      std::uint8_t* out = b.data;
      for (std::int32_t row = request.top; row < request.bottom; ++row) {
        const std::int64_t y = std::int64_t(row) * rate;
        const bool rowIn = y >= filter.top && y < filter.bottom && y >= 0 && y < state.height;
        for (std::int32_t column = request.left; column < request.right; ++column) {
          const std::int64_t x = std::int64_t(column) * rate;
          std::uint8_t value = 0;
          if (rowIn && x >= filter.left && x < filter.right && x >= 0 && x < state.width)
            value = !selection || (state.SourcePixel(std::int32_t(x), std::int32_t(y)) & state.maskBit) ? MaskOn : 0;
          *out++ = value;
        }
      }
    }
  }
  if (b.data) {
    rec.maskRowBytes = b.rect.right - b.rect.left;
    rec.maskData = b.data + (request.left - b.rect.left) + std::int64_t(request.top - b.rect.top) * rec.maskRowBytes;
  } else {
    rec.maskRowBytes = 0;
    rec.maskData = nullptr;
  }
}

}  // namespace

std::int16_t AdvanceState() {
  FilterRecord& rec = FilterRec();
  FilterHostState& state = HostState();
  try {
    AdvanceInput(rec, state);
    AdvanceOutput(rec, state);
    AdvanceMask(rec, state);
    rec.absNonLayerPlanes = PixelPlanes;
    return 0;
  } catch (...) {
    // Never through the filter's frames: the run raises it after its clean-up.
    if (!state.pending) state.pending = std::current_exception();
    return HostCallFailed;
  }
}

}  // namespace filters
