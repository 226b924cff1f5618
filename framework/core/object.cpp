// Class information lookups and the class registry.
#include "framework/core/object.h"

#include <cstdio>
#include <limits>
#include <map>
#include <strings.h>

// Sizes are compared first, so strncasecmp stays within both views, which need no terminating
// null.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int TEnumInfo::Ordinal(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return int(i);
  return -1;
}

// The range check comes before the cast, so the -1 that Ordinal gives for an unknown name yields
// null, not a huge index.
const char* TEnumInfo::Name(int64_t ordinal) const {
  if (ordinal < 0 || ordinal >= int64_t(names.size())) return nullptr;
  return names[size_t(ordinal)];
}

bool TValueRange::Contains(double value) const {
  if (value != value) return false;
  if (alsoTaken && value == *alsoTaken) return true;
  if (!unboundedLow && !(lowIncluded ? value >= low : value > low)) return false;
  return unboundedHigh || (highIncluded ? value <= high : value < high);
}

std::string TValueRange::Text() const {
  auto number = [](double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return std::string(buffer);
  };
  if (alsoTaken) {
    TValueRange main = *this;
    main.alsoTaken.reset();
    return main.Text() + " or " + number(*alsoTaken);
  }
  if (unboundedLow && unboundedHigh) return "any number but NaN";
  if (!unboundedHigh && !highIncluded && high == std::numeric_limits<double>::infinity())
    return "a finite number " + (lowIncluded ? number(low) + " or more" : "above " + number(low));
  if (unboundedLow) return (highIncluded ? number(high) + " or less" : "below " + number(high));
  if (unboundedHigh) return (lowIncluded ? number(low) + " or more" : "above " + number(low));
  if (lowIncluded && highIncluded) return number(low) + ".." + number(high);
  return (lowIncluded ? "from " : "above ") + number(low) + (highIncluded ? " up to " : " up to, not including, ") +
         number(high);
}

// Classes are compared by address, and a class counts as inheriting from itself.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->parent)
    if (c == &other) return true;
  return false;
}

// The chain is gathered from this class up, then walked backwards, so an ancestor's properties
// come before those of its descendants.
std::vector<const TPropInfo*> TClassInfo::AllProps() const {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = this; c; c = c->parent) chain.push_back(c);
  std::vector<const TPropInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropInfo& p : (*it)->props) out.push_back(&p);
  return out;
}

// The search starts at the most derived class, so a redeclared property hides its ancestor's,
// while AllProps lists both.
const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
  for (const TClassInfo* c = this; c; c = c->parent)
    for (const TPropInfo& p : c->props)
      if (SameText(p.name, name)) return &p;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
  for (const TClassInfo* c = this; c; c = c->parent)
    for (const TFieldInfo& f : c->fields)
      if (SameText(f.name, name)) return &f;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  for (const TClassInfo* c = this; c; c = c->parent)
    for (const TMethodInfo& m : c->methods)
      if (SameText(m.name, name)) return &m;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethodByCode(TMethod::Code code) const {
  for (const TClassInfo* c = this; c; c = c->parent)
    for (const TMethodInfo& m : c->methods)
      if (m.code == code) return &m;
  return nullptr;
}

// The null parent ends the walks up the class chain.
const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info{"TObject", nullptr, {}};
  return info;
}

namespace {
struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};
// Built on first call, so classes can register during static initialisation, whatever the order of
// the source files.
std::map<std::string, const TClassInfo*, CaseLess>& Registry() {
  static std::map<std::string, const TClassInfo*, CaseLess> registry;
  return registry;
}
}  // namespace

// Only the address is kept, so info must outlive the registry; a later class whose name differs at
// most in case replaces the earlier one.
void RegisterClass(const TClassInfo& info) { Registry()[info.name] = &info; }

std::vector<const TClassInfo*> RegisteredClasses() {
  std::vector<const TClassInfo*> all;
  for (const auto& [name, info] : Registry()) all.push_back(info);
  return all;
}

const TClassInfo* FindClass(std::string_view name) {
  auto it = Registry().find(std::string(name));
  return it == Registry().end() ? nullptr : it->second;
}
