// Whether this machine has the bit instructions of the AVX2 generation (BMI1,
// BMI2, LZCNT) besides AVX2, for hot loops that come in a form compiled for
// them, chosen at run time (the JPEG writer's baseline coder).
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace rasteron::detail {

// The attribute of a function compiled for them.
#define RASTERON_AVX2_BITS __attribute__((target("avx2,bmi,bmi2,lzcnt")))

inline bool HasAVX2Bits() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // this may run before libgcc's own set-up
  // lzcnt: bit 5 of ECX of CPUID leaf 0x80000001 (not every compiler's builtin knows its name).
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool lzcnt = __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 5));
  return lzcnt && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

}  // namespace rasteron::detail
