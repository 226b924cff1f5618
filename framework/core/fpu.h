// Process-wide floating-point set-up.
#pragma once

#include <cstdint>

#include "platform/export.h"

// Loads the floating-point control word (x87 layout: exception masks in bits
// 0-5, precision in bits 8-9, rounding in bits 10-11); SSE arithmetic gets
// the same exception masks and rounding.
OGLVIEW_API void Set8087CW(uint16_t word);
// The floating-point control word in force (x87 layout).
OGLVIEW_API uint16_t Get8087CW();

// All six exceptions masked, 64-bit precision, round to nearest.
constexpr uint16_t kDefault8087CW = 0x133F;
