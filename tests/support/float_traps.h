// Unmasks floating-point exceptions (FE_* flags) so that they trap, on the
// x87 unit and on SSE: glibc's feenableexcept, or the two control registers
// directly where the C library has no such call (mingw-w64).
#pragma once

#include <cfenv>


inline void UnmaskFloatTraps(int excepts) {
#if defined(__GLIBC__)
  feenableexcept(excepts);
#elif defined(__x86_64__) || defined(__i386__)
  // The FE_* flags of x86 are the exception bits of both registers.
  unsigned short cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>(cw & ~unsigned(excepts & FE_ALL_EXCEPT));
  asm volatile("fclex");
  asm volatile("fldcw %0" : : "m"(cw));
  unsigned mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~(0x3Fu | (unsigned(excepts & FE_ALL_EXCEPT) << 7));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
  (void)excepts;
#endif
}
