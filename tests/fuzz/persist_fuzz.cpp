// Fuzz target for the form-stream reader and the text form. Each input is
// tried three ways: read as a binary definition into a TForm1 (it must read,
// and then write and read back identically, or raise EReadError with nothing
// left on the form), converted from binary to text and back (stable), and
// converted from text to binary and back (byte for byte). Anything else,
// a crash or a sanitizer report is a finding.
//
// Built as a libFuzzer binary with clang (-DFUZZ=ON), otherwise as a replay
// program over files (fuzz_replay.cpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>

#include "demo/headless_form.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/text_form.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "persist_fuzz: %s\n", what);
  std::abort();
}

void ReadAsDefinition(std::span<const uint8_t> data) {
  THeadlessForm1 form;
  try {
    ReadComponentStream(data, &form);
  } catch (const EReadError&) {
    if (form.ComponentCount() != 0 || form.GL1 || form.Camera1 || form.Timer1)
      Finding("a failed read left components behind");
    return;
  }
  std::vector<uint8_t> written = WriteComponentStream(&form);
  THeadlessForm1 copy;
  ReadComponentStream(written, &copy);
  if (WriteComponentStream(&copy) != written) Finding("a written form does not read back to the same stream");
}

void BinaryToTextAndBack(std::span<const uint8_t> data) {
  std::string text;
  try {
    text = FormBinaryToText(data);
  } catch (const EReadError&) {
    return;
  }
  if (FormBinaryToText(FormTextToBinary(text)) != text) Finding("binary to text is not stable");
}

void TextToBinaryAndBack(std::span<const uint8_t> data) {
  std::vector<uint8_t> binary;
  try {
    binary = FormTextToBinary({reinterpret_cast<const char*>(data.data()), data.size()});
  } catch (const EReadError&) {
    return;
  }
  if (FormTextToBinary(FormBinaryToText(binary)) != binary) Finding("text to binary does not round-trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  // A read error is the expected refusal, caught above; any other exception
  // (a written form that cannot be read back, a text the writer refuses) is
  // a finding with its message.
  try {
    ReadAsDefinition(input);
    BinaryToTextAndBack(input);
    TextToBinaryAndBack(input);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "persist_fuzz: uncaught exception: %s\n", e.what());
    std::abort();
  }
  return 0;
}
