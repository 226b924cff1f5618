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

class TReader;
class TWriter;

class TFiler {
 public:
  using TReaderProc = std::function<void(TReader&)>;
  using TWriterProc = std::function<void(TWriter&)>;
  virtual ~TFiler() = default;
  // Registers a custom entry: read is called when the entry is read, write is
  // called to write it when hasData is true.
  virtual void DefineProperty(const std::string& name, TReaderProc read, TWriterProc write,
                              bool hasData) = 0;
};

class TReader : public TFiler {
 public:
  // A float; an integer value is accepted in its place.
  virtual long double ReadFloat() = 0;
  virtual int32_t ReadInteger() = 0;
  // ReadInteger, refusing a value outside min..max through ReadError.
  int32_t ReadBoundedInteger(int32_t min, int32_t max);
  // Raises EReadError; a stream reader adds where the value was.
  [[noreturn]] virtual void ReadError(const std::string& what);
};

class TWriter : public TFiler {
 public:
  virtual void WriteFloat(long double value) = 0;
  virtual void WriteInteger(int32_t value) = 0;
};

class TPersistent : public TObject {
  FW_CLASS(TPersistent, TObject)
 public:
  // Copies source into this object. The default asks the source to assign
  // itself (AssignTo); an object that cannot be assigned raises EConvertError.
  virtual void Assign(TPersistent* source);
  // Registers custom stored entries; the default registers none.
  virtual void DefineProperties(TFiler& filer);

 protected:
  virtual void AssignTo(TPersistent* dest);
  [[noreturn]] void AssignError(TPersistent* source);
};
