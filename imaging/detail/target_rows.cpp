/*
 * Allocates an empty target, cuts the image area to the buffer's clip, and on destruction clears
 * the kept rows that the count from Stored does not cover.
 */
#include "imaging/detail/target_rows.h"

#include <algorithm>

#include "imaging/base/exception.h"
#include "imaging/detail/refuse.h"

namespace rasteron {

TargetRows::TargetRows(Buffer& buf, int width, int height, Order order) : buf_(buf), order_(order) {
  if (width < 1 || height < 1) Refuse("size %dx%d", width, height);
  if (!buf.pixels) {
    buf.Alloc(Pair<int>(width, height));
    if (!buf.pixels) throw EOutOfMemory("Out of memory");
  }
  const Rect& c = buf.clip;
  const Rect keep(std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, width - 1),
                  std::min(c.bottom, height - 1));
  keep_ = keep.Empty() ? EmptyRect : keep;
  if (order_ == kAnyOrder && !keep_.Empty()) buf.Box(keep_, 0);
}

TargetRows::~TargetRows() {
  if (keep_.Empty() || order_ == kAnyOrder) return;
  Rect rest = keep_;
  // With rows 10 to 19 kept and 4 stored, top-down clears 14 to 19 and bottom-up 10 to 15.
  if (order_ == kTopDown) rest.top += stored_;
  else rest.bottom -= stored_;
  if (!rest.Empty()) buf_.Box(rest, 0);
}

}  // namespace rasteron
