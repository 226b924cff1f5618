// Helpers for the form-stream tests: the demo's embedded definition, a TForm1
// that reads it without a display, streams from text, and the entries of a
// written stream as text lines.
//
// THeadlessForm is a plain TForm that is not a top-level window, like
// THeadlessForm1 (demo/headless_form.h): reading it needs no X server.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "demo/headless_form.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/resources.h"
#include "framework/streams/text_form.h"

using THeadlessForm = THeadless<TForm>;

inline std::span<const uint8_t> DemoDefinition() {
  auto data = FindResource("TFORM1");
  EXPECT_TRUE(data.has_value()) << "the demo's definition is not linked in";
  return data ? *data : std::span<const uint8_t>{};
}

inline std::vector<uint8_t> Binary(const std::string& text) { return FormTextToBinary(text); }

// The "Name = value" lines of a stream's text form, without indentation, and
// without the object/end lines.
inline std::vector<std::string> EntryLines(std::span<const uint8_t> stream) {
  std::istringstream text(FormBinaryToText(stream));
  std::vector<std::string> out;
  for (std::string line; std::getline(text, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.rfind("object ", 0) == 0 || line == "end") continue;
    out.push_back(line);
  }
  return out;
}

// How many entries of the stream are named name.
inline int EntryCount(const std::vector<std::string>& lines, const std::string& name) {
  int n = 0;
  for (const std::string& l : lines)
    if (l.rfind(name + " = ", 0) == 0) ++n;
  return n;
}
