// The framework's exception classes. All belong to the one family rooted in
// Exception (platform/error.h), platform errors included (EOSError), so a
// program catches Exception for every error the component set raises (not
// the C++ library's own, such as std::bad_alloc). Every message says what
// went wrong and where.
#pragma once

#include <string>

#include "platform/error.h"
#include "platform/export.h"

// A failure the platform layer reported (window system, GL context).
using EOSError = platform::Error;

class OGLVIEW_API EConvertError : public Exception { using Exception::Exception; };
class OGLVIEW_API EInvalidOperation : public Exception { using Exception::Exception; };
class OGLVIEW_API ERangeError : public Exception { using Exception::Exception; };
class OGLVIEW_API EComponentError : public Exception { using Exception::Exception; };
class OGLVIEW_API EFilerError : public Exception { using Exception::Exception; };
class OGLVIEW_API EReadError : public EFilerError { using EFilerError::EFilerError; };
class OGLVIEW_API EWriteError : public EFilerError { using EFilerError::EFilerError; };
class OGLVIEW_API EClassNotFound : public EFilerError { using EFilerError::EFilerError; };
