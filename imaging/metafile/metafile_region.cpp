/*
 * Keeps a pixel set as bands sorted from top to bottom, each holding a flat, sorted list of column
 * boundaries that alternately start and end a run. The constructor, AppendRow and Combine all
 * build through AppendBand, which drops empty bands and joins equal neighbours. Row, Bounds and
 * Rects read the bands directly and rely on that order and on no band being empty.
 */
#include "imaging/metafile/metafile_region.h"

#include <algorithm>
#include <climits>

namespace rasteron::metafile {

namespace {

bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case Region::kAnd: return a && b;
    case Region::kOr: return a || b;
    case Region::kXor: return a != b;
    case Region::kDiff: return a && !b;
    default: return b;
  }
}

// Runs of a row combined with the runs of another; runs are half-open.
std::vector<int> CombineRuns(const std::vector<int>* a, const std::vector<int>* b, int mode) {
  static const std::vector<int> none;
  const std::vector<int>& ra = a ? *a : none;
  const std::vector<int>& rb = b ? *b : none;
  std::vector<int> out;
  size_t i = 0, j = 0;
  bool in_a = false, in_b = false, was = false;
  while (i < ra.size() || j < rb.size()) {
    // The next boundary in either row; INT_MAX stands in for a list that is used up. Boundaries at
    // the same x toggle together before the mode is applied, so no zero-width run comes out. With
    // kDiff, {0, 10} and {3, 5} give {0, 3, 5, 10}.
    const int x = std::min(i < ra.size() ? ra[i] : INT_MAX, j < rb.size() ? rb[j] : INT_MAX);
    while (i < ra.size() && ra[i] == x) in_a = !in_a, ++i;
    while (j < rb.size() && rb[j] == x) in_b = !in_b, ++j;
    const bool now = Apply(mode, in_a, in_b);
    if (now != was) {
      out.push_back(x);
      was = now;
    }
  }
  return out;
}

// The band of bands holding row y at or after index k (k moves forward).
const std::vector<int>* BandAt(const std::vector<Region::Band>& bands, size_t& k, int y) {
  while (k < bands.size() && bands[k].bottom <= y) ++k;
  if (k < bands.size() && bands[k].top <= y) return &bands[k].xs;
  return nullptr;
}

}  // namespace

Region::Region(const Rect& r) {
  if (r.Empty()) return;
  // Half-open in 64 bits would not fit an int at INT_MAX; the callers' pixel
  // rectangles stay far inside.
  AppendBand(r.top, r.bottom + 1, {r.left, r.right + 1});
}

const std::vector<int>* Region::Row(int y) const {
  // Finds the first band ending below y; y may still fall in a gap above it.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || it->top > y) return nullptr;
  return &it->xs;
}

Rect Region::Bounds() const {
  if (bands_.empty()) return EmptyRect;
  int l = INT_MAX, r = INT_MIN;
  for (const Band& b : bands_) {
    l = std::min(l, b.xs.front());
    r = std::max(r, b.xs.back());
  }
  return Rect(l, bands_.front().top, r - 1, bands_.back().bottom - 1);
}

std::vector<Rect> Region::Rects() const {
  std::vector<Rect> out;
  for (const Band& b : bands_)
    for (size_t i = 0; i + 1 < b.xs.size(); i += 2) out.emplace_back(b.xs[i], b.top, b.xs[i + 1] - 1, b.bottom - 1);
  return out;
}

Region Region::Combine(const Region& other, int mode) const {
  if (mode == kCopy) return other;
  std::vector<int> ys;
  for (const Band& b : bands_) ys.push_back(b.top), ys.push_back(b.bottom);
  for (const Band& b : other.bands_) ys.push_back(b.top), ys.push_back(b.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  size_t ka = 0, kb = 0;
  // Between neighbouring cuts neither operand changes, so one run merge serves the whole strip.
  // Rows [0, 10) less [4, 6) over the same columns are cut at 0, 4, 6 and 10; the middle strip
  // comes out empty and is dropped. The cuts ascend, so ka and kb never step back.
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<int>* a = BandAt(bands_, ka, ys[i]);
    const std::vector<int>* b = BandAt(other.bands_, kb, ys[i]);
    if (!a && !b) continue;
    out.AppendBand(ys[i], ys[i + 1], CombineRuns(a, b, mode));
  }
  return out;
}

void Region::Offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (int& x : b.xs) x += dx;
  }
}

void Region::AppendRow(int y, const std::vector<int>& inclusive_runs) {
  std::vector<int> xs;
  for (size_t i = 0; i + 1 < inclusive_runs.size(); i += 2) {
    // The inclusive end becomes exclusive: pairs 2..4 and 5..7 turn into [2, 5) and [5, 8), stored
    // as [2, 8).
    const int a = inclusive_runs[i], b = inclusive_runs[i + 1] + 1;
    if (!xs.empty() && xs.back() >= a) xs.back() = std::max(xs.back(), b);  // touching runs become one
    else xs.push_back(a), xs.push_back(b);
  }
  AppendBand(y, y + 1, std::move(xs));
}

void Region::AppendBand(int top, int bottom, std::vector<int>&& xs) {
  if (xs.empty() || bottom <= top) return;
  // Only the last band is compared, so bands must arrive in increasing row order.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().xs == xs) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back(Band{top, bottom, std::move(xs)});
}

}  // namespace rasteron::metafile
