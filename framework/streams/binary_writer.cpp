// TBinaryWriter: components to the binary form stream through their property tables.
#include "framework/streams/binary_writer.h"

#include <memory>
#include <variant>

#include "framework/core/component.h"
#include "framework/core/colors.h"

void TBinaryWriter::Fail(const std::string& path, const std::string& what) const {
  throw EWriteError(objectPath_ + "." + path + ": " + what);
}

void TBinaryWriter::WriteRootComponent(TComponent* root) {
  // Set before anything is written, because references, handlers and the choice of a new instance
  // are all judged against root_.
  root_ = root;
  out_.WriteSignature();
  WriteComponent(root);
}

// A record is the class name, the name, the entries, a zero byte, the child records and another
// zero byte. The reader takes the first zero as an empty property name and the second as the end
// of the children.
void TBinaryWriter::WriteComponent(TComponent* component) {
  std::string outerPath = objectPath_;
  const std::string& name = component->Name();
  std::string here = name.empty() ? std::string("<") + component->ClassName() + ">" : name;
  objectPath_ = outerPath.empty() ? here : outerPath + "." + here;
  out_.WriteShortString(component->ClassName());
  out_.WriteShortString(name);
  // A new instance shows what the reader will start from. Not for the root:
  // a form's constructor may build controls in code and make windows.
  WriteProperties(component, component != root_ ? Fresh(component->ClassType()) : nullptr, "");
  out_.WriteByte(0);
  WriteChildren(component);
  out_.WriteByte(0);
  objectPath_ = outerPath;
}

// One new instance per class, made when first needed and kept for the write.
const TComponent* TBinaryWriter::Fresh(const TClassInfo& info) {
  auto& slot = fresh_[&info];
  // Created without an owner, so the sample does not join the form's components. A class without
  // create yields null, and then only declared defaults decide what is left out.
  if (!slot && info.create) slot.reset(info.create(nullptr));
  return slot.get();
}

void TBinaryWriter::WriteChildren(TComponent* component) {
  // Each child reported by GetChildren is written as a complete record, so nested controls recurse
  // through WriteComponent.
  component->GetChildren([this](TComponent* c) { WriteComponent(c); }, root_);
}

void TBinaryWriter::WriteProperties(TPersistent* object, const TPersistent* fresh, const std::string& prefix) {
  for (const TPropInfo* p : object->ClassType().AllProps()) WriteProperty(object, fresh, *p, prefix);
  std::string outerPrefix = prefix_;
  // DefineProperty receives only the bare entry name, so the prefix reaches it through this
  // member. It is set after the published properties, since nested settings objects use it during
  // that loop.
  prefix_ = prefix;
  object->DefineProperties(*this);
  prefix_ = outerPrefix;
}

void TBinaryWriter::WriteProperty(TPersistent* object, const TPersistent* fresh, const TPropInfo& p,
                                  const std::string& prefix) {
  std::string path = prefix + p.name;
  std::visit(TOverloaded{
                 [&](const TOrdinalAccess& a) { WriteOrdinal(object, fresh, p, a, path); },
                 [&](const TFloatAccess& a) {
                   float v = a.get(object);
                   if (a.stored ? !a.stored(object) : v == 0) return;
                   out_.WriteShortString(path);
                   out_.WriteExtended(TExtended80::FromSingle(v));
                 },
                 [&](const TStringAccess& a) {
                   if (a.stored && !a.stored(object)) return;
                   out_.WriteShortString(path);
                   out_.WriteString(a.get(object));
                 },
                 [&](const TObjectAccess& a) {
                   if (TPersistent* sub = a.get(object)) WriteProperties(sub, fresh ? a.get(fresh) : nullptr, path + ".");
                 },
                 [&](const TComponentAccess& a) {
                   TComponent* c = a.get(object);
                   if (!c) return;
                   std::string name;
                   if (c == root_ || c->Owner() == root_) name = c->Name();
                   else Fail(path, "refers to a component that is not on this form");
                   if (name.empty()) Fail(path, "refers to a component without a name");
                   out_.WriteShortString(path);
                   out_.WriteIdent(name);
                 },
                 [&](const TEventAccess& a) {
                   TMethod m = a.get(object);
                   if (!m) return;
                   const TMethodInfo* info = m.data == root_ ? root_->ClassType().FindMethodByCode(m.code) : nullptr;
                   if (!info) Fail(path, std::string("the handler is not a published method of ") + root_->ClassName());
                   out_.WriteShortString(path);
                   out_.WriteIdent(info->name);
                 },
             },
             p.access);
}

void TBinaryWriter::WriteOrdinal(const TPersistent* object, const TPersistent* fresh, const TPropInfo& p,
                                 const TOrdinalAccess& a, const std::string& path) {
  int64_t v = a.get(object);
  // Left out at its declared default, unless a new instance holds
  // another value (a view's ambient colour starts at 0x333333, not at
  // the colour class's default black): reading must restore it.
  if (p.defaultValue && *p.defaultValue == v && (!fresh || a.get(fresh) == v)) return;
  out_.WriteShortString(path);
  switch (p.kind) {
    case TPropKind::Boolean:
      out_.WriteKind(v ? TValueKind::True : TValueKind::False);
      return;
    case TPropKind::Enum: {
      const char* name = p.enumInfo->Name(v);
      if (!name) Fail(path, "ordinal " + std::to_string(v) + " has no name in " + p.enumInfo->typeName);
      out_.WriteIdent(name);
      return;
    }
    case TPropKind::Color:
      if (const char* name = ColorToIdent(TColor(v))) out_.WriteIdent(name);
      else out_.WriteInteger(int32_t(v));
      return;
    case TPropKind::Set:
      out_.WriteKind(TValueKind::Set);
      for (int bit = 0; bit < 32; ++bit) {
        if (!((uint64_t(v) >> bit) & 1)) continue;
        const char* name = p.enumInfo->Name(bit);
        if (!name) Fail(path, "set element " + std::to_string(bit) + " has no name in " + p.enumInfo->typeName);
        out_.WriteShortString(name);
      }
      out_.WriteByte(0);
      return;
    default:  // Integer: the other kinds have accessors of their own
      out_.WriteInteger(int32_t(v));
      return;
  }
}

void TBinaryWriter::DefineProperty(const std::string& name, TReaderProc, TWriterProc write, bool hasData) {
  if (!hasData) return;
  std::string path = prefix_ + name;
  out_.WriteShortString(path);
  // The routine must write exactly one value, because the reader skips exactly one. Two calls to
  // WriteFloat raise the count by 2 and fail; a null routine writes none and fails as well.
  int before = valuesWritten_;
  if (write) write(*this);
  if (valuesWritten_ != before + 1)
    Fail(path, "the entry's routine wrote " + std::to_string(valuesWritten_ - before) + " values, not one");
}

void TBinaryWriter::WriteFloat(long double value) {
  out_.WriteExtended(TExtended80::FromLongDouble(value));
  // Counted only here and in WriteInteger, the calls a custom routine uses; published properties
  // go straight to out_ and leave the count alone.
  ++valuesWritten_;
}

void TBinaryWriter::WriteInteger(int32_t value) {
  out_.WriteInteger(value);
  ++valuesWritten_;
}

std::vector<uint8_t> WriteComponentStream(TComponent* root) {
  std::vector<uint8_t> bytes;
  TBinaryWriter writer(bytes);
  writer.WriteRootComponent(root);
  return bytes;
}
