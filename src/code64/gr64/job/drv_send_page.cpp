// DrvSendPage: the output path's end page comes first, then the page's records go out as data
// blocks and the page-end block follows.
#include "glyph/glyph_cache.h"
#include "job/output_path.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "records/display_records.h"
#include "winsub/errors.h"

namespace {
BOOL ClosePage(Pdev* pdev) {
  ClearGlyphCache(pdev);
  if (FilterOpen(pdev)) {
    auto* table = static_cast<FilterInterface*>(pdev->filterInterface);
    if (table->endPage && !table->endPage(pdev->stream.spoolHandle)) return FALSE;
  } else if (auto end = winsub::ProcAs<SplHandleFn>(SpoolExport(pdev, "DrvSplEndPage"))) {
    end(pdev->stream.spoolHandle);
  }
  bool wasOpen = (pdev->flags & kPdevPageOpen) != 0;
  pdev->flags &= ~kPdevPageOpen;
  if (!wasOpen) ++pdev->pageCount;
  if (pdev->flags & kPdevOutputFailed) {
    // Nothing more reaches a failed output; the page's records are dropped.
    FreeChunks(&pdev->stream);
    ResetStream(&pdev->stream);
    return FALSE;
  }
  bool raw = RawFirstPage(pdev);
  if (!raw && !WritePageEndRecord(&pdev->stream)) return FALSE;
  if (!FlushStream(&pdev->stream)) return FALSE;
  return raw || WritePageEndBlock(&pdev->stream, pdev->context) ? TRUE : FALSE;
}
}  // namespace

BOOL WINAPI DrvSendPage(SURFOBJ* pso) {
  Pdev* pdev = CheckedSurfacePdev(pso);
  if (!pdev) return FALSE;
  const DWORD errorBefore = GetLastError();
  return AnswerPage(ClosePage(pdev), errorBefore);
}
