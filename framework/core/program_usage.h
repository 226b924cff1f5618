// The options every program of the component set answers alike: --help (or
// -h) prints its usage on standard output, --version "NAME VERSION" (both
// then exit 0); a command line it cannot take is "NAME: PROBLEM" and the
// usage on standard error, exit 2. None of it needs a display. Needs the C
// library's standard streams only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

// A program's name and usage text, and the answers given from them.
struct OGLVIEW_API TProgramUsage {
  const char* name;  // "formconv": what --version and every error begin with.
  const char* text;  // The usage, "usage: NAME ..." lines each ending with a newline.

  // Whether arg is --help, -h or --version, having printed its answer on
  // standard output; the program then exits 0.
  bool Answers(std::string_view arg) const;
  // Prints "NAME: problem" and the usage on standard error; returns 2, the
  // exit status of a bad command line.
  int Refuse(const std::string& problem) const;
  // For a program that takes no arguments: the exit status when argv holds
  // any (0 once --help or --version is answered, 2 for anything else,
  // refused as an unknown option or an unexpected argument); nullopt when
  // there are none and the program goes on.
  std::optional<int> AnswerArguments(int argc, const char* const* argv) const;
};
