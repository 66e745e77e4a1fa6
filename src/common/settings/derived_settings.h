// Settings derived from other settings, as the layers below the settings core ask for them.
#pragma once

struct PrinterContext;

// 1 when rdmLanguageID names a language that writes decimals with a comma.
int IsCommaDecimalLanguage(PrinterContext* context);
// Re-derives after a trial change: the resolution drop, the resolution, the source and output
// paper and every item's forcing rules. 0.
int ResyncDerivedSettings(PrinterContext* context);
