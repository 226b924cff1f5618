// Floating-point control: the x87 control word, with the SSE control register
// set to the same exception mask and rounding, since x86-64 code computes in
// SSE. On other CPUs the default environment (exceptions masked) is kept.
#include <cstdint>

#include "platform/base.h"

namespace platform {

void SetFloatControlWord(uint16_t word) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("fclex");
  asm volatile("fldcw %0" : : "m"(word));
  uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~uint32_t(0x7F80 | 0x3F);          // clear masks, rounding and sticky flags
  mxcsr |= uint32_t(word & 0x3F) << 7;        // the same six exception masks
  mxcsr |= uint32_t((word >> 10) & 3) << 13;  // the same rounding mode
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
  (void)word;
#endif
}

uint16_t GetFloatControlWord() {
#if defined(__x86_64__) || defined(__i386__)
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  // Bit 6 is reserved and reads as 1 on current processors: report only the
  // defined bits (masks 0-5, precision, rounding, infinity control), so the
  // word reads back as it was loaded.
  return word & 0x1F3F;
#else
  return 0;
#endif
}

}  // namespace platform
