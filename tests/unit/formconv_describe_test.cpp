// `formconv --describe`, run as a process: it prints exactly the
// description of the tables linked here, for every registered class, and
// refuses what it cannot do with a one-line error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/core/class_description.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

class FormconvDescribe : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::read_symlink("/proc/self/exe").parent_path() / "formconv";
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    std::string pattern = (fs::temp_directory_path() / "formconv-describe.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs formconv with args; its standard output.
  std::string Output(const std::string& args, ProcessResult* result = nullptr) const {
    fs::path out = dir_ / "out";
    ChildProcess p({"/bin/sh", "-c", "'" + tool_.string() + "' " + args + " > '" + out.string() + "'"});
    ProcessResult r = p.Wait(60000);
    if (result) *result = r;
    std::ifstream f(out, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  fs::path tool_;
  fs::path dir_;
};

// formconv holds the descriptions the build made from the tables: the same
// text as the linked tables give, for every registered class.
TEST_F(FormconvDescribe, PrintsEachRegisteredClassAsTheTablesDescribeIt) {
  std::string names;
  for (const TClassInfo* cls : RegisteredClasses()) {
    names += std::string(cls->name) + "\n";
    SCOPED_TRACE(cls->name);
    TClassDescription d = DescribeClass(*cls);
    EXPECT_EQ(Output("--describe " + std::string(cls->name)), FormatDescription(d));
    EXPECT_EQ(Output("--describe --markdown " + std::string(cls->name)), FormatDescriptionMarkdown(d));
  }
  EXPECT_EQ(Output("--describe"), names);
  EXPECT_EQ(Output("--describe toglview"), FormatDescription(DescribeClass(*FindClass("TOGLView"))));
}

TEST_F(FormconvDescribe, RefusesAnUnknownClassAndMisusedOptions) {
  struct Case {
    const char* args;
    int exitCode;
    const char* error;  // the first line on stderr
  } cases[] = {
      {"--describe TNoSuch", 1, "formconv: no registered class 'TNoSuch' (formconv --describe lists them)"},
      {"--describe TOGLView TTimer", 2, "formconv: --describe takes one class"},
      {"--describe TOGLView --to text", 2, "formconv: --describe converts nothing: no --to"},
      {"--markdown x.txt", 2, "formconv: --markdown goes with --describe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProcessResult r;
    EXPECT_EQ(Output(c.args, &r), "");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.stderrText.substr(0, r.stderrText.find('\n')), c.error);
  }
}

}  // namespace
