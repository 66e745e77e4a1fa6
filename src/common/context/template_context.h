// The static template context of the model. Every context starts as a copy of it, and
// lookups that run without a context read its tables, which is why lower layers may call
// this header.
#pragma once

struct PrinterContext;

PrinterContext* GetTemplateContext();
