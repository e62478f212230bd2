// Small pictures of buffers for the feedback and brush tests: rows of text,
// '#' where a pixel is set (non-zero), '.' elsewhere; random fills and
// comparisons; and a scope without memory for new pixels.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/buffer.h"

namespace tools_test {

// A w x h buffer of zero pixels.
inline void Blank(rasteron::Buffer& b, int w, int h) {
  b.Alloc(rasteron::Pair<int>(w, h));
  b.Box(b.clip, 0);
}

inline std::vector<std::string> Picture(const rasteron::Buffer& b) {
  std::vector<std::string> rows;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y) {
    std::string row;
    for (int x = b.clip.left; x <= b.clip.right; ++x) row += *b.PixelAt(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Every pixel random, flag bits and bit 31 included.
inline void FillRandom(rasteron::Buffer& b, std::uint32_t seed) {
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      *b.PixelAt(x, y) = seed;
    }
}

inline bool SamePixels(const rasteron::Buffer& a, const rasteron::Buffer& b) {
  if (a.clip != b.clip) return false;
  for (int y = a.clip.top; y <= a.clip.bottom; ++y)
    for (int x = a.clip.left; x <= a.clip.right; ++x)
      if (*a.PixelAt(x, y) != *b.PixelAt(x, y)) return false;
  return true;
}

// A copy of the pixels.
inline void CopyOf(rasteron::Buffer& target, const rasteron::Buffer& source) {
  target.Alloc(rasteron::Pair<int>(source.Width(), source.Height()));
  target.Copy(source, rasteron::Pair<int>(0, 0), 0xFFFFFFFFu);
}

// Buffers get no new memory while it lives; blocks already held are still
// released as the default allocator releases them.
class ScopedNoMemory {
public:
  ScopedNoMemory() : old_(rasteron::Buffer::SetAllocator({[](size_t) -> void* { return nullptr; }, std::free})) {}
  ~ScopedNoMemory() { rasteron::Buffer::SetAllocator(old_); }
  ScopedNoMemory(const ScopedNoMemory&) = delete;
  ScopedNoMemory& operator=(const ScopedNoMemory&) = delete;

private:
  rasteron::BufferAllocator old_;
};

}  // namespace tools_test
