// TObject and the run-time class information: every class publishes one static
// table of properties (and, for forms, fields and methods). The stream writer,
// the reader, the text form and the tests all go through these tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/events.h"
#include "framework/types.h"

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

enum class TPropKind : uint8_t {
  Integer,    // int32
  Boolean,
  Enum,       // ordinal, named by TEnumInfo
  Color,      // TColor: an integer written as a colour name where it has one
  Single,     // float
  String,
  Set,        // bits over a TEnumInfo's names
  Object,     // an owned TPersistent whose own table is walked
  Component,  // a reference to another component, by name
  Event,      // a method reference, by handler name
};

// Value names of an enumeration, in ordinal order.
struct TEnumInfo {
  const char* typeName;
  std::span<const char* const> names;
  int Ordinal(std::string_view name) const;  // -1 when unknown
  const char* Name(int64_t ordinal) const;   // nullptr when out of range
};

struct TPropInfo {
  const char* name;
  TPropKind kind;
  // Declared default for ordinal kinds (Integer, Boolean, Enum, Color, Set).
  std::optional<int64_t> defaultValue;
  const TEnumInfo* enumInfo = nullptr;        // Enum and Set
  const TClassInfo* classInfo = nullptr;      // Object and Component: the declared class
  const char* eventType = nullptr;            // Event: the event type's name

  int64_t (*getOrd)(const TObject*) = nullptr;
  void (*setOrd)(TObject*, int64_t) = nullptr;
  float (*getFloat)(const TObject*) = nullptr;
  void (*setFloat)(TObject*, float) = nullptr;
  std::string (*getStr)(const TObject*) = nullptr;
  void (*setStr)(TObject*, const std::string&) = nullptr;
  TPersistent* (*getObject)(const TObject*) = nullptr;
  TComponent* (*getComponent)(const TObject*) = nullptr;
  void (*setComponent)(TObject*, TComponent*) = nullptr;
  TMethod (*getMethod)(const TObject*) = nullptr;
  void (*setMethod)(TObject*, TMethod) = nullptr;

  bool IsOrdinal() const {
    return kind == TPropKind::Integer || kind == TPropKind::Boolean || kind == TPropKind::Enum ||
           kind == TPropKind::Color || kind == TPropKind::Set;
  }
};

// A published field of a form: a component found by name when the form is read.
struct TFieldInfo {
  const char* name;
  const TClassInfo* classInfo;
  void (*set)(TObject* form, TComponent* value);
  TComponent* (*get)(const TObject* form);
};

// A published method: a handler that events can be bound to by name.
struct TMethodInfo {
  const char* name;
  const char* eventType;
  TMethod::Code code;
};

struct TClassInfo {
  const char* name;
  const TClassInfo* parent;
  std::span<const TPropInfo> props;        // this class's own, in declaration order
  std::span<const TFieldInfo> fields = {};
  std::span<const TMethodInfo> methods = {};
  // Creates an instance for the stream reader; null for classes that cannot be
  // created by name.
  TComponent* (*create)(TComponent* owner) = nullptr;

  bool InheritsFrom(const TClassInfo& other) const;
  // All published properties, ancestors' first.
  std::vector<const TPropInfo*> AllProps() const;
  // A property by name, searching this class then its ancestors (case-insensitive).
  const TPropInfo* FindProp(std::string_view name) const;
  const TFieldInfo* FindField(std::string_view name) const;
  const TMethodInfo* FindMethod(std::string_view name) const;
  const TMethodInfo* FindMethodByCode(TMethod::Code code) const;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  const char* ClassName() const { return ClassType().name; }
  bool InheritsFrom(const TClassInfo& c) const { return ClassType().InheritsFrom(c); }
};

// Declares the class-information members of a class; define StaticClass() in
// the class's source file next to its property table.
#define FW_CLASS(T)                                      \
 public:                                                 \
  static const TClassInfo& StaticClass();                \
  const TClassInfo& ClassType() const override { return StaticClass(); }

bool SameText(std::string_view a, std::string_view b);

// The class registry: class names to class information, for the reader.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(std::string_view name);
