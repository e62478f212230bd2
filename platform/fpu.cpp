/*
 * Reads and writes the x87 control word and MXCSR through inline assembly; a scope object saves
 * both, sets the mask bits and restores them.
 */
#include "platform/fpu.h"

namespace platform::Fpu {

std::uint16_t GetFPUCW() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetFPUCW(std::uint16_t word) {
  // Flags left pending could fault once the loaded word unmasks them, so they go first.
  __asm__ volatile("fnclex");
  __asm__ volatile("fldcw %0" : : "m"(word));
}

std::uint32_t GetMXCSR() {
  std::uint32_t value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void SetMXCSR(std::uint32_t value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

TMaskedFloatingPoint::TMaskedFloatingPoint() : x87_(GetFPUCW()), mxcsr_(GetMXCSR()) {
  SetFPUCW(std::uint16_t(x87_ | X87ExceptionMasks));
  SetMXCSR(mxcsr_ | MxcsrExceptionMasks);
}

TMaskedFloatingPoint::~TMaskedFloatingPoint() {
  SetFPUCW(x87_);
  SetMXCSR(mxcsr_);
}

}  // namespace platform::Fpu
