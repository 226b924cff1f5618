#include "framework/core/fpu.h"

#include "platform/base.h"

void Set8087CW(uint16_t word) { platform::SetFloatControlWord(word); }
uint16_t Get8087CW() { return platform::GetFloatControlWord(); }
