#include <cstring>

#include "graphics/graphics_state.h"
#include "image/image_output.h"
#include "job/output_path.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"

namespace {
BOOL StartBanding(SURFOBJ* pso, POINTL* pptl) {
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(pso, &proceed, &answer);
  if (!proceed) return answer;
  // Spooled as EMF, the page is started here; the next page is started the same way.
  if (pdev->emfSpooling && !pdev->pageStarted) {
    if (!DrvStartPage(pso)) return FALSE;
    pdev->pageStarted = 0;
  }
  pdev->bandX = pdev->bandY = 0;
  pdev->bandCount = 0;
  if (pptl) *pptl = {0, 0};
  if (SelectClip(pdev, nullptr) == -1 || !SetRop(pdev, 0xCC)) return FALSE;
  if (pso->pvBits) std::memset(pso->pvBits, 0xFF, pso->cjBits);
  return TRUE;
}
}  // namespace

// Spooled as EMF, banding starts the page: a refusal is the page's.
BOOL WINAPI DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  const DWORD errorBefore = GetLastError();
  return AnswerPage(StartBanding(pso, pptl), errorBefore);
}
