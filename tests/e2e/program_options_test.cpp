// Every program answers --help (its usage on standard output, exit 0) and
// --version (its name and the libraries' version, exit 0), and refuses an
// option it does not know with the usage on standard error and exit 2 (a
// program that takes no arguments any argument at all); none of them needs
// a display for this.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

struct Program {
  const char* name;
  const char* path;
  bool takesNoArguments = false;  // any argument but --help and --version is refused
};

const Program kPrograms[] = {
    {"formconv", FORMCONV_PATH},
    {"formshot", FORMSHOT_PATH},
    {"formview", FORMVIEW_PATH},
    {"cube-demo", CUBE_DEMO_PATH},
    {"orbit-viewer", ORBIT_VIEWER_PATH},
    {"first-view", FIRST_VIEW_PATH, true},
    {"spinning-triangle", SPINNING_TRIANGLE_PATH, true},
    {"core-triangle", CORE_TRIANGLE_PATH, true},
    {"read-form", READ_FORM_PATH, true},
};

struct Answer {
  ProcessResult result;
  std::string stdoutText;
};

// Standard output goes to a file through the shell; no display: the answers
// come before any window is needed.
Answer RunWith(const char* path, const std::string& arg) {
  TempDir dir("program_options");
  std::string out = (dir / "stdout").string();
  ChildProcess p({"/bin/sh", "-c", "exec \"$0\" \"$1\" > \"$2\"", path, arg, out},
                 {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  Answer a{p.Wait(30000), {}};
  std::ifstream f(out, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  a.stdoutText = text.str();
  return a;
}

TEST(ProgramOptions, HelpVersionAndUnknownOptions) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    std::string usage = std::string("usage: ") + program.name + " ";

    Answer help = RunWith(program.path, "--help");
    EXPECT_TRUE(help.result.exited);
    EXPECT_EQ(help.result.exitCode, 0) << help.result.stderrText;
    EXPECT_EQ(help.stdoutText.rfind(usage, 0), 0u) << help.stdoutText;
    EXPECT_EQ(help.result.stderrText, "");

    Answer version = RunWith(program.path, "--version");
    EXPECT_EQ(version.result.exitCode, 0) << version.result.stderrText;
    EXPECT_EQ(version.stdoutText, std::string(program.name) + " " + OGLVIEW_VERSION + "\n");

    Answer unknown = RunWith(program.path, "--no-such-option");
    EXPECT_EQ(unknown.result.exitCode, 2);
    EXPECT_EQ(unknown.stdoutText, "");
    const std::string& err = unknown.result.stderrText;
    EXPECT_EQ(err.rfind(std::string(program.name) + ": unknown option '--no-such-option'\n", 0), 0u) << err;
    EXPECT_NE(err.find(usage), std::string::npos) << err;

    if (program.takesNoArguments) {
      // Ignored, it would let the program start and fail for want of a display (1).
      Answer extra = RunWith(program.path, "extra");
      EXPECT_EQ(extra.result.exitCode, 2);
      EXPECT_EQ(extra.result.stderrText.rfind(std::string(program.name) + ": unexpected argument 'extra'\n", 0), 0u)
          << extra.result.stderrText;
    }
  }
}

}  // namespace
