// Palette building by recursive box splitting, and nearest-entry mapping with
// optional error diffusion.
#include "imaging/quantize.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// Channel 0 is blue, 1 green, 2 red: the byte order of a pixel.
inline unsigned Chan(unsigned pixel, int c) { return (pixel >> (8 * c)) & 0xFFu; }

struct ColourBox {
  size_t begin = 0, end = 0;  // this box's pixels in the scratch array
  int lo[3] = {0, 0, 0};
  int hi[3] = {255, 255, 255};
  uint32_t hist[3][256];
  int mean[3] = {0, 0, 0};
  int split[3] = {0, 0, 0};
  int64_t gain[3] = {0, 0, 0};
};

// Mean, best split and its gain (the drop in squared error about the means) of
// one channel, from the histogram alone. All sums are exact integers.
void Analyse(ColourBox& box, int c) {
  const uint32_t* h = box.hist[c];
  const int64_t N = static_cast<int64_t>(box.end - box.begin);
  int64_t S1 = 0, S2 = 0;
  for (int v = box.lo[c]; v <= box.hi[c]; ++v) {
    S1 += int64_t{v} * h[v];
    S2 += int64_t{v} * v * h[v];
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
    n += h[j];
    s += int64_t{j} * h[j];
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

void Histogram(const unsigned* p, size_t n, uint32_t (&hist)[3][256]) {
  std::memset(hist, 0, sizeof hist);
  for (size_t i = 0; i < n; ++i) {
    const unsigned v = p[i];
    ++hist[0][v & 0xFF];
    ++hist[1][(v >> 8) & 0xFF];
    ++hist[2][(v >> 16) & 0xFF];
  }
}

// Moves the pixels whose channel c is above split to the end of [begin, end);
// returns where they start.
size_t Partition(unsigned* px, size_t begin, size_t end, int c, unsigned split) {
  const int shift = 8 * c;
  size_t i = begin, j = end;
  for (;;) {
    while (i < j && ((px[i] >> shift) & 0xFFu) <= split) ++i;
    while (i < j && ((px[j - 1] >> shift) & 0xFFu) > split) --j;
    if (i >= j) return i;
    std::swap(px[i], px[j - 1]);
    ++i;
    --j;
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
    if (work && work->pixels && !work->clip.Empty() &&
        (work->stride == work->Width() || work->Height() == 1) &&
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
  boxes.reserve(static_cast<size_t>(max_boxes));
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
    uint32_t parent[3][256];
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
class NearestEntry {
public:
  static constexpr int kShift = 3;  // cells of 8 values per channel
  static constexpr int kSide = 256 >> kShift;
  static constexpr int kCells = kSide * kSide * kSide;

  NearestEntry(const unsigned char* palette, int first, int count) : cell_(kCells, -1) {
    for (int i = first; i < count; ++i) {
      entries_.push_back(static_cast<uint8_t>(i));
      r_[i] = palette[3 * i];
      g_[i] = palette[3 * i + 1];
      b_[i] = palette[3 * i + 2];
    }
    for (int d = -255; d <= 255; ++d) sq_[d + 255] = d * d;
    store_.reserve(4096);
  }

  // Index of the nearest candidate to (r, g, b), the lowest among equals.
  int Find(int r, int g, int b) {
    const int ci = ((r >> kShift) * kSide + (g >> kShift)) * kSide + (b >> kShift);
    int at = cell_[ci];
    if (at < 0) at = cell_[ci] = Build(r >> kShift, g >> kShift, b >> kShift);
    const uint8_t* list = store_.data() + at;
    const int n = list[0] + 1;
    const int* sq = sq_ + 255;
    int best = list[1];
    int best_d = sq[r - r_[best]] + sq[g - g_[best]] + sq[b - b_[best]];
    for (int k = 1; k < n; ++k) {
      const int e = list[1 + k];
      const int d = sq[r - r_[e]] + sq[g - g_[e]] + sq[b - b_[e]];
      if (d < best_d) {
        best_d = d;
        best = e;
      }
    }
    return best;
  }

private:
  static int Far(int v, int lo, int hi) { return std::max(v - lo, hi - v); }
  static int Near(int v, int lo, int hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0); }

  int Build(int cr, int cg, int cb) {
    const int size = 1 << kShift;
    const int r0 = cr * size, g0 = cg * size, b0 = cb * size;
    const int r1 = r0 + size - 1, g1 = g0 + size - 1, b1 = b0 + size - 1;
    // Every colour of the cell lies within this squared distance of some entry.
    int reach = 0x7FFFFFFF;
    for (uint8_t e : entries_) {
      const int fr = Far(r_[e], r0, r1), fg = Far(g_[e], g0, g1), fb = Far(b_[e], b0, b1);
      reach = std::min(reach, fr * fr + fg * fg + fb * fb);
    }
    const int at = static_cast<int>(store_.size());
    store_.push_back(0);
    int n = 0;
    for (uint8_t e : entries_) {  // entry order keeps the lowest index first among equals
      const int nr = Near(r_[e], r0, r1), ng = Near(g_[e], g0, g1), nb = Near(b_[e], b0, b1);
      if (nr * nr + ng * ng + nb * nb <= reach) {
        store_.push_back(e);
        ++n;
      }
    }
    store_[at] = static_cast<uint8_t>(n - 1);  // never empty: the entry giving reach is in it
    return at;
  }

  std::vector<int> cell_;
  std::vector<uint8_t> store_;  // per cell: count - 1, then the entries
  std::vector<uint8_t> entries_;
  int r_[256] = {}, g_[256] = {}, b_[256] = {};
  int sq_[511];
};

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

void Quantize(Buffer& src, unsigned char* palette, int count, unsigned T, bool dither,
              unsigned char* dst, int dst_stride) {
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
        if (out)
          out[x] = 0;
        else if (count > 0 && !transparency.LeavesOut(row[x]))
          row[x] = (row[x] & 0xFF000000u) | (unsigned{palette[0]} << 16) | (unsigned{palette[1]} << 8) |
                   palette[2];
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
      if (out)
        out[x] = static_cast<unsigned char>(i);
      else
        row[x] = (p & 0xFF000000u) | (unsigned{palette[3 * i]} << 16) |
                 (unsigned{palette[3 * i + 1]} << 8) | palette[3 * i + 2];
    }
  }
}

}  // namespace rasteron
