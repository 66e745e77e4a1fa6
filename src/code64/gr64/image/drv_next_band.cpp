#include <cstring>

#include "image/image_output.h"
#include "job/output_path.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"

namespace {
// The band as sent: the last one stops at the page's foot, since the rows past it hold
// nothing GDI could draw and the printer has no paper for them. The kept rows are the band
// bitmap's first ones, sent as the same image record a whole band makes; *view is the
// bitmap cut to them and *band the rectangle they cover.
SURFOBJ* PageRowsOfBand(const Pdev* pdev, SURFOBJ* bitmap, RECTL* band, SURFOBJ* view) {
  if (band->bottom <= pdev->surfaceHeight || pdev->surfaceHeight <= band->top) return bitmap;
  *view = *bitmap;
  view->sizlBitmap.cy = pdev->surfaceHeight - band->top;
  band->bottom = pdev->surfaceHeight;
  return view;
}

BOOL NextBand(SURFOBJ* pso, POINTL* pptl) {
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(pso, &proceed, &answer);
  if (!proceed) return answer;
  ++pdev->bandCount;
  RECTL band = {pdev->bandX, pdev->bandY, pdev->bandX + pso->sizlBitmap.cx, pdev->bandY + pso->sizlBitmap.cy};
  const bool last = band.bottom >= pdev->surfaceHeight;
  const POINTL next = last ? POINTL{-1, -1} : POINTL{pdev->bandX, band.bottom};
  if (pptl) *pptl = next;
  const POINTL origin = {pdev->bandX, pdev->bandY};
  SURFOBJ kept;
  if (!CopyImage(pdev, nullptr, PageRowsOfBand(pdev, pso, &band, &kept), &origin, &band)) return FALSE;
  if (pso->pvBits) std::memset(pso->pvBits, 0xFF, pso->cjBits);
  pdev->bandX = next.x;
  pdev->bandY = next.y;
  return last ? DrvSendPage(pso) : TRUE;
}
}  // namespace

// The last band sends the page: a refusal is the page's.
BOOL WINAPI DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  const DWORD errorBefore = GetLastError();
  return AnswerPage(NextBand(pso, pptl), errorBefore);
}
