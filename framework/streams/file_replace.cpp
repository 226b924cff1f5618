// ReplaceFile: write beside the target, flush to disk, rename over it.
#include "framework/streams/file_replace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if __has_include(<unistd.h>) && !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#define OGLVIEW_POSIX_FILES 1
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#endif


namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) { throw EFileWriteError(path, reason); }

// A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the
// process without a word; ignored, the write fails with EFBIG instead.
void IgnoreFileSizeSignal() {
#ifdef OGLVIEW_POSIX_FILES
  static const bool once = [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)once;
#endif
}

// A name beside path that no other writer in this process or another picks.
std::string TemporaryBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
#ifdef OGLVIEW_POSIX_FILES
  long pid = long(getpid());
#elif defined(_WIN32)
  long pid = long(_getpid());
#else
  long pid = 0;
#endif
  return path + ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter++);
}

}  // namespace

void ReplaceFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) Fail(path, "no file name");
  IgnoreFileSizeSignal();
  std::string temp = TemporaryBeside(path);
  // Never open a file that is already there: "x", which the Windows C
  // runtime's fopen does not know; there the same through _open.
#ifdef _WIN32
  int fd = _open(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !f) _close(fd);
#else
  FILE* f = std::fopen(temp.c_str(), "wbx");
#endif
  if (!f) Fail(path, std::strerror(errno));
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int error = ok ? 0 : errno;
  if (ok && std::fflush(f) != 0) ok = false, error = errno;
#ifdef OGLVIEW_POSIX_FILES
  if (ok && fsync(fileno(f)) != 0) ok = false, error = errno;
  // The new file takes the target's permissions when there is one; otherwise
  // those a newly created file gets (0666 less the umask).
  struct stat st;
  if (ok) {
    mode_t mode;
    if (stat(path.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fileno(f), mode) != 0) ok = false, error = errno;
  }
#endif
  if (std::fclose(f) != 0 && ok) ok = false, error = errno;
  if (!ok) {
    std::remove(temp.c_str());
    Fail(path, std::strerror(error ? error : EIO));
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    Fail(path, ec.message());
  }
}
