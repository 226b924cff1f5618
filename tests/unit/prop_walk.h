// Walks an object's published-property table for tests: Snapshot lists every
// value as "Path=value" (floats with their exact bits), recursing into owned
// settings objects; Perturb gives every plain property a value other than the
// one it holds, through the table's setters. Events and component references
// are left out.
#pragma once

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/persistent.h"

inline std::string FloatText(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g (0x%08x)", double(v), std::bit_cast<uint32_t>(v));
  return buf;
}

inline void SnapshotInto(const TObject& o, const std::string& prefix, std::vector<std::string>& out) {
  for (const TPropInfo* p : o.ClassType().AllProps()) {
    std::string path = prefix + p->name;
    if (p->IsOrdinal()) out.push_back(path + "=" + std::to_string(p->Ordinal().get(&o)));
    else if (p->kind == TPropKind::Single) out.push_back(path + "=" + FloatText(p->Float().get(&o)));
    else if (p->kind == TPropKind::Object) SnapshotInto(*p->Object().get(&o), path + ".", out);
  }
}

inline std::vector<std::string> Snapshot(const TObject& o) {
  std::vector<std::string> out;
  SnapshotInto(o, "", out);
  return out;
}

// A value different from current for an ordinal property of p's kind.
inline int64_t OtherOrdinal(const TPropInfo& p, int64_t current) {
  switch (p.kind) {
    case TPropKind::Boolean: return current ? 0 : 1;
    case TPropKind::Enum: return (current + 1) % int64_t(p.enumInfo->names.size());
    case TPropKind::Color: return current ^ 0x00A5C3E1;
    default: return current + 3;
  }
}

inline void Perturb(TObject& o) {
  for (const TPropInfo* p : o.ClassType().AllProps()) {
    if (p->IsOrdinal()) p->Ordinal().set(&o, OtherOrdinal(*p, p->Ordinal().get(&o)));
    else if (p->kind == TPropKind::Single) p->Float().set(&o, p->Float().get(&o) + 0.75f);
    else if (p->kind == TPropKind::Object) Perturb(*p->Object().get(&o));
  }
}
