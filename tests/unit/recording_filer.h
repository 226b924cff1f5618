// Filers for tests of DefineProperties: they record every custom entry a
// class registers (name, has-data flag, its read and write routines), serve
// chosen values to the read routines and capture what the write routines
// write. Real TReader/TWriter subclasses, so the routines run unchanged.
#pragma once

#include <string>
#include <vector>

#include "framework/core/persistent.h"

struct RecordedEntry {
  std::string name;
  bool hasData = false;
  TFiler::TReaderProc read;
  TFiler::TWriterProc write;
};

// Records the entries; ReadFloat/ReadInteger return floatValue/intValue.
class RecordingReader : public TReader {
 public:
  void DefineProperty(const std::string& name, TReaderProc read, TWriterProc write,
                      bool hasData) override {
    entries.push_back({name, hasData, std::move(read), std::move(write)});
  }
  long double ReadFloat() override { return floatValue; }
  int32_t ReadInteger() override { return intValue; }

  // Runs the read routine of the entry called name; false when there is none.
  bool Read(const std::string& name) {
    for (RecordedEntry& e : entries)
      if (e.name == name) {
        e.read(*this);
        return true;
      }
    return false;
  }

  std::vector<RecordedEntry> entries;
  long double floatValue = 0;
  int32_t intValue = 0;
};

// Records the entries and runs each write routine whose entry has data,
// capturing the written values in order.
class RecordingWriter : public TWriter {
 public:
  void DefineProperty(const std::string& name, TReaderProc read, TWriterProc write,
                      bool hasData) override {
    entries.push_back({name, hasData, std::move(read), std::move(write)});
    if (hasData) {
      currentName = name;
      entries.back().write(*this);
    }
  }
  void WriteFloat(long double value) override { floats.push_back({currentName, value}); }
  void WriteInteger(int32_t value) override { integers.push_back({currentName, value}); }

  std::vector<RecordedEntry> entries;
  std::vector<std::pair<std::string, long double>> floats;
  std::vector<std::pair<std::string, int32_t>> integers;
  std::string currentName;
};

inline std::vector<std::string> EntryNames(const std::vector<RecordedEntry>& entries) {
  std::vector<std::string> names;
  for (const RecordedEntry& e : entries) names.push_back(e.name);
  return names;
}
