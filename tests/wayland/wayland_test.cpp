// The Wayland build on real compositors, seen from outside: the demo's view
// on screen is the frame cube-demo --frame draws (which the X11 suites hold
// equal to the X11 window's), at scale 2 with twice the pixels each way;
// keys (text beyond ASCII, dead keys, repeats), pointer, buttons and wheel
// reach the view, and a camera controller steers by them; the compositor's
// close ends the program; a compositor that goes away ends it with a
// message and exit status 1, its form freed; weston, which draws no
// decorations, shows libdecor's; a view where EGL cannot be had says why,
// and an offscreen surface cannot share a view's objects.
// Every wait is for an event the test caused
// (a line in the probe's log, a picture on the screen), never for a time.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/streams/png_image.h"
#include "tests/wayland/compositor.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

bool IsGreen(const uint8_t* p) { return p[0] == 0 && p[1] == 128 && p[2] == 0; }

// The bounds of the demo's background green on the screen (none: empty).
Box FindGreen(const TBitmapData& shot) {
  int x0 = shot.Width, y0 = shot.Height, x1 = -1, y1 = -1;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x)
      if (IsGreen(shot.Pixel(x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The box's pixels, opaque (compositors differ in the alpha they read back).
TBitmapData Crop(const TBitmapData& shot, Box b) {
  TBitmapData out;
  out.Width = b.width;
  out.Height = b.height;
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) {
      const uint8_t* p = shot.Pixel(x, y);
      out.Pixels.insert(out.Pixels.end(), {p[0], p[1], p[2], 255});
    }
  return out;
}

int Differing(const TBitmapData& a, const TBitmapData& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int n = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) n += std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0;
  return n;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// LD_PRELOAD with library after what the environment preloads already
// (the sanitizer run's library, which keeps the GL driver loaded, must stay).
std::string PreloadingToo(const std::string& library) {
  const char* preload = std::getenv("LD_PRELOAD");
  return (preload && *preload ? std::string(preload) + ":" : std::string()) + library;
}

class Wayland : public ::testing::Test {
 protected:
  void Start(Compositor::Options options, const std::vector<std::string>& probeArgs = {},
             const std::map<std::string, std::optional<std::string>>& probeEnv = {}) {
    compositor_ = std::make_unique<Compositor>(options);
    ASSERT_TRUE(compositor_->Ok()) << compositor_->Error();
    if (!options.weston && !options.kwin) {
      // The headless seat has no keyboard or pointer until devices join it:
      // one of each for the whole test, driven through a socket.
      std::filesystem::path ready = dir_ / "input.ready", socket = dir_ / "input.socket";
      std::filesystem::remove(ready);
      std::filesystem::remove(socket);
      input_ = std::make_unique<ChildProcess>(std::vector<std::string>{INPUT_DEVICE_PATH, socket.string(), ready.string()},
                                              compositor_->ClientEnv());
      auto limit = Clock::now() + std::chrono::seconds(10);
      while (!std::filesystem::exists(ready) && input_->Running() && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_TRUE(std::filesystem::exists(ready)) << Describe(input_->Wait(1000));
      inputSocket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(connect(inputSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
          << std::strerror(errno);
    }
    std::vector<std::string> argv = {PROBE_PATH, log_.string()};
    argv.insert(argv.end(), probeArgs.begin(), probeArgs.end());
    auto env = compositor_->ClientEnv();
    for (auto& [key, value] : probeEnv) env[key] = value;
    probe_ = std::make_unique<ChildProcess>(argv, env);
  }
  // The screen once the view shows its green, and where the view is.
  std::optional<TBitmapData> WaitForView(Box& box) {
    auto limit = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < limit && probe_->Running()) {
      std::optional<TBitmapData> shot = compositor_->Screenshot();
      if (shot && (box = FindGreen(*shot)).width > 0) return shot;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  // The next line after those seen so far that starts with prefix.
  std::string WaitForLineStarting(const std::string& prefix) {
    auto limit = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < limit) {
      std::istringstream lines(ReadAll(log_));
      std::string line;
      for (size_t i = 0; std::getline(lines, line); ++i)
        if (i >= seen_ && line.starts_with(prefix)) {
          seen_ = i + 1;
          return line;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no line \"" << prefix << "...\" after line " << seen_ << " of the log:\n" << ReadAll(log_);
    return "";
  }
  // Waits until the log holds want as a line after the lines seen so far.
  bool WaitForLine(const std::string& want) {
    auto limit = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < limit) {
      std::istringstream lines(ReadAll(log_));
      std::string line;
      for (size_t i = 0; std::getline(lines, line); ++i)
        if (i >= seen_ && line == want) {
          seen_ = i + 1;
          return true;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no \"" << want << "\" after line " << seen_ << " of the log:\n" << ReadAll(log_);
    return false;
  }
  // A command to the input device ("tap a", "down x"), answered once the
  // compositor has handled it: what it made for the focused client is on
  // its way there.
  bool Input(const std::string& command) {
    std::string line = command + "\n";
    if (inputSocket_ < 0 || write(inputSocket_, line.data(), line.size()) != ssize_t(line.size())) return false;
    std::string answer;
    char c = 0;
    pollfd fd{inputSocket_, POLLIN, 0};
    while (answer.size() < 200 && poll(&fd, 1, 10000) == 1 && read(inputSocket_, &c, 1) == 1 && c != '\n')
      answer += c;
    EXPECT_EQ(answer, "ok") << command;
    return answer == "ok";
  }
  void StopInput() {
    if (inputSocket_ >= 0) close(inputSocket_);
    inputSocket_ = -1;
    input_.reset();
  }
  void TearDown() override { StopInput(); }
  bool Sway(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"swaymsg"};
    argv.insert(argv.end(), args.begin(), args.end());
    return compositor_->Run(argv);
  }
  TBitmapData Reference(int size, const std::string& profile = "legacy") {
    std::string out = (dir_ / "reference.png").string();
    ChildProcess demo({CUBE_DEMO_PATH, "--profile", profile, "--frame", "45", "--size",
                       std::to_string(size) + "x" + std::to_string(size), "-o", out},
                      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    ProcessResult r = demo.Wait(20000);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    return ReadPng(out);
  }

  TempDir dir_{"wayland_test"};
  std::filesystem::path log_ = dir_ / "events.log";
  size_t seen_ = 0;
  std::unique_ptr<Compositor> compositor_;
  std::unique_ptr<ChildProcess> input_, probe_;
  int inputSocket_ = -1;
};

// The view on screen, read back from the compositor, against the offscreen
// frame of the same angle and pixel size: equal at scale 1, and at scale 2
// the view has 580 x 580 pixels of its own (drawn at that size, not
// stretched), equal to a 580 x 580 frame.
TEST_F(Wayland, TheViewShowsTheDemosFramePixelForPixelAtScales1And2) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Start({.scale = double(scale)});
    Box box;
    std::optional<TBitmapData> shot = WaitForView(box);
    ASSERT_TRUE(shot) << "the view never showed: " << Describe(probe_->Wait(1000));
    EXPECT_EQ(box.width, 290 * scale);
    EXPECT_EQ(box.height, 290 * scale);
    EXPECT_EQ(Differing(Crop(*shot, box), Reference(290 * scale)), 0);
    // The view's ScaleFactor, with its first event (the pointer coming in).
    ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "set", std::to_string(box.x / scale + 10),
                      std::to_string(box.y / scale + 10)}));
    EXPECT_TRUE(WaitForLine("scale " + std::to_string(scale)));
    seen_ = 0;
    probe_.reset();
    StopInput();
    compositor_.reset();
  }
}

// A view that asks for OpenGL ES gets an ES context on the window's
// configuration and draws the demo's ES frame, as offscreen.
TEST_F(Wayland, AnOpenGLESViewGetsAnESContextAndDrawsTheESFrame) {
  Start({}, {"--es"});
  Box box;
  std::optional<TBitmapData> shot = WaitForView(box);
  ASSERT_TRUE(shot) << "the view never showed: " << Describe(probe_->Wait(1000));
  std::string context = WaitForLineStarting("context ");
  EXPECT_TRUE(context.starts_with("context es 3.")) << context;
  EXPECT_EQ(Differing(Crop(*shot, box), Reference(290, "es")), 0);
}

// kwin offers a fractional scale (sway and weston here do not): at 1.5 the
// view's ScaleFactor is 1.5 and its 290 x 290 units draw 435 x 435 pixels
// of their own, equal to a 435 x 435 frame.
TEST_F(Wayland, AtAFractionalScaleTheViewDrawsAtItsPixelSize) {
  std::filesystem::path shot = dir_ / "capture.png";
  Start({.kwin = true, .scale = 1.5}, {"--capture", shot.string(), "1.5"});
  auto limit = Clock::now() + std::chrono::seconds(20);
  while (!ReadAll(log_).ends_with("saved\n") && probe_->Running() && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(WaitForLine("scale 1.5")) << Describe(probe_->Wait(1000));
  ASSERT_TRUE(WaitForLine("saved"));
  TBitmapData captured = ReadPng(shot.string());
  EXPECT_EQ(captured.Width, 435);
  EXPECT_EQ(captured.Height, 435);
  EXPECT_EQ(Differing(captured, Reference(435)), 0);
}

// The output's scale changed under a shown form: the view draws again at the
// new scale, as sharp as one that started there.
TEST_F(Wayland, TheViewFollowsAChangeOfTheOutputsScale) {
  Start({});
  Box box;
  ASSERT_TRUE(WaitForView(box)) << Describe(probe_->Wait(1000));
  ASSERT_EQ(box.width, 290);
  ASSERT_TRUE(Sway({"output", "HEADLESS-1", "scale", "2"}));
  // The output is half as large in logical units now: the form back into it.
  ASSERT_TRUE(Sway({"[title=\"Form1\"]", "move", "position", "0", "0"}));
  // The cursor (the view's, once the form moves under it) out of the picture.
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "set", "630", "500"}));
  // Until the view draws again the compositor shows its old frame doubled,
  // which differs from a true 580 x 580 frame at the cube's edges.
  TBitmapData reference = Reference(580);
  int differing = -1;
  auto limit = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < limit && differing != 0)
    if (std::optional<TBitmapData> shot = compositor_->Screenshot()) {
      box = FindGreen(*shot);
      differing = Differing(Crop(*shot, box), reference);
    }
  EXPECT_EQ(box.width, 580);
  EXPECT_EQ(box.height, 580);
  EXPECT_EQ(differing, 0);
}

TEST_F(Wayland, KeysPointerButtonsAndWheelReachTheView) {
  Start({});
  Box box;
  ASSERT_TRUE(WaitForView(box)) << Describe(probe_->Wait(1000));
  // The pointer into the view, 10 right and 20 down of its corner.
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "set", std::to_string(box.x + 10), std::to_string(box.y + 20)}));
  EXPECT_TRUE(WaitForLine("scale 1"));
  EXPECT_TRUE(WaitForLine("mouse-in"));
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "press", "button1"}));
  EXPECT_TRUE(WaitForLine("button-down 0 @10,20"));
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "release", "button1"}));
  EXPECT_TRUE(WaitForLine("button-up 0 @10,20"));
  // One notch each way: away from the user is +120, and right is +120
  // (sway turns a press of buttons 4 to 7 into one notch, as X does).
  for (auto [button, line] : {std::pair{"button4", "wheel 120"}, {"button5", "wheel -120"},
                              {"button6", "hwheel -120"}, {"button7", "hwheel 120"}}) {
    ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "press", button}));
    EXPECT_TRUE(WaitForLine(line)) << button;
  }
  // Keys, from the one keyboard the test holds (its keymap reaches the
  // client before its first key): a letter by its code and text, a shifted
  // one, text beyond ASCII from AltGr's level and from the second layout,
  // and a dead key composed with the next.
  ASSERT_TRUE(Input("tap a"));
  EXPECT_TRUE(WaitForLine("down 65"));
  EXPECT_TRUE(WaitForLine("press a"));
  EXPECT_TRUE(WaitForLine("up 65"));
  for (auto [command, lines] : {std::pair<const char*, std::vector<std::string>>{"tap Q", {"down 16", "down 81", "press Q"}},
                                {"tap eacute", {"press é"}},
                                {"tap Cyrillic_zhe", {"press ж"}},
                                {"tap dead_acute", {}},
                                {"tap e", {"press é"}}}) {
    ASSERT_TRUE(Input(command));
    for (const std::string& line : lines) EXPECT_TRUE(WaitForLine(line)) << command;
  }
  // A held key repeats at the compositor's delay and rate: key downs with
  // their text, no key up between them, one key up at the end.
  size_t before = seen_;
  ASSERT_TRUE(Input("down x"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(WaitForLine("down 88")) << "press or repeat " << i;
  ASSERT_TRUE(Input("up x"));
  EXPECT_TRUE(WaitForLine("up 88"));
  {
    std::istringstream lines(ReadAll(log_));
    std::vector<std::string> held;
    size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i)
      if (i >= before) held.push_back(line);
    long downs = std::count(held.begin(), held.end(), "down 88");
    EXPECT_GE(downs, 3);
    EXPECT_EQ(std::count(held.begin(), held.end(), "press x"), downs);
    EXPECT_EQ(std::count(held.begin(), held.end(), "up 88"), 1);
    EXPECT_EQ(held.back(), "up 88") << "a repeat after the key went up";
  }
  // And out again.
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "set", "0", "0"}));
  EXPECT_TRUE(WaitForLine("mouse-out"));
}

// A camera controller on the view, steered through the compositor as on
// X11: a drag of 20 units orbits 10 degrees, a wheel notch brings the camera
// to 0.9 of its distance, the left arrow orbits 5 degrees back, Home gives the
// camera back as it was attached.
TEST_F(Wayland, ACameraControllerSteersTheViewsCamera) {
  Start({}, {"--controller"});
  Box box;
  ASSERT_TRUE(WaitForView(box)) << Describe(probe_->Wait(1000));
  struct Camera {
    double turn = 0, tilt = 0, distance = 0;
  };
  // The camera as the input so far left it: a key makes the probe say.
  auto state = [&] {
    Camera c;
    EXPECT_TRUE(Input("tap F1"));
    std::string line = WaitForLineStarting("camera ");
    EXPECT_EQ(std::sscanf(line.c_str(), "camera turn %lf tilt %lf distance %lf", &c.turn, &c.tilt, &c.distance), 3)
        << line;
    EXPECT_TRUE(WaitForLine("down 112"));
    return c;
  };
  const Camera home = state();
  auto at = [&](int dx, int dy) {
    return Sway({"seat", "seat0", "cursor", "set", std::to_string(box.x + dx), std::to_string(box.y + dy)});
  };
  ASSERT_TRUE(at(10, 10));
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "press", "button1"}));
  EXPECT_TRUE(WaitForLine("button-down 0 @10,10"));
  // A drag moves the pointer device itself: sway tells no client of a
  // cursor that swaymsg places while a button is held.
  ASSERT_TRUE(Input("move 20 0"));
  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "release", "button1"}));
  EXPECT_TRUE(WaitForLine("button-up 0 @30,10"));
  Camera dragged = state();
  EXPECT_NEAR(dragged.turn, home.turn + 10, 0.01);
  EXPECT_NEAR(dragged.distance, home.distance, 0.01);

  ASSERT_TRUE(Sway({"seat", "seat0", "cursor", "press", "button4"}));
  EXPECT_TRUE(WaitForLine("wheel 120"));
  Camera zoomed = state();
  EXPECT_NEAR(zoomed.distance, dragged.distance * 0.9, 0.01);
  EXPECT_NEAR(zoomed.turn, dragged.turn, 0.01);

  ASSERT_TRUE(Input("tap Left"));
  Camera turned = state();
  EXPECT_NEAR(turned.turn, zoomed.turn - 5, 0.01);

  ASSERT_TRUE(Input("tap Home"));
  Camera back = state();
  EXPECT_NEAR(back.turn, home.turn, 0.01);
  EXPECT_NEAR(back.tilt, home.tilt, 0.01);
  EXPECT_NEAR(back.distance, home.distance, 0.01);
}

// cube-demo asks for a frame every 10 ms; the compositor's output shows 60
// a second and answers one frame callback each: the demo swaps at most once
// a callback (about 60 a second, never its timer's 100), and goes on turning.
TEST_F(Wayland, FramesFollowTheCompositorsFrameCallbacks) {
  compositor_ = std::make_unique<Compositor>(Compositor::Options{});
  ASSERT_TRUE(compositor_->Ok()) << compositor_->Error();
  std::filesystem::path stamps = dir_ / "stamps";
  auto env = compositor_->ClientEnv();
  env["LD_PRELOAD"] = PreloadingToo(SWAP_STAMP_PATH);
  env["FRAMERATE_STAMPS"] = stamps.string();
  ChildProcess demo({CUBE_DEMO_PATH}, env);
  auto read = [&] {
    std::vector<long long> t;
    std::istringstream in(ReadAll(stamps));
    for (long long v; in >> v;) t.push_back(v);
    return t;
  };
  // It goes on turning: 90 swaps come (a second and a half at the output's
  // rate; a slow machine takes longer, which only the deadline bounds).
  constexpr size_t kSwaps = 90;
  auto limit = Clock::now() + std::chrono::seconds(60);
  while (read().size() < kSwaps && demo.Running() && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::vector<long long> t = read();
  demo.Signal(SIGTERM);
  demo.Wait(5000);
  ASSERT_GE(t.size(), kSwaps) << "the demo stopped turning";
  // Never more swaps than callbacks: no 67 of them within one second
  // anywhere in what was stamped (the output's 60 frames and some slack).
  long long second = 1'000'000'000LL;
  for (size_t i = 0; i + 66 < t.size(); ++i)
    ASSERT_GE(t[i + 66] - t[i], second) << "67 swaps within a second, from swap " << i;
}

// EGL cannot be had on the connection (glvnd finds no EGL vendor library):
// the view's window shows without a GL surface, and what the view raises
// for a frame says why, not only that the window has none.
TEST_F(Wayland, AViewWithoutEGLSaysWhyEGLCannotDraw) {
  std::filesystem::path shot = dir_ / "capture.png";
  Start({}, {"--capture", shot.string(), "1"},
        {{"__EGL_VENDOR_LIBRARY_FILENAMES", (dir_ / "no-vendor.json").string()}});
  auto limit = Clock::now() + std::chrono::seconds(20);
  while (ReadAll(log_).find("capture failed") == std::string::npos && probe_->Running() && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string line = WaitForLineStarting("capture failed: ");
  EXPECT_NE(line.find(": no GL context to draw a frame with (EGL: no legacy context: window 0x"), std::string::npos)
      << line;
  EXPECT_NE(line.find(" has no GL surface (EGL cannot draw on the compositor's connection: the Wayland display: EGL_"),
            std::string::npos)
      << line;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

// The view's context is on the compositor's EGL display, which has no
// pbuffers: an offscreen surface asked to share with it is refused saying
// so, never made apart.
TEST_F(Wayland, AnOffscreenSurfaceSharingWithAViewsContextIsRefusedSayingWhy) {
  Start({}, {"--share-offscreen"});
  std::string line = WaitForLineStarting("offscreen ");
  EXPECT_TRUE(line.starts_with("offscreen refused: EGL: no legacy context: the context to share with (0x")) << line;
  EXPECT_TRUE(line.ends_with(") is on the compositor's EGL display, which has no pbuffers for offscreen surfaces, "
                             "and offscreen surfaces on their own display share no objects with it"))
      << line;
}

TEST_F(Wayland, TheCompositorsCloseEndsTheProgram) {
  Start({});
  Box box;
  ASSERT_TRUE(WaitForView(box)) << Describe(probe_->Wait(1000));
  ASSERT_TRUE(Sway({"[title=\"Form1\"]", "kill"}));
  ProcessResult r = probe_->Wait(10000);
  EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
}

// The deadline is one only a hang misses: how soon it ends is a figure to
// measure, not to assert. After the loss nothing calls into EGL or the
// driver (egl-after-loss notes any such call).
TEST_F(Wayland, ALostCompositorEndsTheProgramWithOneLineAndLeavesEGLAlone) {
  std::filesystem::path calls = dir_ / "after-loss.log";
  Start({}, {"--turn"}, {{"LD_PRELOAD", PreloadingToo(AFTER_LOSS_PATH)}, {"EGL_AFTER_LOSS_LOG", calls.string()}});
  Box box;
  ASSERT_TRUE(WaitForView(box)) << Describe(probe_->Wait(1000));
  ASSERT_EQ(kill(compositor_->Pid(), SIGKILL), 0);
  ProcessResult r = probe_->Wait(60000);
  EXPECT_TRUE(r.exited && r.exitCode == 1) << Describe(r);
  // The form freed without the compositor: the message once and nothing
  // else (under the sanitizers no leak and no fault).
  std::string socket = compositor_->ClientEnv().at("WAYLAND_DISPLAY").value();
  EXPECT_EQ(r.stderrText, "Wayland: connection to compositor '" + socket + "' lost\n");
  // The watcher saw the connection fail, and no EGL call between the
  // failure and the end.
  std::string log = ReadAll(calls);
  EXPECT_NE(log.find("disconnect failed\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("after the loss"), std::string::npos) << log;
}

// weston draws no decorations: libdecor's title bar stands above the form's
// client area (its background grey), where weston shows its black
// background otherwise.
TEST_F(Wayland, WestonShowsLibdecorsTitleBar) {
  Start({.weston = true});
  auto isForm = [](const uint8_t* p) { return p[0] == 240 && p[1] == 240 && p[2] == 240; };
  auto limit = Clock::now() + std::chrono::seconds(20);
  std::optional<TBitmapData> shot;
  Box form;
  while (Clock::now() < limit && probe_->Running() && form.width == 0) {
    shot = compositor_->Screenshot();
    if (!shot) continue;
    int x0 = shot->Width, y0 = shot->Height, x1 = -1, y1 = -1;
    for (int y = 0; y < shot->Height; ++y)
      for (int x = 0; x < shot->Width; ++x)
        if (isForm(shot->Pixel(x, y))) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 >= 0) form = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  ASSERT_GT(form.width, 0) << "the form never showed: " << Describe(probe_->Wait(1000));
  EXPECT_EQ(form.width, 416);  // the demo form's client area
  ASSERT_GT(form.y, 10);
  int lit = 0;
  for (int x = form.x; x < form.x + form.width; ++x) {
    const uint8_t* p = shot->Pixel(x, form.y - 10);
    lit += p[0] + p[1] + p[2] > 0;
  }
  EXPECT_GT(lit, form.width / 2) << "no title bar above the form";
}

}  // namespace
