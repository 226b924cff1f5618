// Stored definitions, binary or text, into a component.
#include "framework/streams/definition_reader.h"

#include <vector>

#include "framework/streams/binary_reader.h"
#include "framework/streams/file_read.h"
#include "framework/streams/text_form.h"

void ReadComponentText(std::string_view text, TComponent* root) {
  TTextFormMap map;
  std::vector<uint8_t> binary = FormTextToBinary(text, &map);  // its errors are placed in the text
  try {
    ReadComponentStream(binary, root);
  } catch (const EStreamReadError& e) {
    throw ErrorInText(e, text, map.TextOffset(e.Offset()));
  }
}

void ReadComponentDefinition(std::span<const uint8_t> data, TComponent* root) {
  if (HasFormSignature(data)) ReadComponentStream(data, root);
  else ReadComponentText({reinterpret_cast<const char*>(data.data()), data.size()}, root);
}

void ReadComponentFile(const std::string& path, TComponent* root) {
  std::vector<uint8_t> data = ReadWholeFile(path, kMaxDefinitionFileSize);
  try {
    ReadComponentDefinition(data, root);
  } catch (const EStreamReadError& e) {
    throw e.InFile(path);
  }
}
