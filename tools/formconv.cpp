// formconv: converts a form stream between its binary and its text form.
//   formconv [--to text|binary] INPUT [OUTPUT]
// The direction follows the input's signature ("TPF0": binary to text) unless
// --to names the output form; asked for the form the input already has, it
// writes that form normalised (a text as formconv writes one, a binary as
// the writer stores it), after reading it whole. INPUT or OUTPUT "-" (or OUTPUT absent) is the
// standard stream. Exit 0 on success, 1 on bad input or an I/O failure (one
// line "formconv: FILE: byte N: what is wrong", for a text "formconv: FILE:
// line L, column C (byte N): what is wrong"), 2 on wrong usage. An output
// file is written beside its target and renamed over it: a failed write
// leaves the old file as it was; a device, FIFO or terminal is written
// directly; a directory, other special files and a file without write
// permission are refused. A stored number outside the range its property
// declares (ViewAngle = 270, ignored; Samples = 64, refused: reading the form
// fails) is a warning on stderr with its place and the values allowed; the
// conversion keeps it as it is. --help prints the usage,
// --version the version.
//   formconv --describe [CLASS] [--markdown]
// prints a registered class's published properties (form name, type,
// default, when it is stored, the values it takes) and events, from the
// class's property table (tools/class_catalog.h), or with no CLASS the names
// of the registered classes; an unknown class is exit 1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/program_usage.h"
#include "framework/streams/file_replace.h"
#include "framework/streams/stream_values.h"
#include "framework/streams/text_form.h"
#include "tools/class_catalog.h"
#include "tools/stored_ranges.h"

namespace {

constexpr TProgramUsage kUsage{"formconv",
    "usage: formconv [--to text|binary] INPUT [OUTPUT]\n"
    "  converts a form between its binary and its text form (by default into the\n"
    "  other one; --to the same form normalises it); '-' or no OUTPUT: standard\n"
    "  output, INPUT '-': standard input\n"
    "       formconv --describe [CLASS] [--markdown]\n"
    "  a class's published properties and events (no CLASS: the classes)\n"
    "       formconv --help | --version\n"};

int Failure(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "formconv: %s: %s\n", file.c_str(), what.c_str());
  return 1;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  if (!ok) error = std::string("cannot read: ") + std::strerror(errno);
  if (f != stdin) std::fclose(f);
  return ok;
}

// Standard output as it comes; a path through ReplaceFile: a regular file is
// replaced, so that a failed write (a full disk, a file-size limit) leaves
// the file that was there; a device or FIFO is written directly; anything
// else is refused.
bool WriteAll(const std::string& path, const void* data, size_t size, std::string& error) {
  if (path == "-") {
    bool ok = std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
    if (!ok) error = std::string("cannot write: ") + std::strerror(errno);
    return ok;
  }
  try {
    ReplaceFile(path, {static_cast<const uint8_t*>(data), size});
  } catch (const EFileWriteError& e) {
    error = "cannot write: " + e.Reason();
    return false;
  }
  return true;
}

std::vector<uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

int Describe(const std::vector<std::string>& names, bool markdown) {
  if (names.size() > 1) return kUsage.Refuse("--describe takes one class");
  if (names.empty()) {
    for (size_t i = 0; i < kClassCatalogSize; ++i) std::printf("%s\n", kClassCatalog[i].name);
    return 0;
  }
  for (size_t i = 0; i < kClassCatalogSize; ++i)
    if (SameText(kClassCatalog[i].name, names[0])) {
      std::fputs(markdown ? kClassCatalog[i].markdown : kClassCatalog[i].text, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  std::fprintf(stderr, "formconv: no registered class '%s' (formconv --describe lists them)\n", names[0].c_str());
  return 1;
}

// A warning on stderr, with its place, for each stored number outside the
// range its property declares: a program reading the form ignores it, or
// fails where the setter refuses it. The conversion is not changed by it.
void WarnOutOfRange(const std::string& name, const std::vector<uint8_t>& input, bool isBinary) {
  std::string_view source(reinterpret_cast<const char*>(input.data()), input.size());
  TTextFormMap map;
  std::vector<uint8_t> compiled;
  if (!isBinary) compiled = FormTextToBinary(source, &map);
  std::span<const uint8_t> stream = isBinary ? std::span<const uint8_t>(input) : std::span<const uint8_t>(compiled);
  for (const auto& [offset, what] : StoredValuesOutOfRange(stream, {kStoredRanges, kStoredRangeCount})) {
    EStreamReadError at(offset, "", "");
    std::string place = isBinary ? at.Place() : ErrorInText(at, source, map.TextOffset(offset)).Place();
    std::fprintf(stderr, "formconv: %s: %s: warning: %s\n", name.c_str(), place.c_str(), what.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<bool> toText;
  std::vector<std::string> files;
  bool describe = false, markdown = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (kUsage.Answers(arg)) return 0;
    if (arg == "--describe") {
      describe = true;
    } else if (arg == "--markdown") {
      markdown = true;
    } else if (arg == "--to" || arg.rfind("--to=", 0) == 0) {
      std::string value;
      if (arg == "--to") {
        if (++i >= argc) return kUsage.Refuse("--to needs 'text' or 'binary'");
        value = argv[i];
      } else {
        value = arg.substr(5);
      }
      if (value == "text") toText = true;
      else if (value == "binary") toText = false;
      else return kUsage.Refuse("--to takes 'text' or 'binary', not '" + value + "'");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return kUsage.Refuse("unknown option '" + arg + "'");
    } else {
      files.push_back(arg);
    }
  }
  if (describe) return toText ? kUsage.Refuse("--describe converts nothing: no --to") : Describe(files, markdown);
  if (markdown) return kUsage.Refuse("--markdown goes with --describe");
  if (files.empty() || files.size() > 2) return kUsage.Refuse(files.empty() ? "no input file" : "too many files");
  const std::string& input = files[0];
  std::string output = files.size() == 2 ? files[1] : "-";
  std::string inputName = input == "-" ? "<stdin>" : input;

  std::vector<uint8_t> data;
  std::string error;
  if (!ReadAll(input, data, error)) return Failure(inputName, error);

  bool isBinary = HasFormSignature(data);
  const std::vector<uint8_t> original = data;
  bool binaryToText = toText.value_or(isBinary);
  std::string text;
  std::vector<uint8_t> binary;
  try {
    // The form the input has, when --to asks for it again: read through the
    // other form and back, so that what is written is normalised.
    if (binaryToText && !isBinary) data = FormTextToBinary({reinterpret_cast<const char*>(data.data()), data.size()});
    else if (!binaryToText && isBinary) data = ToBytes(FormBinaryToText(data));
    if (binaryToText) text = FormBinaryToText(data);
    else binary = FormTextToBinary({reinterpret_cast<const char*>(data.data()), data.size()});
  } catch (const EStreamReadError& e) {
    std::string what = e.Where().empty() ? e.What() : e.Where() + ": " + e.What();
    return Failure(inputName, e.Place() + ": " + what);
  } catch (const std::exception& e) {
    return Failure(inputName, e.what());
  }

  WarnOutOfRange(inputName, original, isBinary);
  std::string outputName = output == "-" ? "<stdout>" : output;
  bool ok = binaryToText ? WriteAll(output, text.data(), text.size(), error)
                         : WriteAll(output, binary.data(), binary.size(), error);
  return ok ? 0 : Failure(outputName, error);
}
