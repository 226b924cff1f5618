// Descriptions of the registered classes' published properties: what they
// list is what the stream writer writes (names and defaults of a fresh
// instance, checked against the writer's own text for every class), and the
// catalog the build wrote for formconv (a cross build's from the host's
// tables) is what this build's own tables describe.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "framework/core/class_description.h"
#include "framework/core/component.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/text_form.h"
#include "tools/class_catalog.h"

namespace {

const TPropertyDescription* Row(const TClassDescription& d, const std::string& name) {
  for (const auto& p : d.properties)
    if (SameText(p.name, name)) return &p;
  return nullptr;
}

// For every class a stream can create: each entry a fresh instance's stream
// holds is a described property with that value as its default, and every
// property described as always stored is in the stream.
TEST(ClassDescription, ListsWhatTheWriterWritesForEveryClassWithItsDefault) {
  int classes = 0;
  size_t entries = 0;  // written by all of them: the text was read
  for (const TClassInfo* cls : RegisteredClasses()) {
    if (!cls->create) continue;
    SCOPED_TRACE(cls->name);
    ++classes;
    TClassDescription d = DescribeClass(*cls);
    std::unique_ptr<TComponent, void (*)(TComponent*)> fresh(cls->create(nullptr), [](TComponent* c) { delete c; });
    std::string text = FormBinaryToText(WriteComponentStream(fresh.get()));
    std::set<std::string> written;
    std::istringstream lines(text);
    std::regex entry(R"(^  ([A-Za-z_][\w.]*) = (.*)$)");
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, entry)) continue;
      written.insert(m[1]);
      ++entries;
      const TPropertyDescription* row = Row(d, m[1]);
      ASSERT_NE(row, nullptr) << "written but not described: " << line;
      if (row->type == "Single") {
        EXPECT_FLOAT_EQ(std::stof(row->defaultValue), std::stof(m[2])) << line;
      } else {
        EXPECT_EQ(row->defaultValue, m[2].str()) << line;
      }
    }
    for (const auto& p : d.properties) {
      if (p.stored == "always") {
        EXPECT_TRUE(written.count(p.name)) << p.name << " is described as always stored";
      }
    }
  }
  EXPECT_GE(classes, 8);
  EXPECT_GT(entries, size_t(classes));
}

TEST(ClassDescription, NamesTypesValuesAndEventsOfAView) {
  const TClassInfo* view = FindClass("TOGLView");
  ASSERT_NE(view, nullptr);
  TClassDescription d = DescribeClass(*view);
  struct Case {
    const char* name;
    const char* type;
    const char* defaultValue;
    const char* range;  // part of it
  } cases[] = {
      {"BackgroundColor", "TColor", "clBlack", ""},
      {"Camera", "TOGLCamera", "nil", ""},
      {"ContextProfile", "TContextProfile", "cpCompatibility", "cpCompatibility, cpCore"},
      {"Samples", "Integer", "0", "0..32 (others refused)"},
      {"Fog.Color.Color", "TColor", "clWhite", ""},
      {"Align", "TAlign", "alNone", "alClient"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPropertyDescription* row = Row(d, c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->type, c.type);
    EXPECT_EQ(row->defaultValue, c.defaultValue);
    EXPECT_NE(row->range.find(c.range), std::string::npos) << row->range;
  }
  // A range-checked setter's numbers, as its entry declares them.
  TClassDescription camera = DescribeClass(*FindClass("TOGLCamera"));
  ASSERT_NE(Row(camera, "ViewAngle"), nullptr);
  EXPECT_EQ(Row(camera, "ViewAngle")->range, "0..180");
  ASSERT_NE(Row(camera, "ViewNear"), nullptr);
  EXPECT_EQ(Row(camera, "ViewNear")->range, "above 0");
  bool onPaint = false;
  for (const auto& e : d.events) onPaint |= e.name == "OnPaint" && e.type == "TNotifyEvent";
  EXPECT_TRUE(onPaint);
}

TEST(ClassDescription, TheCatalogIsWhatTheseTablesDescribe) {
  std::vector<const TClassInfo*> classes = RegisteredClasses();
  ASSERT_EQ(kClassCatalogSize, classes.size());
  for (size_t i = 0; i < kClassCatalogSize; ++i) {
    SCOPED_TRACE(classes[i]->name);
    EXPECT_STREQ(kClassCatalog[i].name, classes[i]->name);
    TClassDescription d = DescribeClass(*classes[i]);
    EXPECT_EQ(kClassCatalog[i].text, FormatDescription(d));
    EXPECT_EQ(kClassCatalog[i].markdown, FormatDescriptionMarkdown(d));
  }
}

}  // namespace
