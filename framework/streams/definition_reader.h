// Reading a stored form definition into a component, in either of its forms:
// the binary form stream (it starts with "TPF0") or its text form. The text
// is converted to the binary stream and read with TBinaryReader; an error
// is then reported in the text, at its line and column (and byte offset in
// the text), also for faults only the reader finds (an unknown property, a
// reference to no component), never at an offset of the converted stream.
// On failure nothing the read created is left (see binary_reader.h).
// A form file is read whole first (framework/streams/file_read.h), then as
// the bytes it holds; its errors start with its path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/export.h"

class TComponent;

// Reads the text form of a definition into root; raises EStreamReadError
// placed by line and column in the text.
OGLVIEW_API void ReadComponentText(std::string_view text, TComponent* root);
// Binary when data has the stream's signature, text otherwise.
OGLVIEW_API void ReadComponentDefinition(std::span<const uint8_t> data, TComponent* root);

// Form files larger than this are refused before they are read.
constexpr size_t kMaxDefinitionFileSize = size_t(16) << 20;
// The form file at path (UTF-8), binary or text as ReadComponentDefinition
// tells them apart, into root. Raises EReadError starting with the path: for
// the file itself ("cannot open: no such file", "not a regular file (a
// directory)", over kMaxDefinitionFileSize), or an EStreamReadError whose
// File() is path for what it holds.
OGLVIEW_API void ReadComponentFile(const std::string& path, TComponent* root);
