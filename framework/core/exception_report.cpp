#include "framework/core/exception_report.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<TExceptionReporter> g_reporter{nullptr};

void AppendEscaped(std::string& out, const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char* p = text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
}
}  // namespace

std::string MessageLine(const char* text) {
  std::string line;
  AppendEscaped(line, text);
  return line;
}

TExceptionReporter SetExceptionReporter(TExceptionReporter reporter) { return g_reporter.exchange(reporter); }

std::string ExceptionMessageLine(std::exception_ptr error) {
  std::string line;
  if (!error) return line;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    AppendEscaped(line, e.what());
  } catch (...) {
    line = "unknown exception";
  }
  return line;
}

void ShowExceptionOnStderr(std::exception_ptr error) noexcept {
  if (!error) return;
  try {
    std::string line = ExceptionMessageLine(error) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  } catch (...) {
    std::fputs("unknown exception (its message could not be made)\n", stderr);
  }
}

void ReportException(TObject* sender, std::exception_ptr error) noexcept {
  if (!error) return;
  if (TExceptionReporter reporter = g_reporter.load()) reporter(sender, error);
  else ShowExceptionOnStderr(error);
}

void ReportException(TObject* sender) noexcept { ReportException(sender, std::current_exception()); }
