/*
 * Builds and reads the run bytes of selection outlines. A writer calls Start once, then Reserve,
 * PutStart, PutRun for its runs and PutEnd for an outline, and PutTerminator last. Only PutRun
 * reserves its own room; the other writes rely on what the last Reserve left. The reader decodes
 * the same bytes and checks for the block's end before it reads.
 */
#include "app/document/outline_code.h"

#include <cstring>
#include <new>

namespace pixmora {

namespace {
constexpr std::size_t FirstBlock = 8192;
// Covers a start point (8), a two-byte run, the end byte and the terminator (4), 15 bytes in all.
constexpr std::size_t MinRoom = 18;
std::size_t maxBlock = std::size_t(-1);
}  // namespace

std::size_t TOutlineCode::SetMaxBlock(std::size_t bytes) {
  const std::size_t old = maxBlock;
  maxBlock = bytes;
  return old;
}

void TOutlineCode::Free() {
  data_.reset();
  size_ = capacity_ = 0;
}

bool TOutlineCode::Start() {
  Free();
  if (FirstBlock > maxBlock) return false;
  data_.reset(new (std::nothrow) std::uint8_t[FirstBlock]);
  if (!data_) return false;
  capacity_ = FirstBlock;
  return true;
}

bool TOutlineCode::Reserve() {
  if (capacity_ - size_ >= MinRoom) return true;
  // 8192 grows to 12288. A capacity of 0 would stay 0, so Start has to come first.
  const std::size_t grown = capacity_ + capacity_ / 2;
  if (grown > maxBlock) return false;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[grown]);
  if (!block) return false;
  std::memcpy(block.get(), data_.get(), size_);
  data_ = std::move(block);
  capacity_ = grown;
  return true;
}

void TOutlineCode::PutInt(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  PutByte(std::uint8_t(u));
  PutByte(std::uint8_t(u >> 8));
  PutByte(std::uint8_t(u >> 16));
  PutByte(std::uint8_t(u >> 24));
}

void TOutlineCode::PutStart(std::int32_t x, std::int32_t y) {
  PutInt(x);
  PutInt(y);
}

bool TOutlineCode::PutRun(int dir, std::int64_t length) {
  const std::uint8_t d = std::uint8_t(dir << 4);
  while (length > 0) {
    if (!Reserve()) return false;
    const int n = length > OutlineMaxRun ? OutlineMaxRun : int(length);
    if (n <= 16) {
      PutByte(std::uint8_t(d | (n - 1)));
    } else {
      // A run of 889 to the right gives 873 = 0x369, written as 0xA3 0x69.
      PutByte(std::uint8_t(0x80 | d | ((n - 16) >> 8)));
      PutByte(std::uint8_t((n - 16) & 0xFF));
    }
    length -= n;
  }
  return true;
}

bool TOutlineReader::NextOutline(int& x, int& y) {
  if (end_ - p_ < 4) return false;
  std::uint32_t v[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    if (end_ - p_ < 4) return false;
    v[k] = std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 | std::uint32_t(p_[3]) << 24;
    p_ += 4;
    // Only x is tested, so a start y of -1 is valid.
    if (k == 0 && std::int32_t(v[0]) == -1) return false;
  }
  x = std::int32_t(v[0]);
  y = std::int32_t(v[1]);
  return true;
}

bool TOutlineReader::NextRun(int& dir, int& length) {
  if (p_ >= end_) return false;
  const std::uint8_t b = *p_++;
  dir = (b >> 4) & 7;
  // Written directions are even, so an odd one cannot be a run.
  if (dir & 1) return false;  // the end byte
  if (b & 0x80) {
    if (p_ >= end_) return false;
    length = (b & 0x0F) * 256 + *p_++ + 16;
  } else {
    length = (b & 0x0F) + 1;
  }
  return true;
}

}  // namespace pixmora
