// Writing a whole file safely: the bytes go to a new file beside the target,
// which then replaces the target in one rename. A reader of the target sees
// the old content or the new, never a part; a failed write leaves the target
// as it was and no temporary file behind.
//
// Needs: a file system where a rename within one folder replaces the target
// at once (POSIX; Windows' MoveFileEx through std::filesystem::rename). A
// symbolic link as target is replaced by the file, not followed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "framework/core/exceptions.h"

// The program's one way to write a file (formconv's output, PNG pictures).
//
// Replaces the file at path with bytes; raises EFileWriteError ("cannot
// write 'path': reason") when any step fails. On POSIX the first call sets
// SIGXFSZ to be ignored when it is at its default (which ends the process),
// so that a write past a file-size limit fails with EFBIG ("File too large")
// and is reported like a full disk.
void ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);

// A file could not be written: which file, and the system's reason.
class EFileWriteError : public EWriteError {
 public:
  // The error for path, with the system's reason.
  EFileWriteError(const std::string& path, const std::string& reason)
      : EWriteError("cannot write '" + path + "': " + reason), path_(path), reason_(reason) {}
  // The file that could not be written.
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }  // the system's words ("No space left on device")

 private:
  std::string path_;
  std::string reason_;
};
