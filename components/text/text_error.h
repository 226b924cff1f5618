// ETextError: the text engine's failures (no fonts, a font file FreeType
// cannot open), in the framework's exception family. Messages start "Text: ".
#pragma once

#include "framework/core/exceptions.h"
#include "platform/export.h"

// A failure of the text engine; its message starts with "Text: ".
class OGLVIEW_API ETextError : public Exception {
 public:
  using Exception::Exception;
};
