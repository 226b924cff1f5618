// Answers to --help and --version, and the refusal of a bad command line.
#include "framework/core/program_usage.h"

#include <cstdio>

#include "framework/core/version.h"

bool TProgramUsage::Answers(std::string_view arg) const {
  if (arg == "--help" || arg == "-h") {
    std::fputs(text, stdout);
    return true;
  }
  if (arg == "--version") {
    std::printf("%s %s\n", name, OglviewVersion());
    return true;
  }
  return false;
}

int TProgramUsage::Refuse(const std::string& problem) const {
  std::fprintf(stderr, "%s: %s\n%s", name, problem.c_str(), text);
  return 2;
}

std::optional<int> TProgramUsage::AnswerArguments(int argc, const char* const* argv) const {
  if (argc < 2) return std::nullopt;
  // The first argument decides, as in the programs that go through theirs
  // in order: "--help x" is answered, "x --help" refused.
  std::string arg = argv[1];
  if (Answers(arg)) return 0;
  return Refuse((arg.size() > 1 && arg[0] == '-' ? "unknown option '" : "unexpected argument '") + arg + "'");
}
