// TBinaryReader: the binary form stream into a root component, hardened against bad input.
#include "framework/streams/binary_reader.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <variant>

#include "framework/core/component.h"
#include "framework/core/colors.h"
#include "framework/core/identifiers.h"


TBinaryReader::TBinaryReader(std::span<const uint8_t> data) : in_(data) {}

TBinaryReader::~TBinaryReader() = default;

// Joins the two paths: "Form1.GL1" and "Fog.Density" give "Form1.GL1.Fog.Density". Outside an
// entry, only the object path is reported.
std::string TBinaryReader::Where() const {
  if (entryPath_.empty()) return objectPath_;
  return objectPath_.empty() ? entryPath_ : objectPath_ + "." + entryPath_;
}

void TBinaryReader::Fail(size_t offset, const std::string& what) const {
  throw EStreamReadError(offset, Where(), what);
}

// Reports at valueOffset_, so a caller must set that before it consumes the kind byte.
void TBinaryReader::WrongKind(TValueKind kind, const char* expected) const {
  Fail(valueOffset_, std::string("expected ") + expected + ", got " + ValueKindText(kind));
}

void TBinaryReader::ReadError(const std::string& what) { Fail(valueOffset_, what); }

// ---- The root and its children -----------------------------------------------

namespace {
thread_local TBinaryReader* currentReader = nullptr;
}  // namespace

TBinaryReader* TBinaryReader::Current() { return currentReader; }

void TBinaryReader::ReadRootComponent(TComponent* root) {
  struct TCurrent {
    TBinaryReader* outer;
    explicit TCurrent(TBinaryReader* r) : outer(currentReader) { currentReader = r; }
    ~TCurrent() { currentReader = outer; }
  } current(this);
  try {
    ReadRoot(root);
  } catch (...) {
    // The error to raise, with the place added when the value layer had none.
    std::exception_ptr error = WithPlace(Where());
    try {
      throw;
    } catch (const EReadError&) {
    } catch (const platform::Error&) {
      // The window system failed: its own message says where.
    } catch (const Exception& e) {
      // A setter or a constructor refused a value.
      error = std::make_exception_ptr(EStreamReadError(valueOffset_, Where(), WithoutPlace(Where(), e.what())));
    } catch (...) {
    }
    Abandon();
    std::rethrow_exception(error);
  }
}

void TBinaryReader::ReadRoot(TComponent* root) {
  in_.ReadSignature();
  size_t classAt = in_.Offset();
  std::string className = in_.ReadShortString("the root's class name");
  if (!AcceptsRootClass(className, *root))
    Fail(classAt, "the stream holds a " + QuoteForMessage(className) + ", not a " + root->ClassName());
  size_t nameAt = in_.Offset();
  std::string name = in_.ReadShortString("the root's name");
  root_ = root;
  objectPath_ = name.empty() ? className : name;
  root->BeginLoading();
  loaded_.push_back(root);
  NameComponent(root, name, nameAt);
  ReadEntries(root);
  ReadChildren(root, 1);
  if (!in_.AtEnd()) Fail(in_.Offset(), "unexpected data after the end of the root record");
  ResolveFixups();
  CheckFields(classAt);
  for (TComponent* c : loaded_) {
    c->EndReading();
    c->Loaded();
  }
}

void TBinaryReader::ReadChildren(TComponent* enclosing, int depth) {
  // A child record starts with the length byte of its class name, so a zero byte here can only be
  // the end marker. It is peeked so that ReadChild still finds the length.
  while (in_.PeekByte("a child record or the end of the children") != 0) {
    // ReadChild and ReadChildren call each other, so this limit also bounds the call stack. The
    // root's children are depth 1, and a component at the deepest allowed level may still have an
    // empty child list.
    if (depth > TStreamIn::kMaxNesting)
      Fail(in_.Offset(), "child records nested more than " + std::to_string(TStreamIn::kMaxNesting) + " deep");
    ReadChild(enclosing, depth);
  }
  in_.ReadByte("the end of the children");
}

void TBinaryReader::ReadChild(TComponent* enclosing, int depth) {
  size_t classAt = in_.Offset();
  std::string className = in_.ReadShortString("a class name");
  size_t nameAt = in_.Offset();
  std::string name = in_.ReadShortString("a component name");
  std::string outerPath = objectPath_;
  objectPath_ += "." + (name.empty() ? "<" + className + ">" : name);

  const TClassInfo* info = FindComponentClass(className);
  if (!info) Fail(classAt, "unknown class " + QuoteForMessage(className));
  if (!info->create || !info->InheritsFrom(TComponent::StaticClass()))
    Fail(classAt, "class " + QuoteForMessage(className) + " cannot be created by name");
  const TFieldInfo* field = name.empty() ? nullptr : root_->ClassType().FindField(name);
  if (field && !info->InheritsFrom(*field->classInfo))
    Fail(classAt, std::string("the field ") + field->name + " of " + root_->ClassName() + " holds a " +
                      field->classInfo->name + ", not a " + className);

  // Recorded before anything can fail, so that an error frees it.
  created_.push_back(nullptr);
  valueOffset_ = classAt;
  TComponent* c = info->create(root_);
  created_.back() = c;
  loaded_.push_back(c);
  c->BeginLoading();
  NameComponent(c, name, nameAt);
  if (field) field->set(root_, c);
  c->SetParentComponent(enclosing);
  ComponentCreated(c);

  ReadEntries(c);
  ReadChildren(c, depth + 1);
  objectPath_ = outerPath;
}

void TBinaryReader::NameComponent(TComponent* component, const std::string& name, size_t nameOffset) {
  if (name.empty()) return;
  TComponent* owner = component->Owner();
  if (TComponent* other = owner ? owner->FindComponent(name) : nullptr; other && other != component)
    Fail(nameOffset, "duplicate component name " + QuoteForMessage(name));
  try {
    component->SetName(name);
  } catch (const EComponentError& e) {
    Fail(nameOffset, WithoutPlace(Where(), e.what()));
  }
}

const TClassInfo* TBinaryReader::FindComponentClass(std::string_view name) const {
  // Registered classes win over those found through the root's fields.
  if (const TClassInfo* c = FindClass(name)) return c;
  // The classes of the root's published fields need no registration.
  for (const TClassInfo* c = &root_->ClassType(); c; c = c->parent)
    for (const TFieldInfo& f : c->fields)
      if (SameText(f.classInfo->name, name)) return f.classInfo;
  return nullptr;
}

TComponent* TBinaryReader::FindComponentByName(std::string_view name) const {
  // Owned components are searched before the root's own name, which lets a component refer to the
  // form itself.
  if (TComponent* c = root_->FindComponent(name)) return c;
  if (!name.empty() && SameText(root_->Name(), name)) return root_;
  return nullptr;
}

void TBinaryReader::ResolveFixups() {
  for (const Fixup& f : fixups_) {
    TComponent* c = FindComponentByName(f.name);
    if (!c) throw EStreamReadError(f.offset, f.where, "unknown component " + QuoteForMessage(f.name));
    if (!c->InheritsFrom(*f.prop->classInfo))
      throw EStreamReadError(f.offset, f.where,
                             QuoteForMessage(f.name) + " is a " + c->ClassName() + ", not a " + f.prop->classInfo->name);
    try {
      f.prop->Component().set(f.object, c);
    } catch (const EStreamReadError&) {
      throw;
    } catch (const Exception& e) {
      // A setter refused the reference: the place is the reference's own.
      throw EStreamReadError(f.offset, f.where, WithoutPlace(f.where, e.what()));
    }
  }
  fixups_.clear();
}

// A published field that no record filled (nor the root's own code before
// the read) would leave the form's code a null where it expects a component.
void TBinaryReader::CheckFields(size_t rootClassOffset) const {
  for (const TClassInfo* c = &root_->ClassType(); c; c = c->parent)
    for (const TFieldInfo& f : c->fields)
      if (!f.get(root_))
        Fail(rootClassOffset, std::string("the published field ") + f.name + " of " + root_->ClassName() +
                                  " names no component of the form");
}

// Frees what this read created, last first (a control goes before the
// control it is placed on), clearing the root's fields that point at it.
void TBinaryReader::Abandon() {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    TComponent* c = *it;
    if (!c) continue;
    // root_ is still null when the signature or root class was refused; nothing has been created
    // then, and loaded_ is empty too.
    if (root_)
      for (const TClassInfo* ci = &root_->ClassType(); ci; ci = ci->parent)
        for (const TFieldInfo& f : ci->fields)
          if (f.get(root_) == c) f.set(root_, nullptr);
    delete c;
  }
  created_.clear();
  fixups_.clear();
  if (!loaded_.empty()) {
    TComponent* root = loaded_.front();
    root->EndReading();
    root->TComponent::Loaded();  // only the state: no component was loaded
  }
  loaded_.clear();
}

// ---- Entries ------------------------------------------------------------------

void TBinaryReader::ReadEntries(TPersistent* object) {
  for (;;) {
    size_t nameAt = in_.Offset();
    std::string name = in_.ReadShortString("a property name");
    if (name.empty()) return;
    entryPath_ = name;
    EntryFound(object, name, nameAt);
    ReadEntry(object, name, nameAt);
    entryPath_.clear();
  }
}

void TBinaryReader::ReadEntry(TPersistent* object, std::string_view path, size_t nameOffset) {
  TPersistent* target = object;
  for (size_t dot; (dot = path.find('.')) != std::string_view::npos; path.remove_prefix(dot + 1)) {
    std::string_view part = path.substr(0, dot);
    const TPropInfo* p = part.empty() ? nullptr : target->ClassType().FindProp(part);
    if (!p) Fail(nameOffset, "unknown property " + QuoteForMessage(part) + " of " + target->ClassName());
    if (p->kind != TPropKind::Object) Fail(nameOffset, std::string(p->name) + " is not a settings object");
    TPersistent* sub = p->Object().get(target);
    if (!sub) Fail(nameOffset, std::string(p->name) + " holds no object");
    target = sub;
  }
  valueOffset_ = in_.Offset();
  entryOffset_ = nameOffset;
  if (const TPropInfo* p = path.empty() ? nullptr : target->ClassType().FindProp(path)) ReadPropValue(target, *p);
  else ReadCustomEntry(target, path, nameOffset);
}

namespace {

// A value of prop as the text form writes it, for messages.
std::string OrdinalText(const TPropInfo& p, int64_t v) {
  switch (p.kind) {
    case TPropKind::Boolean:
      return v ? "True" : "False";
    case TPropKind::Enum:
      if (const char* name = p.enumInfo->Name(v)) return name;
      break;
    case TPropKind::Color:
      if (const char* name = ColorToIdent(TColor(v))) return name;
      break;
    case TPropKind::Set: {
      std::string out;
      for (int i = 0; i < 32; ++i)
        if (uint64_t(v) & (uint64_t(1) << i)) {
          const char* name = p.enumInfo->Name(i);
          out += (out.empty() ? "" : ", ") + (name ? std::string(name) : std::to_string(i));
        }
      return "[" + out + "]";
    }
    default:
      break;
  }
  return std::to_string(v);
}

// The shortest text that reads back to the same float, with a '.' or an
// exponent as the text form writes floats ("45.0", "0.1").
std::string FloatText(float v) {
  if (v != v || v - v != 0) return FormatExtended(TExtended80::FromSingle(v));  // NaN, infinities
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  std::string text(buffer, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

void TBinaryReader::SetOrdinal(TObject* object, const TPropInfo& p, const TOrdinalAccess& a, int64_t value) {
  a.set(object, value);
  int64_t stored = p.kind == TPropKind::Boolean ? value != 0 : value;
  int64_t kept = a.get(object);
  // 32 bits are stored: a colour such as clWindow comes back unsigned.
  if (uint32_t(kept) != uint32_t(stored))
    ValueNotTaken({dynamic_cast<TPersistent*>(object), &p, Where(), entryOffset_, OrdinalText(p, stored),
                   OrdinalText(p, kept)});
}

void TBinaryReader::SetFloat(TObject* object, const TPropInfo& p, const TFloatAccess& a, float value) {
  a.set(object, value);
  float kept = a.get(object);
  bool same = kept == value || (kept != kept && value != value);
  if (!same)
    ValueNotTaken({dynamic_cast<TPersistent*>(object), &p, Where(), entryOffset_, FloatText(value), FloatText(kept)});
}

void TBinaryReader::ReadPropValue(TObject* object, const TPropInfo& p) {
  valueOffset_ = in_.Offset();
  TValueKind kind = in_.ReadKind();
  std::visit(TOverloaded{
                 [&](const TOrdinalAccess& a) { SetOrdinal(object, p, a, ReadOrdinalValue(p, kind)); },
                 [&](const TFloatAccess& a) {
                   if (kind == TValueKind::Extended) SetFloat(object, p, a, in_.ReadExtendedPayload().ToSingle());
                   else if (IsIntegerKind(kind)) SetFloat(object, p, a, float(in_.ReadIntegerPayload(kind)));
                   else WrongKind(kind, "a float");
                 },
                 [&](const TStringAccess& a) {
                   if (kind == TValueKind::String) {
                     a.set(object, in_.ReadShortString("a string"));
                   } else if (kind == TValueKind::LString) {
                     auto bytes = in_.ReadLengthPrefixed("a long string");
                     a.set(object, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                   } else {
                     WrongKind(kind, "a string");
                   }
                 },
                 [&](const TObjectAccess&) {
                   Fail(valueOffset_,
                        std::string(p.name) + " is a settings object: its entries are stored by dotted names");
                 },
                 [&](const TComponentAccess& a) {
                   if (kind == TValueKind::Nil) {
                     a.set(object, nullptr);
                   } else if (kind == TValueKind::Ident) {
                     std::string name = in_.ReadShortString("a component name");
                     fixups_.push_back({object, &p, name, Where(), valueOffset_});
                   } else {
                     WrongKind(kind, "a component name");
                   }
                 },
                 [&](const TEventAccess& a) {
                   if (kind == TValueKind::Nil) a.set(object, {});
                   else if (kind == TValueKind::Ident) BindEvent(object, p, in_.ReadShortString("a method name"));
                   else WrongKind(kind, "a method name");
                 },
             },
             p.access);
}

int64_t TBinaryReader::ReadOrdinalValue(const TPropInfo& p, TValueKind kind) {
  switch (p.kind) {
    case TPropKind::Boolean:
      if (kind != TValueKind::False && kind != TValueKind::True) WrongKind(kind, "False or True");
      return kind == TValueKind::True;
    case TPropKind::Enum: {
      if (kind != TValueKind::Ident) WrongKind(kind, "an identifier");
      std::string name = in_.ReadShortString("an identifier");
      int ordinal = p.enumInfo->Ordinal(name);
      if (ordinal < 0)
        Fail(valueOffset_, "unknown " + std::string(p.enumInfo->typeName) + " value " + QuoteForMessage(name));
      return ordinal;
    }
    case TPropKind::Color:
      if (kind == TValueKind::Ident) {
        std::string name = in_.ReadShortString("a colour name");
        auto color = IdentToColor(name);
        if (!color) Fail(valueOffset_, "unknown colour name " + QuoteForMessage(name));
        return *color;
      }
      if (!IsIntegerKind(kind)) WrongKind(kind, "a colour");
      return in_.ReadIntegerPayload(kind);
    case TPropKind::Set: {
      if (kind != TValueKind::Set) WrongKind(kind, "a set");
      uint32_t bits = 0;
      for (std::string name = in_.ReadShortString("a set element"); !name.empty();
           name = in_.ReadShortString("a set element")) {
        int ordinal = p.enumInfo->Ordinal(name);
        if (ordinal < 0 || ordinal >= 32)
          Fail(valueOffset_, "unknown " + std::string(p.enumInfo->typeName) + " value " + QuoteForMessage(name));
        bits |= 1u << ordinal;
      }
      return bits;
    }
    default:  // Integer: the other kinds have accessors of their own
      if (!IsIntegerKind(kind)) WrongKind(kind, "an integer");
      return in_.ReadIntegerPayload(kind);
  }
}

bool TBinaryReader::AcceptsRootClass(const std::string& className, const TComponent& root) const {
  return SameText(className, root.ClassName());
}

void TBinaryReader::BindEvent(TObject* object, const TPropInfo& p, const std::string& name) {
  // Refused before anything hears of it: a name that no method can have
  // (such as one holding control bytes) is no handler to list or look for.
  if (!IsValidIdent(name)) Fail(valueOffset_, "method name " + QuoteForMessage(name) + " is not an identifier");
  const TMethodInfo* m = root_->ClassType().FindMethod(name);
  if (!m && MethodMissing(name)) return;
  if (!m) Fail(valueOffset_, "unknown method " + QuoteForMessage(name) + " of " + root_->ClassName());
  if (std::strcmp(m->eventType, p.eventType) != 0)
    Fail(valueOffset_, "method " + QuoteForMessage(name) + " is a " + m->eventType + " handler; " + p.name + " takes a " +
                           p.eventType);
  p.Event().set(object, {root_, m->code});
}

// A custom entry: the object's DefineProperties offers its entries, and the
// one of this name reads the value, which must be exactly one value.
void TBinaryReader::ReadCustomEntry(TPersistent* object, std::string_view name, size_t nameOffset) {
  size_t start = in_.Offset();
  TStreamIn probe = in_;
  probe.SkipPayload(probe.ReadKind());
  wantedEntry_ = name;
  entryFound_ = false;
  object->DefineProperties(*this);
  bool found = entryFound_;
  wantedEntry_ = {};
  entryFound_ = false;
  if (!found) Fail(nameOffset, "unknown property " + QuoteForMessage(name) + " of " + object->ClassName());
  if (in_.Offset() != probe.Offset()) {
    in_.Seek(probe.Offset());
    Fail(start, "the custom entry's routine did not read exactly one value");
  }
}

void TBinaryReader::DefineProperty(const std::string& name, TReaderProc read, TWriterProc, bool) {
  // With no entry wanted, or one already found, the offer is ignored, so the first match is the
  // only one that reads.
  if (entryFound_ || wantedEntry_.empty() || !SameText(name, wantedEntry_)) return;
  entryFound_ = true;
  if (!read) ReadError("the custom entry " + name + " cannot be read");
  read(*this);
}

long double TBinaryReader::ReadFloat() {
  valueOffset_ = in_.Offset();
  TValueKind kind = in_.ReadKind();
  if (kind == TValueKind::Extended) return in_.ReadExtendedPayload().ToLongDouble();
  // An integer is widened, so a routine expecting a float also accepts a whole number.
  if (IsIntegerKind(kind)) return in_.ReadIntegerPayload(kind);
  WrongKind(kind, "a float");
}

int32_t TBinaryReader::ReadInteger() {
  valueOffset_ = in_.Offset();
  TValueKind kind = in_.ReadKind();
  if (!IsIntegerKind(kind)) WrongKind(kind, "an integer");
  return in_.ReadIntegerPayload(kind);
}

void ReadComponentStream(std::span<const uint8_t> data, TComponent* root) {
  // The reader can go when this returns: the created components are owned by root, not by the
  // reader.
  TBinaryReader reader(data);
  reader.ReadRootComponent(root);
}
