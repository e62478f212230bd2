// Palette building by recursive box splitting, and nearest-entry mapping with
// optional error diffusion.
#include "imaging/quantize.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__) && !defined(RASTERON_NO_SIMD)
#include <emmintrin.h>
#endif

namespace rasteron {

namespace {

// The transparent value shared by both operations: none, one colour kept out
// (and given entry 0), or a mask that selects the pixels that count.
class Transparency {
public:
  explicit Transparency(unsigned t) : t_(t) {}
  bool IsColour() const { return t_ < 0x1000000u; }
  bool LeavesOut(unsigned pixel) const {
    if (t_ == 0xFFFFFFFFu) return false;
    if (IsColour()) return (pixel & 0xFFFFFFu) == t_;
    return (pixel & t_) == 0;
  }

private:
  unsigned t_;
};

// ---- CreatePalette -------------------------------------------------------------

struct ColourBox {
  size_t begin = 0, end = 0;  // this box's pixels in the scratch array
  int lo[3] = {0, 0, 0};
  int hi[3] = {255, 255, 255};
  uint64_t hist[3][256];
  int mean[3] = {0, 0, 0};
  int split[3] = {0, 0, 0};
  int64_t gain[3] = {0, 0, 0};
};

// Mean, best split and its gain (the drop in squared error about the means) of
// one channel, from the histogram alone. All sums are exact integers.
void Analyse(ColourBox& box, int c) {
  const uint64_t* h = box.hist[c];
  const int64_t N = static_cast<int64_t>(box.end - box.begin);
  int64_t S1 = 0, S2 = 0;
  for (int v = box.lo[c]; v <= box.hi[c]; ++v) {
    S1 += int64_t{v} * static_cast<int64_t>(h[v]);
    S2 += int64_t{v} * v * static_cast<int64_t>(h[v]);
  }
  box.gain[c] = 0;
  box.split[c] = box.lo[c];
  if (N == 0) {
    box.mean[c] = 0;
    return;
  }
  const int64_t mean = (S1 + N / 2) / N;
  box.mean[c] = static_cast<int>(mean);
  const int64_t E = S2 - 2 * mean * S1 + N * mean * mean;
  int64_t n = 0, s = 0, best = 0;
  for (int j = box.lo[c]; j <= box.hi[c]; ++j) {
    n += static_cast<int64_t>(h[j]);
    s += int64_t{j} * static_cast<int64_t>(h[j]);
    if (n == N) break;
    if (n == 0) continue;
    const int64_t B = (s + n / 2) / n;
    const int64_t m = N - n, su = S1 - s;
    const int64_t A = ((su + m / 2) / m) & 0xFF;
    const int64_t C = S2 - 2 * B * s + n * B * B - 2 * A * su + m * A * A;
    const int64_t g = E - C;
    if (g > best) {
      best = g;
      box.split[c] = std::max(static_cast<int>((A + B) / 2), j);
    }
  }
  box.gain[c] = best;
}

void Histogram(const unsigned* p, size_t n, uint64_t (&hist)[3][256]) {
  std::memset(hist, 0, sizeof hist);
  // 32-bit counters are quicker; a chunk never holds more pixels than they count.
  uint32_t part[3][256];
  while (n > 0) {
    const size_t chunk = std::min<size_t>(n, 0xFFFFFFFFu);
    std::memset(part, 0, sizeof part);
    for (size_t i = 0; i < chunk; ++i) {
      const unsigned v = p[i];
      ++part[0][v & 0xFF];
      ++part[1][(v >> 8) & 0xFF];
      ++part[2][(v >> 16) & 0xFF];
    }
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) hist[c][v] += part[c][v];
    p += chunk;
    n -= chunk;
  }
}

// Moves the pixels whose channel c is above split to the end of [begin, end);
// returns where they start. Blocks of pixels are scanned without branches for
// the ones on the wrong side, which are then swapped pairwise; pixel order
// within a box does not matter.
size_t Partition(unsigned* px, size_t begin, size_t end, int c, unsigned split) {
  const int shift = 8 * c;
  auto above = [&](unsigned v) { return ((v >> shift) & 0xFFu) > split; };
  constexpr size_t kBlock = 128;
  uint8_t off_l[kBlock], off_r[kBlock];
  size_t l = begin, r = end;  // [begin, l) are done low, [r, end) done high
  size_t num_l = 0, num_r = 0, start_l = 0, start_r = 0;
  while (r - l > 2 * kBlock) {
    if (num_l == 0) {
      start_l = 0;
      for (size_t i = 0; i < kBlock; ++i) {
        off_l[num_l] = static_cast<uint8_t>(i);
        num_l += above(px[l + i]);
      }
    }
    if (num_r == 0) {
      start_r = 0;
      for (size_t i = 0; i < kBlock; ++i) {
        off_r[num_r] = static_cast<uint8_t>(i);
        num_r += !above(px[r - 1 - i]);
      }
    }
    const size_t num = std::min(num_l, num_r);
    for (size_t k = 0; k < num; ++k) std::swap(px[l + off_l[start_l + k]], px[r - 1 - off_r[start_r + k]]);
    num_l -= num;
    num_r -= num;
    start_l += num;
    start_r += num;
    if (num_l == 0) l += kBlock;
    if (num_r == 0) r -= kBlock;
  }
  // The rest, including a block left half done, one pixel at a time.
  for (;;) {
    while (l < r && !above(px[l])) ++l;
    while (l < r && above(px[r - 1])) --r;
    if (l >= r) return l;
    std::swap(px[l], px[r - 1]);
    ++l;
    --r;
  }
}

}  // namespace

int CreatePalette(Buffer& src, unsigned char* palette, int count, unsigned T, Buffer* work) {
  if (count < 2) count = 2;
  std::memset(palette, 0, static_cast<size_t>(count) * 3);
  const Transparency transparency(T);
  int written = 0;
  if (transparency.IsColour()) {
    palette[0] = static_cast<unsigned char>(T >> 16);
    palette[1] = static_cast<unsigned char>(T >> 8);
    palette[2] = static_cast<unsigned char>(T);
    written = 1;
  }
  const int max_boxes = count - written;

  const bool has_pixels = src.pixels && !src.clip.Empty();
  const size_t w = has_pixels ? static_cast<size_t>(src.Width()) : 0;
  const size_t h = has_pixels ? static_cast<size_t>(src.Height()) : 0;
  const size_t total = w * h;

  // The scratch array: the work buffer's memory when its rows lie back to back
  // and hold enough pixels (a view with gaps between rows would have the
  // pixels between them overwritten), else our own.
  unsigned* scratch = nullptr;
  std::unique_ptr<unsigned[]> own_scratch;
  if (total > 0) {
    if (work && work->pixels && !work->clip.Empty() && (work->stride == work->Width() || work->Height() == 1) &&
        static_cast<uint64_t>(work->Width()) * static_cast<uint64_t>(work->Height()) >= total) {
      scratch = work->pixels;
    } else {
      own_scratch.reset(new unsigned[total]);
      scratch = own_scratch.get();
    }
  }

  // Copy the counted pixels of every row of the clip rectangle, so a view
  // anywhere in its parent is read whole and only from its own pixels.
  size_t N = 0;
  for (size_t y = 0; y < h; ++y) {
    const unsigned* row = src.PixelAt(src.clip.left, src.clip.top + static_cast<int>(y));
    if (T == 0xFFFFFFFFu) {
      std::memmove(scratch + N, row, w * sizeof(unsigned));
      N += w;
    } else {
      for (size_t x = 0; x < w; ++x) {
        const unsigned p = row[x];
        if (!transparency.LeavesOut(p)) scratch[N++] = p;
      }
    }
  }

  if (N == 0) {
    // Nothing counted: the transparent entry alone, or one black entry.
    return written > 0 ? written : 1;
  }

  std::vector<ColourBox> boxes;
  // Every box holds at least one pixel, so there are never more than N; the
  // references taken while splitting stay valid.
  boxes.reserve(std::min(static_cast<size_t>(max_boxes), N));
  boxes.emplace_back();
  boxes[0].begin = 0;
  boxes[0].end = N;
  Histogram(scratch, N, boxes[0].hist);
  for (int c = 0; c < 3; ++c) Analyse(boxes[0], c);

  while (static_cast<int>(boxes.size()) < max_boxes) {
    size_t bi = 0;
    int bc = 0;
    int64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (int c = 0; c < 3; ++c)
        if (boxes[i].gain[c] > best) {
          best = boxes[i].gain[c];
          bi = i;
          bc = c;
        }
    if (best == 0) break;

    boxes.emplace_back();
    ColourBox& upper = boxes.back();
    ColourBox& lower = boxes[bi];
    const int split = lower.split[bc];
    const size_t mid = Partition(scratch, lower.begin, lower.end, bc, static_cast<unsigned>(split));
    std::copy(lower.lo, lower.lo + 3, upper.lo);
    std::copy(lower.hi, lower.hi + 3, upper.hi);
    upper.lo[bc] = split + 1;
    lower.hi[bc] = split;
    upper.begin = mid;
    upper.end = lower.end;
    lower.end = mid;

    // Count the smaller half; the other's histogram is the difference.
    ColourBox& small = (mid - lower.begin <= upper.end - mid) ? lower : upper;
    ColourBox& large = (&small == &lower) ? upper : lower;
    uint64_t parent[3][256];
    std::memcpy(parent, lower.hist, sizeof parent);
    Histogram(scratch + small.begin, small.end - small.begin, small.hist);
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) large.hist[c][v] = parent[c][v] - small.hist[c][v];
    for (int c = 0; c < 3; ++c) {
      Analyse(lower, c);
      Analyse(upper, c);
    }
  }

  for (const ColourBox& box : boxes) {
    unsigned char* e = palette + 3 * written;
    e[0] = static_cast<unsigned char>(box.mean[2]);
    e[1] = static_cast<unsigned char>(box.mean[1]);
    e[2] = static_cast<unsigned char>(box.mean[0]);
    ++written;
  }
  return written;
}

// ---- Quantize ---------------------------------------------------------------------

unsigned char Quantize(unsigned color, unsigned char* palette, int count) {
  count = std::min(count, 256);
  const int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  int best = 0;
  int best_d = 0x7FFFFFFF;
  for (int i = 0; i < count; ++i) {
    const int dr = r - palette[3 * i], dg = g - palette[3 * i + 1], db = b - palette[3 * i + 2];
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return static_cast<unsigned char>(best);
}

namespace {

// Candidate lists per cell of the RGB cube. A cell's list holds every entry
// that can be nearest to some colour of the cell: those whose distance to the
// cell is within the smallest farthest-point distance of any entry. Lists are
// built the first time a colour of the cell is seen, so small images do not
// pay for the whole cube.
//
// A list is stored as blocks of four entries laid out for a four-wide search:
// red and green interleaved, blue beside zeros, and the entry indices. The
// search minimises distance * 256 + index, so among equal distances the
// lowest index wins without a branch.
class NearestEntry {
public:
  static constexpr int kShift = 3;  // cells of 8 values per channel
  static constexpr int kSide = 256 >> kShift;
  static constexpr int kCells = kSide * kSide * kSide;

  NearestEntry(const unsigned char* palette, int first, int count) : cell_(kCells, kUnbuilt) {
    for (int i = first; i < count; ++i) {
      entries_.push_back(i);
      r_[i] = palette[3 * i];
      g_[i] = palette[3 * i + 1];
      b_[i] = palette[3 * i + 2];
    }
    blocks_.reserve(1024);
  }

  // Index of the nearest candidate to (r, g, b), the lowest among equals.
  int Find(int r, int g, int b) {
    const int ci = ((r >> kShift) * kSide + (g >> kShift)) * kSide + (b >> kShift);
    uint32_t at = cell_[ci];
    if (at == kUnbuilt) at = cell_[ci] = Build(r >> kShift, g >> kShift, b >> kShift);
    const Block* blk = blocks_.data() + (at >> 8);
    const Block* const stop = blk + (at & 0xFF) + 1;
#if defined(__SSE2__) && !defined(RASTERON_NO_SIMD)
    const __m128i prg = _mm_set1_epi32(r | (g << 16));
    const __m128i pb = _mm_set1_epi32(b);
    __m128i best = _mm_set1_epi32(0x7FFFFFFF);
    for (; blk < stop; ++blk) {
      const __m128i drg = _mm_sub_epi16(prg, _mm_load_si128(reinterpret_cast<const __m128i*>(blk->rg)));
      const __m128i db = _mm_sub_epi16(pb, _mm_load_si128(reinterpret_cast<const __m128i*>(blk->b)));
      const __m128i d = _mm_add_epi32(_mm_madd_epi16(drg, drg), _mm_madd_epi16(db, db));
      const __m128i key =
          _mm_or_si128(_mm_slli_epi32(d, 8), _mm_load_si128(reinterpret_cast<const __m128i*>(blk->index)));
      const __m128i lt = _mm_cmplt_epi32(key, best);
      best = _mm_or_si128(_mm_and_si128(lt, key), _mm_andnot_si128(lt, best));
    }
    __m128i other = _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2));
    __m128i lt = _mm_cmplt_epi32(other, best);
    best = _mm_or_si128(_mm_and_si128(lt, other), _mm_andnot_si128(lt, best));
    other = _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1));
    lt = _mm_cmplt_epi32(other, best);
    best = _mm_or_si128(_mm_and_si128(lt, other), _mm_andnot_si128(lt, best));
    return _mm_cvtsi128_si32(best) & 0xFF;
#else
    int32_t best = 0x7FFFFFFF;
    for (; blk < stop; ++blk)
      for (int k = 0; k < 4; ++k) {
        const int dr = r - blk->rg[2 * k], dg = g - blk->rg[2 * k + 1], db = b - blk->b[2 * k];
        best = std::min(best, ((dr * dr + dg * dg + db * db) << 8) | blk->index[k]);
      }
    return best & 0xFF;
#endif
  }

private:
  static constexpr uint32_t kUnbuilt = 0xFFFFFFFFu;

  struct alignas(16) Block {
    int16_t rg[8];  // r0 g0 r1 g1 r2 g2 r3 g3
    int16_t b[8];   // b0 0 b1 0 b2 0 b3 0
    int32_t index[4];
  };

  static int Far(int v, int lo, int hi) { return std::max(v - lo, hi - v); }
  static int Near(int v, int lo, int hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0); }

  // Appends the cell's list; returns its first block << 8 | (blocks - 1).
  uint32_t Build(int cr, int cg, int cb) {
    const int size = 1 << kShift;
    const int r0 = cr * size, g0 = cg * size, b0 = cb * size;
    const int r1 = r0 + size - 1, g1 = g0 + size - 1, b1 = b0 + size - 1;
    // Every colour of the cell lies within this squared distance of some entry.
    int reach = 0x7FFFFFFF;
    for (int e : entries_) {
      const int fr = Far(r_[e], r0, r1), fg = Far(g_[e], g0, g1), fb = Far(b_[e], b0, b1);
      reach = std::min(reach, fr * fr + fg * fg + fb * fb);
    }
    int list[256];
    int n = 0;
    for (int e : entries_) {  // never empty: the entry giving reach is in it
      const int nr = Near(r_[e], r0, r1), ng = Near(g_[e], g0, g1), nb = Near(b_[e], b0, b1);
      if (nr * nr + ng * ng + nb * nb <= reach) list[n++] = e;
    }
    const size_t at = blocks_.size();
    const int nblocks = (n + 3) / 4;
    for (int k = 0; k < nblocks; ++k) {
      Block blk{};
      for (int lane = 0; lane < 4; ++lane) {
        const int e = list[std::min(4 * k + lane, n - 1)];  // pad with the last entry
        blk.rg[2 * lane] = static_cast<int16_t>(r_[e]);
        blk.rg[2 * lane + 1] = static_cast<int16_t>(g_[e]);
        blk.b[2 * lane] = static_cast<int16_t>(b_[e]);
        blk.index[lane] = e;
      }
      blocks_.push_back(blk);
    }
    return static_cast<uint32_t>(at << 8) | static_cast<uint32_t>(nblocks - 1);
  }

  std::vector<uint32_t> cell_;
  std::vector<Block> blocks_;
  std::vector<int> entries_;
  int r_[256] = {}, g_[256] = {}, b_[256] = {};
};

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

void Quantize(Buffer& src, unsigned char* palette, int count, unsigned T, bool dither, unsigned char* dst,
              int dst_stride) {
  if (!src.pixels || src.clip.Empty()) return;
  count = std::min(count, 256);
  const Transparency transparency(T);
  const int first = transparency.IsColour() ? 1 : 0;
  const int w = src.Width(), h = src.Height();

  if (count <= first) {
    // No candidate: every pixel gets index 0 (entry 0's colour when it exists).
    for (int y = 0; y < h; ++y) {
      unsigned* row = src.PixelAt(src.clip.left, src.clip.top + y);
      unsigned char* out = dst ? dst + static_cast<ptrdiff_t>(y) * dst_stride : nullptr;
      for (int x = 0; x < w; ++x) {
        if (out) out[x] = 0;
        else if (count > 0 && !transparency.LeavesOut(row[x]))
          row[x] = (row[x] & 0xFF000000u) | (unsigned{palette[0]} << 16) | (unsigned{palette[1]} << 8) | palette[2];
      }
    }
    return;
  }

  NearestEntry nearest(palette, first, count);
  // Error diffusion: half of each channel's error goes to the same column of
  // the next row, the rest to the next pixel.
  std::vector<int> below;
  if (dither) below.assign(static_cast<size_t>(w) * 3, 0);

  for (int y = 0; y < h; ++y) {
    unsigned* row = src.PixelAt(src.clip.left, src.clip.top + y);
    unsigned char* out = dst ? dst + static_cast<ptrdiff_t>(y) * dst_stride : nullptr;
    int carry_r = 0, carry_g = 0, carry_b = 0;
    for (int x = 0; x < w; ++x) {
      const unsigned p = row[x];
      if (transparency.LeavesOut(p)) {
        if (out) out[x] = 0;
        if (dither) {
          carry_r = carry_g = carry_b = 0;
          int* e = &below[static_cast<size_t>(x) * 3];
          e[0] = e[1] = e[2] = 0;
        }
        continue;
      }
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      int i;
      if (dither) {
        int* e = &below[static_cast<size_t>(x) * 3];
        r = Clamp255(r + carry_r + e[0]);
        g = Clamp255(g + carry_g + e[1]);
        b = Clamp255(b + carry_b + e[2]);
        i = nearest.Find(r, g, b);
        const int er = r - palette[3 * i], eg = g - palette[3 * i + 1], eb = b - palette[3 * i + 2];
        e[0] = er >> 1;
        e[1] = eg >> 1;
        e[2] = eb >> 1;
        carry_r = er - e[0];
        carry_g = eg - e[1];
        carry_b = eb - e[2];
      } else {
        i = nearest.Find(r, g, b);
      }
      if (out) out[x] = static_cast<unsigned char>(i);
      else
        row[x] = (p & 0xFF000000u) | (unsigned{palette[3 * i]} << 16) | (unsigned{palette[3 * i + 1]} << 8) |
                 palette[3 * i + 2];
    }
  }
}

}  // namespace rasteron
