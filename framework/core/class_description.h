// A class's published properties and events as a reader of the reference
// needs them (form name, type, default, when it is stored, the values it
// takes where the table knows them), taken from the class's property table,
// so that `formconv --describe` and the reference's pages cannot drift from
// what streams read and write. Defaults are read from a fresh instance where
// the class can be created by name, else from the table's declared defaults.
// Needs the class information and the classes' own DefineProperties entries;
// knows nothing of streams, windows or GL.
//
// PropertyValueText is the one place that reads a table entry's value: a
// change of how entries hold their accessors changes it alone.
#pragma once

#include <string>
#include <vector>

#include "framework/core/object.h"
#include "platform/export.h"

// One stored entry of a class as a form names it.
struct OGLVIEW_API TPropertyDescription {
  // The form name; a settings object's entries are dotted ("Position.X").
  std::string name;
  // "Integer", "Boolean", "Single", "String", "TColor", an enumeration's or a
  // set's type name, a component class, or an event type.
  std::string type;
  // The default as the text form writes it ("True", "clGreen", "40.0",
  // "'Form1'", "nil"); empty when nothing tells it.
  std::string defaultValue;
  // When the writer stores it: "unless default", "unless 0", "always", or
  // "when set" (a reference or an object's entry, written when it is not nil).
  std::string stored;
  // The values it takes, where the table names them (an enumeration's or a
  // set's names, the numbers a range-checked setter takes: "0..180", "0..32
  // (others refused)" for one that raises on the others); empty otherwise.
  std::string range;
};

// What DescribeClass gives.
struct OGLVIEW_API TClassDescription {
  std::string name;    // The class name streams use.
  std::string parent;  // The parent class's name; empty for TObject.
  // Every stored entry but events, ancestors' first; a settings object's
  // entries follow their object in its place.
  std::vector<TPropertyDescription> properties;
  // The event entries (name and event type), ancestors' first.
  std::vector<TPropertyDescription> events;
};

// The value of p on object as the text form writes it; for an event, the
// empty string when no handler is bound, else "(bound)".
OGLVIEW_API std::string PropertyValueText(const TPropInfo& p, const TObject* object);

// cls's description. A component class that can be created by name is
// created once without an owner for its defaults, and freed again.
OGLVIEW_API TClassDescription DescribeClass(const TClassInfo& cls);

// d as a plain-text table with a heading line (formconv --describe).
OGLVIEW_API std::string FormatDescription(const TClassDescription& d);

// d as a Markdown page: a heading labelled props_CLASS, a table of the
// properties and one of the events (the reference's page per class).
OGLVIEW_API std::string FormatDescriptionMarkdown(const TClassDescription& d);
