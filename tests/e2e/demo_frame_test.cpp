// cube-demo --frame: one frame to PNG with no display (DISPLAY unset), at the
// view's size or the one given; bad arguments print the usage line and exit
// 2; no EGL and no display, or an output that cannot be written, exit 1 with
// one clear message and no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/streams/png_image.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class DemoFrame : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args,
                    const std::map<std::string, std::optional<std::string>>& env = kNoDisplayEnv) {
    args.insert(args.begin(), CUBE_DEMO_PATH);
    ChildProcess demo(args, env);
    return demo.Wait(20000);
  }
  std::string Out(const char* name) const { return (dir_ / name).string(); }
  TempDir dir_{"demo_frame"};
};

bool IsGreen(const uint8_t* p) { return p[0] == 0 && p[1] == 128 && p[2] == 0 && p[3] == 255; }

TEST_F(DemoFrame, WritesTheFrameWithNoDisplay) {
  for (auto [args, w, h] : {std::tuple{std::vector<std::string>{"--frame", "45"}, 290, 290},
                            {{"--frame", "-30", "--size", "64x48"}, 64, 48},
                            {{"--size", "1920x1080", "--frame", "400"}, 1920, 1080}}) {
    args.insert(args.end(), {"-o", Out("f.png")});
    ProcessResult r = Run(args);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_EQ(r.stderrText, "");
    TBitmapData picture = ReadPng(Out("f.png"));
    ASSERT_EQ(picture.Width, w);
    ASSERT_EQ(picture.Height, h);
    EXPECT_TRUE(IsGreen(picture.Pixel(0, 0)));
    EXPECT_FALSE(IsGreen(picture.Pixel(w / 2, h * 11 / 20))) << "no cube in the middle";
  }
  // 400 degrees is 40, -30 is 330: the same frames as those angles.
  ProcessResult forty = Run({"--frame", "40", "--size", "1920x1080", "-o", Out("g.png")});
  ASSERT_EQ(forty.exitCode, 0) << Describe(forty);
  EXPECT_TRUE(ReadPng(Out("f.png")) == ReadPng(Out("g.png")));
}

TEST_F(DemoFrame, BadArgumentsPrintTheUsageAndExit2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frame"},
      {"--frame", "45"},
      {"-o", "x.png"},
      {"--frame", "4.5", "-o", "x.png"},
      {"--frame", "abc", "-o", "x.png"},
      {"--frame", "45", "-o"},
      {"--frame", "45", "--size", "0x10", "-o", "x.png"},
      {"--frame", "45", "--size", "-5x10", "-o", "x.png"},
      {"--frame", "45", "--size", "16385x16", "-o", "x.png"},
      {"--frame", "45", "--size", "290", "-o", "x.png"},
      {"--frame", "45", "--verbose", "-o", "x.png"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    ProcessResult r = Run(args);
    EXPECT_TRUE(r.exited) << line;
    EXPECT_EQ(r.exitCode, 2) << line << ": " << Describe(r);
    EXPECT_NE(r.stderrText.find("usage: cube-demo"), std::string::npos) << line << ": " << r.stderrText;
  }
  EXPECT_FALSE(fs::exists("x.png"));
}

#ifndef _WIN32  // EGL's vendor libraries: the X11 build's only
TEST_F(DemoFrame, NoEglDeviceAndNoDisplayIsOneClearMessage) {
  // No EGL vendor library to load: neither the surfaceless platform nor a
  // device can be had, and there is no display.
  auto env = kNoDisplayEnv;
  env["__EGL_VENDOR_LIBRARY_FILENAMES"] = (dir_ / "none.json").string();
  ProcessResult r = Run({"--frame", "45", "-o", Out("f.png")}, env);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.stderrText.find("no EGL device and no display"), std::string::npos) << r.stderrText;
  EXPECT_FALSE(fs::exists(Out("f.png")));
}
#endif

TEST_F(DemoFrame, AnUnwritableOutputNamesThePath) {
  std::string path = (dir_ / "missing" / "f.png").string();
  ProcessResult r = Run({"--frame", "45", "-o", path});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.stderrText.find(path), std::string::npos) << r.stderrText;
  EXPECT_NE(r.stderrText.find("No such file or directory"), std::string::npos) << r.stderrText;
}

}  // namespace
