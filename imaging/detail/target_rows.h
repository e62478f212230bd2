// A load target whose rows a reader stores whole, one after the other.
#pragma once

#include "imaging/buffer.h"
#include "imaging/geometry.h"

namespace rasteron {

// GFXFile::PrepareTarget without its clear: the target is allocated when
// empty, but its image area is cleared only where the reader has stored no
// row when this object goes (the data ended or was damaged, the load
// stopped), so the target ends as PrepareTarget would leave it without
// every pixel being written twice.
class TargetRows {
public:
  // kAnyOrder is for a reader that stores pixels scattered (interlaced
  // passes, run-length skips): its area is cleared at once, as PrepareTarget
  // does.
  enum Order { kTopDown, kBottomUp, kAnyOrder };

  // EOutOfMemory, EInvalidImage "100" as PrepareTarget.
  TargetRows(Buffer& buf, int width, int height, Order order);
  ~TargetRows();
  TargetRows(const TargetRows&) = delete;
  TargetRows& operator=(const TargetRows&) = delete;

  // The image pixels the reader may store, as PrepareTarget returns them.
  const Rect& Keep() const { return keep_; }
  // The next row in order (the top or the bottom one of Keep not yet stored)
  // has had every pixel of Keep's columns stored.
  void Stored() { ++stored_; }

private:
  Buffer& buf_;
  Rect keep_;
  Order order_;
  int stored_ = 0;
};

}  // namespace rasteron
