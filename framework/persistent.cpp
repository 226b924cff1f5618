/*
 * Supplies default behaviour for persistent objects: Assign hands the copy to the source's
 * AssignTo, which, unless overridden, ends in an EConvertError naming both classes; no custom
 * entries are defined.
 */
#include "framework/persistent.h"

#include "framework/sysutils.h"

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo info{"TPersistent", &TObject::StaticClass(), {}};
  return info;
}

void TPersistent::Assign(TPersistent* source) {
  if (source) source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::DefineProperties(TFiler&) {}

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source) {
  throw EConvertError(std::string("Cannot assign a ") + (source ? source->ClassName() : "nil") +
                      " to a " + ClassName());
}
