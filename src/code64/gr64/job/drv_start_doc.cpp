// DrvStartDoc: the job's settings reloaded under its DEVMODE, the output path opened (unless
// a reset carried it over) and the document name kept for the first page. The print method is
// the DEVMODE's when the job has one, never the one the user's last sheet stored: a locked print
// an application asks for stays locked, with its user ID, password and document name. A job
// without a DEVMODE of this driver already has the stored method from the reload.
#include <cstring>

#include "context/printer_context.h"
#include "foundation/wide_text.h"
#include "job/confidential_job.h"
#include "job/job_settings.h"
#include "job/output_path.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"
#include "text/encode_unicode_text.h"
#include "winsub/errors.h"
#include "winsub/spooler.h"

namespace {
constexpr WORD kJobDevmodeCondition = 1462;

// The spooler's name of an EMF-spooled job wins over GDI's unless it is empty.
const WCHAR* SpoolerDocumentName(Pdev* pdev, DWORD jobId, BYTE** block) {
  *block = nullptr;
  DWORD needed = 0;
  GetJobW(pdev->printer, jobId, 2, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_2W)) return nullptr;
  *block = static_cast<BYTE*>(PrivateAlloc(pdev->heap, needed));
  if (!*block || !GetJobW(pdev->printer, jobId, 2, *block, needed, &needed)) return nullptr;
  const WCHAR* name = reinterpret_cast<JOB_INFO_2W*>(*block)->pDocument;
  return name && *name ? name : nullptr;
}

// The document name as ANSI text in the instance's heap, its byte count kept.
void KeepJobName(Pdev* pdev, const WCHAR* name, DWORD jobId) {
  BYTE* block = nullptr;
  if (pdev->emfSpooling)
    if (const WCHAR* spooled = SpoolerDocumentName(pdev, jobId, &block)) name = spooled;
  PrivateFree(pdev->heap, pdev->jobName);
  pdev->jobName = nullptr;
  pdev->jobNameLength = 0;
  if (name) {
    size_t chars = WideLength(name);
    size_t bytes = (chars + 1) * 2;
    pdev->jobName = static_cast<char*>(PrivateAlloc(pdev->heap, bytes));
    if (pdev->jobName) {
      uint32_t written = EncodeUnicodeText(pdev->jobName, name, static_cast<uint32_t>(chars * 2),
                                           static_cast<uint32_t>(bytes - 1));
      pdev->jobName[written] = 0;
      pdev->jobNameLength = static_cast<int16_t>(written > 0x7FFF ? 0x7FFF : written);
    }
  }
  PrivateFree(pdev->heap, block);
}
}  // namespace

BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  Pdev* pdev = CheckedSurfacePdev(pso);
  if (!pdev) return FALSE;
  if (dwJobId) pdev->jobId = dwJobId;
  PrinterContext* context = pdev->context;
  RefreshJobSettings(context, pdev->devmode, kJobMergeFlags, pdev->printer, pdev->jobId);
  // A confidential print type without its user ID or password would be kept at the printer
  // for nobody: the job stops here, before a byte is sent, with the field it lacks.
  if (DWORD missing = MissingConfidentialField(context)) {
    SetLastError(missing);
    return FALSE;
  }
  if (RefusesUnprintedCredential(context)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  pdev->apiUse = static_cast<uint32_t>(GetItemValue(context, kSetting_rdmAPIUseFlag));
  pdev->jobDevmodeBlock = static_cast<uint32_t>(EvalCoreCondition(context, kJobDevmodeCondition));
  if (pdev->apiUse || pdev->jobDevmodeBlock) pdev->unscaledOutput = 0;
  bool reset = (pdev->flags & kPdevResetInDocument) != 0;
  if (!reset && !OpenOutputPath(pdev, dwJobId)) return FALSE;
  pdev->flags |= kPdevDocumentStarted;
  if (!reset) {
    pdev->pageCount = 0;
    pdev->flags &= ~kPdevPageOpen;
  }
  KeepJobName(pdev, pwszDocName, dwJobId);
  return TRUE;
}
