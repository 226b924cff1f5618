// Stored values out of the range their property declares, found in a form
// stream without making its components: for formconv, which links no
// component library. The ranges come from the classes' property tables
// (TPropInfo::range), written out at build time as TStoredRange rows.
// Needs the stream layer only.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/object.h"

// The values a class's entry takes, as its property table declares them.
struct TStoredRange {
  const char* className;  // A registered class ("TOGLCamera").
  const char* entry;      // The entry's stored name, dotted for a settings object's ("Fog.Density").
  TValueRange range;      // What the setter takes.
};

// Each Integer or float entry of binary whose value lies outside the range
// ranges gives for its record's class and name, in stream order: where the
// entry starts and "Form1.Camera1.ViewAngle = 270.0 is not taken (allowed:
// 0..180)", or for a setter that raises on it "Form1.View1.Samples = 64 is
// refused (allowed: 0..32): a program reading this form fails". A stream
// that cannot be walked gives what was found before the fault.
std::vector<std::pair<size_t, std::string>> StoredValuesOutOfRange(std::span<const uint8_t> binary,
                                                                    std::span<const TStoredRange> ranges);

// Every range the registered classes declare, written at build time from
// their property tables (each class's own and inherited entries, a settings
// object's as dotted names).
extern const TStoredRange kStoredRanges[];
// How many rows kStoredRanges holds.
extern const size_t kStoredRangeCount;
