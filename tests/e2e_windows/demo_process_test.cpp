// The cube-demo.exe process under Wine, looked at from outside through
// Win32: its top-level window "Form1" and the 290x290 view inside it, a close
// request (WM_CLOSE, as the system menu and Alt+F4 send it) that ends it with
// exit code 0, and a damaged "TFORM1" resource that ends it with a clear
// message instead of a crash. The view's pixels are read inside the process
// (gl/demo_picture_in_process_test.cpp): Wine's copy of a child GL window
// into the form never shows on Xvfb. Needs CUBE_DEMO_PATH.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

// cube-demo.exe started with its stderr on a pipe, killed if still running
// when the test ends.
class Demo {
 public:
  explicit Demo(const std::string& exe) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    CreatePipe(&read_, &write_, &sa, 0);
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = write_;
    std::string command = "\"" + exe + "\"";
    started_ = CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_);
    CloseHandle(write_);
  }
  ~Demo() {
    if (started_) {
      if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
    CloseHandle(read_);
  }
  bool Started() const { return started_; }
  DWORD Id() const { return pi_.dwProcessId; }
  // The exit code, or none when it is still running after timeoutMs.
  std::optional<DWORD> Wait(int timeoutMs) {
    if (WaitForSingleObject(pi_.hProcess, DWORD(timeoutMs)) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  // What the process wrote to stderr, once it has ended (waiting up to
  // timeoutMs). Reads only what the pipe holds, never up to end of file: a
  // process that the demo's first window starts (Wine's desktop process)
  // inherits the pipe's write end and keeps it open, so a blocking read
  // would wait for ever.
  std::string Stderr(int timeoutMs = 5000) {
    Wait(timeoutMs);
    std::string out;
    char buffer[512];
    DWORD avail = 0, n = 0;
    while (PeekNamedPipe(read_, nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
           ReadFile(read_, buffer, avail < sizeof buffer ? avail : DWORD(sizeof buffer), &n, nullptr) && n)
      out.append(buffer, n);
    return out;
  }

 private:
  PROCESS_INFORMATION pi_{};
  HANDLE read_ = nullptr, write_ = nullptr;
  bool started_ = false;
};

// The process's top-level window titled "Form1", waited for.
HWND WaitForForm(DWORD process, int timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    for (HWND w = FindWindowA(nullptr, "Form1"); w; w = FindWindowExA(nullptr, w, nullptr, "Form1")) {
      DWORD owner = 0;
      GetWindowThreadProcessId(w, &owner);
      if (owner == process && IsWindowVisible(w)) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

TEST(DemoProcess, Form1HoldsThe290By290ViewAndWMCloseEndsItWith0) {
  Demo demo(CUBE_DEMO_PATH);
  ASSERT_TRUE(demo.Started()) << "CreateProcess failed: " << GetLastError();
  HWND form = WaitForForm(demo.Id(), 30000);
  ASSERT_NE(form, nullptr) << "no visible window \"Form1\"; stderr: " << demo.Stderr();
  HWND view = GetWindow(form, GW_CHILD);
  ASSERT_NE(view, nullptr);
  RECT r{};
  GetClientRect(view, &r);
  EXPECT_EQ(r.right, 290);
  EXPECT_EQ(r.bottom, 290);
  EXPECT_TRUE(GetWindowLongA(view, GWL_STYLE) & WS_CLIPSIBLINGS);

  PostMessageA(form, WM_CLOSE, 0, 0);
  std::optional<DWORD> code = demo.Wait(30000);
  ASSERT_TRUE(code) << "still running 30 s after WM_CLOSE";
  EXPECT_EQ(*code, 0u);
  EXPECT_EQ(demo.Stderr(), "");
}

// A copy of the program whose "TFORM1" is cut short after its signature.
TEST(DemoProcess, ADamagedFormResourceIsAClearErrorNotACrash) {
  std::filesystem::path copy = std::filesystem::temp_directory_path() /
                               ("cube-demo-damaged-" + std::to_string(GetCurrentProcessId()) + ".exe");
  std::filesystem::copy_file(CUBE_DEMO_PATH, copy, std::filesystem::copy_options::overwrite_existing);
  HANDLE update = BeginUpdateResourceA(copy.string().c_str(), FALSE);
  ASSERT_NE(update, nullptr);
  char damaged[] = {'T', 'P', 'F', '0', 6, 'T', 'F'};
  ASSERT_TRUE(UpdateResourceA(update, MAKEINTRESOURCEA(10) /* RT_RCDATA */, "TFORM1",
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), damaged, sizeof damaged));
  ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
  {
    Demo demo(copy.string());
    ASSERT_TRUE(demo.Started());
    std::optional<DWORD> code = demo.Wait(30000);
    ASSERT_TRUE(code) << "still running 30 s after start";
    EXPECT_EQ(*code, 1u);
    std::string err = demo.Stderr();
    EXPECT_EQ(err.rfind("cube-demo: ", 0), 0u) << err;
  }
  std::filesystem::remove(copy);
}

}  // namespace
