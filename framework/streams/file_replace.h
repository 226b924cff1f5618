// Writing a whole output file safely. What the path names decides how:
// - a regular file (or nothing yet) is replaced: the bytes go to a new file
//   beside it, which then takes its place in one rename, with the old file's
//   permissions. A reader sees the old content or the new, never a part; a
//   failed write leaves the old file as it was and no temporary file behind.
//   A file the user may not write (no write permission in its mode) is
//   refused, not replaced.
// - a character device, a FIFO or a terminal (also through a link:
//   /dev/stdout) is written directly, as a shell's redirection would; so is
//   the program's own standard output or error reached through a link when
//   it is a regular file.
// - a directory, a block device, a socket is refused, untouched.
//
// Needs: a file system where a rename within one folder replaces the target
// at once (POSIX; Windows' MoveFileEx through std::filesystem::rename). A
// symbolic link to a regular file is replaced by the file, not followed (a
// link planted in a shared folder cannot send the write elsewhere).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "framework/core/exceptions.h"
#include "platform/export.h"

// The program's one way to write a file (formconv's output, PNG pictures).
//
// Writes bytes to path as described above; raises EFileWriteError ("cannot
// write 'path': reason") when any step fails or the path is refused. On
// POSIX the first call sets SIGXFSZ to be ignored when it is at its default
// (which ends the process), so that a write past a file-size limit fails with
// EFBIG ("File too large") and is reported like a full disk.
OGLVIEW_API void ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);

// A file could not be written: which file, and the system's reason.
class OGLVIEW_API EFileWriteError : public EWriteError {
 public:
  // The error for path, with the system's reason.
  EFileWriteError(const std::string& path, const std::string& reason)
      : EWriteError("cannot write '" + path + "': " + reason), path_(path), reason_(reason) {}
  // The file that could not be written.
  const std::string& Path() const { return path_; }
  // Why: the system's words ("No space left on device"), or what the path is
  // when it is refused ("a directory, not a file", "not writable").
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};
