// TBinaryWriter: writes a component and the components it owns to the binary
// form stream (layout in stream_values.h), through the published-property
// tables and the DefineProperties entries only; no class writes itself.
//
// For each object: its published properties, ancestors' first, in
// declaration order (ordinal properties unless they equal their declared
// default, and for a child a newly constructed instance holds that value
// too; floats unless 0; settings objects as their own entries under
// "Name."; component references and events as identifiers, empty ones left
// out), then its custom entries in registration order, then its children.
// A float is written as an Extended, an integer in the smallest kind, a
// colour with a name as that name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/core/persistent.h"
#include "framework/streams/stream_values.h"
#include "platform/export.h"

// Writes a root component and what it owns as a binary form stream.
class OGLVIEW_API TBinaryWriter : public TWriter {
 public:
  // A writer appending to out.
  explicit TBinaryWriter(std::vector<uint8_t>& out) : out_(out) {}

  // The signature, then root's record with its children: the components it
  // owns, each control under the control that is its parent. Raises
  // EWriteError for what the stream cannot hold (a reference to a component
  // of another form, a handler that is not a published method of root).
  void WriteRootComponent(TComponent* root);

  // TWriter: the value of the custom entry being written.
  void WriteFloat(long double value) override;
  // Writes the integer value of the custom entry being written.
  void WriteInteger(int32_t value) override;
  // Writes the custom entry name with write when hasData.
  void DefineProperty(const std::string& name, TReaderProc read, TWriterProc write,
                      bool hasData) override;

 private:
  void WriteComponent(TComponent* component);
  void WriteChildren(TComponent* component);
  // fresh: the same object of a newly constructed component, or null.
  void WriteProperties(TPersistent* object, const TPersistent* fresh, const std::string& prefix);
  void WriteProperty(TPersistent* object, const TPersistent* fresh, const TPropInfo& prop,
                     const std::string& prefix);
  void WriteOrdinal(const TPersistent* object, const TPersistent* fresh, const TPropInfo& prop,
                    const TOrdinalAccess& access, const std::string& path);
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const;
  const TComponent* Fresh(const TClassInfo& info);

  TStreamOut out_;
  TComponent* root_ = nullptr;
  std::string objectPath_;  // "Form1.GL1", for messages
  std::string prefix_;      // "Fog." while a settings object's custom entries are written
  int valuesWritten_ = 0;
  std::map<const TClassInfo*, std::unique_ptr<TComponent>> fresh_;
};

// The stream of root and its children, as bytes.
OGLVIEW_API std::vector<uint8_t> WriteComponentStream(TComponent* root);
