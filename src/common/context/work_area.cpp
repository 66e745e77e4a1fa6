#include "context/work_area.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"

namespace {
// Constant-initialised and never written: the template context points at it.
constinit const ContextWorkArea kWorkAreaTemplate = {};
}  // namespace

const ContextWorkArea* GetWorkAreaTemplate() { return &kWorkAreaTemplate; }

ContextWorkArea* AllocWorkArea() {
  auto* area = static_cast<ContextWorkArea*>(AllocMem(sizeof(ContextWorkArea)));
  if (area) std::memcpy(area, &kWorkAreaTemplate, sizeof(ContextWorkArea));
  return area;
}
