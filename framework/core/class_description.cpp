// Descriptions of published properties from the property tables.
#include "framework/core/class_description.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <variant>

#include "framework/core/colors.h"
#include "framework/core/component.h"
#include "framework/core/persistent.h"

namespace {

std::string FloatText(long double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, float(v));
  std::string s = ec == std::errc() ? std::string(buf, end) : std::to_string(double(v));
  // As the text form writes a float: always with a '.' or an exponent.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string EnumNames(const TEnumInfo& info) {
  std::string out;
  for (const char* n : info.names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

std::string SetText(const TEnumInfo& info, uint32_t bits) {
  std::string out;
  for (size_t i = 0; i < info.names.size() && i < 32; ++i)
    if (bits & (1u << i)) out += (out.empty() ? "" : ", ") + std::string(info.names[i]);
  return "[" + out + "]";
}

std::string OrdinalText(const TPropInfo& p, int64_t v) {
  switch (p.kind) {
    case TPropKind::Boolean: return v ? "True" : "False";
    case TPropKind::Enum:
      if (const char* n = p.enumInfo ? p.enumInfo->Name(v) : nullptr) return n;
      return std::to_string(v);
    case TPropKind::Color:
      if (const char* n = ColorToIdent(TColor(v))) return n;
      return std::to_string(v);
    case TPropKind::Set: return p.enumInfo ? SetText(*p.enumInfo, uint32_t(v)) : std::to_string(v);
    default: return std::to_string(v);
  }
}

std::string TypeName(const TPropInfo& p) {
  switch (p.kind) {
    case TPropKind::Integer: return "Integer";
    case TPropKind::Boolean: return "Boolean";
    case TPropKind::Color: return "TColor";
    case TPropKind::Single: return "Single";
    case TPropKind::String: return "String";
    case TPropKind::Enum: return p.enumInfo ? p.enumInfo->typeName : "enumeration";
    case TPropKind::Set: return p.enumInfo ? std::string("set of ") + p.enumInfo->typeName : "set";
    case TPropKind::Object:
    case TPropKind::Component: return p.classInfo ? p.classInfo->name : "object";
    case TPropKind::Event: return p.eventType ? p.eventType : "event";
  }
  return "?";
}

// The entries an object's DefineProperties registers, with the value each
// would write: the custom entries beside the table's.
struct CustomEntry {
  std::string name;
  std::string value;
  std::string type;
  bool hasData = false;
};

class TEntryLister : public TWriter {
 public:
  std::vector<CustomEntry> entries;

  void DefineProperty(const std::string& name, TReaderProc, TWriterProc write, bool hasData) override {
    entries.push_back({name, "", "", hasData});
    if (write) write(*this);
  }
  void WriteFloat(long double value) override { Last("Single", FloatText(value)); }
  void WriteInteger(int32_t value) override { Last("Integer", std::to_string(value)); }

 private:
  void Last(const char* type, std::string value) {
    if (entries.empty()) return;
    entries.back().type = type;
    entries.back().value = std::move(value);
  }
};

// Whether the entry's accessors carry a stored predicate of their own.
bool HasStoredPredicate(const TPropInfo& p) {
  if (auto* a = std::get_if<TFloatAccess>(&p.access)) return a->stored != nullptr;
  if (auto* a = std::get_if<TStringAccess>(&p.access)) return a->stored != nullptr;
  return false;
}

std::string StoredRule(const TPropInfo& p) {
  if (HasStoredPredicate(p)) return "unless default";
  if (p.IsOrdinal()) return p.defaultValue ? "unless default" : "always";
  if (p.kind == TPropKind::Single) return "unless 0";
  if (p.kind == TPropKind::String) return "always";
  return "when set";
}

// Appends the rows of cls's properties (and of the settings objects they
// hold, dotted after prefix) read from object, which may be null.
void AddRows(const TClassInfo& cls, TPersistent* object, const std::string& prefix, TClassDescription& d,
             int depth) {
  for (const TPropInfo* p : cls.AllProps()) {
    TPropertyDescription row;
    row.name = prefix + p->name;
    row.type = TypeName(*p);
    if (p->kind == TPropKind::Event) {
      d.events.push_back(row);
      continue;
    }
    if (p->kind == TPropKind::Object) {
      TPersistent* inner = object ? p->Object().get(object) : nullptr;
      if (p->classInfo && depth < 8) AddRows(inner ? inner->ClassType() : *p->classInfo, inner, row.name + ".", d, depth + 1);
      continue;
    }
    if (object) row.defaultValue = PropertyValueText(*p, object);
    else if (p->IsOrdinal() && p->defaultValue) row.defaultValue = OrdinalText(*p, *p->defaultValue);
    row.stored = StoredRule(*p);
    if ((p->kind == TPropKind::Enum || p->kind == TPropKind::Set) && p->enumInfo) row.range = EnumNames(*p->enumInfo);
    if (p->range) row.range = p->range->Text() + (p->range->refused ? " (others refused)" : "");
    d.properties.push_back(row);
  }
  if (!object) return;
  TEntryLister lister;
  object->DefineProperties(lister);
  for (const CustomEntry& e : lister.entries) {
    std::string name = prefix + e.name;
    auto same = std::find_if(d.properties.begin(), d.properties.end(),
                             [&](const TPropertyDescription& r) { return SameText(r.name, name); });
    if (same != d.properties.end()) {
      // The class writes the published entry itself, in any case.
      if (e.hasData) same->stored = "always";
      continue;
    }
    d.properties.push_back({name, e.type.empty() ? "custom" : e.type, e.value, e.hasData ? "always" : "unless default", ""});
  }
}

}  // namespace

std::string PropertyValueText(const TPropInfo& p, const TObject* object) {
  return std::visit(
      TOverloaded{
          [&](const TOrdinalAccess& a) { return OrdinalText(p, a.get(object)); },
          [&](const TFloatAccess& a) { return FloatText(a.get(object)); },
          [&](const TStringAccess& a) { return Quoted(a.get(object)); },
          [&](const TObjectAccess&) { return std::string(); },
          [&](const TComponentAccess& a) {
            TComponent* c = a.get(object);
            return c ? (c->Name().empty() ? std::string("(unnamed)") : c->Name()) : std::string("nil");
          },
          [&](const TEventAccess& a) { return a.get(object) ? std::string("(bound)") : std::string(); },
      },
      p.access);
}

TClassDescription DescribeClass(const TClassInfo& cls) {
  TClassDescription d;
  d.name = cls.name;
  d.parent = cls.parent ? cls.parent->name : "";
  std::unique_ptr<TComponent, void (*)(TComponent*)> instance(nullptr, [](TComponent* c) { delete c; });
  if (cls.create) instance.reset(cls.create(nullptr));
  AddRows(cls, instance.get(), "", d, 0);
  return d;
}

namespace {

using Columns = std::vector<std::vector<std::string>>;

std::string Table(const Columns& rows) {
  std::vector<size_t> width;
  for (const auto& r : rows)
    for (size_t i = 0; i < r.size(); ++i) {
      if (width.size() <= i) width.push_back(0);
      width[i] = std::max(width[i], r[i].size());
    }
  std::string out;
  for (const auto& r : rows) {
    std::string line;
    for (size_t i = 0; i < r.size(); ++i) {
      line += r[i];
      if (i + 1 < r.size()) line += std::string(width[i] - r[i].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// A table cell's text in Markdown: '|' would end the cell.
std::string Cell(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

std::string Code(const std::string& s) { return s.empty() ? "" : "`" + Cell(s) + "`"; }

}  // namespace

std::string FormatDescription(const TClassDescription& d) {
  std::string out = d.name + (d.parent.empty() ? "" : " (derives from " + d.parent + ")") + "\n\n";
  if (d.properties.empty()) {
    out += "no published properties\n";
  } else {
    Columns rows = {{"property", "type", "default", "stored", "values"}};
    for (const auto& p : d.properties) rows.push_back({p.name, p.type, p.defaultValue, p.stored, p.range});
    out += Table(rows);
  }
  if (!d.events.empty()) {
    Columns rows = {{"event", "type"}};
    for (const auto& e : d.events) rows.push_back({e.name, e.type});
    out += "\n" + Table(rows);
  }
  return out;
}

std::string FormatDescriptionMarkdown(const TClassDescription& d) {
  std::string out = "# " + d.name + " {#props_" + d.name + "}\n\n";
  out += "The published properties of `" + d.name + "`" +
         (d.parent.empty() ? "" : " (derives from `" + d.parent + "`; its entries come first)") +
         ", as stored forms name them. Generated from the class's property table "
         "(`formconv --describe " + d.name + "` prints the same).\n\n";
  if (d.properties.empty()) {
    out += "No published properties.\n";
  } else {
    out += "| property | type | default | stored | values |\n|---|---|---|---|---|\n";
    for (const auto& p : d.properties)
      out += "| `" + Cell(p.name) + "` | " + Cell(p.type) + " | " + Code(p.defaultValue) + " | " + p.stored + " | " +
             Cell(p.range) + " |\n";
  }
  if (!d.events.empty()) {
    out += "\n## Events\n\n| event | type |\n|---|---|\n";
    for (const auto& e : d.events) out += "| `" + Cell(e.name) + "` | " + Cell(e.type) + " |\n";
  }
  return out;
}
