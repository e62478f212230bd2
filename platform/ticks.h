// The millisecond tick count. GetTickCount gives a 32-bit value that wraps
// after 2^32 ms, as the program's timing code expects; differences are taken
// in 32-bit unsigned arithmetic. The source is injectable so tests move time
// by hand instead of sleeping.
#pragma once

#include <cstdint>

namespace platform {

class TTickSource {
public:
  virtual ~TTickSource();
  // Milliseconds since an arbitrary start; only differences matter.
  virtual std::uint64_t Milliseconds() = 0;
};

// The tick source's time cut to 32 bits.
std::uint32_t GetTickCount();

// Installs a source (null: the system's monotonic clock) and returns the one
// it replaces. The caller keeps ownership.
TTickSource* SetTickSource(TTickSource* source);

// A clock that moves only when told.
class TManualTickSource : public TTickSource {
public:
  explicit TManualTickSource(std::uint64_t start = 0) : now_(start) {}
  std::uint64_t Milliseconds() override { return now_; }
  void Set(std::uint64_t ms) { now_ = ms; }
  void Advance(std::uint64_t ms) { now_ += ms; }

private:
  std::uint64_t now_;
};

// Installs a source for a scope and puts the previous one back.
class TScopedTickSource {
public:
  explicit TScopedTickSource(TTickSource* source) : previous_(SetTickSource(source)) {}
  ~TScopedTickSource() { SetTickSource(previous_); }
  TScopedTickSource(const TScopedTickSource&) = delete;
  TScopedTickSource& operator=(const TScopedTickSource&) = delete;

private:
  TTickSource* previous_;
};

}  // namespace platform
