// The framework's exception classes. All belong to the one family rooted in
// Exception (platform/error.h), platform errors included (EOSError), so a
// program catches Exception for every error the component set raises (not
// the C++ library's own, such as std::bad_alloc). Every message says what
// went wrong and where.
#pragma once

#include <string>

#include "platform/error.h"

// A failure the platform layer reported (window system, GL context).
using EOSError = platform::Error;

class EConvertError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class ERangeError : public Exception { using Exception::Exception; };
class EComponentError : public Exception { using Exception::Exception; };
class EFilerError : public Exception { using Exception::Exception; };
class EReadError : public EFilerError { using EFilerError::EFilerError; };
class EWriteError : public EFilerError { using EFilerError::EFilerError; };
class EClassNotFound : public EFilerError { using EFilerError::EFilerError; };
