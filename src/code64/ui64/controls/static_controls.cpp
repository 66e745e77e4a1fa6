#include "ui64/controls/static_controls.h"

INT_PTR RefreshFormattedText(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
