/*
 * Assignment falls back from target to source, ending in EConvertError when neither side handles
 * the pair; stored integers are checked against bounds.
 */
#include "framework/core/persistent.h"

#include "framework/core/exceptions.h"

void TPersistent::Assign(TPersistent* source) {
  if (source) source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::DefineProperties(TFiler&) {}

// Raised on dest, so the message names dest's class as the target.
void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source) {
  throw EConvertError(std::string("Cannot assign a ") + (source ? source->ClassName() : "nil") +
                      " to a " + ClassName());
}

int32_t TReader::ReadBoundedInteger(int32_t min, int32_t max) {
  int32_t v = ReadInteger();
  // Both bounds are inclusive: for 0..10, 10 passes and 11 raises.
  if (v < min || v > max)
    ReadError("integer " + std::to_string(v) + " out of range " + std::to_string(min) + ".." +
              std::to_string(max));
  return v;
}

void TReader::ReadError(const std::string& what) { throw EReadError(what); }
