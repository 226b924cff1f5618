// TPersistent: objects that can be assigned from one another and stored as
// nested properties; TFiler: what DefineProperties registers custom stored
// entries with; TReader and TWriter: what a custom entry's routines read and
// write its value with. The binary form stream's reader and writer
// (TBinaryReader, TBinaryWriter) derive from TReader and TWriter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/object.h"
#include "platform/export.h"

class TReader;
class TWriter;

// Where DefineProperties registers an object's custom stored entries; the
// reader and the writer of a stream are filers.
class OGLVIEW_API TFiler {
 public:
  // Reads a custom entry's value from the reader.
  using TReaderProc = std::function<void(TReader&)>;
  // Writes a custom entry's value with the writer.
  using TWriterProc = std::function<void(TWriter&)>;
  virtual ~TFiler() = default;
  // Registers a custom entry: read is called when the entry is read, write is
  // called to write it when hasData is true.
  virtual void DefineProperty(const std::string& name, TReaderProc read, TWriterProc write,
                              bool hasData) = 0;
};

// Reads stored values; a custom entry's read routine gets one.
class OGLVIEW_API TReader : public TFiler {
 public:
  // A float; an integer value is accepted in its place.
  virtual long double ReadFloat() = 0;
  // A 32-bit integer; a value of another kind raises EReadError.
  virtual int32_t ReadInteger() = 0;
  // ReadInteger, refusing a value outside min..max through ReadError.
  int32_t ReadBoundedInteger(int32_t min, int32_t max);
  // Raises EReadError; a stream reader adds where the value was.
  [[noreturn]] virtual void ReadError(const std::string& what);
};

// Writes stored values; a custom entry's write routine gets one.
class OGLVIEW_API TWriter : public TFiler {
 public:
  // Writes value as a float.
  virtual void WriteFloat(long double value) = 0;
  // Writes value as an integer, in the smallest form that holds it.
  virtual void WriteInteger(int32_t value) = 0;
};

// An object that can be assigned from another and stored as a nested property.
class OGLVIEW_API TPersistent : public TObject {
  FW_CLASS(TPersistent, TObject)
 public:
  // Copies source into this object. The default asks the source to assign
  // itself (AssignTo); an object that cannot be assigned raises EConvertError.
  virtual void Assign(TPersistent* source);
  // Registers custom stored entries; the default registers none.
  virtual void DefineProperties(TFiler& filer);

 protected:
  // Copies this object into dest; the default raises EConvertError.
  virtual void AssignTo(TPersistent* dest);
  // Raises EConvertError naming source's class (or nil) and this one's.
  [[noreturn]] void AssignError(TPersistent* source);
};
