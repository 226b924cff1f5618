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

// Replaces the file at path with bytes; raises EWriteError ("cannot write
// 'path': reason") when any step fails.
void ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);
