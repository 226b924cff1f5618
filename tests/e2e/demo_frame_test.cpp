// cube-demo --frame: one frame to PNG with no display (DISPLAY unset), at the
// view's size or the one given; bad arguments print the usage line and exit
// 2; no EGL and no display, or an output that cannot be written, exit 1 with
// one clear message and no file.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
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

// The cube through the shader prelude on core 3.3 and ES 3.0 against the
// fixed-function frame: at most 1 % of the pixels more than 3 levels apart.
TEST_F(DemoFrame, CoreAndESProfilesDrawTheLegacyFrame) {
  ProcessResult legacy = Run({"--frame", "45", "-o", Out("legacy.png")});
  ASSERT_EQ(legacy.exitCode, 0) << Describe(legacy);
  TBitmapData reference = ReadPng(Out("legacy.png"));
  for (const char* profile : {"core", "es"}) {
    SCOPED_TRACE(profile);
    std::string out = Out((std::string(profile) + ".png").c_str());
    ProcessResult r = Run({"--frame", "45", "--profile", profile, "-o", out});
#ifdef _WIN32
    // Under Wine an ES context is there only where the host's driver offers WGL's ES profile.
    if (std::string(profile) == "es" && r.exitCode == 1 && r.stderrText.find("ES") != std::string::npos) continue;
#endif
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_EQ(r.stderrText, "");
    TBitmapData picture = ReadPng(out);
    ASSERT_EQ(picture.Width, reference.Width);
    ASSERT_EQ(picture.Height, reference.Height);
    int apart = 0;
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(picture.Pixel(x, y)[c]) - int(reference.Pixel(x, y)[c])) > 3) {
            ++apart;
            break;
          }
    EXPECT_LE(apart, picture.Width * picture.Height / 100);
    EXPECT_FALSE(IsGreen(picture.Pixel(picture.Width / 2, picture.Height * 11 / 20))) << "no cube in the middle";
  }
}

// A directory is refused in one line; a FIFO (on Windows the NUL device) is
// written directly and stays what it is.
TEST_F(DemoFrame, AnOutputThatIsNoRegularFile) {
  fs::create_directory(Out("d.png"));
  ProcessResult refused = Run({"--frame", "45", "-o", Out("d.png")});
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_EQ(refused.stderrText.substr(0, refused.stderrText.find_first_of("\r\n")),
            "cube-demo: cannot write '" + Out("d.png") + "': a directory, not a file");
  EXPECT_EQ(std::count(refused.stderrText.begin(), refused.stderrText.end(), '\n'), 1) << refused.stderrText;
  EXPECT_TRUE(fs::is_directory(Out("d.png")));
#ifdef _WIN32
  ProcessResult null = Run({"--frame", "45", "-o", "NUL"});
  EXPECT_EQ(null.exitCode, 0) << Describe(null);
#else
  ASSERT_EQ(Run({"--frame", "45", "-o", Out("f.png")}).exitCode, 0);
  ASSERT_EQ(mkfifo(Out("pipe.png").c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] {
    std::ifstream in(Out("pipe.png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  ProcessResult piped = Run({"--frame", "45", "-o", Out("pipe.png")});
  EXPECT_EQ(piped.exitCode, 0) << Describe(piped);
  // Should the demo never have opened it, the reader still gets its end.
  if (int fd = open(Out("pipe.png").c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
  std::ifstream file(Out("f.png"), std::ios::binary);
  EXPECT_EQ(read.get(), std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  EXPECT_TRUE(fs::is_fifo(Out("pipe.png")));
#endif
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
      {"--frame", "45", "--profile", "vulkan", "-o", "x.png"},
      {"--profile"},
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
