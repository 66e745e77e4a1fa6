// The interface side of the custom paper-size module.
#pragma once

struct PrinterContext;

// Writes the ten custom paper sizes back to their sections.
void StoreAllFreeSizes(PrinterContext* context);
