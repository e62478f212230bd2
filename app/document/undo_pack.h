// Undo steps kept packed in memory. A step whose box is mostly runs of one
// colour (a fill's, a shape's on a drawing) keeps them as runs, and its
// block's pages go back to the system; the pixels come back into the same
// block the moment anything reads the step. A photograph's box does not pack
// and stays as it is. Only steps no tool reads while it works are packed: the
// copies an undo or redo makes, and undo steps once a newer one is on top of
// them; the program packs them when the user pauses (UndoHooks::PackLater).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixmora {

class UDBuffer;
struct UndoEntry;

// Bytes of packed pixels in a mapping of their own, so that the memory goes
// back whole when the step goes.
class TPackedPixels {
public:
  TPackedPixels() = default;
  ~TPackedPixels() { Clear(); }
  TPackedPixels(const TPackedPixels&) = delete;
  TPackedPixels& operator=(const TPackedPixels&) = delete;

  // Packs n pixels; false (holding nothing) when they do not pack into at
  // most limit bytes, or there is no memory for it.
  bool Pack(const unsigned* pixels, std::size_t n, std::size_t limit);
  // Writes the n pixels packed back; false when the packed data does not
  // hold exactly n pixels (nothing beyond n is written).
  bool Unpack(unsigned* pixels, std::size_t n) const;
  void Clear();
  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }

private:
  std::uint8_t* data_ = nullptr;
  std::size_t mapped_ = 0;
  std::size_t size_ = 0;
};

// Steps of fewer bytes than this stay as they are (a packed step takes whole
// pages). Tests lower it to pack every step.
std::size_t PackStepsFrom();
void SetPackStepsFrom(std::size_t bytes);

// Packs every step of buffer's two lists but the newest undo step: each in
// memory that holds a box of pixels, when that saves at least half of it (its
// block stays the step's).
void PackWaitingSteps(UDBuffer& buffer);
// Puts a packed step's pixels back into its block; true at once for a step
// not packed. False only when its packed data is not whole (the step's
// pixels are lost).
bool UnpackStep(UndoEntry& step);

}  // namespace pixmora
