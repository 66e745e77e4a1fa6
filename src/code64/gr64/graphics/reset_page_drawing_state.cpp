// Stub until the graphics state and the text output: no attribute is cached between records yet, so a page
// has nothing to forget.
#include "graphics/reset_page_drawing_state.h"

void ResetPageDrawingState(Pdev*) {}
