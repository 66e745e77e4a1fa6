// The work area's side of the lifecycle: the all-zero template every context's area is
// copied from. The record is foundation/context_records.h.
#pragma once

struct ContextWorkArea;

// The static all-zero work area of the template context; nothing writes through it.
const ContextWorkArea* GetWorkAreaTemplate();
// A new work area, a copy of the template, or null.
ContextWorkArea* AllocWorkArea();
