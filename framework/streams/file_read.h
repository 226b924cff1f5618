// Reading a whole file a program names (a form file) into memory. What the
// path is is looked at before it is opened: a directory, a FIFO, a device or
// a socket is refused and never opened to read, and a file over the caller's
// size limit is refused unread (one that grows past it while being read
// too). Paths are UTF-8, on Windows too. Every failure raises EReadError
// whose message starts with the path and says why ("form.txt: cannot open:
// no such file").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"

// The bytes of the regular file at path, at most limit of them.
OGLVIEW_API std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t limit);
