#include "entry/pdev.h"
#include "graphics/graphics_state.h"

int SelectClip(Pdev*, CLIPOBJ*) { return -1; }
BYTE* WriteClipSpans(RecordStream*, CLIPOBJ*, const RECTL*) { return nullptr; }
