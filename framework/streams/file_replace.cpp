// ReplaceFile: look at what the path is; replace a regular file (write
// beside it, flush to disk, rename over it), write a device or FIFO
// directly, refuse the rest.
#include "framework/streams/file_replace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if __has_include(<unistd.h>) && !defined(_WIN32)
#include <fcntl.h>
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

// How the path is written.
enum class Target { Replace, Direct };

#ifdef OGLVIEW_POSIX_FILES
// Whether the user may write the regular file st describes. Root may write
// any file, but a file with no write bit at all is meant to stay as it is
// (a 0444 file), and is not replaced for root either.
bool MayWrite(const std::string& path, const struct stat& st) {
  if (geteuid() == 0) return (st.st_mode & 0222) != 0;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file that descriptor fd stands for is the one st describes.
bool IsDescriptor(int fd, const struct stat& st) {
  struct stat own;
  return fstat(fd, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino;
}

// What path is, and so how it is written; refuses what cannot be written.
// direct is set to the descriptor to write to (-1: open the path).
Target Classify(const std::string& path, int& direct) {
  direct = -1;
  struct stat link;
  if (lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return Target::Replace;
    Fail(path, std::strerror(errno));
  }
  struct stat st = link;
  if (S_ISLNK(link.st_mode) && stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Target::Replace;  // a dangling link: replaced by the file
    Fail(path, std::strerror(errno));
  }
  if (S_ISREG(st.st_mode)) {
    // The program's own standard output or error through a link
    // (/dev/stdout redirected to a file): the user means that stream.
    if (S_ISLNK(link.st_mode))
      for (int fd : {1, 2})
        if (IsDescriptor(fd, st)) {
          direct = fd;
          return Target::Direct;
        }
    if (!MayWrite(path, st)) Fail(path, "not writable");
    return Target::Replace;
  }
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return Target::Direct;
  if (S_ISDIR(st.st_mode)) Fail(path, "a directory, not a file");
  if (S_ISBLK(st.st_mode)) Fail(path, "a block device, not a file");
  if (S_ISSOCK(st.st_mode)) Fail(path, "a socket, not a file");
  Fail(path, "not a regular file");
}

// Writes all of bytes to fd, as far as the device takes them.
void WriteAll(const std::string& path, int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, std::strerror(errno));
    if (n == 0) Fail(path, std::strerror(EIO));
    done += size_t(n);
  }
}

void WriteDirect(const std::string& path, int direct, std::span<const uint8_t> bytes) {
  if (direct >= 0) return WriteAll(path, direct, bytes);
  // A FIFO's open waits for a reader, as a shell's redirection does.
  int fd;
  do fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(path, std::strerror(errno));
  try {
    WriteAll(path, fd, bytes);
  } catch (...) {
    close(fd);
    throw;
  }
  if (close(fd) != 0 && errno != EINTR) Fail(path, std::strerror(errno));
}
#else
Target Classify(const std::string& path, int& direct) {
  direct = -1;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found) {
    // A device (NUL, CON) has no status by its name, but it opens; nothing
    // is created by this open.
    int fd = _open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) return Target::Replace;
    struct _stat64 opened;
    bool device = _fstat64(fd, &opened) == 0 && (opened.st_mode & _S_IFMT) == _S_IFCHR;
    _close(fd);
    return device ? Target::Direct : Target::Replace;
  }
  if (ec) Fail(path, ec.message());
  if (st.type() == fs::file_type::directory) Fail(path, "a directory, not a file");
  if (st.type() == fs::file_type::regular) {
    // The read-only attribute: the file is meant to stay as it is.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) Fail(path, "not writable");
    return Target::Replace;
  }
  return Target::Direct;  // a device such as NUL or CON
}

void WriteDirect(const std::string& path, int, std::span<const uint8_t> bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail(path, std::strerror(errno));
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int error = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) ok = false, error = errno;
  if (!ok) Fail(path, std::strerror(error ? error : EIO));
}
#endif

void Replace(const std::string& path, std::span<const uint8_t> bytes) {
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
  // The new file takes the target's permissions (and, where it may, its
  // owner) when there is one; otherwise those a newly created file gets
  // (0666 less the umask).
  struct stat st;
  if (ok) {
    mode_t mode;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      mode = st.st_mode & 07777;
      if (fchown(fileno(f), st.st_uid, st.st_gid) != 0) {
        // Only root may give a file away: the new one stays the writer's.
      }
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

}  // namespace

void ReplaceFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) Fail(path, "no file name");
  IgnoreFileSizeSignal();
  int direct = -1;
  if (Classify(path, direct) == Target::Direct) WriteDirect(path, direct, bytes);
  else Replace(path, bytes);
}
