// The floating-point control of this thread around calls into filter
// plug-ins: the x87 control word and the SSE control and status register.
// Without Qt, beside the plug-in guard.
#pragma once

#include <cstdint>

namespace platform::Fpu {

// All six x87 exceptions masked, and all six SSE ones.
constexpr std::uint16_t X87ExceptionMasks = 0x3F;
constexpr std::uint32_t MxcsrExceptionMasks = 0x1F80;

std::uint16_t GetFPUCW();
// Clears pending x87 exceptions and loads the word as given.
void SetFPUCW(std::uint16_t word);
std::uint32_t GetMXCSR();
void SetMXCSR(std::uint32_t value);

// Masks every floating-point exception for its lifetime, so a filter's
// division by zero gives the default result; both words come back after,
// whatever ended the scope.
class TMaskedFloatingPoint {
public:
  TMaskedFloatingPoint();
  ~TMaskedFloatingPoint();
  TMaskedFloatingPoint(const TMaskedFloatingPoint&) = delete;
  TMaskedFloatingPoint& operator=(const TMaskedFloatingPoint&) = delete;

private:
  std::uint16_t x87_;
  std::uint32_t mxcsr_;
};

}  // namespace platform::Fpu
