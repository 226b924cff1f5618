// ChildProcess on Windows: CreateProcess with the arguments quoted as the
// C runtime splits them, stdin and stdout on NUL, stderr on a pipe that is
// read without blocking (a process the child starts, such as Wine's
// desktop, may inherit the pipe and keep it open after the child ends).
#include "tests/support/process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cctype>
#include <cstring>
#include <chrono>

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
std::string Quote(const std::string& arg) {
  // Backslashes alone need no quoting: they are special only in front of a quote.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character decides their meaning. Before a quote
    // they are doubled and one more escapes the quote, so one backslash and a quote become three
    // backslashes and a quote. Before any other character they stay as they are.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows these, so they are doubled, or the last one would escape it.
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// Windows ignores case in variable names: a change to PATH must replace an entry spelled Path.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The current environment block changed by env.
std::string Environment(const std::map<std::string, std::optional<std::string>>& env) {
  std::string block;
  char* current = GetEnvironmentStringsA();
  for (const char* p = current; *p; p += std::strlen(p) + 1) {
    std::string entry = p;
    // Starts at 1 because Windows keeps entries whose names begin with an equals sign, such as =C:
    // for a drive's current directory.
    size_t eq = entry.find('=', 1);
    std::string name = entry.substr(0, eq);
    bool changed = false;
    for (const auto& [k, v] : env) changed = changed || SameName(k, name);
    // Variables named in env are left out here. Those with a value are added below, and those with
    // nullopt stay unset.
    if (!changed) block += entry + '\0';
  }
  FreeEnvironmentStringsA(current);
  for (const auto& [k, v] : env)
    if (v) block += k + "=" + *v + '\0';
  // Each entry ends with a null, and one more null ends the block.
  return block + '\0';
}

// The system's text for a Win32 error code, with the code.
std::string ErrorText(DWORD code) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to its own buffer through this argument,
  // hence the cast, and LocalFree releases it. When there is no text for the code, only the number
  // is reported.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n ? std::string(text, n) : std::string();
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out + " (error " + std::to_string(code) + ")";
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& env) {
  if (argv.empty()) return;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &sa, 0)) {
    startError_ = "CreatePipe: " + ErrorText(GetLastError());
    return;
  }
  // Both ends were created inheritable. The child needs only the write end, so the read end is
  // taken back.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = nul;
  si.hStdError = write;
  std::string command;
  for (const std::string& a : argv) command += (command.empty() ? "" : " ") + Quote(a);
  // Without changes a null block is passed, which gives the child the current environment.
  std::string block = env.empty() ? std::string() : Environment(env);
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(argv[0].c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                     env.empty() ? nullptr : block.data(), nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    // The handle is kept until the destructor: it keeps the exit code readable after the process
    // has ended.
    process_ = pi.hProcess;
    pid_ = pid_t(pi.dwProcessId);
  } else {
    startError_ = "CreateProcess " + argv[0] + ": " + ErrorText(GetLastError());
  }
  // The child has its own copy of the write end, so the parent's is closed, also when the start
  // failed.
  CloseHandle(write);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  stderrPipe_ = read;
}

ChildProcess::~ChildProcess() {
  if (process_) {
    if (!reaped_) {
      // 137 is 128 + 9, the code that Signal would give for signal 9. Termination is only
      // requested here, so the wait below makes sure of the end.
      TerminateProcess(process_, 137);
      WaitForSingleObject(process_, INFINITE);
    }
    CloseHandle(process_);
  }
  if (stderrPipe_) CloseHandle(stderrPipe_);
}

void ChildProcess::Drain() {
  char buffer[4096];
  DWORD available = 0, n = 0;
  // Looks before reading, since ReadFile would block on an empty pipe. It asks for no more than is
  // there, or than the buffer holds.
  while (stderrPipe_ && PeekNamedPipe(stderrPipe_, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(stderrPipe_, buffer, available < sizeof buffer ? available : DWORD(sizeof buffer), &n, nullptr) &&
         n > 0)
    stderr_.append(buffer, n);
}

bool ChildProcess::Running() {
  if (!process_ || reaped_) return false;
  Drain();
  // A wait of 0 ms is only a poll. The exit code is read after the end is certain, so a program
  // that exits with 259, the value for a process still running, is not mistaken for one.
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) return true;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  status_ = int(code);
  reaped_ = true;
  return false;
}

void ChildProcess::Signal(int sig) {
  if (process_ && !reaped_) TerminateProcess(process_, UINT(128 + sig));
}

ProcessResult ChildProcess::Wait(int timeoutMs) {
  ProcessResult result;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    if (std::chrono::steady_clock::now() >= until) {
      result.timedOut = true;
      TerminateProcess(process_, 137);
      WaitForSingleObject(process_, INFINITE);
      // Called for its effect: it stores the exit code and sets reaped_, so the destructor does
      // not terminate the process again.
      Running();
      break;
    }
    Sleep(5);
  }
  // Collects what was written between the last poll's read and the end.
  Drain();
  result.stderrText = stderr_;
  result.startError = startError_;
  result.exited = reaped_ && !result.timedOut;
  // After a timeout reaped_ is set too, so exitCode is filled although exited is false. A child
  // that never started gives -1.
  result.exitCode = reaped_ ? status_ : -1;
  return result;
}
