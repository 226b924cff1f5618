// formconv warns of a stored value a setter will ignore without making the
// components: it checks each number against the range its table entry
// declares (tools/stored_ranges.h), while formshot and formview read the
// form and hear from the reader what a setter did not take. For the two to
// warn of the same values, every setter that ignores a value must declare
// it as outside its range, and every declared range must be what the
// setter enforces. This walks every registered class's published Integer,
// Single, Boolean, Enum, Colour and Set entries (a settings object's too),
// reads each probe value from a form stream as a program does, and holds
// that the reader's "not taken" and the declared ranges agree on every one.
// A setter that raises on a value fails the read: its table must declare
// that value refused, and a value declared refused must fail the read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/streams/binary_reader.h"
#include "framework/streams/extended.h"
#include "framework/streams/text_form.h"
#include "tests/support/headless_input.h"
#include "tools/stored_ranges.h"

namespace {

// A published entry reached from a class, dotted through settings objects.
struct Entry {
  std::string name;  // "Fog.Density"
  const TPropInfo* prop;
};

void CollectEntries(const TClassInfo& cls, const std::string& prefix, std::vector<Entry>& out) {
  for (const TPropInfo* p : cls.AllProps()) {
    if (p->kind == TPropKind::Object && p->classInfo) CollectEntries(*p->classInfo, prefix + p->name + ".", out);
    else if (p->IsOrdinal() || p->kind == TPropKind::Single) out.push_back({prefix + p->name, p});
  }
}

std::string FloatValue(float v) { return FormatExtended(TExtended80::FromSingle(v)); }

// The values tried on an entry, as the text form writes them: the ends of
// its declared range and their neighbours, and values a form might hold or
// a hostile one might (huge, negative, zero, infinities, NaN).
std::vector<std::string> ProbeValues(const TPropInfo& p) {
  std::vector<std::string> out;
  switch (p.kind) {
    case TPropKind::Boolean:
      return {"False", "True"};
    case TPropKind::Enum:
      for (const char* name : p.enumInfo->names) out.push_back(name);
      return out;
    case TPropKind::Set: {
      out.push_back("[]");
      std::string all;
      for (const char* name : p.enumInfo->names) {
        out.push_back(std::string("[") + name + "]");
        all += (all.empty() ? "" : ", ") + std::string(name);
      }
      out.push_back("[" + all + "]");
      return out;
    }
    case TPropKind::Single: {
      constexpr float kMax = std::numeric_limits<float>::max(), kInf = std::numeric_limits<float>::infinity();
      std::vector<float> values = {-kInf, -kMax, -1e30f, -360, -1, -1e-30f, -0.0f, 0,  1e-30f, 0.001f, 0.5f,
                                   1,     2,     45,     90,   179, 180,    181,   360, 1e6f,   1e30f,  kMax,
                                   kInf,  std::numeric_limits<float>::quiet_NaN()};
      if (p.range) {
        for (double end : {p.range->low, p.range->high}) {
          float e = float(end);
          values.insert(values.end(), {e, std::nextafter(e, -kInf), std::nextafter(e, kInf)});
        }
      }
      for (float v : values) out.push_back(FloatValue(v));
      return out;
    }
    default: {  // Integer and Color: 32 bits stored
      std::vector<int64_t> values = {INT32_MIN, -1000000, -256, -2, -1, 0, 1, 2, 3, 4, 8, 15, 16, 17, 32, 64,
                                     255, 256, 65535, 65536, 0xFFFFFF, 0x1000000, 1000000, INT32_MAX};
      if (p.kind == TPropKind::Color) values.insert(values.end(), {int64_t(int32_t(0x80000005)), 0x7FFFFFFF});
      if (p.range) {
        for (double end : {p.range->low, p.range->high}) {
          for (double v : {end - 1, end, end + 1})
            if (v >= INT32_MIN && v <= INT32_MAX) values.push_back(int64_t(v));
        }
      }
      for (int64_t v : values) out.push_back(std::to_string(v));
      return out;
    }
  }
}

// Hears the values the setters did not take.
class ProbeReader : public TBinaryReader {
 public:
  using TBinaryReader::TBinaryReader;
  std::set<std::string> notTaken;  // "Form1.Probe.ViewAngle"

 protected:
  void ValueNotTaken(const TValueNotTaken& value) override { notTaken.insert(value.path); }
};

struct Outcome {
  std::set<std::string> notTaken;    // what the reader says
  std::set<std::string> outOfRange;  // what formconv says is not taken
  std::set<std::string> refused;     // what formconv says is refused
  std::string error;                 // the read's error, when a setter raised
};

// Entries whose refusal depends on another value the probe form leaves at
// its default (the minor versions a major version has): a value declared
// refused must fail, but one that fails need not be declared. Their own
// tests cover the dependence.
const std::set<std::string> kRefusalDependsOnAnother = {"ContextMinorVersion"};

// Reads "entry = value" into a new component of class cls: the root of the
// stream when cls is a form class, else a child of a form, as stored forms
// hold them.
Outcome Probe(const TClassInfo& cls, const std::string& entry, const std::string& value) {
  bool isForm = cls.InheritsFrom(TForm::StaticClass());
  std::string text = isForm ? "object Probe: " + std::string(cls.name) + "\n  " + entry + " = " + value + "\nend\n"
                            : "object Form1: TForm\n  object Probe: " + std::string(cls.name) + "\n    " + entry +
                                  " = " + value + "\n  end\nend\n";
  std::vector<uint8_t> binary = FormTextToBinary(text);
  Outcome outcome;
  for (const auto& [offset, message] : StoredValuesOutOfRange(binary, {kStoredRanges, kStoredRangeCount}))
    (message.find(" is refused ") != std::string::npos ? outcome.refused : outcome.outOfRange)
        .insert(message.substr(0, message.find(" = ")));
  std::unique_ptr<TComponent> root(isForm ? cls.create(nullptr) : new TForm(nullptr));
  ProbeReader reader(binary);
  try {
    reader.ReadRootComponent(root.get());
  } catch (const Exception& e) {
    outcome.error = e.what();
  }
  outcome.notTaken = std::move(reader.notTaken);
  return outcome;
}

TEST(StoredValueRanges, EverySetterIgnoresOrRefusesExactlyWhatItsTableDeclaresOutOfRange) {
  headless_input::App app;
  int classes = 0, ignoredValues = 0, refusedValues = 0;
  for (const TClassInfo* cls : RegisteredClasses()) {
    if (!cls->create) continue;
    ++classes;
    std::vector<Entry> entries;
    CollectEntries(*cls, "", entries);
    for (const Entry& e : entries) {
      SCOPED_TRACE(std::string(cls->name) + "." + e.name);
      bool isForm = cls->InheritsFrom(TForm::StaticClass());
      std::string path = (isForm ? "Probe." : "Form1.Probe.") + e.name;
      int taken = 0;
      for (const std::string& value : ProbeValues(*e.prop)) {
        Outcome o = Probe(*cls, e.name, value);
        bool ignored = o.notTaken.count(path) > 0, declared = o.outOfRange.count(path) > 0;
        bool failed = !o.error.empty(), declaredRefused = o.refused.count(path) > 0;
        if (!failed) {
          EXPECT_EQ(ignored, declared) << e.name << " = " << value << ": "
                                       << (ignored ? "the setter ignores it, and no range in its table leaves it out"
                                                   : "its table's range leaves it out, and the setter takes it");
        }
        if (failed && !kRefusalDependsOnAnother.count(e.name)) {
          EXPECT_TRUE(declaredRefused) << e.name << " = " << value << " fails the read (" << o.error
                                       << "), and no range in its table declares it refused";
        }
        if (declaredRefused) {
          EXPECT_TRUE(failed) << e.name << " = " << value << ": its table declares it refused, and the read takes it";
        }
        if (ignored) ++ignoredValues;
        if (failed) ++refusedValues;
        if (o.error.empty() && !ignored) ++taken;
      }
      // The probes reach the setter: some value is taken.
      EXPECT_GT(taken, 0) << "no probe value taken";
    }
  }
  EXPECT_GT(classes, 5);
  EXPECT_GT(ignoredValues, 0);
  EXPECT_GT(refusedValues, 0);
}

}  // namespace
