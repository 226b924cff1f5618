// TBinaryReader: reads a binary form stream (layout in stream_values.h) into
// a root component, through the published-property tables and the
// DefineProperties entries only.
//
// An entry's dotted name is followed through the settings objects; the last
// part is a published property when there is one (its setter is used, with
// its checks) and a custom entry otherwise. Children are created through the
// class registry (or the classes of the root's published fields), owned by
// the root, placed on the enclosing control, named, and stored in the root's
// published field of that name (a published field that no record fills,
// and the root's code did not fill before the read, is an error placed at
// the root's class name). Events are bound to the root's published
// methods by name; component references are resolved once every component
// has been read; then every component read gets Loaded. All of them are
// csLoading until then.
//
// The reader is hardened against bad input: every length and kind is checked
// against the bytes left and against what the property takes, and any fault
// raises EStreamReadError (an EReadError) naming the object path and byte
// offset, after freeing every component the read created and clearing the
// root's fields that pointed at them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/persistent.h"
#include "framework/streams/stream_values.h"
#include "platform/export.h"

class TComponent;

// A stored value that its property's setter did not take: read back at once,
// the property holds another value (a range-checked setter ignored it, a
// narrower type cut it). Reading goes on; the property keeps what it holds.
struct OGLVIEW_API TValueNotTaken {
  TPersistent* object = nullptr;     // The object whose property it is.
  const TPropInfo* prop = nullptr;   // The property.
  std::string path;                  // "Form1.Camera1.ViewAngle", for messages.
  size_t nameOffset = 0;             // Where the entry (its name) starts in the stream.
  std::string stored;                // The value stored, as the text form writes it.
  std::string kept;                  // The value the property holds after the setter ran.
};

// Reads one binary form stream into a root component (see the file's description).
class OGLVIEW_API TBinaryReader : public TReader {
 public:
  // A reader of data, which must outlive it.
  explicit TBinaryReader(std::span<const uint8_t> data);
  ~TBinaryReader() override;

  // Reads the stream into root, whose class must be the class the stream
  // names; the stream's object name becomes root's name. On failure the
  // values already applied to root itself stay; root is no longer loading.
  void ReadRootComponent(TComponent* root);

  // TReader: the value of the custom entry being read.
  long double ReadFloat() override;
  // The integer value of the custom entry being read.
  int32_t ReadInteger() override;
  // Raises EStreamReadError for the custom entry being read, with its place.
  [[noreturn]] void ReadError(const std::string& what) override;
  // Reads the custom entry name with read when it is the one being read.
  void DefineProperty(const std::string& name, TReaderProc read, TWriterProc write,
                      bool hasData) override;

  // The folder that relative file names in the form (a mesh's model file)
  // are found from: the form file's own; empty for the working directory.
  const std::string& BaseDirectory() const { return baseDirectory_; }
  void SetBaseDirectory(const std::string& folder) { baseDirectory_ = folder; }
  // A fault that does not stop the read (a model file that cannot be
  // loaded), reported by a component while the form is read, its Loaded
  // included. The default keeps it in Problems().
  virtual void ReportProblem(const std::string& message) { problems_.push_back(message); }
  // What ReportProblem kept, in order.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The reader whose ReadRootComponent runs on this thread now, or null.
  static TBinaryReader* Current();

 protected:
  // Called for each component the reader creates, once it is named and
  // placed, before its entries are read.
  virtual void ComponentCreated(TComponent*) {}
  // The stream's root record names className: true when root reads it. By
  // default only a root of that class does; a tool that reads any form into
  // a stand-in of a known class accepts more.
  virtual bool AcceptsRootClass(const std::string& className, const TComponent& root) const;
  // An event names a method the root does not publish: true leaves the event
  // empty and reads on; false (the default) makes it an error.
  virtual bool MethodMissing(const std::string&) { return false; }
  // An entry of object named name (a dotted path for a settings object's
  // entry) starts at nameOffset and is about to be read; for readers that
  // keep where each entry stands.
  virtual void EntryFound(TPersistent*, std::string_view /*name*/, size_t /*nameOffset*/) {}
  // A stored value of an Integer, Boolean, Enum, Color, Set or Single
  // property was not taken by its setter (see TValueNotTaken); by default
  // nothing is said, as a program reading its own forms keeps quiet.
  virtual void ValueNotTaken(const TValueNotTaken&) {}

 private:
  struct Fixup {
    TObject* object;
    const TPropInfo* prop;
    std::string name;
    std::string where;
    size_t offset;
  };

  void ReadRoot(TComponent* root);
  void ReadEntries(TPersistent* object);
  void ReadEntry(TPersistent* object, std::string_view path, size_t nameOffset);
  void ReadPropValue(TObject* object, const TPropInfo& prop);
  int64_t ReadOrdinalValue(const TPropInfo& p, TValueKind kind);
  // Sets an ordinal or float value and reads it back (ValueNotTaken).
  void SetOrdinal(TObject* object, const TPropInfo& prop, const TOrdinalAccess& access, int64_t value);
  void SetFloat(TObject* object, const TPropInfo& prop, const TFloatAccess& access, float value);
  void ReadCustomEntry(TPersistent* object, std::string_view name, size_t nameOffset);
  void ReadChildren(TComponent* enclosing, int depth);
  void ReadChild(TComponent* enclosing, int depth);
  void NameComponent(TComponent* component, const std::string& name, size_t nameOffset);
  void BindEvent(TObject* object, const TPropInfo& prop, const std::string& name);
  void ResolveFixups();
  void CheckFields(size_t rootClassOffset) const;
  const TClassInfo* FindComponentClass(std::string_view name) const;
  TComponent* FindComponentByName(std::string_view name) const;
  void Abandon();
  std::string Where() const;
  [[noreturn]] void Fail(size_t offset, const std::string& what) const;
  [[noreturn]] void WrongKind(TValueKind kind, const char* expected) const;

  TStreamIn in_;
  TComponent* root_ = nullptr;
  std::vector<TComponent*> created_;  // in creation order
  std::vector<TComponent*> loaded_;   // the root, then created_
  std::vector<Fixup> fixups_;
  std::string objectPath_;  // "Form1.GL1"
  std::string entryPath_;   // "Fog.Density" while that entry is read
  size_t valueOffset_ = 0;  // where the value being read starts
  size_t entryOffset_ = 0;  // where the entry being read (its name) starts
  std::string_view wantedEntry_;
  bool entryFound_ = false;
  std::string baseDirectory_;
  std::vector<std::string> problems_;
};

// Reads data into root with a TBinaryReader.
OGLVIEW_API void ReadComponentStream(std::span<const uint8_t> data, TComponent* root);
