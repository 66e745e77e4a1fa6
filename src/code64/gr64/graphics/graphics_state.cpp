// Stub until the graphics state: an empty record, made at enable and freed at disable.
#include "graphics/graphics_state.h"

#include <cstring>

#include "entry/pdev.h"

struct GraphicsState {
  uint32_t lastRop;
};

int CreateGraphicsState(Pdev* pdev) {
  auto* state = static_cast<GraphicsState*>(PrivateAlloc(pdev->heap, sizeof(GraphicsState)));
  if (!state) return 0;
  std::memset(state, 0, sizeof *state);
  pdev->graphicsState = state;
  return 1;
}

void FreeGraphicsState(Pdev* pdev) {
  if (!pdev->graphicsState) return;
  PrivateFree(pdev->heap, pdev->graphicsState);
  pdev->graphicsState = nullptr;
}
