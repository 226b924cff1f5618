// Where an exception goes that escaped a handler and that no caller can
// take: the message loop's dispatch of events, paints and timers, a view's
// context events, and teardown (destructors, free-notifications, scope
// guards), which reports and goes on instead of throwing.
//
// One reporter for the process: the application installs its own
// (TApplication::HandleException, which runs OnException); without one the
// message goes to stderr on one line. Needs nothing above the core.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "platform/export.h"

class TObject;

// Receives each reported exception once, with the object whose handler or
// teardown raised it (null when none is known); never throws.
using TExceptionReporter = void (*)(TObject* sender, std::exception_ptr error);

// Installs reporter (null: the default, stderr); returns the one before.
OGLVIEW_API TExceptionReporter SetExceptionReporter(TExceptionReporter reporter);

// Hands error to the reporter; nothing for a null error. Never throws.
OGLVIEW_API void ReportException(TObject* sender, std::exception_ptr error) noexcept;
// Hands the exception being handled to the reporter; call it in a catch
// block (nothing outside one). Never throws.
OGLVIEW_API void ReportException(TObject* sender) noexcept;

// text on one line: control bytes as \xNN (see ExceptionMessageLine).
OGLVIEW_API std::string MessageLine(const char* text);
// The exception's message on one line: control bytes (a line break, an
// escape) as \xNN, so that printing it cannot move or retitle a terminal;
// "unknown exception" for a thrown object that is no std::exception.
OGLVIEW_API std::string ExceptionMessageLine(std::exception_ptr error);
// Writes the message line of error and a line break to stderr.
OGLVIEW_API void ShowExceptionOnStderr(std::exception_ptr error) noexcept;

// Runs fn; an exception it raises goes to ReportException(sender) instead of
// the caller (for code that must go on: a loop's dispatch, teardown).
template <class Fn>
void RunReporting(TObject* sender, Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    ReportException(sender);
  }
}

// Runs its function when the scope ends, however it ends: pairs a bind with
// its unbind, a push with its pop. The function must not throw; if it does,
// the exception is reported (the scope may be ending by an exception
// already).
template <class Fn>
class OGLVIEW_API TScopeExit {
 public:
  // Runs fn at the end of the scope.
  explicit TScopeExit(Fn fn) : fn_(std::move(fn)) {}
  ~TScopeExit() {
    if (armed_) RunReporting(nullptr, fn_);
  }
  // The function will not run.
  void Release() { armed_ = false; }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Fn fn_;
  bool armed_ = true;
};
