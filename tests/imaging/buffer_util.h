// Small helpers for the buffer tests: owned buffers with a pattern, reading
// pixels by coordinate, and whole-clip snapshots to compare.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/buffer.h"

namespace testutil {

using rasteron::Buffer;
using rasteron::Pair;
using rasteron::Rect;

inline unsigned Get(const Buffer& b, int x, int y) { return *b.PixelAt(x, y); }
inline void Set(Buffer& b, int x, int y, unsigned v) { *b.PixelAt(x, y) = v; }

// A pixel value that differs from its neighbours and uses all 32 bits.
inline unsigned Hash(int x, int y, unsigned seed = 0) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ seed;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

inline void FillHash(Buffer& b, unsigned seed = 0) {
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) Set(b, x, y, Hash(x, y, seed));
}

inline void Fill(Buffer& b, unsigned v) {
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) Set(b, x, y, v);
}

// The clip's pixels row by row.
inline std::vector<unsigned> Snapshot(const Buffer& b) {
  std::vector<unsigned> v;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) v.push_back(Get(b, x, y));
  return v;
}

// An owned buffer of the given size whose coordinates start at (left, top).
struct Owned {
  std::vector<unsigned> memory;
  Buffer buf;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(int w, int h, int left = 0, int top = 0) : memory(static_cast<size_t>(w) * h, 0) {
    buf.Alloc(Pair<int>(w, h), memory.data(), w);
    buf.clip = Rect(left, top, left + w - 1, top + h - 1);
  }
};

}  // namespace testutil
