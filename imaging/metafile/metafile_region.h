// Clip regions of the metafile player: sets of device pixels kept as bands of
// rows, each with sorted, disjoint runs of columns. Library-internal.
#pragma once

#include <vector>

#include "imaging/geometry.h"

namespace rasteron::metafile {

class Region {
public:
  // Rows [top, bottom) holding the runs [xs[0], xs[1]), [xs[2], xs[3]), ...
  struct Band {
    int top = 0, bottom = 0;
    std::vector<int> xs;
  };

  // How a region combines with another (the numbers of the metafile records).
  enum Mode { kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5 };

  Region() = default;
  // The pixels of an inclusive rectangle.
  explicit Region(const Rect& r);

  bool Empty() const { return bands_.empty(); }
  const std::vector<Band>& Bands() const { return bands_; }
  // The runs of row y, or null when the row holds none.
  const std::vector<int>* Row(int y) const;
  // Smallest inclusive rectangle around the region (empty for an empty one).
  Rect Bounds() const;
  // The region as disjoint inclusive rectangles.
  std::vector<Rect> Rects() const;

  Region Combine(const Region& other, int mode) const;
  void Offset(int dx, int dy);

  // Building row by row, rows in increasing order: runs of one row, sorted
  // and disjoint, given as inclusive column pairs.
  void AppendRow(int y, const std::vector<int>& inclusive_runs);

private:
  void AppendBand(int top, int bottom, std::vector<int>&& xs);
  std::vector<Band> bands_;
};

}  // namespace rasteron::metafile
