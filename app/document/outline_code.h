// The selection outline code: closed paths along pixel edges as run bytes.
//
// Each outline is its start point (two signed 32-bit little-endian integers),
// then run bytes, then the end byte 0x10. A run byte holds the direction in
// bits 4-6 (0 up, 2 right, 4 down, 6 left); with bit 7 clear the length is
// bits 0-3 plus 1 (1..16), with bit 7 set a second byte follows and the length
// is bits 0-3 * 256 + that byte + 16 (17..4111). Longer runs are written as
// runs of 4111 and the rest. A -1 where the next start x would be ends the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pixmora {

enum TOutlineDir : int { odUp = 0, odRight = 2, odDown = 4, odLeft = 6 };

constexpr std::uint8_t OutlineEndByte = 0x10;
constexpr int OutlineMaxRun = 4111;

// One step of a direction, in screen coordinates (y grows downwards).
constexpr int OutlineDX(int dir) { return dir == odRight ? 1 : dir == odLeft ? -1 : 0; }
constexpr int OutlineDY(int dir) { return dir == odDown ? 1 : dir == odUp ? -1 : 0; }

// An owned code block, or none.
class TOutlineCode {
public:
  TOutlineCode() = default;
  TOutlineCode(TOutlineCode&&) noexcept = default;
  TOutlineCode& operator=(TOutlineCode&&) noexcept = default;

  explicit operator bool() const { return data_ != nullptr; }
  const std::uint8_t* Data() const { return data_.get(); }
  std::size_t Size() const { return size_; }
  void Free();

  // ---- writing ----
  // Drops any old code and starts an empty block of 8192 bytes; false (and
  // none) when there is no memory.
  bool Start();
  // Makes room for the next item: whenever fewer than 18 bytes are left the
  // block grows by half. False when it cannot; there is then still room for
  // an end byte and the terminator.
  bool Reserve();
  void PutStart(std::int32_t x, std::int32_t y);
  // Writes a run, split into runs of 4111 when longer; a length of 0 writes
  // nothing. False when the block could not grow (the run is then cut short).
  bool PutRun(int dir, std::int64_t length);
  void PutEnd() { PutByte(OutlineEndByte); }
  void PutTerminator() { PutInt(-1); }

  // Largest block the writer may use; tests lower it to see the writer fill up.
  static std::size_t SetMaxBlock(std::size_t bytes);

private:
  void PutByte(std::uint8_t b) { data_[size_++] = b; }
  void PutInt(std::int32_t v);

  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Walks a code: NextOutline, then NextRun until it answers false, again and
// again until NextOutline answers false. Stops at the end of the block as if
// the code ended there.
class TOutlineReader {
public:
  explicit TOutlineReader(const TOutlineCode& code) : p_(code.Data()), end_(code.Data() + code.Size()) {}
  TOutlineReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

  bool NextOutline(int& x, int& y);
  // A run of the current outline; false at its end byte.
  bool NextRun(int& dir, int& length);
  // Offset of the next byte to read from the start of the block.
  const std::uint8_t* Position() const { return p_; }

private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace pixmora
