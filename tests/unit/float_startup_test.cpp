// The start-up floating-point mode: after Set8087CW(kDefault8087CW) every
// exception is masked, so a division by zero or an invalid operation gives an
// infinity or a NaN instead of a trap (SIGFPE, or a floating-point exception
// on Windows), even when traps were enabled before. Each check runs in a
// child process (EXPECT_EXIT: forked, or the test program started again on
// Windows), so a trap fails the test without killing the runner and the
// runner's own environment is untouched.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "framework/core/fpu.h"
#include "tests/support/float_traps.h"

namespace {

constexpr int kTrapped = 42;

// A trap ends the child with its own exit code, whatever a sanitizer or the
// system would otherwise make of it.
#ifdef _WIN32
LONG CALLBACK ExitOnFloatException(EXCEPTION_POINTERS* info) {
  switch (info->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case 0xC00002B4:  // STATUS_FLOAT_MULTIPLE_FAULTS (SSE)
    case 0xC00002B5:  // STATUS_FLOAT_MULTIPLE_TRAPS (SSE)
      std::_Exit(kTrapped);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}
void ExitOnTrap() { AddVectoredExceptionHandler(1, ExitOnFloatException); }
#else
void ExitOnTrap() {
  struct sigaction sa = {};
  sa.sa_handler = [](int) { std::_Exit(kTrapped); };
  sigaction(SIGFPE, &sa, nullptr);
}
#endif

void EnableTraps() {
  ExitOnTrap();
  UnmaskFloatTraps(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
}

// Divisions on SSE doubles and on x87 long doubles; reports what it found
// on stderr and exits 0 only when every result is the masked one.
[[noreturn]] void CheckMaskedArithmeticAndExit() {
  volatile double one = 1.0, zero = 0.0, big = DBL_MAX;
  volatile double inf = one / zero;
  volatile double nan = zero / zero;
  volatile double overflow = big * 4.0;
  volatile long double lone = 1.0L, lzero = 0.0L, leps = LDBL_EPSILON;
  volatile long double linf = lone / lzero;
  volatile long double lnan = lzero / lzero;
  // 64-bit precision: one plus the extended epsilon is not one.
  volatile long double lsum = lone + leps;
  const uint16_t cw = Get8087CW();
  bool ok = std::isinf(inf) && inf > 0 && std::isnan(nan) && std::isinf(overflow) &&
            std::isinf(linf) && linf > 0 && std::isnan(lnan) && lsum != lone && cw == 0x133F &&
            fegetround() == FE_TONEAREST;
#if defined(__x86_64__) || defined(__i386__)
  unsigned mxcsr;  // read directly: the 32-bit Windows build is not compiled for SSE
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  ok = ok && (mxcsr & 0x1F80u) == 0x1F80u && (mxcsr & 0x6000u) == 0;  // all masked, nearest
  std::fprintf(stderr, "mxcsr 0x%04x ", mxcsr);
#endif
  std::fprintf(stderr, "cw 0x%04x inf %g nan %g overflow %g\n", cw, double(inf), double(nan),
               double(overflow));
  fesetenv(FE_DFL_ENV);
  std::_Exit(ok ? 0 : 1);
}

TEST(FloatStartupDeathTest, DefaultControlWordMasksEnabledTraps) {
  EXPECT_EXIT(
      {
        EnableTraps();
        Set8087CW(kDefault8087CW);
        CheckMaskedArithmeticAndExit();
      },
      ::testing::ExitedWithCode(0), "cw 0x133f");
}

// Without the start-up call the same arithmetic traps: the check above can fail.
TEST(FloatStartupDeathTest, EnabledTrapsFireWithoutIt) {
  EXPECT_EXIT(
      {
        EnableTraps();
        CheckMaskedArithmeticAndExit();
      },
      ::testing::ExitedWithCode(kTrapped), "");
}

}  // namespace
