// The published properties of every class the component set registers, as
// `formconv --describe` prints them: generated at build time by
// describe-classes from the classes' own property tables (formconv itself
// links no component, so that it loads no window-system or GL library).
#pragma once

#include <cstddef>

// One registered class's description.
struct TClassCatalogEntry {
  const char* name;      // The class name streams use.
  const char* text;      // FormatDescription's table.
  const char* markdown;  // FormatDescriptionMarkdown's page.
};

// The registered classes, by name (case-insensitive order).
extern const TClassCatalogEntry kClassCatalog[];
// How many kClassCatalog holds.
extern const size_t kClassCatalogSize;
