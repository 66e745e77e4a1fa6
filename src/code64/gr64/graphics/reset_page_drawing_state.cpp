/*
 * Hands the reset straight to InvalidateGraphicsState for the given device.
 */
#include "graphics/reset_page_drawing_state.h"

#include "graphics/graphics_state.h"

void ResetPageDrawingState(Pdev* pdev) { InvalidateGraphicsState(pdev); }
