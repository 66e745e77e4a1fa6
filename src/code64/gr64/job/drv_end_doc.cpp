// DrvEndDoc: the output path's document end and close, then the module goes. Each page was
// flushed when it was sent, so nothing is written here.
#include "job/output_path.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"

BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG) {
  Pdev* pdev = CheckedSurfacePdev(pso);
  if (!pdev) return FALSE;
  CloseOutputPath(pdev);
  PrivateFree(pdev->heap, pdev->jobName);
  pdev->jobName = nullptr;
  pdev->jobNameLength = 0;
  pdev->flags &= ~(kPdevResetInDocument | kPdevDocumentStarted);
  return TRUE;
}
