// TModelSource: what the loaders share while loading one model: its name for
// error messages, the folder its files are found in, and the budgets of
// kModelFileLimit bytes read from files and kModelMemoryLimit bytes decoded
// (components/world/model_loader.h). Internal to the loaders.
//
// Needs the C++ library only. Reads regular files only: a FIFO or device
// named by a model would block or never end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/world/model.h"
#include "platform/export.h"

// One model's load: its name, folder and budgets.
class OGLVIEW_API TModelSource {
 public:
  // A load of the model called name (its path, as messages give it) whose
  // files are found relative to directory ("" for the working directory).
  TModelSource(std::string name, std::string directory);

  // The model's name, as error messages start.
  const std::string& Name() const { return name_; }
  // The folder relative paths are found in ("" for the working directory).
  const std::string& Directory() const { return directory_; }

  // Raises EModelError "NAME: what".
  [[noreturn]] void Fail(const std::string& what) const;

  // The path a file named by the model resolves to: relative ones inside
  // Directory(), absolute ones as they are.
  std::string Resolve(const std::string& relative) const;

  // Reads the whole file at path (already resolved), counting its bytes
  // against the file budget. Raises EModelError naming the model and the
  // file when it is missing, not a regular file, larger than what is left
  // of the budget, or unreadable.
  std::vector<uint8_t> ReadFile(const std::string& path);

  // Counts bytes the model's data will take in memory against the memory
  // budget; raises EModelError (saying what, "positions of mesh 2") when
  // they do not fit. Call before allocating them.
  void Reserve(uint64_t bytes, const std::string& what);

  // Counts bytes read some other way (the model's own file) against the
  // file budget; raises EModelError when they do not fit.
  void CountFileBytes(uint64_t bytes, const std::string& file);

  // From now on, appends to files the path of each file ReadFile is asked
  // for (once each, also when it cannot be read); null: none kept.
  void KeepFileNames(std::vector<std::string>* files) { files_ = files; }

 private:
  std::vector<std::string>* files_ = nullptr;
  std::string name_;
  std::string directory_;
  uint64_t file_bytes_ = 0;    // read from files so far
  uint64_t memory_bytes_ = 0;  // reserved for decoded data so far
};

// "1.5 MiB", "812 bytes": a size as messages give it.
OGLVIEW_API std::string DescribeBytes(uint64_t bytes);
